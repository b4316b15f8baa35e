/*
 * Runs a program in a forked child whose output goes to two temporary files, then waits for it and
 * reads the files back. With files instead of pipes the parent has nothing to drain while the
 * child runs, so a large output cannot stall it. The file names carry the process id, which keeps
 * parallel test processes apart; runs within one process share the two names and must not overlap.
 */
#include "qx_program_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qx_test {

namespace {

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string temp_dir() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}

}  // namespace

std::string temp_file(const std::string& name, const std::string& text) {
  const std::string path = temp_dir() + "/" + std::to_string(getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       size_t address_space_mb) {
  ProgramRun r;
  const std::string out_path = temp_file("run_program.out", "");
  const std::string err_path = temp_file("run_program.err", "");
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_TRUNC);
    const int err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
    // 126 reports a failed redirection and 127 a failed exec, both as ordinary exit statuses.
    // _exit skips the exit handlers and the stdio buffers the child copied from the parent.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (address_space_mb) {
      // MiB to bytes: 64 becomes 67108864. Set after the fork, the limit binds the child alone,
      // and it survives the exec.
      const rlim_t bytes = static_cast<rlim_t>(address_space_mb) << 20;
      rlimit lim{bytes, bytes};
      setrlimit(RLIMIT_AS, &lim);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (pid < 0) return r;
  int st = 0;
  rusage use{};
  if (wait4(pid, &st, 0, &use) == pid) {
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // An exit with 3 gives status 3 and signal 0; an end by signal 9 gives status -1 and signal 9.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    r.peak_kb = use.ru_maxrss;  // KiB on Linux
  }
  r.out = slurp(out_path);
  r.err = slurp(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return r;
}

}  // namespace qx_test
