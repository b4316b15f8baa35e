// The stand-in's file opening: the C library's, refusing folders as the host platform does.
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

#include "qx_platform.h"

extern "C" {

FILE* qxp_fopen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  FILE* file = fopen(path, mode);
  if (file == nullptr) return nullptr;
  struct stat info;
  if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    fclose(file);
    errno = EACCES;  // what the Windows runtime reports for a folder
    return nullptr;
  }
  return file;
}

}  // extern "C"
