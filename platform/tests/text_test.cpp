#include <string.h>

#include <string>

#include "standin_fixture.h"

namespace {

// The conversion is checked against Windows-1252; on Windows that needs an ANSI code page 1252.
class WideToAnsi : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page is not 1252";
#endif
  }
};

struct Case {
  const char* name;
  std::u16string src;
  std::string expected;
};

const Case kCases[] = {
    {"ASCII", u"Hello, 1~", "Hello, 1~"},
    {"controls", std::u16string(u"\x01\x1F\x7F", 3), "\x01\x1F\x7F"},
    {"Latin-1", u"\u00A0\u00E9\u00FF\u00C4", "\xA0\xE9\xFF\xC4"},
    {"euro and smart quotes", u"\u20AC\u201C\u201D\u2018\u2019", "\x80\x93\x94\x91\x92"},
    {"the rest of 1252's 0x80..0x9F",
     u"\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D"
     u"\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178",
     "\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"
     "\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
    {"C1 controls: the five bytes 1252 leaves unassigned are their own",
     u"\u0080\u0081\u008D\u008F\u0090\u009D\u009F", "?\x81\x8D\x8F\x90\x9D?"},
    {"best fit: a near character of the code page", u"\u0100\u0141\uFF0E\u2216\u2024",
     "AL.\\\xB7"},
    {"outside the code page", u"a\u4E2D\u6587\uFF1Fb", "a???b"},
    {"surrogate pair is two units", u"x\U0001F600y", "x??y"},
    {"unpaired surrogates",
     std::u16string(u"\xD800"
                    u"a"
                    u"\xDC00",
                    3),
     "?a?"},
    {"two high surrogates then a low", std::u16string(u"\xD800\xD801\xDC00", 3), "???"},
};

TEST_F(WideToAnsi, ConvertsByTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int32_t n = static_cast<int32_t>(c.src.size());
    char dst[64];
    memset(dst, 'x', sizeof dst);
    // Explicit length: no NUL is converted or counted.
    EXPECT_EQ(qxp_WideToAnsi(c.src.data(), n, nullptr, 0), static_cast<int32_t>(c.expected.size()));
    ASSERT_EQ(qxp_WideToAnsi(c.src.data(), n, dst, sizeof dst),
              static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(std::string(dst, c.expected.size()), c.expected);
    // -1: up to and including the NUL.
    memset(dst, 'x', sizeof dst);
    EXPECT_EQ(qxp_WideToAnsi(c.src.c_str(), -1, nullptr, 0),
              static_cast<int32_t>(c.expected.size() + 1));
    ASSERT_EQ(qxp_WideToAnsi(c.src.c_str(), -1, dst, sizeof dst),
              static_cast<int32_t>(c.expected.size() + 1));
    EXPECT_EQ(std::string(dst), c.expected);
  }
}

TEST_F(WideToAnsi, PairCutByTheLengthIsUnpaired) {
  const char16_t src[] = u"\U0001F600";
  char dst[8];
  EXPECT_EQ(qxp_WideToAnsi(src, 1, dst, sizeof dst), 1);
  EXPECT_EQ(dst[0], '?');
}

TEST_F(WideToAnsi, ExplicitLengthCarriesInnerNuls) {
  const char16_t src[] = {u'a', 0, u'b'};
  char dst[8];
  memset(dst, 'x', sizeof dst);
  ASSERT_EQ(qxp_WideToAnsi(src, 3, dst, sizeof dst), 3);
  EXPECT_EQ(std::string(dst, 3), std::string("a\0b", 3));
  EXPECT_EQ(qxp_WideToAnsi(src, -1, dst, sizeof dst), 2);  // stops at the first NUL
}

TEST_F(WideToAnsi, TooSmallBufferFailsAndStaysTerminated) {
  const struct {
    int32_t src_len;
    int32_t cap;
    int32_t result;
    const char* text;  // what dst holds afterwards
  } cases[] = {
      {-1, 6, 6, "hello"},  // the NUL just fits
      {-1, 5, 0, "hell"},   // the NUL does not: cut, terminated, failed
      {-1, 1, 0, ""},
      {5, 5, 5, "hell"},  // fits exactly without a NUL: the last byte gives way to it
      {5, 6, 5, "hello"},
      {5, 3, 0, "he"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "src_len " << c.src_len << " cap " << c.cap);
    char dst[16];
    memset(dst, 'x', sizeof dst);
    EXPECT_EQ(qxp_WideToAnsi(u"hello", c.src_len, dst, c.cap), c.result);
    EXPECT_STREQ(dst, c.text);
    for (size_t i = static_cast<size_t>(c.cap); i < sizeof dst; ++i)
      ASSERT_EQ(dst[i], 'x') << "byte " << i << " past the buffer was written";
  }
}

// The way back gives every byte its character of 1252 (the unassigned ones their own value), and
// the conversion there gives every byte again.
TEST_F(WideToAnsi, AnsiToWideIsItsInverse) {
  char all[256];
  for (int b = 1; b < 256; ++b) all[b - 1] = static_cast<char>(b);
  all[255] = '\0';
  qx_wchar wide[256];
  ASSERT_EQ(qxp_AnsiToWide(all, -1, wide, 256), 256);
  EXPECT_EQ(wide[0x41 - 1], u'A');
  EXPECT_EQ(wide[0x80 - 1], u'\u20AC');
  EXPECT_EQ(wide[0x93 - 1], u'\u201C');
  EXPECT_EQ(wide[0x9F - 1], u'\u0178');
  EXPECT_EQ(wide[0xE9 - 1], u'\u00E9');
  EXPECT_EQ(wide[255], 0);
  char back[256];
  ASSERT_EQ(qxp_WideToAnsi(wide, -1, back, 256), 256);
  for (int b = 1; b < 256; ++b) EXPECT_EQ(static_cast<unsigned char>(back[b - 1]), b) << b;
  for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(wide[b - 1], b) << b;
}

TEST_F(WideToAnsi, AnsiToWideLengthsAndTermination) {
  const struct {
    int32_t src_len;
    int32_t cap;
    int32_t result;
    std::u16string text;  // what dst holds afterwards
  } cases[] = {
      {-1, 0, 4, u""},          // the units needed, NUL included; nothing written
      {3, 0, 3, u""},           // the same, no NUL
      {-1, 4, 4, u"\u20ACab"},  // the NUL just fits
      {-1, 3, 0, u"\u20ACa"},   // the NUL does not: cut, terminated, failed
      {3, 3, 3, u"\u20ACa"},    // fits exactly without a NUL: the last unit gives way to it
      {3, 8, 3, u"\u20ACab"},   // room to spare
      {0, 8, 0, u""},           // nothing to convert
      {-2, 8, 0, u""},          // the one negative length is -1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "src_len " << c.src_len << " cap " << c.cap);
    qx_wchar dst[8];
    for (qx_wchar& u : dst) u = u'#';
    EXPECT_EQ(qxp_AnsiToWide("\x80"
                             "ab",
                             c.src_len, c.cap ? dst : nullptr, c.cap),
              c.result);
    if (c.cap > 0) {
      EXPECT_EQ(std::u16string(dst), c.text);
    }
    for (int32_t i = c.cap; i < 8; ++i) ASSERT_EQ(dst[i], u'#') << "unit " << i;
  }
  EXPECT_EQ(qxp_AnsiToWide(nullptr, -1, nullptr, 0), 0);
}

TEST_F(WideToAnsi, InvalidArgumentsFail) {
  char dst[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(qxp_WideToAnsi(nullptr, -1, dst, 4), 0);
  EXPECT_EQ(dst[0], '\0');
  EXPECT_EQ(qxp_WideToAnsi(u"a", 0, dst, 4), 0);
  EXPECT_EQ(qxp_WideToAnsi(u"a", -2, dst, 4), 0);
  EXPECT_EQ(qxp_WideToAnsi(u"a", 1, dst, -1), 0);
  EXPECT_EQ(qxp_WideToAnsi(u"a", 1, nullptr, 4), 0);
}

}  // namespace
