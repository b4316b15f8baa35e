// The host's answer is converted to the system's code page before the key file path is cut at its
// first '.' or '?'. The conversion maps many characters outside the code page to a near one (best
// fit): such a character stays in the path as that one, may itself be the '.' where the path is
// cut, or a backslash the scan counts; only a character without a near one becomes a '?'. The
// cases give the same paths natively and in the Windows module file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"
#include "temp_folder.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

const std::string kFile = qx_test::module_path("keymapper");
enum Pin { kQwerty = 0, kBackslash2 = 7, kTrigger = 9 };
const char kQwertyList[] = "1234567890QWERTYUIOPASDFGHJKLZXCVBNM";

#if defined(_WIN32)
const std::string kSep = "\\";
#else
const std::string kSep = "/";
#endif

class KeymapperCodePage : public qx_test::HostTest {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    if (GetACP() != 1252) GTEST_SKIP() << "the cases are those of ANSI code page 1252";
#endif
    ASSERT_TRUE(folder.made());
    dir = folder.str();
    if (dir.find_first_of(".?") != std::string::npos)
      GTEST_SKIP() << "the temporary folder " << dir << " holds a '.' or '?'";
    m = &host.add(kFile);
    m->start();
  }
  // The host's answer: the folder, then `rest`.
  std::u16string answer(const std::u16string& rest) const {
    std::u16string a(dir.begin(), dir.end());  // the folder's name is ASCII
    a += static_cast<char16_t>(kSep[0]);
    return a + rest;
  }
  qx_test::TempFolder folder;
  std::string dir;
  qx::Instance* m = nullptr;
};

TEST_F(KeymapperCodePage, TheAnswerIsCutAfterTheSystemsConversion) {
  std::filesystem::create_directory("sub");
  const struct {
    const char* name;
    std::u16string rest;  // of the answer, after the folder
    std::string file;     // of the computed path, after the folder
    int32_t last_backslash;  // "\ index 2" from the end of the folder; -1: not after it
  } cases[] = {
      // U+0100 and U+0141 have the near characters 'A' and 'L'; U+FF0E, the fullwidth full stop,
      // is the '.' where the path is cut.
      {"near characters, fullwidth full stop", u"\u0100\u0141b\uFF0Etxt", "ALbkeydial.txt", -1},
      {"fullwidth full stop in a folder name", u"My\uFF0EPatches\\keydial.txt", "Mykeydial.txt", -1},
      // U+2216, the set minus, is a backslash: the scan counts it before the cut.
      {"set minus", u"sub\u2216k.txt", "sub\\kkeydial.txt", 4},
      // No near character: '?', where the path is cut as at a '.'.
      {"no near character", u"ab\u4E2Dc.txt", "abkeydial.txt", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m->gui().set_find_file(answer(c.rest));
    m->gui().set_int(kQwerty, 1);
    EXPECT_EQ(qx_test::TempFolder::read(dir + kSep + c.file), kQwertyList);
    EXPECT_EQ(m->gui().int_value(kTrigger), 1);
    if (c.last_backslash >= 0) {
      EXPECT_EQ(m->gui().float_value(kBackslash2),
                static_cast<float>(dir.size() + static_cast<size_t>(c.last_backslash)));
    }
    m->gui().set_int(kQwerty, 0);
    std::filesystem::remove(dir + kSep + c.file);
  }
  EXPECT_EQ(qx_test::TempFolder::read(dir + kSep + "keydial.txt"), "<none>");
}

}  // namespace
