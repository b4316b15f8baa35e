// qxhost info: what each module file offers, as the host reads it.
#include <cstdio>
#include <string>
#include <vector>

#include "qx_host.h"
#include "qxhost_commands.h"
#include "qxhost_context.h"
#include "qxhost_text.h"

namespace qxhost {

namespace {

// One module type: the description, then (unless making its parts failed) parts and pins.
struct TypeView {
  // Copied from the library before any part is made, so the description is still reported when
  // adding the instance fails.
  qx::TypeInfo type;
  // When this is set, the parts and pins may be only half filled in; both printers stop at the
  // error and do not reach them.
  std::string error;
  bool dsp = false, gui = false;
  // Walked together with dsp_ids by position. The two have the same length unless an exception cut
  // the reading short, and then error is set.
  std::vector<qx::PinInfo> pins;
  std::vector<int32_t> dsp_ids;  // per pin; -1: no DSP pin
};

// All that one inspect() call found, held as values, because the host that produced it is gone by
// the time the printers run.
struct FileView {
  std::string path;
  std::string error;  // the file could not be loaded
  // Tells a revision of 0 that the module wrote from one it never wrote; past_revision counts only
  // when this is true.
  bool past_written = false;
  int32_t past_revision = 0;
  std::vector<TypeView> types;
  // What the host itself noted while the file was in use. A fault does not stop the inspection,
  // but it makes the file count as failed.
  std::vector<std::string> faults;
};

// The description fields a deliverable left as the host put them.
std::vector<std::string> unwritten(const qx::TypeInfo& t) {
  // The order here is the order in the JSON list. The text report does not use this: it prints
  // "(unwritten)" in the place of each such field.
  std::vector<std::string> u;
  if (!t.name_written) u.push_back("name");
  if (!t.id_written) u.push_back("id");
  if (!t.about_written) u.push_back("about");
  if (!t.module_flags_written) u.push_back("module_flags");
  if (!t.extra_flags_written) u.push_back("extra_flags");
  if (!t.sdk_revision_written) u.push_back("sdk_revision");
  return u;
}

// Loads one file into a host of its own, makes an instance of each type and reads its parts and
// pins. Standard exceptions end up as text in the result, at the file or at the single type, so
// the caller can go on with the next file. The order matters: the description of a type is copied
// first, then the instance is made, then the parts are read and closed.
FileView inspect(const std::string& path) {
  FileView f;
  f.path = path;
  // Set before the host exists, so that a crash during loading can already be put down to this
  // file.
  doing().where = path;
  doing().file = path;
  try {
    qx::Host host;
    // The host lives only inside this try block while doing() outlasts it, so both ways out of the
    // block must set this pointer back to null.
    doing().host = &host;
    const qx::Library& lib = host.load(path);
    // The revision some makers write even for an index that names no type.
    qx::TypeInfo past = lib.describe(static_cast<int32_t>(lib.types().size()));
    // Indexes count from 0, so a file with two types was asked about index 2 here. Only the
    // revision and whether it was written are kept.
    f.past_written = past.sdk_revision_written;
    f.past_revision = past.sdk_revision;
    for (const qx::TypeInfo& t : lib.types()) {
      TypeView v;
      v.type = t;
      // A failure inside this inner block belongs to one type: its message is stored and the loop
      // goes on with the next type.
      try {
        qx::Instance& m = host.add(path, t.index);
        v.dsp = m.dsp().exists();
        v.gui = m.gui().exists();
        v.pins = m.pins();
        for (const qx::PinInfo& p : v.pins)
          v.dsp_ids.push_back(v.dsp ? m.dsp().id_of(p.index) : -1);
        // The parts are closed inside the try, so a failure to close counts as an error of this
        // type even though its pins have been read.
        if (v.gui) m.gui().close();
        if (v.dsp) m.dsp().close();
      } catch (const std::exception& e) {
        v.error = e.what();
      }
      // Stands after the catch so that a type that failed is listed too, with its description and
      // error.
      f.types.push_back(std::move(v));
    }
    // Read after the last type was closed, so faults noted while adding or closing any of them are
    // included.
    f.faults = host.faults();
    doing().host = nullptr;
  } catch (const std::exception& e) {
    // An exception skips the reset above, and the host has already been destroyed when this
    // handler runs; without this line the pointer would stay behind for the next file.
    doing().host = nullptr;
    f.error = e.what();
  }
  return f;
}

std::string text_or_unwritten(bool written, const std::string& s) {
  return written ? quoted(s) : "(unwritten)";
}
std::string int_or_unwritten(bool written, int32_t v) {
  return written ? std::to_string(v) : "(unwritten)";
}

void print_text(const FileView& f) {
  std::printf("%s\n", f.path.c_str());
  // A file that did not load has no types worth showing, so its report is the path and the error
  // alone.
  if (!f.error.empty()) {
    std::printf("  error: %s\n", f.error.c_str());
    return;
  }
  std::printf("  types: %zu (past the last: sdk_revision %s)\n", f.types.size(),
              int_or_unwritten(f.past_written, f.past_revision).c_str());
  for (const TypeView& v : f.types) {
    const qx::TypeInfo& t = v.type;
    std::printf("  type %d\n", t.index);
    std::printf("    name:         %s\n", text_or_unwritten(t.name_written, t.name).c_str());
    std::printf("    id:           %s\n", text_or_unwritten(t.id_written, t.id).c_str());
    std::printf("    about:        %s\n", text_or_unwritten(t.about_written, t.about).c_str());
    std::printf("    module_flags: %s\n",
                int_or_unwritten(t.module_flags_written, t.module_flags).c_str());
    std::printf("    extra_flags:  %s\n",
                int_or_unwritten(t.extra_flags_written, t.extra_flags).c_str());
    std::printf("    sdk_revision: %s\n",
                int_or_unwritten(t.sdk_revision_written, t.sdk_revision).c_str());
    // The description above is still printed for a failed type; parts and pins are left out, as
    // they may be incomplete.
    if (!v.error.empty()) {
      std::printf("    error:        %s\n", v.error.c_str());
      continue;
    }
    std::printf("    parts:        %s%s\n", v.dsp ? "DSP" : "no DSP",
                v.gui ? " + GUI" : ", no GUI");
    std::printf("    pins:         %zu\n", v.pins.size());
    for (size_t i = 0; i < v.pins.size(); ++i) {
      const qx::PinInfo& p = v.pins[i];
      // One field, type_extra, carries the list of choices for a choice pin and the range for
      // other types; only the label differs.
      const char* extra_name = p.type == DT_CHOICE ? "choices" : "range";
      // The strings made here are temporaries that live until the printf call is over, which is as
      // long as their c_str() pointers are needed. A DSP id of 0 is a real id; only a negative one
      // prints as "none".
      std::printf("      %2d %-24s %-10s %-10s default=%s %s=%s flags=%s dsp=%s\n", p.index,
                  quoted(p.name).c_str(), qx::direction_name(p.direction).c_str(),
                  qx::type_name(p.type).c_str(),
                  p.has_default ? quoted(p.default_text).c_str() : "none", extra_name,
                  p.has_type_extra ? quoted(p.type_extra).c_str() : "none",
                  qx::flag_names(p.flags).c_str(),
                  v.dsp_ids[i] >= 0 ? std::to_string(v.dsp_ids[i]).c_str() : "none");
    }
  }
  for (const std::string& fault : f.faults) std::printf("  fault: %s\n", fault.c_str());
}

std::string json_or_null(bool present, const std::string& s) {
  return present ? json_string(s) : "null";
}

// With as_strings false the items go in as they are, so each must already be valid JSON. No items
// give "[]".
std::string json_list(const std::vector<std::string>& items, bool as_strings = true) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i)
    out += (i ? ", " : "") + (as_strings ? json_string(items[i]) : items[i]);
  return out + "]";
}

