// Loading a module file (.qxm) and reading what it describes.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "qx_entry.h"
#include "qx_opcodes.h"
#include "qx_records.h"

namespace qx {

class Log;

// A module file or a part of it that the host refuses: missing file or export, an interface record
// with a wrong mark or version, and the like. what() names the file and the fault.
class Error : public std::runtime_error {
 public:
  Error(std::string file, std::string fault);
  const std::string& file() const { return file_; }
  const std::string& fault() const { return fault_; }

 private:
  std::string file_;
  std::string fault_;
};

// One module type as getModuleProperties described it. The record is pre-filled with a sentinel
// pattern, so a field the module left alone shows as not written (and its value as 0 / empty).
struct TypeInfo {
  int32_t index = 0;
  bool exists = false;  // getModuleProperties returned nonzero
  std::string name, id, about;
  int32_t module_flags = 0, extra_flags = 0, sdk_revision = 0;
  bool name_written = false, id_written = false, about_written = false;
  bool module_flags_written = false, extra_flags_written = false, sdk_revision_written = false;
};

// One declared pin as MOD_GET_PIN_PROPERTIES described it (asked with a zeroed record).
struct PinInfo {
  int32_t index = 0;  // declared index
  void* variable_ptr = nullptr;
  int32_t direction = 0;  // EDirection
  int32_t type = 0;       // EPlugDataType
  std::string name;
  bool has_default = false;  // default_text was not null
  std::string default_text;
  bool has_type_extra = false;
  std::string type_extra;
  int32_t flags = 0;
  int32_t reserved = 0;

  // Gets a DSP-side pin: not a panel pin, or a panel pin that is also a DSP pin.
  bool qualifies() const {
    return (flags & IO_UI_COMMUNICATION) == 0 || (flags & IO_ALSO_DSP) != 0;
  }
  // Carried between the two parts of a module.
  bool shared() const { return (flags & IO_UI_COMMUNICATION) != 0 && (flags & IO_ALSO_DSP) != 0; }
};

// Readable names, for messages and the call log.
std::string type_name(int32_t pin_type);  // "DT_FLOAT32", or "type 3"
std::string direction_name(int32_t dir);  // "DR_OUT", or "direction 7"
std::string flag_names(int32_t flags);    // "IO_PRIVATE|IO_PATCH_STORE|0x1", "none" for 0
std::string state_name(int32_t state);    // "ST_STATIC", or "state 9"
// The shortest text that reads back as the same float, subnormals included: the fewest significant
// digits, laid out as "%.6g" lays out (with more precision where more digits are needed), with the
// same bytes on every platform: "0.1", "100", "1e-05", "1e+06", "1e-45", "-0", "3.4028235e+38";
// "nan", "inf", "-inf".
std::string float_text(float v);

// A loaded module file. Loading reads the types at once; the library stays loaded while the object
// lives. Parts made from it must be closed before it is destroyed (Host sees to that).
class Library {
 public:
  static constexpr int32_t kMaxTypes = 64;  // enumeration stops here (and counts as a fault)

  // Throws Error for a file that cannot be loaded or lacks one of the two exports. Export calls
  // are entered in `log` when one is given.
  explicit Library(const std::string& path, Log* log = nullptr);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  const std::string& path() const { return path_; }
  // The types, index 0 up to the first index for which getModuleProperties returned 0.
  const std::vector<TypeInfo>& types() const { return types_; }
  // True when the enumeration hit kMaxTypes without an end.
  bool too_many_types() const { return too_many_; }

  // Asks getModuleProperties for one index (also one past the last, to see what it writes there).
  TypeInfo describe(int32_t index) const;
  // makeModule, logged; the record is returned unchecked.
  void* make(int32_t index, int32_t kind, QXHostCallback callback, void* host_ptr) const;

 private:
  std::string path_;
  void* handle_ = nullptr;
  QXGetModulePropertiesFn get_properties_ = nullptr;
  QXMakeModuleFn make_module_ = nullptr;
  Log* log_ = nullptr;
  std::vector<TypeInfo> types_;
  bool too_many_ = false;
};

}  // namespace qx
