/*
 * Loads a module file, finds its two exports and reads the description of the types it offers; the
 * names that reports give to pin types, directions, states and flags are made here too. The
 * constructor asks describe for index 0, 1, 2 and so on until a type does not exist, so a
 * constructed Library has its type list ready. Both describe and make go through call_module and,
 * if a log was given, put the call between begin and end.
 */
#include <cstring>

#include "dynlib.h"
#include "internal.h"
#include "qx_library.h"
#include "qx_log.h"

namespace qx {

// The base class is built before the members, so the joined message reads both strings before they
// are moved from. File "a.qxm" with fault "no export" gives the message "a.qxm: no export".
Error::Error(std::string file, std::string fault)
    : std::runtime_error(file + ": " + fault), file_(std::move(file)), fault_(std::move(fault)) {}

namespace {

// Pre-fill of a description record: a field that still holds it was not written.
constexpr int32_t kSentinel = 0x5A5A5A5A;
// The address is the mark, not the text: describe compares pointers, so a module that writes an
// equal text still counts as having written the field. The static array keeps that address the
// same for every call.
const char* sentinel_text() {
  static const char marker[] = "\x01unwritten";
  return marker;
}

// A module may write null as a text; std::string must not be built from null, so it becomes an
// empty text.
std::string text_of(const char* p) { return p ? std::string(p) : std::string(); }

}  // namespace

std::string type_name(int32_t t) {
  switch (t) {
    case DT_CHOICE:
      return "DT_CHOICE";
    case DT_STRING:
      return "DT_STRING";
    case DT_BOOLEAN:
      return "DT_BOOLEAN";
    case DT_FSAMPLE:
      return "DT_FSAMPLE";
    case DT_FLOAT32:
      return "DT_FLOAT32";
    case DT_INT32:
      return "DT_INT32";
    default:
      return "type " + std::to_string(t);
  }
}

std::string direction_name(int32_t d) {
  switch (d) {
    case DR_INPUT:
      return "DR_INPUT";
    case DR_OUT:
      return "DR_OUT";
    case DR_SETTING:
      return "DR_SETTING";
    default:
      return "direction " + std::to_string(d);
  }
}

std::string state_name(int32_t s) {
  switch (s) {
    case ST_STATIC:
      return "ST_STATIC";
    case ST_ONE_CHANGE:
      return "ST_ONE_CHANGE";
    case ST_STREAMING:
      return "ST_STREAMING";
    default:
      return "state " + std::to_string(s);
  }
}

// Names come out in table order, joined by '|'; bits without a name follow as one hex number.
// flag_list in the info command splits the result at '|', so a name must not contain that
// character.
std::string flag_names(int32_t flags) {
  static const struct {
    int32_t bit;
    const char* name;
  } kFlags[] = {
      {IO_HOST_BIT2, "IO_HOST_BIT2"},     {IO_AUTO_REPEAT, "IO_AUTO_REPEAT"},
      {IO_HOST_BIT6, "IO_HOST_BIT6"},     {IO_PRIVATE, "IO_PRIVATE"},
      {IO_HOST_BIT9, "IO_HOST_BIT9"},     {IO_UI_COMMUNICATION, "IO_UI_COMMUNICATION"},
      {IO_HOST_BIT11, "IO_HOST_BIT11"},   {IO_ALSO_DSP, "IO_ALSO_DSP"},
      {IO_PATCH_STORE, "IO_PATCH_STORE"}, {IO_HOST_BIT17, "IO_HOST_BIT17"},
  };
  if (flags == 0) return "none";
  std::string out;
  uint32_t rest = static_cast<uint32_t>(flags);
  for (const auto& f : kFlags) {
    if (rest & static_cast<uint32_t>(f.bit)) {
      if (!out.empty()) out += '|';
      out += f.name;
      // Clearing each named bit leaves only the unnamed ones for the hex number below.
      rest &= ~static_cast<uint32_t>(f.bit);
    }
  }
  if (rest) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%X", rest);
    if (!out.empty()) out += '|';
    out += buf;
  }
  return out;
}

Library::Library(const std::string& path, Log* log) : path_(path), log_(log) {
  std::string why;
  handle_ = dynlib::open(path, why);
  if (!handle_) throw Error(path, "cannot load: " + why);
  get_properties_ =
      reinterpret_cast<QXGetModulePropertiesFn>(dynlib::symbol(handle_, QX_EXPORT_NAME_PROPERTIES));
  make_module_ = reinterpret_cast<QXMakeModuleFn>(dynlib::symbol(handle_, QX_EXPORT_NAME_MAKE));
  const char* missing = !get_properties_ ? QX_EXPORT_NAME_PROPERTIES
                        : !make_module_  ? QX_EXPORT_NAME_MAKE
                                         : nullptr;
  // A constructor that throws never gets its destructor run, so the handle is closed by hand
  // before the throw.
  if (missing) {
    dynlib::close(handle_);
    handle_ = nullptr;
    throw Error(path, std::string("no export named ") + missing);
  }
  // Types must be numbered from 0 without a gap, as the first missing index ends the list. The
  // limit stops a module that says yes to every index.
  for (int32_t i = 0; i < kMaxTypes; ++i) {
    TypeInfo t = describe(i);
    if (!t.exists) return;
    types_.push_back(std::move(t));
  }
  too_many_ = true;
}

Library::~Library() {
  if (handle_) dynlib::close(handle_);
}

// Fills the record with marks, lets the module write to it and compares afterwards. The fields are
// read even if the type does not exist, which the info command uses for the index past the last.
TypeInfo Library::describe(int32_t index) const {
  QXModuleProperties p;
  const char* s = sentinel_text();
  p.module_name = p.unique_id = p.about_text = s;
  p.module_flags = p.extra_flags = p.sdk_revision = kSentinel;
  size_t e = 0;
  if (log_) {
    Call c;
    c.side = Side::Lib;
    c.kind = Kind::Export;
    c.name = "getModuleProperties";
    c.index = index;
    e = log_->begin(std::move(c));
  }
  int32_t r = call_module(get_properties_, index, &p);
  if (log_) log_->end(e, r);

  TypeInfo t;
  t.index = index;
  t.exists = r != 0;
  t.name_written = p.module_name != s;
  t.id_written = p.unique_id != s;
  t.about_written = p.about_text != s;
  t.module_flags_written = p.module_flags != kSentinel;
  t.extra_flags_written = p.extra_flags != kSentinel;
  t.sdk_revision_written = p.sdk_revision != kSentinel;
  // Only written fields are copied, so a mark never gets out as if it were a value.
  if (t.name_written) t.name = text_of(p.module_name);
  if (t.id_written) t.id = text_of(p.unique_id);
  if (t.about_written) t.about = text_of(p.about_text);
  if (t.module_flags_written) t.module_flags = p.module_flags;
  if (t.extra_flags_written) t.extra_flags = p.extra_flags;
  if (t.sdk_revision_written) t.sdk_revision = p.sdk_revision;
  return t;
}

// Returns the module's answer as it is; the caller has to deal with null.
void* Library::make(int32_t index, int32_t kind, QXHostCallback callback, void* host_ptr) const {
  size_t e = 0;
  if (log_) {
    Call c;
    c.side = Side::Lib;
    c.kind = Kind::Export;
    c.name = "makeModule";
    c.index = index;
    c.value = kind;
    e = log_->begin(std::move(c));
  }
  void* r = call_module(make_module_, index, kind, callback, host_ptr);
  if (log_) log_->end(e, r ? 1 : 0);  // an address is not stable: 1 = a record, 0 = null
  return r;
}

}  // namespace qx
