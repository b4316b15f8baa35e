#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../qx_about.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_platform_control.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"
#include "temp_folder.h"

namespace {

const std::string kFile = qx_test::module_path("keydial");
enum Pin {
  kMouseDown = 0,
  kResetValue = 1,
  kInterval = 2,
  kPosition = 3,
  kReset = 4,
  kRandomize = 5,
  kMode = 6,
  kAnimation = 7,
  kVelocity = 8,
  kCopy = 9,
  kPaste = 10,
  kHasBuffer = 11,
  kIsInfinite = 12,
  kFlagA = 13,
  kFilePath = 17,
  kReloadTrigger = 18
};
const int32_t kCtrl = 0x11;

TEST(Keydial, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "keydial", QX_FIRST_MAKER_ABOUT, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(
      host.add(kFile),
      {{"Mouse Down", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
       {"Reset Value", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
       {"Interval (ms)", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
       {"Animation Position", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false},
       {"Reset", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
       {"Randomize", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
       {"Mode", DR_INPUT, DT_CHOICE, nullptr, "DClick2Reset=0,DClick2Random=1", ui, false},
       {"Animation", DR_INPUT, DT_CHOICE, nullptr, "Snap=0,Glide=1", ui, false},
       {"Velocity", DR_SETTING, DT_FLOAT32, nullptr, nullptr, ui, false},
       {"Copy", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
       {"Paste", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
       {"Has Buffer", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
       {"Is Infinite", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
       {"A", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
       {"B", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
       {"C", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
       {"D", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
       {"File Path", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
       {"Reload Trigger", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false}});
}

TEST(Keydial, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

// A started instance whose host answers a path in the test's own folder (also the current
// folder), so the key file is read from there.
class KeydialGui : public qx_test::HostTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.made());
    const std::string dir = folder.str();
    if (dir.find_first_of(".?") != std::string::npos)
      GTEST_SKIP() << "the temporary folder " << dir << " holds a '.' or '?'";
#if defined(_WIN32)
    const std::string sep = "\\";
#else
    const std::string sep = "/";
#endif
    key_file = dir + sep + "keydialkeydial.txt";
    const std::string answer = dir + sep + "keydial.txt";
    m = &host.add(kFile);
    gui().set_find_file(std::u16string(answer.begin(), answer.end()));
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  std::vector<std::string> position_writes(size_t mark) {
    std::vector<std::string> out;
    for (const qx::Call& c :
         host.log().since(mark, qx::Filter("GUIHOST_SET_PIN_VALUE").of(m->number())))
      if (c.index == kPosition) out.push_back(c.text);
    return out;
  }
  qx_test::TempFolder folder;
  std::string key_file;
  qx::Instance* m = nullptr;
};

// Tests that hold keys, fix the clock or steer rand.
class KeydialKeys : public KeydialGui {
 protected:
  void SetUp() override {
    if (!qxp_ctl_available()) GTEST_SKIP() << "keys, clock and rand cannot be steered on Windows";
    KeydialGui::SetUp();
    qxp_ctl_set_clock(100000);
  }
  void hold(const std::string& keys, bool down = true) {
    for (char k : keys) qxp_ctl_set_key(static_cast<unsigned char>(k), down ? 1 : 0);
  }
  void press() { gui().set_int(kMouseDown, 1); }
  // A release long after the last one: a single click.
  void release() {
    qxp_ctl_advance_clock(10000);
    gui().set_int(kMouseDown, 0);
  }
  void rand_next(int32_t v) { qxp_ctl_set_rand_sequence(&v, 1); }
};

TEST_F(KeydialGui, NewInstanceDefaultsAndKeyFilePath) {
  EXPECT_EQ(gui().float_value(kInterval), 200.0f);
  EXPECT_EQ(gui().float_value(kResetValue), 0.5f);
  EXPECT_EQ(gui().float_value(kVelocity), 0.1f);
  EXPECT_EQ(gui().float_value(kHasBuffer), 0.0f);
  EXPECT_EQ(gui().text(kFilePath), key_file);  // shown also when there is no file

  gui().set_float(kResetValue, 0.7f);
  gui().set_float(kHasBuffer, 1.0f);
  gui().init(false);  // "Velocity" nonzero: "Reset Value" stays
  EXPECT_EQ(gui().float_value(kResetValue), 0.7f);
  EXPECT_EQ(gui().float_value(kHasBuffer), 0.0f);

  gui().set_float(kInterval, 0.0f);
  gui().set_float(kVelocity, 0.0f);
  gui().init(true);  // no defaults
  EXPECT_EQ(gui().float_value(kInterval), 0.0f);
  EXPECT_EQ(gui().float_value(kVelocity), 0.0f);
}

TEST_F(KeydialGui, ButtonsResetCopyAndPaste) {
  gui().set_float(kPosition, 0.3f);
  gui().set_int(kReset, 1);  // every change of "Reset" resets
  EXPECT_EQ(gui().float_value(kPosition), 0.5f);
  gui().set_float(kPosition, 0.3f);
  gui().set_int(kReset, 0);
  EXPECT_EQ(gui().float_value(kPosition), 0.5f);

  gui().set_int(kPaste, 0);  // empty buffer: nothing
  EXPECT_EQ(gui().float_value(kPosition), 0.5f);
  gui().set_float(kPosition, 0.25f);
  gui().set_int(kCopy, 1);  // acts when the button falls back to 0
  EXPECT_EQ(gui().float_value(kHasBuffer), 0.0f);
  gui().set_int(kCopy, 0);
  EXPECT_EQ(gui().float_value(kHasBuffer), 1.0f);
  gui().set_float(kPosition, 0.8f);
  gui().set_int(kPaste, 1);
  EXPECT_EQ(gui().float_value(kPosition), 0.8f);
  gui().set_int(kPaste, 0);
  EXPECT_EQ(gui().float_value(kPosition), 0.25f);
  EXPECT_EQ(gui().float_value(kHasBuffer), 0.0f);
  gui().set_float(kPosition, 0.8f);
  gui().set_int(kPaste, 0);  // the button emptied the buffer
  EXPECT_EQ(gui().float_value(kPosition), 0.8f);
}

TEST_F(KeydialGui, PositionWrapsWhenInfinite) {
  gui().set_float(kPosition, 0.5f);
  gui().set_float(kIsInfinite, 1.0f);
  size_t mark = host.log().mark();
  gui().set_float(kPosition, 1.0f);  // "Is Infinite" is taken at the next "Mouse Down" only
  EXPECT_EQ(position_writes(mark), std::vector<std::string>{});
  gui().set_float(kPosition, 0.5f);
  gui().set_int(kMouseDown, 1);
  for (float end : {1.0f, 0.0f}) {
    mark = host.log().mark();
    gui().set_float(kPosition, end);
    // One write of the other end; its own notification only records the position.
    EXPECT_EQ(position_writes(mark),
              std::vector<std::string>{end == 1.0f ? "0.000000" : "1.000000"});
    EXPECT_EQ(gui().float_value(kPosition), 1.0f - end);
  }
}

TEST_F(KeydialGui, SpringSettlesExactlyOnTheTarget) {
  gui().set_int(kAnimation, 2);
  gui().set_float(kPosition, 0.0f);
  gui().set_int(kReset, 1);
  EXPECT_TRUE(gui().idle_on());
  const size_t mark = host.log().mark();
  const int calls = gui().idle(1000);
  EXPECT_LT(calls, 1000);
  EXPECT_FALSE(gui().idle_on());
  const std::vector<std::string> writes = position_writes(mark);
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back(), "0.500000");
  EXPECT_EQ(gui().float_value(kPosition), 0.5f);
  bool overshot = false;
  for (const std::string& w : writes) overshot = overshot || std::stod(w) > 0.5;
  EXPECT_TRUE(overshot);
}

// The spring from 0.0 to 0.5 with "Velocity" 0.1, worked by hand: the displacement grows by the
// speed, which loses 10 per cent per call; the crossing at 0.561 keeps 0.41263 of it (-0.11182),
// and the speed 0.0729 then turns it (-0.03892 to 0.59992, then +0.02669 to 0.57323).
TEST_F(KeydialGui, SpringStepsByItsConstants) {
  gui().set_int(kAnimation, 2);
  gui().set_float(kPosition, 0.0f);
  gui().set_int(kReset, 1);
  const size_t mark = host.log().mark();
  gui().idle(5);
  const std::vector<std::string> writes = position_writes(mark);
  const double want[] = {0.1, 0.29, 0.561, 0.59992, 0.57323};
  ASSERT_EQ(writes.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(std::stod(writes[i]), want[i], 2e-5) << i;
}

TEST_F(KeydialGui, AnimationsWaitForTheThirdNotification) {
  qx::Instance& fresh = host.add(kFile);
  fresh.gui().set_echo(qx::Echo::Off);
  fresh.gui().set_int(kAnimation, 1);  // notification 1
  fresh.gui().init(true);
  fresh.gui().set_int(kReset, 1);  // notification 2 starts a glide
  EXPECT_TRUE(fresh.gui().idle_on());
  EXPECT_EQ(fresh.gui().idle(5), 1);  // switched off at once, without a step
  EXPECT_EQ(fresh.gui().float_value(kPosition), 0.0f);
}

TEST_F(KeydialGui, InitialiseAndCloseStopARunningGlide) {
  gui().set_int(kAnimation, 1);
  gui().set_int(kReset, 1);
  EXPECT_TRUE(gui().idle_on());
  gui().init(true);
  EXPECT_FALSE(gui().idle_on());
  gui().set_int(kReset, 1);
  const size_t mark = host.log().mark();
  gui().close();
  const std::vector<qx::Call> calls = host.log().since(mark, "GUIHOST_SET_IDLE");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].index, 0);
}

TEST_F(KeydialKeys, ValueKeysAtPressAndRelease) {
  struct Case {
    const char* keys;
    float value;
  };
  const Case cases[] = {{"5", 0.5f},  {"0", 1.0f},  {"E", 0.35f}, {"O", 0.95f},
                        {"1P", 0.0f}, {"ZX", 0.0f}, {"X9", 1.0f}, {"Q", 0.15f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    for (bool at_press : {true, false}) {
      gui().set_float(kPosition, 0.42f);
      hold(c.keys);
      if (at_press)
        press();
      else
        release();
      hold(c.keys, false);
      EXPECT_EQ(gui().float_value(kPosition), c.value);
    }
  }
}

TEST_F(KeydialKeys, DoubleClicks) {
  struct Case {
    int32_t apart;
    int32_t mode;
    bool ctrl;
    float result;  // 0.9: no double click; 0.25: the random value
  };
  const Case cases[] = {{150, 0, false, 0.5f}, {150, 0, true, 0.25f}, {150, 1, false, 0.25f},
                        {150, 1, true, 0.5f},  {200, 0, false, 0.5f}, {201, 0, false, 0.9f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apart);
    SCOPED_TRACE(c.mode);
    gui().set_int(kMode, c.mode);
    gui().set_float(kPosition, 0.9f);
    release();  // single click
    qxp_ctl_advance_clock(c.apart);
    qxp_ctl_set_key(kCtrl, c.ctrl);
    rand_next(3250);  // 3250 mod 1000 = 250
    gui().set_int(kMouseDown, 0);
    qxp_ctl_set_key(kCtrl, 0);
    EXPECT_EQ(gui().float_value(kPosition), c.result);
  }
  // A third quick release is a second double click.
  gui().set_float(kPosition, 0.9f);
  qxp_ctl_advance_clock(100);
  gui().set_int(kMouseDown, 0);
  EXPECT_EQ(gui().float_value(kPosition), 0.5f);
}

TEST_F(KeydialKeys, GlideStepsByVelocityAndLands) {
  gui().set_int(kAnimation, 1);
  gui().set_float(kPosition, 0.0f);
  hold("E");
  release();
  hold("E", false);
  EXPECT_EQ(gui().float_value(kPosition), 0.0f);
  const size_t mark = host.log().mark();
  EXPECT_EQ(gui().idle(10), 3);
  EXPECT_EQ(position_writes(mark),
            (std::vector<std::string>{"0.100000", "0.200000", "0.300000", "0.350000"}));
  EXPECT_FALSE(gui().idle_on());
}

TEST_F(KeydialKeys, StepKeysClampOrWrap) {
  struct Case {
    float start;
    char key;
    float infinite;
    const char* first_write;
  };
  const Case cases[] = {{0.05f, 'N', 0.0f, "0.000000"}, {0.05f, 'N', 1.0f, "1.000000"},
                        {0.95f, 'M', 0.0f, "1.000000"}, {0.95f, 'M', 1.0f, "0.000000"},
                        {0.5f, 'N', 0.0f, "0.400000"},  {0.5f, 'M', 0.0f, "0.600000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SCOPED_TRACE(c.infinite);
    gui().set_float(kIsInfinite, c.infinite);
    gui().set_float(kPosition, c.start);
    hold(std::string(1, c.key));
    press();  // at a press the step keys do nothing
    EXPECT_EQ(gui().float_value(kPosition), c.start);
    const size_t mark = host.log().mark();
    release();
    hold(std::string(1, c.key), false);
    const std::vector<std::string> writes = position_writes(mark);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0], c.first_write);
  }
}

TEST_F(KeydialKeys, InvertCopyAndPasteKeys) {
  gui().set_float(kPosition, 0.3f);
  hold("B");
  press();
  EXPECT_EQ(gui().float_value(kPosition), 0.3f);
  release();
  hold("B", false);
  EXPECT_FLOAT_EQ(gui().float_value(kPosition), 0.7f);

  hold("C");
  press();
  hold("C", false);
  EXPECT_EQ(gui().float_value(kHasBuffer), 1.0f);
  gui().set_float(kPosition, 0.1f);
  hold("V");
  press();  // pasting is at a release
  EXPECT_EQ(gui().float_value(kPosition), 0.1f);
  release();
  EXPECT_FLOAT_EQ(gui().float_value(kPosition), 0.7f);
  EXPECT_EQ(gui().float_value(kHasBuffer), 0.0f);
  gui().set_float(kPosition, 0.1f);
  release();  // "Has Buffer" is 0: nothing
  hold("V", false);
  EXPECT_EQ(gui().float_value(kPosition), 0.1f);
  gui().set_int(kPaste, 0);  // the key left the buffer full
  EXPECT_FLOAT_EQ(gui().float_value(kPosition), 0.7f);
}

TEST_F(KeydialKeys, CtrlSwapsResetAndRandomize) {
  gui().set_float(kPosition, 0.9f);
  rand_next(123);
  gui().set_int(kRandomize, 1);  // nonzero: nothing
  EXPECT_EQ(gui().float_value(kPosition), 0.9f);
  gui().set_int(kRandomize, 0);
  EXPECT_EQ(gui().float_value(kPosition), 0.123f);
  qxp_ctl_set_key(kCtrl, 1);
  rand_next(999);
  gui().set_int(kReset, 1);  // acts as "Randomize", which reads 0
  EXPECT_EQ(gui().float_value(kPosition), 0.999f);
  gui().set_int(kRandomize, 1);  // acts as "Reset"
  EXPECT_EQ(gui().float_value(kPosition), 0.5f);
}

TEST_F(KeydialKeys, FlagKeys) {
  hold("A");
  press();
  EXPECT_EQ(gui().int_value(kFlagA), 1);
  release();
  EXPECT_EQ(gui().int_value(kFlagA), 0);
  hold("A", false);
  hold("HK");
  press();  // toggles are at a release
  EXPECT_EQ(gui().int_value(kFlagA + 1), 0);
  release();
  EXPECT_EQ(gui().int_value(kFlagA + 1), 1);
  EXPECT_EQ(gui().int_value(kFlagA + 3), 1);
  release();
  EXPECT_EQ(gui().int_value(kFlagA + 1), 0);
  EXPECT_EQ(gui().int_value(kFlagA + 3), 0);
  EXPECT_EQ(gui().int_value(kFlagA + 2), 0);
}

TEST_F(KeydialKeys, InfiniteSwitchAndMouseDownWrap) {
  gui().set_float(kPosition, 0.5f);
  for (float start : {0.0f, 0.5f, 3.0f}) {
    gui().set_float(kIsInfinite, start);
    hold("L");
    press();
    hold("L", false);
    EXPECT_EQ(gui().float_value(kIsInfinite), start == 3.0f ? 0.0f : 1.0f) << start;  // 0.5 is 0
  }
  hold("L");
  release();  // at a release "L" does nothing
  hold("L", false);
  EXPECT_EQ(gui().float_value(kIsInfinite), 0.0f);

  for (float end : {1.0f, 0.0f}) {
    gui().set_float(kIsInfinite, 0.0f);
    press();  // not infinite: the position rule leaves the next write alone
    gui().set_float(kPosition, end);
    gui().set_float(kIsInfinite, 1.0f);
    const size_t mark = host.log().mark();
    press();
    const std::vector<std::string> writes = position_writes(mark);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0], end == 1.0f ? "0.000000" : "1.000000");
  }
}

TEST_F(KeydialKeys, KeyFileLinesAreJoined) {
  qx_test::TempFolder::write(key_file, "A\n");
  gui().set_int(kReloadTrigger, 1);
  // Position 0 is now "A", position 1 ends the list, and position 2 keeps the "3" it held.
  struct Case {
    const char* key;
    float value;
  };
  for (const Case& c : {Case{"1", 0.42f}, Case{"A", 0.1f}, Case{"2", 0.42f}, Case{"3", 0.3f}}) {
    SCOPED_TRACE(c.key);
    gui().set_float(kPosition, 0.42f);
    hold(c.key);
    release();
    hold(c.key, false);
    EXPECT_EQ(gui().float_value(kPosition), c.value);
  }

  qx_test::TempFolder::write(key_file, "1234567890\r\nQWERTYUIOPASDFGHJKLZXCVBNM");
  size_t mark = host.log().mark();
  gui().set_int(kReloadTrigger, 0);  // falling: no reload
  EXPECT_EQ(host.log().count(mark, "GUIHOST_FIND_FILE"), 0u);
  gui().set_int(kReloadTrigger, 1);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_FIND_FILE"), 1u);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 1u);  // "File Path"
  for (const Case& c : {Case{"1", 0.1f}, Case{"A", 0.42f}, Case{"Q", 0.15f}}) {
    SCOPED_TRACE(c.key);
    gui().set_float(kPosition, 0.42f);
    hold(c.key);
    release();
    hold(c.key, false);
    EXPECT_EQ(gui().float_value(kPosition), c.value);
  }
}

TEST_F(KeydialKeys, KeyFileEdges) {
  // A code of 128 or more names no key; a long file is stored up to 199 characters.
  std::string list =
      "1234\xB5"
      "67890QWERTYUIOPASDFGHJKLZXCVBNM";
  qx_test::TempFolder::write(key_file, list + std::string(300, 'x'));
  gui().set_int(kReloadTrigger, 1);
  for (int32_t key : {0xB5, int32_t{'5'}}) {
    gui().set_float(kPosition, 0.42f);
    qxp_ctl_set_key(key, 1);
    release();
    qxp_ctl_set_key(key, 0);
    EXPECT_EQ(gui().float_value(kPosition), 0.42f) << key;
  }
  gui().set_float(kPosition, 0.42f);
  hold("4");
  release();
  hold("4", false);
  EXPECT_EQ(gui().float_value(kPosition), 0.4f);

  // No file any more: the default list.
  std::remove(key_file.c_str());
  gui().set_int(kReloadTrigger, 0);
  gui().set_int(kReloadTrigger, 1);
  hold("5");
  release();
  hold("5", false);
  EXPECT_EQ(gui().float_value(kPosition), 0.5f);
}

// The key file is read as text: a Ctrl-Z byte ends it, a CR LF is a line break like an LF, a CR
// CR LF reads as CR LF, which is a line break too, and any other CR is the key code VK_RETURN. Each
// file is read over the default list, whose positions after the new NUL stay in force. Tab, Space
// and Return are not in the default list.
TEST_F(KeydialKeys, KeyFileIsReadAsText) {
  const int32_t kTab = '\t', kReturn = '\r', kSpace = ' ';
  const std::string z = "\x1A";  // Ctrl-Z
  struct Probe {
    int32_t key;
    float value;  // the position after a release with the key held, from 0.42
  };
  struct Case {
    std::string content;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {z + "1", {{'1', 0.42f}, {'2', 0.2f}}},
      {" " + z + "\t", {{kSpace, 0.1f}, {kTab, 0.42f}, {'3', 0.3f}}},
      {" \r" + z + "\t", {{kSpace, 0.1f}, {kReturn, 0.2f}, {kTab, 0.42f}, {'4', 0.4f}}},
      {" \r\n\t", {{kSpace, 0.1f}, {kTab, 0.2f}, {kReturn, 0.42f}, {'4', 0.4f}}},
      {" \n\t\n", {{kSpace, 0.1f}, {kTab, 0.2f}, {'4', 0.4f}}},
      {" \r\t", {{kSpace, 0.1f}, {kReturn, 0.2f}, {kTab, 0.3f}}},
      {" \r\r\n\t", {{kSpace, 0.1f}, {kTab, 0.2f}, {kReturn, 0.42f}}},  // reads " \r\n\t"
      {" \r", {{kSpace, 0.1f}, {kReturn, 0.2f}, {'4', 0.4f}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    std::remove(key_file.c_str());
    gui().set_int(kReloadTrigger, 0);
    gui().set_int(kReloadTrigger, 1);  // the default list
    qx_test::TempFolder::write(key_file, c.content);
    gui().set_int(kReloadTrigger, 0);
    gui().set_int(kReloadTrigger, 1);
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(p.key);
      gui().set_float(kPosition, 0.42f);
      qxp_ctl_set_key(p.key, 1);
      release();
      qxp_ctl_set_key(p.key, 0);
      EXPECT_EQ(gui().float_value(kPosition), p.value);
    }
  }
}

// A folder where the key file should be does not open: the default list, as for no file.
TEST_F(KeydialKeys, AFolderAtTheKeyFilePathGivesTheDefaultList) {
  const std::string space = " ";  // VK_SPACE, a key the default list does not hold
  qx_test::TempFolder::write(key_file, space);
  gui().set_int(kReloadTrigger, 1);
  gui().set_float(kPosition, 0.42f);
  hold(space);
  release();
  hold(space, false);
  ASSERT_EQ(gui().float_value(kPosition), 0.1f);  // the file's list is in force

  std::remove(key_file.c_str());
  ASSERT_TRUE(std::filesystem::create_directory(key_file));
  gui().set_int(kReloadTrigger, 0);
  gui().set_int(kReloadTrigger, 1);
  gui().set_float(kPosition, 0.42f);
  hold("1");  // position 0 of the default list; an empty read would leave a NUL there
  release();
  hold("1", false);
  EXPECT_EQ(gui().float_value(kPosition), 0.1f);
}

// Every notification first queries the keys of the list and drops the answers, so a key tapped
// and let go before the notification does not act. Ctrl is not in the list: a tap still counts.
TEST_F(KeydialKeys, ClearingPollDropsTappedKeys) {
  gui().set_float(kPosition, 0.42f);
  qxp_ctl_press_key('5');
  release();
  EXPECT_EQ(gui().float_value(kPosition), 0.42f);
  hold("5");  // held through the notification: it acts
  release();
  hold("5", false);
  EXPECT_EQ(gui().float_value(kPosition), 0.5f);

  qxp_ctl_press_key(kCtrl);
  rand_next(125);
  gui().set_int(kReset, 1);  // handled as "Randomize", which reads 0
  EXPECT_EQ(gui().float_value(kPosition), 0.125f);
}

// An "Animation" value beyond snap, glide and spring: moves by keys and buttons do nothing, the
// "Paste" button still empties the buffer, and a double click writes its value at once.
TEST_F(KeydialKeys, UnknownAnimationMovesOnlyByDoubleClick) {
  gui().set_int(kAnimation, 3);
  gui().set_float(kPosition, 0.25f);
  gui().set_int(kCopy, 0);
  ASSERT_EQ(gui().float_value(kHasBuffer), 1.0f);
  gui().set_float(kPosition, 0.42f);
  size_t mark = host.log().mark();
  gui().set_int(kReset, 1);
  hold("5");
  release();
  hold("5", false);
  gui().set_int(kPaste, 0);
  EXPECT_EQ(position_writes(mark), std::vector<std::string>{});
  EXPECT_EQ(gui().float_value(kHasBuffer), 0.0f);
  EXPECT_FALSE(gui().idle_on());
  gui().set_int(kPaste, 0);  // emptied: nothing either
  EXPECT_EQ(gui().float_value(kPosition), 0.42f);

  qxp_ctl_advance_clock(100);  // within 200 ms of the last release: a double click
  mark = host.log().mark();
  gui().set_int(kMouseDown, 0);
  EXPECT_EQ(position_writes(mark), std::vector<std::string>{"0.500000"});
  EXPECT_FALSE(gui().idle_on());
}

// The paste key needs "Has Buffer" 1.0 and a full buffer; otherwise a chosen value moves.
TEST_F(KeydialKeys, PasteKeyWithAnEmptyBufferYieldsToAValueKey) {
  gui().set_float(kHasBuffer, 1.0f);  // set on the panel, the buffer still empty
  gui().set_float(kPosition, 0.42f);
  hold("V3");
  release();
  hold("V3", false);
  EXPECT_EQ(gui().float_value(kPosition), 0.3f);
  EXPECT_EQ(gui().float_value(kHasBuffer), 1.0f);

  hold("C");
  press();  // copies 0.3
  hold("C", false);
  gui().set_float(kPosition, 0.42f);
  hold("V3");
  release();  // the paste wins over the value key
  hold("V3", false);
  EXPECT_EQ(gui().float_value(kPosition), 0.3f);
  EXPECT_EQ(gui().float_value(kHasBuffer), 0.0f);
  gui().set_float(kPosition, 0.42f);
  hold("V7");
  release();  // "Has Buffer" 0: the value key
  hold("V7", false);
  EXPECT_EQ(gui().float_value(kPosition), 0.7f);
}

// Every Initialise loads the key list, whatever its flag.
TEST_F(KeydialKeys, InitialiseReloadsTheKeyFile) {
  const std::string space = " ";  // VK_SPACE, a key the default list does not hold
  for (bool flag : {true, false}) {
    SCOPED_TRACE(flag);
    qx_test::TempFolder::write(key_file, space);
    gui().init(flag);
    gui().set_float(kPosition, 0.42f);
    hold(space);
    release();
    hold(space, false);
    EXPECT_EQ(gui().float_value(kPosition), 0.1f);  // the key of position 0 now
    std::remove(key_file.c_str());
    gui().init(flag);  // no file: the default list again
    gui().set_float(kPosition, 0.42f);
    hold(space);
    release();
    hold(space, false);
    EXPECT_EQ(gui().float_value(kPosition), 0.42f);
  }
}

}  // namespace
