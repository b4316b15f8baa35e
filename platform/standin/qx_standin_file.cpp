// The stand-in's file opening: the C library's, refusing folders as the host platform does, and
// reading in text mode as the host platform's C runtime does.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <new>

#include "qx_platform.h"

namespace {

// A text-mode read over the file opened as bytes: a Ctrl-Z byte ends the input for good, CR LF
// reads as LF, and any other CR stays (also at the end, or before a Ctrl-Z). The byte after a CR
// is looked at and put back unless it is the LF, so CR LF is found across any buffer boundary.
struct TextRead {
  FILE* raw;
  bool ended;
};

const int kCtrlZ = 0x1A;

ssize_t text_read(void* cookie, char* buf, size_t size) {
  TextRead* t = static_cast<TextRead*>(cookie);
  size_t n = 0;
  while (n < size && !t->ended) {
    int c = getc(t->raw);
    if (c == EOF) break;
    if (c == kCtrlZ) {
      t->ended = true;
      break;
    }
    if (c == '\r') {
      const int next = getc(t->raw);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        ungetc(next, t->raw);
      }
    }
    buf[n++] = static_cast<char>(c);
  }
  if (n == 0 && ferror(t->raw)) return -1;
  return static_cast<ssize_t>(n);
}

int text_close(void* cookie) {
  TextRead* t = static_cast<TextRead*>(cookie);
  const int r = fclose(t->raw);
  delete t;
  return r;
}

// The runtime's text mode is the default: a mode without 'b' (with or without 't').
bool reads_as_text(const char* mode) {
  return mode[0] == 'r' && strchr(mode, 'b') == nullptr && strchr(mode, '+') == nullptr;
}

}  // namespace

extern "C" {

FILE* qxp_fopen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  const bool text = reads_as_text(mode);
  FILE* file = fopen(path, text ? "rb" : mode);
  if (file == nullptr) return nullptr;
  struct stat info;
  if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    fclose(file);
    errno = EACCES;  // what the Windows runtime reports for a folder
    return nullptr;
  }
  if (!text) return file;

  TextRead* t = new (std::nothrow) TextRead{file, false};
  if (t == nullptr) {
    fclose(file);
    errno = ENOMEM;
    return nullptr;
  }
  cookie_io_functions_t io;
  memset(&io, 0, sizeof(io));
  io.read = text_read;
  io.close = text_close;
  FILE* stream = fopencookie(t, "r", io);
  if (stream == nullptr) {
    const int error = errno;
    text_close(t);
    errno = error;
  }
  return stream;
}

}  // extern "C"
