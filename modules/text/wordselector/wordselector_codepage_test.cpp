// The choice list is read from the extra text of "Choice" through the system's code page and set
// back as that 8-bit text, which the host widens again. The conversion maps many characters
// outside the code page to a near one (best fit), and the five C1 controls whose bytes the code
// page leaves unassigned to those bytes; only a character without either becomes a '?'. The list
// comes back the same natively and from the Windows module file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"
#include "selector_checks.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

const std::string kFile = qx_test::module_path("wordselector");
enum Pin { kChoice = 1, kRightToLeft = 2 };

class WordselectorCodePage : public qx_test::HostTest {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    if (GetACP() != 1252) GTEST_SKIP() << "the cases are those of ANSI code page 1252";
#endif
  }
};

TEST_F(WordselectorCodePage, TheChoiceListComesBackThroughTheSystemsConversion) {
  qx::Instance& m = qx_checks::StartSelector(host, kFile, 8);
  const struct {
    const char* name;
    std::u16string extra;
    std::string list;        // what the module sets back
    std::u16string widened;  // the choice list the host then holds
  } cases[] = {
      {"near characters", u"\u0141\u00F3d\u017A,\u0100b,x\uFF0Ey", "L\xF3" "dz,Ab,x.y",
       u"L\u00F3dz,Ab,x.y"},
      {"unassigned bytes", u"\u0081,\u008D,\u008F,\u0090,\u009D", "\x81,\x8D,\x8F,\x90,\x9D",
       u"\u0081,\u008D,\u008F,\u0090,\u009D"},
      {"no near character", u"\u4E00,\u0080,\U0001F600", "?,?,??", u"?,?,??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m.gui().set_extra(kChoice, c.extra);
    const size_t mark = host.log().mark();
    m.gui().set_bool(kRightToLeft, false);  // any notice sets the list back
    const std::vector<qx::Call> sets =
        host.log().since(mark, qx::Filter("GUIHOST_SET_EXTRA_DATA").of(m.number()));
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].text, c.list);
    EXPECT_EQ(m.gui().extra(kChoice), c.widened);
  }
}

}  // namespace
