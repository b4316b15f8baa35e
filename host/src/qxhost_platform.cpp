/*
 * Turns a fatal fault into one line on standard error and ends the process, and finds the folder
 * the program runs from. install_crash_report() stores the describer in g_describe and hooks
 * std::terminate plus the system's own fault mechanism. Each hook picks a text for the fault,
 * passes it to report() and leaves through _exit(), so no destructors or atexit handlers run over
 * state the fault may have damaged.
 */
#include "qxhost_platform.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace qxhost {

namespace {

// Shared by install_crash_report(), which sets it, and report(), which falls back to a plain
// "crashed: ..." text while it is null.
CrashDescriber g_describe = nullptr;

// Composes and writes the report; `fault` is a static text.
void report(const char* fault) {
  // Static, so that 2 KB are not taken from the stack the handler runs on, which may be the small
  // alternate one.
  static char line[2048];
  static const char prefix[] = "qxhost: ";
  // Copies the NUL as well, so the line is a valid string before the description is added behind
  // its 8 visible characters.
  std::memcpy(line, prefix, sizeof prefix);
  const size_t used = sizeof prefix - 1;
  // The size passed on is 2048 - 8 - 1 = 2039. A description of that size ends its text at byte
  // 2046 at the latest, which leaves room for the newline below.
  if (g_describe)
    g_describe(line + used, sizeof line - used - 1, fault);
  else
    std::snprintf(line + used, sizeof line - used - 1, "crashed: %s", fault);
  size_t n = std::strlen(line);
  // Overwrites the terminating NUL; from here on the line goes by its length n, not as a string.
  line[n++] = '\n';
#if defined(_WIN32)
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
#else
  while (n > 0) {
    ssize_t w = write(STDERR_FILENO, line, n);
    if (w <= 0) break;
    n -= static_cast<size_t>(w);
  }
#endif
}

// std::terminate: natively, an exception a module let out ends here (the host's calls into module
// code are noexcept), with the module call still in progress.
[[noreturn]] void on_terminate() {
  static char fault[512];
  std::snprintf(fault, sizeof fault, "std::terminate without an exception");
  // Rethrowing is the way to reach the exception's type and so its what() text. Both handlers stay
  // inside this function, and a long what() is cut to fit the 512 bytes.
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      std::snprintf(fault, sizeof fault, "C++ exception escaped (%s)", x.what());
    } catch (...) {
      std::snprintf(fault, sizeof fault, "C++ exception escaped");
    }
  }
  report(fault);
  _exit(kCrashStatus);
}

#if defined(_WIN32)

const char* exception_name(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
      return "access violation (0xC0000005)";
    case EXCEPTION_STACK_OVERFLOW:
      return "stack overflow (0xC00000FD)";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return "integer division by zero (0xC0000094)";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return "illegal instruction (0xC000001D)";
    case EXCEPTION_PRIV_INSTRUCTION:
      return "privileged instruction (0xC0000096)";
    case EXCEPTION_IN_PAGE_ERROR:
      return "page fault (0xC0000006)";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
      return "misaligned access (0x80000002)";
    default:
      return "unhandled exception";
  }
}

// A missing record counts as code 0, which exception_name() answers with its default text. The
// function never returns to the system, so it needs no LONG result.
LONG WINAPI on_exception(EXCEPTION_POINTERS* info) {
  report(exception_name(info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0));
  _exit(kCrashStatus);
}

void on_abort(int) {
  report("SIGABRT (abort)");
  _exit(kCrashStatus);
}

#else

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV (invalid memory access)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGFPE:
      return "SIGFPE (arithmetic fault)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGABRT:
      return "SIGABRT (abort)";
    default:
      return "fatal signal";
  }
}

void on_signal(int sig) {
  report(signal_name(sig));
  _exit(kCrashStatus);
}

#endif

}  // namespace

void setup_output() {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

// Cuts the program's path at its last separator: "/opt/qx/bin/qxhost" gives "/opt/qx/bin". When
// the system call fails, path stays empty, no separator is found and the result is "".
std::string program_dir() {
  std::string path;
#if defined(_WIN32)
  char buf[MAX_PATH + 1];
  DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  // A result of MAX_PATH means the path was cut short, so it is treated as unknown.
  if (n > 0 && n < MAX_PATH) path.assign(buf, n);
  const size_t slash = path.find_last_of("\\/");
#else
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink() adds no NUL, so the length it returns has to bound the copy.
  if (n > 0) path.assign(buf, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
#endif
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void install_crash_report(CrashDescriber describe) {
  // Set before the hooks, so a fault right after they are in place already finds its describer.
  g_describe = describe;
  std::set_terminate(on_terminate);
#if defined(_WIN32)
  SetUnhandledExceptionFilter(on_exception);
  std::signal(SIGABRT, on_abort);
#else
  // A stack of its own, so that a module that overflowed its stack is still reported.
  static char alt_stack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = alt_stack;
  ss.ss_size = sizeof alt_stack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  // SA_ONSTACK moves the handler to the alternate stack. SA_RESETHAND restores the default action
  // on entry, so a second fault of the same kind during the report ends the process instead of
  // entering the handler again.
  sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
#endif
}

}  // namespace qxhost
