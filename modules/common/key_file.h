// The key file shared by keymapper (writer) and keydial (reader): its name, the five key lists
// and the rule that turns the name into a path through the host's file lookup.
//
// Content: exactly the 36 characters of one key list, one byte each, no line break. Each
// character is a Windows virtual-key code; position i is the key of keydial's action i.
#pragma once

#include <stdint.h>

#include <string>

class QXGUI_base;

#define QX_KEY_FILE_NAME "keydial.txt"

enum : int32_t {
  QX_KEY_LIST_LENGTH = 36,
  QX_KEY_LAYOUTS = 5,       // QWERTY, AZERTY, QWERTZ, DVORAK, COLEMAK
  QX_KEY_PATH_UNITS = 300,  // the host's answer buffer and the 8-bit path buffer
  QX_KEY_PATH_LIMIT = 299,  // characters of a path, the NUL not counted
};

// The key list of layout 0 to 4 (36 characters), or null for any other layout. Layout 0, QWERTY,
// is also keydial's list when no key file can be read.
const char* qx_key_list(int32_t layout);

// A key file path and what the scan of the host's answer found on the way.
struct QxKeyFilePath {
  std::string path;  // at most QX_KEY_PATH_LIMIT characters
  int32_t cut = 0;   // position of the first '.' or '?' of the answer, else 0
  // Positions of the last two backslashes the scan passed, and their count. The scan stops at the
  // first '.' or '?', or at the end of an answer without one (cut 0), so there they may lie past
  // the cut, outside the path.
  int32_t last_backslash = 0;
  int32_t second_last_backslash = 0;
  int32_t backslashes = 0;
};

// Asks the host for the file's path (GUIHOST_FIND_FILE with the wide name and a zeroed buffer
// of 300 units), converts the answer to the ANSI code page, cuts it at its first '.' or '?' (at
// position 0 when it holds neither) and appends the name there. The first '.' may belong to a
// folder name; an empty answer gives the bare name, relative to the current folder.
QxKeyFilePath qx_key_file_path(QXGUI_base& gui);