// Turns the text of flag_names back into single names. For "A|B|C" the loop cuts off "A" and "B"
// and the line after it adds "C", which has no bar behind it.
std::vector<std::string> flag_list(int32_t flags) {
  std::vector<std::string> out;
  // Without this, zero flags would still give one element, because the last piece is added
  // whatever it holds.
  if (flags == 0) return out;
  const std::string names = qx::flag_names(flags);
  size_t start = 0;
  for (size_t bar; (bar = names.find('|', start)) != std::string::npos; start = bar + 1)
    out.push_back(names.substr(start, bar - start));
  out.push_back(names.substr(start));
  return out;
}

std::string json_pin(const qx::PinInfo& p, int32_t dsp_id) {
  // Both keys, choices and range, are written for every pin, and at least one of them is null.
  const bool choice = p.type == DT_CHOICE;
  return "{\"index\": " + std::to_string(p.index) + ", \"name\": " + json_string(p.name) +
         ", \"direction\": " + json_string(qx::direction_name(p.direction)) +
         ", \"type\": " + json_string(qx::type_name(p.type)) +
         ", \"default\": " + json_or_null(p.has_default, p.default_text) +
         ", \"choices\": " + json_or_null(choice && p.has_type_extra, p.type_extra) +
         ", \"range\": " + json_or_null(!choice && p.has_type_extra, p.type_extra) +
         ", \"flags\": " + json_list(flag_list(p.flags)) +
         ", \"flags_value\": " + std::to_string(p.flags) +
         ", \"dsp_pin\": " + (dsp_id >= 0 ? std::to_string(dsp_id) : "null") + "}";
}

