// The float texts qxhost prints and the call log shows: the shortest that reads back, the same
// bytes on every platform.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "qx_library.h"

namespace {

float from_bits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

uint32_t bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

TEST(FloatText, ShortestFormsInThePrintStyle) {
  struct Case {
    float v;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {0.1f, "0.1"},
      {-2.5f, "-2.5"},
      {100.0f, "100"},
      {0.0001f, "0.0001"},
      {1e-5f, "1e-05"},
      {1e6f, "1e+06"},
      {16777216.0f, "16777216"},
      {123456789.0f, "1.2345679e+08"},
      {FLT_MAX, "3.4028235e+38"},
      {-FLT_MAX, "-3.4028235e+38"},
      {from_bits(1), "1e-45"},  // the smallest subnormal
      {from_bits(2), "3e-45"},
      {-from_bits(1), "-1e-45"},
      {from_bits(7), "1e-44"},
      {from_bits(0x007FFFFF), "1.1754942e-38"},  // the largest subnormal
      {FLT_MIN, "1.1754944e-38"},                // the smallest normal
      // Powers of two whose nearest text of eight digits reads back as the float below, while
      // the one above it reads back as the power
      {from_bits(0x0F800000), "1.2621775e-29"},
      {from_bits(0x6B000000), "1.5474251e+26"},
      {from_bits(0x6C800000), "1.2379401e+27"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {-std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(qx::float_text(c.v), c.text) << c.text;
}

// Significant digits of a decimal text: "-1.25e-05" has 3, "0.0001" 1, "100" 1, "16777216" 8.
int significant_digits(const std::string& s) {
  std::string digits;
  for (char ch : s) {
    if (ch == 'e') break;
    if (ch >= '0' && ch <= '9') digits += ch;
  }
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  return static_cast<int>(digits.find_last_not_of('0') + 1 - first);
}

// The "%e" text `e_form` with its last digit moved by `step` units, as "<digits>e<exponent>".
std::string last_digit_moved(const char* e_form, int step) {
  const char* e = std::strchr(e_form, 'e');
  std::string digits;
  for (const char* p = e_form; p < e; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  const int exponent = std::atoi(e + 1) - static_cast<int>(digits.size() - 1);
  return std::string(e_form[0] == '-' ? "-" : "") + std::to_string(std::stoll(digits) + step) +
         "e" + std::to_string(exponent);
}

// "%.*g" as the C runtime writes it, with the exponent cut to two digits where it wrote three.
std::string runtime_g(double v, int precision) {
  char b[512];
  std::snprintf(b, sizeof b, "%.*g", precision, v);
  std::string s = b;
  const size_t e = s.find('e');
  if (e != std::string::npos && s.size() - (e + 2) == 3 && s[e + 2] == '0') s.erase(e + 2, 1);
  return s;
}

// A sweep over bit patterns of every exponent, the subnormals dense at both ends: each text reads
// back as the same bits and one digit fewer never does; a normal float is laid out as "%.6g" (or
// with the digits it needs) lays it out.
TEST(FloatText, EveryTextReadsBackAndNoShorterOneDoes) {
  auto check = [](uint32_t b) {
    const float v = from_bits(b);
    if (std::isnan(v) || std::isinf(v)) return;
    const std::string t = qx::float_text(v);
    ASSERT_EQ(bits(std::strtof(t.c_str(), nullptr)), b) << t;
    const int n = significant_digits(t);
    if (n > 1) {
      // The nearest text of one digit fewer and its two neighbours.
      char shorter[512];
      std::snprintf(shorter, sizeof shorter, "%.*e", n - 2, static_cast<double>(v));
      ASSERT_NE(std::strtof(shorter, nullptr), v) << t << " is not the shortest: " << shorter;
      for (const int step : {1, -1}) {
        const std::string near = last_digit_moved(shorter, step);
        ASSERT_NE(std::strtof(near.c_str(), nullptr), v) << t << " is not the shortest: " << near;
      }
    }
    if (std::fabs(v) >= FLT_MIN || v == 0.0f) {
      ASSERT_EQ(t, runtime_g(std::strtod(t.c_str(), nullptr), n < 6 ? 6 : n));
    } else {
      const size_t e = t.find('e');
      ASSERT_NE(e, std::string::npos) << t;
      ASSERT_EQ(t.size() - (e + 2), 2u) << t;
    }
  };
  for (uint64_t b = 0; b <= UINT32_MAX; b += 4099) check(static_cast<uint32_t>(b));
  for (uint32_t e = 1; e < 255; ++e) {  // every power of two and its neighbours
    check((e << 23) - 1);
    check(e << 23);
    check((e << 23) + 1);
  }
  for (uint32_t b = 0; b < 4096; ++b) {
    check(b);
    check(0x007FFFFFu - b);
    check(0x80000000u | b);
  }
}

}  // namespace
