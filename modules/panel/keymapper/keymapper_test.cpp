#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"
#include "temp_folder.h"

namespace {

const std::string kFile = qx_test::module_path("keymapper");
enum Pin {
  kQwerty = 0,
  kBackslash = 5,
  kFilename = 6,
  kBackslash2 = 7,
  kLocale = 8,
  kTrigger = 9,
  kFullPath = 10
};
const char kQwertyList[] = "1234567890QWERTYUIOPASDFGHJKLZXCVBNM";

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(Keymapper, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "keymapper", "helper for keydial", true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile),
                            {{"QWERTY", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                             {"AZERTY", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                             {"QWERTZ", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                             {"DVORAK", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                             {"COLEMAK", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                             {"\\ index", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"filename", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                             {"\\ index 2", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"Locale", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                             {"Trigger", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                             {"Full Path", DR_OUT, DT_STRING, nullptr, nullptr, ui, false}});
}

TEST(Keymapper, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

// Every test works in a folder of its own, which is also the current folder: the host's answer
// points into it, and the relative paths the module may form land there too.
class KeymapperGui : public qx_test::HostTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.made());
    const std::string dir = folder.str();
    if (dir.find_first_of(".?") != std::string::npos)
      GTEST_SKIP() << "the temporary folder " << dir << " holds a '.' or '?', where the module "
                   << "cuts the host's answer";
    answer = dir + sep + "keydial.txt";
    computed = dir + sep + "keydialkeydial.txt";
    m = &host.add(kFile);
    m->start();
    gui().set_find_file(wide(answer));
  }
  qx::Gui& gui() { return m->gui(); }
  // The module's pin writes and host queries since `mark`, as "pin=value" and the query names.
  std::vector<std::string> writes(size_t mark) {
    std::vector<std::string> out;
    for (const qx::Call& c :
         host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number()))) {
      if (c.name == "GUIHOST_SET_PIN_VALUE" || c.name == "GUIHOST_SET_PIN_TEXT")
        out.push_back(std::to_string(c.index) + "=" + c.text);
      else if (c.name == "GUIHOST_FIND_FILE" || c.name == "GUIHOST_QUERY_25")
        out.push_back(c.name);
    }
    return out;
  }

#if defined(_WIN32)
  const std::string sep = "\\";
#else
  const std::string sep = "/";
#endif
  qx_test::TempFolder folder;
  std::string answer, computed;
  qx::Instance* m = nullptr;
};

TEST_F(KeymapperGui, EachLayoutButtonWritesItsListAndRaisesTrigger) {
  const char* const lists[5] = {
      kQwertyList, "1234567890AZERTYUIOPQSDFGHJKLWXCVBNM", "1234567890QWERTZUIOPASDFGHJKLYXCVBNM",
      "OEUIDHTNSAQJKXBMWVZL7890PYFGC1234567", "1234567890QWFPGJLUYOARSTDHNEIZXCVBKM"};
  for (int32_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    gui().set_int(k, 1);
    EXPECT_EQ(qx_test::TempFolder::read(computed), lists[k]);  // 36 bytes, no line break
    EXPECT_EQ(gui().text(kLocale), lists[k]);
    EXPECT_EQ(gui().int_value(kTrigger), 1);
    gui().set_int(k, 0);
    EXPECT_EQ(gui().int_value(kTrigger), 0);
  }
}

TEST_F(KeymapperGui, PressWritesInOrderAndReleaseResendsTheIndex) {
  size_t mark = host.log().mark();
  gui().set_int(1, 1);
  const std::vector<std::string> press = writes(mark);
  ASSERT_EQ(press.size(), 6u);
  EXPECT_EQ(press[0], "8=1234567890AZERTYUIOPQSDFGHJKLWXCVBNM");
  EXPECT_EQ(press[1], "GUIHOST_FIND_FILE");
  EXPECT_EQ(press[2].substr(0, 2), "5=");
  EXPECT_EQ(press[3].substr(0, 2), "7=");
  EXPECT_EQ(press[4], "GUIHOST_QUERY_25");
  EXPECT_EQ(press[5], "9=1");  // no "filename" write for the computed path

  gui().set_float(kBackslash, 77.0f);  // the next release sends the index of the last scan again
  mark = host.log().mark();
  gui().set_int(1, 0);
  EXPECT_EQ(writes(mark), (std::vector<std::string>{press[2], "9=0"}));
}

TEST_F(KeymapperGui, ReleaseBeforeAnyWriteSendsIndexZero) {
  const size_t mark = host.log().mark();
  gui().set_int(kQwerty, 0);
  EXPECT_EQ(writes(mark), (std::vector<std::string>{"5=0.000000", "9=0"}));
  EXPECT_EQ(qx_test::TempFolder::read(computed), "<none>");
}

TEST_F(KeymapperGui, NotificationsOfOtherPinsChangeNothing) {
  size_t mark = host.log().mark();
  for (int32_t k : {kBackslash, kBackslash2}) gui().set_float(k, 1.0f);
  for (int32_t k : {kFilename, kLocale, kFullPath}) gui().set_text(k, "");
  gui().set_int(kTrigger, 1);
  EXPECT_EQ(writes(mark), std::vector<std::string>{});
  EXPECT_EQ(qx_test::TempFolder::read(computed), "<none>");
}

TEST_F(KeymapperGui, WritingReplacesTheWholeFile) {
  for (const std::string& earlier : {std::string(100, 'x'), std::string("abc")}) {
    qx_test::TempFolder::write(computed, earlier);
    gui().set_int(kQwerty, 1);
    gui().set_int(kQwerty, 0);
    EXPECT_EQ(qx_test::TempFolder::read(computed), kQwertyList);
  }
}

TEST_F(KeymapperGui, FullPathIsTheTargetWhateverTheHostAnswered) {
  const std::string target = folder.str() + sep + "k.txt";
  gui().set_text(kFullPath, target);
  for (intptr_t q : {0, 2}) {
    gui().set_query25(q);
    gui().set_int(kQwerty, 1);
    EXPECT_EQ(qx_test::TempFolder::read(target), kQwertyList);
    EXPECT_EQ(gui().text(kFilename), target);
    EXPECT_EQ(gui().int_value(kTrigger), 1);
    gui().set_int(kQwerty, 0);
  }
  EXPECT_EQ(qx_test::TempFolder::read(computed), "<none>");
}

// A target that does not open (a missing folder, or a folder itself) gets nothing and raises no
// "Trigger"; every other pin is written as for a target that opens.
TEST_F(KeymapperGui, AnUnopenableTargetIsSkippedWithoutTrigger) {
  const std::string missing = folder.str() + sep + "missing" + sep + "k.txt";
  for (const std::string& target : {missing, folder.str()}) {
    SCOPED_TRACE(target);
    gui().set_text(kFullPath, target);
    const size_t mark = host.log().mark();
    gui().set_int(3, 1);
    const std::vector<std::string> press = writes(mark);
    ASSERT_EQ(press.size(), 6u);
    EXPECT_EQ(press[0], "8=OEUIDHTNSAQJKXBMWVZL7890PYFGC1234567");
    EXPECT_EQ(press[5], "6=" + target);  // "filename", and no "Trigger" after it
    EXPECT_EQ(gui().int_value(kTrigger), 0);
    gui().set_int(3, 0);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.str() + sep + "missing"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.str()));
}

// A target that opens but does not take the bytes raises no "Trigger" either.
TEST_F(KeymapperGui, AFailedWriteRaisesNoTrigger) {
#if defined(_WIN32)
  GTEST_SKIP() << "no device that refuses writes";
#else
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
#endif
  gui().set_text(kFullPath, "/dev/full");
  gui().set_int(kQwerty, 1);
  EXPECT_EQ(gui().text(kFilename), "/dev/full");
  EXPECT_EQ(gui().int_value(kTrigger), 0);
}

// The file is written at the first 299 characters of "Full Path": a name in a subfolder whose
// name ends before the cut. Windows opens no path that long; there nothing is written.
TEST_F(KeymapperGui, FullPathIsCutTo299Characters) {
  const std::string sub = folder.str() + sep + std::string(200 - folder.str().size(), 's');
  std::error_code ec;
  std::filesystem::create_directory(sub, ec);
  const std::string target = sub + sep + std::string(400 - sub.size() - 1, 'f');
  gui().set_text(kFullPath, target);
  gui().set_int(kQwerty, 1);
  const std::string cut = target.substr(0, 299);
  EXPECT_EQ(gui().text(kFilename), cut);
  const bool written = qx_test::TempFolder::read(cut) == kQwertyList;
#if !defined(_WIN32)
  EXPECT_TRUE(written);
#endif
  EXPECT_EQ(gui().int_value(kTrigger), written ? 1 : 0);
}

TEST_F(KeymapperGui, Query25SelectsTheRelativePathOnlyFor2) {
  // Patches\sub\keydial.txt: the computed path Patches\sub\keydialkeydial.txt, its part after
  // the second-last backslash sub\keydialkeydial.txt. Off Windows both are plain file names.
  std::filesystem::create_directories("Patches/sub");
  std::filesystem::create_directories("sub");
  gui().set_find_file(u"Patches\\sub\\keydial.txt");
  const std::string computed_here = "Patches\\sub\\keydialkeydial.txt";
  const std::string relative = "sub\\keydialkeydial.txt";
  for (intptr_t q : {1, 3, 2}) {
    SCOPED_TRACE(q);
    gui().set_text(kFilename, "before");
    gui().set_query25(q);
    gui().set_int(kQwerty, 1);
    EXPECT_EQ(gui().float_value(kBackslash), 7.0f);
    EXPECT_EQ(gui().float_value(kBackslash2), 11.0f);
    EXPECT_EQ(qx_test::TempFolder::read(q == 2 ? relative : computed_here), kQwertyList);
    EXPECT_EQ(gui().text(kFilename), q == 2 ? relative : "before");
    std::filesystem::remove(q == 2 ? relative : computed_here);
  }
  EXPECT_EQ(qx_test::TempFolder::read(computed_here), "<none>");
}

// The path rule on answers of every shape, seen through the relative path that answer 2 writes
// to "filename" (with fewer than two backslashes: the whole computed path).
TEST_F(KeymapperGui, PathRuleCutsAtTheFirstDotOrQuestionMark) {
  struct Case {
    std::u16string answer;
    std::string relative;
    float second_last, last;
    bool portable;  // its files land inside the current folder on Windows too
  };
  const std::vector<Case> cases = {
      {u"My.Patches\\keydial.txt", "Mykeydial.txt", 0, 0, true},
      {u"", "keydial.txt", 0, 0, true},
      {u"noextension", "keydial.txt", 0, 0, true},
      {u"ab?c.txt", "abkeydial.txt", 0, 0, true},
      {u"a\\b\\c\\d.txt", "c\\dkeydial.txt", 3, 5, true},
      {u"x\\y.z\\w.txt", "x\\ykeydial.txt", 0, 1, true},  // backslashes past the cut don't count
      {std::u16string(290, u'a') + u".txt", std::string(290, 'a') + "keydial.t", 0, 0, true},
      {std::u16string(400, u'a') + u".txt", "keydial.txt", 0, 0, true},  // the host cuts at 299
      {u"ab\u4e2d.txt", "abkeydial.txt", 0, 0, false},  // unmappable: '?' (code page 1252)
      {u"\\x\\y.txt", "x\\ykeydial.txt", 0, 2, false},
      {u"D:\\My.Patches\\keydial.txt", "D:\\Mykeydial.txt", 0, 2, false},
      // No '.' or '?': cut at 0, the bare name; the backslashes as the scan passed them.
      {u"a\\b\\c", "keydial.txt", 1, 3, true},
      {u"C:\\Program Files\\Quaxel\\modules", "keydial.txt", 16, 23, true},
  };
  gui().set_query25(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
#if defined(_WIN32)
    if (!c.portable) continue;
#endif
    gui().set_find_file(c.answer);
    gui().set_int(kQwerty, 1);
    EXPECT_EQ(gui().text(kFilename), c.relative);
    EXPECT_EQ(gui().float_value(kBackslash), c.second_last);
    EXPECT_EQ(gui().float_value(kBackslash2), c.last);
    gui().set_int(kQwerty, 0);
  }
}

// A folder for an answer (no '.' or '?'): the computed path is the bare name, and the relative
// path is that name too, since the second-last backslash lies past the cut.
TEST_F(KeymapperGui, AFolderAnswerWritesTheBareNameForEitherQuery25) {
  const std::u16string answers[] = {u"a\\b\\c", u"C:\\Program Files\\Quaxel\\modules"};
  for (const std::u16string& answer : answers) {
    for (intptr_t q : {0, 2}) {
      SCOPED_TRACE(q);
      gui().set_find_file(answer);
      gui().set_query25(q);
      gui().set_text(kFilename, "before");
      gui().set_int(kQwerty, 1);
      EXPECT_EQ(qx_test::TempFolder::read("keydial.txt"), kQwertyList);
      EXPECT_EQ(gui().text(kFilename), q == 2 ? "keydial.txt" : "before");
      EXPECT_EQ(gui().int_value(kTrigger), 1);
      gui().set_int(kQwerty, 0);
      std::filesystem::remove("keydial.txt");
    }
  }
  EXPECT_FALSE(std::filesystem::exists("ydial.txt"));
  for (const auto& entry : std::filesystem::directory_iterator(folder.str()))
    ADD_FAILURE() << "stray file " << entry.path();
  EXPECT_TRUE(host.ok());
}

TEST_F(KeymapperGui, HostAnswerWithADrive) {
#if defined(_WIN32)
  GTEST_SKIP() << "the answer names drive D:, outside the test's folder";
#else
  // Off Windows these paths are file names in the current folder.
  gui().set_find_file(u"D:\\Patches\\keydial.txt");
  gui().set_text(kFilename, "kept");
  gui().set_int(kQwerty, 1);
  EXPECT_EQ(gui().float_value(kBackslash), 2.0f);
  EXPECT_EQ(gui().float_value(kBackslash2), 10.0f);
  EXPECT_EQ(qx_test::TempFolder::read("D:\\Patches\\keydialkeydial.txt"), kQwertyList);
  EXPECT_EQ(gui().text(kFilename), "kept");
  EXPECT_EQ(gui().int_value(kTrigger), 1);

  gui().set_query25(2);
  gui().set_int(kQwerty, 0);
  gui().set_int(kQwerty, 1);
  EXPECT_EQ(gui().text(kFilename), "Patches\\keydialkeydial.txt");
  EXPECT_EQ(qx_test::TempFolder::read("Patches\\keydialkeydial.txt"), kQwertyList);
#endif
}

TEST_F(KeymapperGui, InitialiseOnlyStopsIdleCalls) {
  qx_checks::ExpectInitialiseOnlyStopsIdle(host, *m);
  EXPECT_EQ(gui().idle(), 0);
}

}  // namespace
