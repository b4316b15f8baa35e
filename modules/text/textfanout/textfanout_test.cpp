#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fanout_cases.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"

namespace {

const std::string kFile = qx_test::module_path("textfanout");

TEST(Textfanout, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(
      kFile, "textfanout", "1 DSP Text to 32 DSP Floats\n\nhttp://www.quaxel-modules.net/", true);
  std::vector<qx_checks::PinRow> rows = {{"INPUT", DR_INPUT, DT_STRING, nullptr, nullptr, 0, true}};
  static std::vector<std::string> names;  // the rows keep pointers to these
  for (int k = 1; k <= 32; ++k) names.push_back("FLOAT " + std::to_string(k));
  // Pointers are taken only once all the names are stored, since a growing vector can move its
  // strings and leave earlier pointers dangling.
  for (const std::string& name : names) {
    rows.push_back({name.c_str(), DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_HOST_BIT2, true});
  }
  qx::Host host;
  qx::Instance& m = host.add(kFile, 0, qx::Parts::DspOnly);
  qx_checks::ExpectPinTable(m, rows);
  // Valid indexes run from 0 to 32, so these two lie just outside either end and must be answered
  // with 0.
  for (intptr_t index : {-1, 33}) {
    QXPinProperties p{};
    EXPECT_EQ(m.dsp().dispatch(MOD_GET_PIN_PROPERTIES, index, 0, &p), 0) << index;
  }
}

class TextfanoutDsp : public qx_test::HostTest {
 protected:
  void SetUp() override { m = &add("textfanout"); }
  qx::Instance* m = nullptr;
};

TEST_F(TextfanoutDsp, OpenAnnouncesTheOutputsThenEveryBlockAsksToSleep) {
  qx_checks::ExpectFloatFanoutOpen(host, *m, true);
}

TEST_F(TextfanoutDsp, EveryChangeSends33ReportsAndSetsTheFields) {
  qx_checks::ExpectFloatFanoutSplits(host, *m);
}

TEST_F(TextfanoutDsp, EveryFieldReadsAsANumberOrPlusZero) {
  qx_checks::ExpectFloatFanoutReadsNumbers(m->dsp());
}

TEST_F(TextfanoutDsp, AHostShortOfPinsGetsNoStateForAMissingOutput) {
  qx_checks::ExpectFanoutShortOfPins(host, *m);
}

TEST_F(TextfanoutDsp, TheGuiPartOnlyStopsIdleCalls) {
  qx_checks::ExpectInitialiseOnlyStopsIdle(host, *m);
  const size_t mark = host.log().mark();
  // A pin change must cause no host call at all from the panel part.
  m->gui().notify(3);
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost)), 0u);
}

}  // namespace
