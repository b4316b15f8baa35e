// Shared pieces of the host's implementation.
#pragma once

#include <cstdint>
#include <string>

#include "qx_host.h"

namespace qx {

// What makeModule was given as host pointer: ties a record back to its part.
struct PartContext {
  Host* host = nullptr;
  Instance* inst = nullptr;
  Side side = Side::Dsp;
  const void* record = nullptr;
  PartContext(Host* h, Instance* i, Side s) : host(h), inst(i), side(s) {}
  ~PartContext();
  void enrol(const void* rec);  // callbacks through `rec` now reach this part
};

// The one callback handed to every makeModule (GUI parts call it with their own record).
intptr_t QX_CALL host_entry(QXMod_struct_base2* block, int32_t opcode, intptr_t index,
                            intptr_t value, void* ptr, float opt);

// Conversions that never overflow: text as atoi/atof read it (saturated; a float text without a
// number is +0), doubles to int and float saturated, NaN to 0 for integers. format_float is
// "%f", with "nan" for every NaN.
int32_t parse_int(const std::string& s);
float parse_float(const std::string& s);
int32_t to_int(double v);
float to_float(double v);
std::string format_int(int32_t v);
std::string format_float(float v);
// 8-bit texts and wide texts convert through the platform's ANSI code page (Windows-1252 on the
// stand-in), as a module converts them: what a module sets as 8-bit text reads back unchanged.
std::u16string widen(const std::string& s);
std::string narrow(const std::u16string& s);  // best fit; what the code page lacks as "?"

bool is_text_type(int32_t type);  // DT_STRING and the types accepted like it

// Every call into module code goes through here. A C++ exception that a module lets out is a
// crash of that module, as it is where the module's runtime is not the host's (Windows): the
// program ends at this boundary (std::terminate) with the call still open in the log, so that a
// crash report names it.
template <typename Entry, typename... Args>
auto call_module(Entry entry, Args... args) noexcept -> decltype(entry(args...)) {
  return entry(args...);
}

}  // namespace qx
