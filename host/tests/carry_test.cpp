// Texts and values carried by the host between the two parts of one module.
#include <gtest/gtest.h>

#include <functional>

#include "probe.h"

namespace {

using Lines = std::vector<std::string>;

class HostCarry : public probe::Test {
 protected:
  void SetUp() override {
    probe::Test::SetUp();
    m = &probe();
    m->start();
    m->dsp().run(8);
    probe::journal();
  }
  qx::Instance* m = nullptr;
};

TEST_F(HostCarry, DspTextsReachTheirGuiPinsWhenTheHostPumps) {
  struct Case {
    int32_t route;  // -2: default (the declared pin of the DSP pin)
    const char* text;
    int32_t gui_pin;  // where it lands, -1 nowhere
  } cases[] = {
      {-2, "hi", probe::gName},
      {-2, "\\xE9t\\xE9", probe::gName},
      {probe::gPanel, "routed", probe::gPanel},
      {-1, "dropped", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.route != -2) m->dsp().route_text(probe::kName, c.route);
    std::string before_name = m->gui().text(probe::gName);
    std::string before_panel = m->gui().text(probe::gPanel);
    dsp_cmd(*m, (std::string("text 5 ") + c.text).c_str());
    EXPECT_EQ(m->gui().text(probe::gName), before_name);  // not before the pump
    host.pump();
    const std::string sent = m->dsp().texts().back().text;
    if (c.gui_pin >= 0) {
      EXPECT_EQ(m->gui().text(c.gui_pin), sent);
      EXPECT_EQ(probe::journal("change"),
                Lines{"change " + std::to_string(c.gui_pin) + " " + sent});
    } else {
      EXPECT_EQ(m->gui().text(probe::gName), before_name);
      EXPECT_EQ(m->gui().text(probe::gPanel), before_panel);
      EXPECT_TRUE(probe::journal("change").empty());
    }
  }
  EXPECT_EQ(m->dsp().texts()[1].text, "\xE9t\xE9");
}

TEST_F(HostCarry, SharedOutputValuesGoToTheGuiAfterProcessing) {
  dsp_cmd(*m, "report 2.5");
  m->dsp().run(8);
  EXPECT_FLOAT_EQ(m->gui().float_value(probe::gReport), 2.5f);
  m->dsp().run(8);  // unchanged: nothing more
  EXPECT_EQ(probe::journal("change"), Lines{"change 8 2.500000"});
}

TEST_F(HostCarry, SharedInputsWrittenOnThePanelReachTheDspMember) {
  struct Case {
    const char* what;
    std::function<void()> write;
    std::string value;
  } cases[] = {
      {"user edit", [&] { m->gui().set_text(probe::gShared, "abc"); }, "abc"},
      {"module write", [&] { gui_cmd(*m, "write_text 7 xyz"); }, "xyz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.write();
    EXPECT_NE(m->dsp().read_text(probe::kShared), c.value);  // not before processing
    probe::journal();
    m->dsp().run(4);
    EXPECT_EQ(m->dsp().read_text(probe::kShared), c.value);
    EXPECT_EQ(probe::journal("event"),
              Lines{"event 0 1 0 6 at=" + std::to_string(host.clock() - 4) +
                    " clock=" + std::to_string(host.clock() - 4) + " value=" + c.value});
  }
  // A panel-only pin stays on the panel.
  m->gui().set_text(probe::gPanel, "q");
  m->dsp().run(4);
  EXPECT_TRUE(probe::journal("event").empty());
}

}  // namespace
