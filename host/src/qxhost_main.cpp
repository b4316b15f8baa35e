// qxhost: inspects module files.
//
//   qxhost info FILE.qxm...   every module type of every file: description, parts, pin table
#include <cstdio>
#include <cstring>
#include <string>

#include "qx_host.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: qxhost info FILE.qxm...\n");
  return 2;
}

std::string shown(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      out += b;
    } else
      out += static_cast<char>(c);
  }
  return out + "\"";
}

std::string text_field(bool written, const std::string& s) {
  return written ? shown(s) : "(unwritten)";
}

std::string int_field(bool written, int32_t v) {
  return written ? std::to_string(v) : "(unwritten)";
}

void print_type(qx::Host& host, const std::string& path, const qx::TypeInfo& t) {
  std::printf("  type %d\n", t.index);
  std::printf("    name:         %s\n", text_field(t.name_written, t.name).c_str());
  std::printf("    id:           %s\n", text_field(t.id_written, t.id).c_str());
  std::printf("    about:        %s\n", text_field(t.about_written, t.about).c_str());
  std::printf("    module_flags: %s\n", int_field(t.module_flags_written, t.module_flags).c_str());
  std::printf("    extra_flags:  %s\n", int_field(t.extra_flags_written, t.extra_flags).c_str());
  std::printf("    sdk_revision: %s\n", int_field(t.sdk_revision_written, t.sdk_revision).c_str());
  qx::Instance& m = host.add(path, t.index);
  std::printf("    parts:        %s%s\n", m.dsp().exists() ? "DSP" : "no DSP",
              m.gui().exists() ? " + GUI" : ", no GUI");
  std::printf("    pins:         %zu\n", m.pins().size());
  for (const auto& p : m.pins()) {
    int32_t id = m.dsp().exists() ? m.dsp().id_of(p.index) : -1;
    std::printf("      %2d %-24s %-10s %-10s default=%s extra=%s flags=%s dsp=%s\n", p.index,
                shown(p.name).c_str(), qx::direction_name(p.direction).c_str(),
                qx::type_name(p.type).c_str(),
                p.has_default ? shown(p.default_text).c_str() : "none",
                p.has_type_extra ? shown(p.type_extra).c_str() : "none",
                qx::flag_names(p.flags).c_str(), id >= 0 ? std::to_string(id).c_str() : "none");
  }
  if (m.gui().exists()) m.gui().close();
  if (m.dsp().exists()) m.dsp().close();
}

int info(int argc, char** argv) {
  int failures = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string path = argv[i];
    std::printf("%s\n", path.c_str());
    try {
      qx::Host host;
      const qx::Library& lib = host.load(path);
      // The revision some makers write even for an index that names no type.
      qx::TypeInfo past = lib.describe(static_cast<int32_t>(lib.types().size()));
      std::printf("  types: %zu (past the last: sdk_revision %s)\n", lib.types().size(),
                  int_field(past.sdk_revision_written, past.sdk_revision).c_str());
      for (const auto& t : lib.types()) {
        try {
          print_type(host, path, t);
        } catch (const std::exception& e) {
          std::fflush(stdout);
          std::fprintf(stderr, "qxhost: %s\n", e.what());
          ++failures;
        }
      }
      for (const auto& f : host.faults()) std::printf("  fault: %s\n", f.c_str());
      if (!host.ok()) ++failures;
    } catch (const qx::Error& e) {
      std::fflush(stdout);
      std::fprintf(stderr, "qxhost: %s\n", e.what());
      ++failures;
    } catch (const std::exception& e) {
      std::fflush(stdout);
      std::fprintf(stderr, "qxhost: %s: %s\n", path.c_str(), e.what());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "info") == 0) return info(argc - 2, argv + 2);
  return usage();
}
