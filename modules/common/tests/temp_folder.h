// A folder of the test's own under the system's temporary folder, made the current folder for
// the test's lifetime, so that files a module writes at relative paths land there too. Removed
// with its content afterwards, and the previous current folder restored.
#pragma once

#include <stdio.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#define QX_TEST_PID _getpid()
#else
#include <unistd.h>
#define QX_TEST_PID getpid()
#endif

namespace qx_test {

class TempFolder {
 public:
  TempFolder() : previous_(std::filesystem::current_path()) {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (unsigned n = 0; n < 1000; ++n) {
      const std::string name = "qxtest-" + std::to_string(QX_TEST_PID) + "-" +
                               std::to_string(static_cast<unsigned long long>(time(nullptr))) +
                               "-" + std::to_string(n);
      std::error_code ec;
      if (std::filesystem::create_directory(base / name, ec)) {
        path_ = (base / name).make_preferred();
        break;
      }
    }
    if (!path_.empty()) std::filesystem::current_path(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool made() const { return !path_.empty(); }
  // The folder's absolute path in the platform's own form, without a trailing separator.
  std::string str() const { return path_.string(); }

  // The whole content of a file (relative to the folder, or absolute), or "<none>".
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "<none>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void write(const std::string& file, const std::string& content) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace qx_test
