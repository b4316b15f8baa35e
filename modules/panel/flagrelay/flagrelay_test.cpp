/*
 * Checks that flagrelay copies pin 0 to pin 1 and does nothing else. The plain tests cover the
 * entry facts, the pin table and the DSP part. The FlagrelayGui cases start an instance, change
 * one pin or call init or close, and compare the calls the module then makes to the host, so an
 * extra read or write fails as well as a wrong value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("flagrelay");

TEST(Flagrelay, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "flagrelay",
                                   "pushes bools *from* bitmap image -> one way only", true);
  qx::Host host;
  qx_checks::ExpectPinTable(
      host.add(kFile),
      {{"Input", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION, false},
       {"Output", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION, false}});
}

TEST(Flagrelay, DspPartIsThePanelStub) {
  qx_checks::ExpectPanelStub(kFile);
  qx_checks::ExpectStubOpenOrder(kFile, false);
}

class FlagrelayGui : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile);
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  qx::Instance* m = nullptr;
};

TEST_F(FlagrelayGui, InputIsCopiedToOutputAsTheRawValue) {
  // The pins are declared as booleans, but the value passes through as an integer: 7 and -5 arrive
  // unchanged, not as 1.
  for (int32_t v : {1, 0, 1, 7, -5, 0}) {
    gui().set_int(0, v);
    EXPECT_EQ(gui().int_value(1), gui().int_value(0)) << v;
  }
}

TEST_F(FlagrelayGui, ReadsInputThenWritesOutputAsAnInteger) {
  // Done before the mark, so that the 0 below is a real change and only its calls are listed.
  gui().set_int(0, 1);
  const size_t mark = host.log().mark();
  gui().set_int(0, 0);
  std::vector<qx::Call> calls =
      host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number()));
  ASSERT_EQ(calls.size(), 2u) << host.log().text(mark);
  EXPECT_EQ(calls[0].name, "GUIHOST_GET_PIN_VALUE");
  EXPECT_EQ(calls[0].index, 0);
  EXPECT_EQ(calls[1].name, "GUIHOST_SET_PIN_VALUE");
  EXPECT_EQ(calls[1].index, 1);
  EXPECT_EQ(calls[1].value, 0);
  // The float part of the call stays 0, as the value is written with setValueInt.
  EXPECT_EQ(calls[1].opt, 0.0f);
  // The echo of the write (a change of "Output") reads nothing and writes nothing.
  EXPECT_EQ(host.log().count(mark, "GUI_PIN_VALUE_CHANGE"), 2u);
}

TEST_F(FlagrelayGui, ClosingOnlyStopsIdleCalls) {
  gui().set_int(0, 1);
  const size_t mark = host.log().mark();
  gui().close();
  const std::vector<qx::Call> calls = host.log().since(mark, qx::Filter().only(qx::Dir::ToHost));
  ASSERT_EQ(calls.size(), 1u) << host.log().text(mark);
  EXPECT_EQ(calls[0].name, "GUIHOST_SET_IDLE");
  EXPECT_EQ(calls[0].index, 0);
}

TEST_F(FlagrelayGui, UnchangedInputIsWrittenAgain) {
  gui().set_int(0, 1);
  const size_t mark = host.log().mark();
  // The module keeps no last value to compare with, so every notification of "Input" leads to a
  // write.
  gui().set_int(0, 1);
  const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].index, 1);
  EXPECT_EQ(writes[0].value, 1);
}

TEST_F(FlagrelayGui, OutputChangesAreNeverCopiedBack) {
  gui().set_int(0, 0);
  const size_t mark = host.log().mark();
  gui().set_int(1, 1);
  // The index check comes before any pin access, so not even a read reaches the host.
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost)), 0u);
  EXPECT_EQ(gui().int_value(0), 0);
  EXPECT_EQ(gui().int_value(1), 1);
}

TEST_F(FlagrelayGui, InitialiseOnlyStopsIdleCalls) {
  // With the two pins unequal, a copy made by Initialise would show up as a changed "Output".
  gui().set_int(1, 1);  // Output now differs from Input
  for (bool flag : {false, true}) {
    const size_t mark = host.log().mark();
    gui().init(flag);
    const std::vector<qx::Call> calls =
        host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number()));
    // The one call turns idle calls off; it is the same for a fresh start and a reload.
    ASSERT_EQ(calls.size(), 1u) << host.log().text(mark);
    EXPECT_EQ(calls[0].name, "GUIHOST_SET_IDLE");
    EXPECT_EQ(calls[0].index, 0);
    EXPECT_EQ(gui().int_value(0), 0);
    EXPECT_EQ(gui().int_value(1), 1);
  }
  EXPECT_FALSE(gui().idle_on());
}

}  // namespace
