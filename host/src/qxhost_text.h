// Text forms the qxhost program prints: quoted texts and JSON strings (floats: qx::float_text).
// Every form is stable (the same value gives the same bytes on every platform), so outputs can be
// compared as files.
#pragma once

#include <cstdint>
#include <string>

namespace qxhost {

// "abc" with \" \\ \n \t \r and \xNN for other bytes below 0x20 or above 0x7E.
std::string quoted(const std::string& s);
// The same for 16-bit texts; units above 0xFF as \uXXXX.
std::string quoted(const std::u16string& s);
// A JSON string literal; bytes above 0x7F are taken as Latin-1 (\u00NN).
std::string json_string(const std::string& s);

}  // namespace qxhost
