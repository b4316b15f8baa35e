// NaNs of every kind a text may be made from: with and without the sign bit, quiet and
// signalling, with payloads, and the processor's default NaN as inf * 0 makes it at run time.
// Every text of one reads "nan".
#pragma once

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace qx_checks {

struct NanCase {
  std::string name;
  float value;
};

inline float FloatOfBits(uint32_t bits) {
  float f;
  memcpy(&f, &bits, sizeof f);
  return f;
}

inline const std::vector<NanCase>& NanCases() {
  static const std::vector<NanCase> cases = [] {
    volatile float inf = INFINITY;  // computed here, not folded by the compiler
    volatile float zero = 0.0f;
    return std::vector<NanCase>{
        {"inf * 0", inf * zero},
        {"-NaN 0xFFC00000", FloatOfBits(0xFFC00000u)},
        {"+NaN 0x7FC00000", FloatOfBits(0x7FC00000u)},
        {"-NaN with payload 0xFFC12345", FloatOfBits(0xFFC12345u)},
        {"+NaN with payload 0x7FC00001", FloatOfBits(0x7FC00001u)},
        {"-NaN signalling 0xFF800001", FloatOfBits(0xFF800001u)},
        {"+NaN signalling 0x7FBFFFFF", FloatOfBits(0x7FBFFFFFu)},
    };
  }();
  return cases;
}

}  // namespace qx_checks