std::string json_type(const TypeView& v) {
  const qx::TypeInfo& t = v.type;
  auto num = [](bool w, int32_t x) { return w ? std::to_string(x) : std::string("null"); };
  std::string s = "      {\"index\": " + std::to_string(t.index) +
                  ",\n       \"name\": " + json_or_null(t.name_written, t.name) +
                  ",\n       \"id\": " + json_or_null(t.id_written, t.id) +
                  ",\n       \"about\": " + json_or_null(t.about_written, t.about) +
                  ",\n       \"module_flags\": " + num(t.module_flags_written, t.module_flags) +
                  ",\n       \"extra_flags\": " + num(t.extra_flags_written, t.extra_flags) +
                  ",\n       \"sdk_revision\": " + num(t.sdk_revision_written, t.sdk_revision) +
                  ",\n       \"unwritten\": " + json_list(unwritten(t));
  // The object is closed early here, so a failed type has "error" and no "parts" or "pins" keys.
  if (!v.error.empty()) return s + ",\n       \"error\": " + json_string(v.error) + "}";
  std::vector<std::string> parts;
  if (v.dsp) parts.push_back("DSP");
  if (v.gui) parts.push_back("GUI");
  s += ",\n       \"parts\": " + json_list(parts) + ",\n       \"pins\": [";
  for (size_t i = 0; i < v.pins.size(); ++i)
    s += (i ? ",\n         " : "\n         ") + json_pin(v.pins[i], v.dsp_ids[i]);
  return s + (v.pins.empty() ? "]}" : "\n       ]}");
}

std::string json_file(const FileView& f) {
  std::string s = "    {\"file\": " + json_string(f.path);
  if (!f.error.empty()) return s + ", \"error\": " + json_string(f.error) + "}";
  s += ",\n     \"past_last_sdk_revision\": " +
       (f.past_written ? std::to_string(f.past_revision) : std::string("null")) +
       ",\n     \"types\": [";
  for (size_t i = 0; i < f.types.size(); ++i) s += (i ? ",\n" : "\n") + json_type(f.types[i]);
  s += f.types.empty() ? "]" : "\n     ]";
  return s + ",\n     \"faults\": " + json_list(f.faults) + "}";
}

// Faults alone are enough, even when the file loaded and every type was read.
bool failed(const FileView& f) {
  if (!f.error.empty() || !f.faults.empty()) return true;
  for (const TypeView& v : f.types)
    if (!v.error.empty()) return true;
  return false;
}

}  // namespace

// Goes through all the files whatever fails on the way, and returns 1 if at least one of them
// failed, else 0.
int info(const std::vector<std::string>& files, bool json) {
  int failures = 0;
  if (json) std::printf("{\"files\": [\n");
  for (size_t i = 0; i < files.size(); ++i) {
    FileView f = inspect(files[i]);
    if (json)
      std::printf("%s%s", i ? ",\n" : "", json_file(f).c_str());
    else
      print_text(f);
    // A crash in the next file's module ends the program without flushing standard output, so each
    // finished report must be out before then.
    std::fflush(stdout);
    // Errors are in the report as well; repeating them on standard error shows them to a user who
    // sends the report to a file. Faults appear only in the report.
    if (!f.error.empty()) std::fprintf(stderr, "qxhost: %s\n", f.error.c_str());
    for (const TypeView& v : f.types)
      if (!v.error.empty()) std::fprintf(stderr, "qxhost: %s\n", v.error.c_str());
    std::fflush(stderr);
    if (failed(f)) ++failures;
  }
  if (json) std::printf("\n]}\n");
  return failures ? 1 : 0;
}

}  // namespace qxhost
