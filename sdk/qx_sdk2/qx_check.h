// The checking build. A deliverable built with QX_CHECKING=1 asserts the SDK's conditions: a
// broken one is reported with its condition text, the source file and the line, and the process
// ends. The release build compiles the checks away. Checks live in the SDK's .cpp files only, so
// both forms of the SDK library can be built from one set of headers.
#pragma once

#ifndef QX_CHECKING
#define QX_CHECKING 0
#endif

[[noreturn]] void qx_check_failed(const char* condition, const char* file, int line);

#if QX_CHECKING
#define QX_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : qx_check_failed(#condition, __FILE__, __LINE__))
#else
#define QX_CHECK(condition) static_cast<void>(0)
#endif
