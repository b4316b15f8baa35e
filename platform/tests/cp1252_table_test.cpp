// The table of code page 1252 that the stand-in converts by, held to every conversion at hand: on
// Windows the system's own, so that a table drifted from the target fails there; everywhere the
// platform's qxp_WideToAnsi and qxp_AnsiToWide, the stand-in off Windows.
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "qx_cp1252_table.h"
#include "standin_fixture.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

constexpr int kUnits = 0x10000;

// The byte of every code unit, as the table says.
std::string table_bytes() {
  std::string bytes(kUnits, '?');
  for (int32_t i = 0; i < qx_cp1252_unit_count; ++i)
    bytes[qx_cp1252_units[i].unit] = static_cast<char>(qx_cp1252_units[i].byte);
  return bytes;
}

// One conversion each way under test; an empty result stands for a failed call.
struct Conversions {
  const char* name;
  std::function<std::string(const std::u16string&)> narrow;
  std::function<std::u16string(const std::string&)> widen;
};

// Explicit lengths and room for the terminator the platform's calls add.
std::string platform_narrow(const std::u16string& s) {
  std::string out(s.size() + 1, '\0');
  const int32_t n = qxp_WideToAnsi(s.data(), static_cast<int32_t>(s.size()), &out[0],
                                   static_cast<int32_t>(out.size()));
  return n == static_cast<int32_t>(s.size()) ? out.substr(0, s.size()) : std::string();
}
std::u16string platform_widen(const std::string& s) {
  std::u16string out(s.size() + 1, u'\0');
  const int32_t n = qxp_AnsiToWide(s.data(), static_cast<int32_t>(s.size()), &out[0],
                                   static_cast<int32_t>(out.size()));
  return n == static_cast<int32_t>(s.size()) ? out.substr(0, s.size()) : std::u16string();
}

#if defined(_WIN32)
// The system's conversions of code page 1252 named outright, whatever the ANSI code page is.
std::string system_narrow(const std::u16string& s) {
  std::string out(s.size() + 8, '\0');
  const int n = WideCharToMultiByte(1252, 0, reinterpret_cast<LPCWCH>(s.data()),
                                    static_cast<int>(s.size()), &out[0],
                                    static_cast<int>(out.size()), nullptr, nullptr);
  return n > 0 ? out.substr(0, static_cast<size_t>(n)) : std::string();
}
std::u16string system_widen(const std::string& s) {
  std::u16string out(s.size() + 8, u'\0');
  const int n = MultiByteToWideChar(1252, 0, s.data(), static_cast<int>(s.size()),
                                    reinterpret_cast<LPWSTR>(&out[0]), static_cast<int>(out.size()));
  return n > 0 ? out.substr(0, static_cast<size_t>(n)) : std::u16string();
}
#endif

std::vector<Conversions> conversions() {
  std::vector<Conversions> all;
#if defined(_WIN32)
  all.push_back({"the system's, code page 1252", system_narrow, system_widen});
  if (GetACP() != 1252) {
    printf("ANSI code page %u, not 1252: qxp_WideToAnsi is not held to the table\n", GetACP());
    return all;
  }
#endif
  all.push_back({"the platform's, ANSI code page", platform_narrow, platform_widen});
  return all;
}

TEST(Cp1252Table, ListsUnitsInAscendingOrderAndNoQuestionMark) {
  ASSERT_GT(qx_cp1252_unit_count, 0);
  for (int32_t i = 0; i < qx_cp1252_unit_count; ++i) {
    SCOPED_TRACE(testing::Message() << "entry " << i);
    if (i > 0) {
      EXPECT_LT(qx_cp1252_units[i - 1].unit, qx_cp1252_units[i].unit);
    }
    EXPECT_NE(qx_cp1252_units[i].byte, '?');
  }
}

// Every unit alone, and all of them in one text.
TEST(Cp1252Table, EveryCodeUnitConvertsToItsByte) {
  const std::string expected = table_bytes();
  std::u16string all(kUnits, u'\0');
  for (int u = 0; u < kUnits; ++u) all[u] = static_cast<char16_t>(u);
  for (const Conversions& c : conversions()) {
    SCOPED_TRACE(c.name);
    int wrong = 0;
    for (int u = 0; u < kUnits && wrong < 20; ++u) {
      const std::string got = c.narrow(std::u16string(1, static_cast<char16_t>(u)));
      if (got != expected.substr(u, 1)) {
        ++wrong;
        ADD_FAILURE() << "U+" << std::hex << u << " gives \"" << got << "\" (" << got.size()
                      << " bytes), the table 0x" << (expected[u] & 0xFF);
      }
    }
    EXPECT_TRUE(c.narrow(all) == expected) << "the units in one text convert differently";
  }
}

TEST(Cp1252Table, EveryByteConvertsToItsCodeUnit) {
  std::string all(256, '\0');
  for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
  const std::u16string expected(qx_cp1252_bytes, qx_cp1252_bytes + 256);
  for (const Conversions& c : conversions()) {
    SCOPED_TRACE(c.name);
    for (int b = 0; b < 256; ++b)
      EXPECT_EQ(c.widen(all.substr(b, 1)), expected.substr(b, 1)) << "byte " << b;
    EXPECT_EQ(c.widen(all), expected);
    // Every byte has its unit, and the unit converts back to the byte.
    EXPECT_EQ(c.narrow(expected), all);
  }
}

// A surrogate is converted as a unit of its own, paired or not: every pair gives two '?'.
TEST(Cp1252Table, SurrogatesConvertOneUnitAtATime) {
  std::u16string pairs;
  pairs.reserve(2u << 20);
  for (char16_t high = 0xD800; high <= 0xDBFF; ++high) {
    for (char16_t low = 0xDC00; low <= 0xDFFF; ++low) {
      pairs += high;
      pairs += low;
    }
  }
  const struct {
    const char* name;
    std::u16string src;
    std::string expected;
  } cases[] = {
      {"every pair", pairs, std::string(pairs.size(), '?')},
      {"a pair between letters", u"x\U0001F600y", "x??y"},
      {"unpaired", std::u16string(u"\xDC00" u"a" u"\xD800", 3), "?a?"},
      {"two highs then a low", std::u16string(u"\xD800\xDBFF\xDFFF", 3), "???"},
      {"a low then a high", std::u16string(u"\xDFFF\xD800", 2), "??"},
  };
  for (const Conversions& c : conversions()) {
    SCOPED_TRACE(c.name);
    for (const auto& k : cases) EXPECT_TRUE(c.narrow(k.src) == k.expected) << k.name;
  }
}

}  // namespace
