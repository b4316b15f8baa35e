/*
 * Reports a failed check on stderr, flushed before abort ends the process.
 */
#include "qx_check.h"

#include <stdio.h>
#include <stdlib.h>

void qx_check_failed(const char* condition, const char* file, int line) {
  fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, file, line);
  fflush(stderr);
  abort();
}
