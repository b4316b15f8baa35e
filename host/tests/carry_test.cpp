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

// By default a text goes to the DSP pin's own declared pin only when that is a panel pin as well
// ("Shared"); from any other pin ("Name") it reaches a GUI pin only along a route, as along a
// wire in a patch.
TEST_F(HostCarry, DspTextsReachTheirGuiPinsWhenTheHostPumps) {
  struct Case {
    int32_t id;     // the DSP pin sending
    int32_t route;  // -2: default
    const char* text;
    int32_t gui_pin;  // where it lands, -1 nowhere
  } cases[] = {
      {probe::kShared, -2, "hi", probe::gShared},
      {probe::kShared, -2, "\\xE9t\\xE9", probe::gShared},
      {probe::kName, -2, "no panel pin", -1},
      {probe::kName, probe::gPanel, "routed", probe::gPanel},
      {probe::kName, -1, "dropped", -1},
      {probe::kShared, -1, "cut off", -1},
  };
  const std::vector<int32_t> watched = {probe::gName, probe::gPanel, probe::gShared};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.route != -2) m->dsp().route_text(c.id, c.route);
    std::vector<std::string> before;
    for (int32_t g : watched) before.push_back(m->gui().text(g));
    dsp_cmd(*m, ("text " + std::to_string(c.id) + " " + c.text).c_str());
    for (size_t i = 0; i < watched.size(); ++i)  // not before the pump
      EXPECT_EQ(m->gui().text(watched[i]), before[i]);
    host.pump();
    const std::string sent = m->dsp().texts().back().text;
    EXPECT_EQ(m->dsp().texts().back().pin, c.id);
    for (size_t i = 0; i < watched.size(); ++i)
      EXPECT_EQ(m->gui().text(watched[i]), watched[i] == c.gui_pin ? sent : before[i]);
    if (c.gui_pin >= 0)
      EXPECT_EQ(probe::journal("change"),
                Lines{"change " + std::to_string(c.gui_pin) + " " + sent});
    else
      EXPECT_TRUE(probe::journal("change").empty());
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
