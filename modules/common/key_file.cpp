/*
 * Looks up a key list by layout number and builds the key file's path: the host's wide answer
 * becomes narrow text, one scan finds the cut, and the file name is appended there.
 */
#include "key_file.h"

#include <string.h>

#include "QXGUI_base.h"
#include "qx_text.h"

namespace {
const char* const kKeyLists[QX_KEY_LAYOUTS] = {
    "1234567890QWERTYUIOPASDFGHJKLZXCVBNM",  // QWERTY
    "1234567890AZERTYUIOPQSDFGHJKLWXCVBNM",  // AZERTY
    "1234567890QWERTZUIOPASDFGHJKLYXCVBNM",  // QWERTZ
    "OEUIDHTNSAQJKXBMWVZL7890PYFGC1234567",  // DVORAK
    "1234567890QWFPGJLUYOARSTDHNEIZXCVBKM",  // COLEMAK
};
// The empty u"" prefix makes the joined literal wide, so both forms of the name come from one
// macro.
const qx_wchar kWideName[] = u"" QX_KEY_FILE_NAME;
}  // namespace

const char* qx_key_list(int32_t layout) {
  return layout >= 0 && layout < QX_KEY_LAYOUTS ? kKeyLists[layout] : nullptr;
}

QxKeyFilePath qx_key_file_path(QXGUI_base& gui) {
  qx_wchar answer[QX_KEY_PATH_UNITS];
  memset(answer, 0, sizeof(answer));
  gui.CallHost(GUIHOST_FIND_FILE, reinterpret_cast<intptr_t>(kWideName), QX_KEY_PATH_UNITS, answer);
  // A host may fill the whole buffer: its last unit is the terminator in any case.
  const std::string text = qx_ansi_answer(answer, QX_KEY_PATH_UNITS);

  QxKeyFilePath r;
  for (int32_t i = 0; i < static_cast<int32_t>(text.size()); ++i) {
    if (text[i] == '\\') {
      r.second_last_backslash = r.last_backslash;
      r.last_backslash = i;
      ++r.backslashes;
    }
    if (text[i] == '.' || text[i] == '?') {
      r.cut = i;
      break;
    }
  }
  // An answer of "C:\Q\?" has its cut at 5 and gives "C:\Q\keydial.txt".
  r.path.assign(text, 0, static_cast<size_t>(r.cut));
  r.path += QX_KEY_FILE_NAME;
  // A cut at 298 plus the 11 characters of the name would make 309.
  if (r.path.size() > static_cast<size_t>(QX_KEY_PATH_LIMIT)) r.path.resize(QX_KEY_PATH_LIMIT);
  return r;
}
