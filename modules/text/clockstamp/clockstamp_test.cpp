/*
 * Checks the built clockstamp module in a simulated host: its about text, its stamps, the
 * mirroring of its two format pins and the life of its idle calls. The fixture starts one module
 * per test; a test then sets a format, makes idle calls and reads "Time Out". Expectations that
 * depend on the date need a steerable calendar, so those tests skip or stop early where there is
 * none. Tests of write counts mark the host log first and look only at the calls made after that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_platform_control.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("clockstamp");
enum Pin { kTimeOut = 0, kFormatOut = 1, kFormatIn = 2 };

// A separate copy of the module's code table, so that a changed line there shows up here as a
// difference. The two must be edited together.
const char kAboutTable[] =
    "%a  \tabbreviated weekday name (e.g. Fri)\n"
    "%A \tfull weekday name (e.g. Friday)\n"
    "%b \tabbreviated month name (e.g. Oct)\n"
    "%B \tfull month name (e.g. October)\n"
    "%c \tthe standard date and time string\n"
    "%d \tday of the month, as a number (1-31)\n"
    "%H \thour, 24 hour format (0-23)\n"
    "%I \thour, 12 hour format (1-12)\n"
    "%j \tday of the year, as a number (1-366)\n"
    "%m \tmonth as a number (1-12).\n"
    "%M \tminute as a number (0-59)\n"
    "%p \tlocale's equivalent of AM or PM\n"
    "%S \tsecond as a number (0-59)\n"
    "%U \tweek of the year, (0-53), where week 1 has the first Sunday\n"
    "%w \tweekday as a decimal (0-6), where Sunday is 0\n"
    "%W \tweek of the year, (0-53), where week 1 has the first Monday\n"
    "%x \tstandard date string\n"
    "%X \tstandard time string\n"
    "%y \tyear in decimal, without the century (0-99)\n"
    "%Y \tyear in decimal, with the century\n"
    "%Z \ttime zone name\n"
    "%% \ta percent sign";

TEST(Clockstamp, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "clockstamp", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile),
                            {{"Time Out", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                             {"FORMAT", DR_OUT, DT_STRING, nullptr, nullptr, ui, false},
                             {"FORMAT", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false}});
}

TEST(Clockstamp, AboutTextLines) {
  qx::Host host;
  const std::string about = host.load(kFile).types().at(0).about;
  std::vector<std::string> lines;
  // Splits at line feeds and keeps empty lines. At the last line find gives npos, which substr
  // takes as "up to the end", so the text after the final line feed is stored before the loop
  // ends.
  for (size_t from = 0;;) {
    const size_t lf = about.find('\n', from);
    lines.push_back(about.substr(from, lf == std::string::npos ? lf : lf - from));
    if (lf == std::string::npos) break;
    from = lf + 1;
  }
  // Five heading lines, two of them empty, and 22 lines of the code table.
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[0].rfind("clockstamp", 0), 0u);
  EXPECT_GT(lines[0].size(), std::string("clockstamp").size());  // and a credit
  EXPECT_EQ(lines[1], "version 1.1");
  EXPECT_EQ(lines[2], "");
  EXPECT_NE(lines[3].find("strftime()"), std::string::npos);
  EXPECT_EQ(lines[4], "");
  const size_t table = about.find("%a  \t");
  ASSERT_NE(table, std::string::npos);
  EXPECT_EQ(about.substr(table), kAboutTable);  // the last line ends without a line feed
}

TEST(Clockstamp, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class ClockstampGui : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile);
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  // Steers the calendar: Friday 1999-10-01 08:05:07 UTC.
  bool fix_time(int32_t utc_offset) {
    if (!qxp_ctl_available()) return false;
    qxp_ctl_set_time(938765107, utc_offset);
    return true;
  }
  qx::Instance* m = nullptr;
};

// The steered moment is 08:05:07 UTC, so an offset of 3600 seconds gives 09:05:07. October 1 is
// day 274 of 1999, and the Friday falls in week 39 whether weeks start on Sunday or Monday.
TEST_F(ClockstampGui, FormatsLocalTimeOnEveryIdleCall) {
  if (!fix_time(3600)) GTEST_SKIP() << "the Windows calendar cannot be steered";
  struct Case {
    const char* format;
    const char* stamp;
  };
  const Case cases[] = {
      {"%H:%M:%S", "09:05:07"},  // local time, one hour east of UTC
      {"at %Y-%m-%d, 100%%", "at 1999-10-01, 100%"},
      {"%a %A %b %B", "Fri Friday Oct October"},
      {"%j %U %w %W %y %I %p", "274 39 5 39 99 09 AM"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    gui().set_text(kFormatIn, c.format);
    // A foreign text in the output shows that each idle call really writes, also for the empty
    // format, whose stamp would otherwise look the same as no write.
    gui().set_text(kTimeOut, "typed by the user");
    EXPECT_EQ(gui().idle(), 1);
    EXPECT_EQ(gui().text(kTimeOut), c.stamp);
  }
  // One hour later at the same offset: the time is read anew on each idle call and not kept from
  // the first.
  qxp_ctl_set_time(938765107 + 3600, 3600);
  gui().set_text(kFormatIn, "%H:%M:%S");
  gui().idle();
  EXPECT_EQ(gui().text(kTimeOut), "10:05:07");
}

// Three idle calls must give three writes although the text stays "x": the module does not compare
// with the old stamp.
TEST_F(ClockstampGui, EveryIdleCallWritesTheStampAgain) {
  gui().set_text(kFormatIn, "x");  // a format without codes: the same text every time
  const size_t mark = host.log().mark();
  EXPECT_EQ(gui().idle(3), 3);
  const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_TEXT");
  ASSERT_EQ(writes.size(), 3u);
  for (const qx::Call& w : writes) {
    EXPECT_EQ(w.index, kTimeOut);
    EXPECT_EQ(w.text, "x");
  }
}

TEST_F(ClockstampGui, ResultsThatCannotBeFormattedGiveTheEmptyText) {
  // The longest stamp that fits: 79 characters and the closing NUL fill the module's buffer of 80.
  const std::string fits(79, 'x');
  const std::string cases[] = {
      fits + "y",   // 80 characters: no room for the NUL
      "%Y" + fits,  // the result, not the format, is too long
      "%Q",         // no conversion of the table
      "abc%",       // a lone '%' at the end
      "%E",         // a modifier without its conversion
  };
  gui().set_text(kFormatIn, fits);
  gui().idle();
  EXPECT_EQ(gui().text(kTimeOut), fits);
  for (const std::string& format : cases) {
    SCOPED_TRACE(format);
    // The old text must be replaced by the empty one; a module that merely skipped the write would
    // leave "old" standing.
    gui().set_text(kTimeOut, "old");
    gui().set_text(kFormatIn, format);
    gui().idle();
    EXPECT_EQ(gui().text(kTimeOut), "");
  }
}

// The '#' flag drops leading zeros, so the day is "1" and not "01", while the month 10 is
// unchanged.
TEST_F(ClockstampGui, TheRuntimeFlagIsAccepted) {
  if (!fix_time(0)) GTEST_SKIP() << "the Windows calendar cannot be steered";
  gui().set_text(kFormatIn, "%#d.%#m.%Y");
  gui().idle();
  EXPECT_EQ(gui().text(kTimeOut), "1.10.1999");
}

// %z is the runtime's zone name, the text of %Z: a stamp that uses it is not blanked.
TEST_F(ClockstampGui, ZoneCodeZIsTheZoneName) {
  gui().set_text(kFormatIn, "%Z|%z");
  gui().idle();
  const std::string stamp = gui().text(kTimeOut);
  const size_t bar = stamp.find('|');
  ASSERT_NE(bar, std::string::npos) << "blanked";
  // Both halves must match whatever zone the machine is in. The exact name is compared further
  // down, and only under a steered calendar.
  EXPECT_EQ(stamp.substr(bar + 1), stamp.substr(0, bar));
  if (!fix_time(-3600)) return;  // the Windows calendar cannot be steered
  gui().idle();
  EXPECT_EQ(gui().text(kTimeOut), "-0100|-0100");
}

TEST_F(ClockstampGui, EitherFormatPinIsCopiedToTheOther) {
  size_t mark = host.log().mark();
  gui().set_text(kFormatIn, "%H");
  EXPECT_EQ(gui().text(kFormatOut), "%H");
  // The copy to pin 1 is reported back and copied to pin 2, unchanged, which ends the exchange.
  std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_TEXT");
  // Exactly two writes: the copy and its answer. A third would mean that an unchanged text was
  // reported back, and the exchange would not end.
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].index, kFormatOut);
  EXPECT_EQ(writes[1].index, kFormatIn);

  mark = host.log().mark();
  gui().set_text(kFormatOut, "%M");
  EXPECT_EQ(gui().text(kFormatIn), "%M");
  writes = host.log().since(mark, "GUIHOST_SET_PIN_TEXT");
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].index, kFormatIn);
  EXPECT_EQ(writes[1].index, kFormatOut);

  // "Time Out" takes no part in the mirroring, so a text typed there causes no write.
  mark = host.log().mark();
  gui().set_text(kTimeOut, "12");
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
}

// Initialise makes a single host call, the one that switches idle calls on, whichever flag it
// gets. It writes no pin, so the format set before survives; closing the GUI part switches idle
// calls off again.
TEST_F(ClockstampGui, IdleCallsRunFromInitialiseOn) {
  gui().set_text(kFormatIn, "%H");
  for (bool flag : {false, true}) {
    const size_t mark = host.log().mark();
    gui().init(flag);
    const std::vector<qx::Call> calls =
        host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number()));
    ASSERT_EQ(calls.size(), 1u) << host.log().text(mark);
    EXPECT_EQ(calls[0].name, "GUIHOST_SET_IDLE");
    EXPECT_EQ(calls[0].index, 1);
    EXPECT_TRUE(gui().idle_on());
  }
  EXPECT_EQ(gui().text(kFormatIn), "%H");  // no defaults
  EXPECT_EQ(gui().idle(5), 5);
  EXPECT_TRUE(gui().idle_on());
  const size_t mark = host.log().mark();
  gui().close();
  const std::vector<qx::Call> calls = host.log().since(mark, "GUIHOST_SET_IDLE");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].index, 0);
}

// Without defaults the format of a new module is empty. Its stamp is then empty too, and the first
// idle call replaces the "x".
TEST(Clockstamp, ANewModuleWritesTheEmptyText) {
  qx::Host host;
  qx::Instance& m = host.add(kFile);
  m.gui().init(false);
  m.gui().set_text(kTimeOut, "x");
  m.gui().idle();
  EXPECT_EQ(m.gui().text(kTimeOut), "");
  EXPECT_TRUE(host.ok());
}

}  // namespace
