// The list-split cases the DSP fan-outs share: a text on INPUT and the fields of outputs 1 to 32
// afterwards, each case applied after the one before (outputs a text does not reach keep their
// values). Float outputs show the fields as read, volts outputs the fields divided by 10; output
// 1's 1.0 for a text of two or more characters without a comma is not a field and not divided.
#pragma once

#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio_checks.h"
#include "number_text_cases.h"
#include "qx_host.h"

namespace qx_checks {

struct FanoutCase {
  std::string text;
  std::vector<double> fields;  // outputs 1 to 32
  bool first_is_flag;          // output 1 holds the 1.0 of a longer text, not a field
};

inline std::vector<FanoutCase> FanoutCases() {
  std::vector<double> v(32, 0.0);
  std::vector<FanoutCase> cases;
  auto add = [&](const std::string& text, bool flag = false) { cases.push_back({text, v, flag}); };

  v[0] = 5.0;
  v[1] = -2.5;
  add("5,-2.5,");
  v[0] = 0.0;
  add("9");  // one character: output 1 is 0, the rest unchanged
  v[0] = 6.0;
  add("6,-1.5");  // the text after the last comma is ignored: output 2 keeps -2.5
  v[0] = 1.0;
  add("12", true);  // two characters without a comma: no field, output 1 flags the length
  v[0] = 0.0;
  add("");
  v[1] = 7.0;
  add(",7,");  // an empty field reads as 0
  v[1] = 0.0;
  add("abc,x7,");  // non-numeric fields read as 0
  v[0] = 1.25;
  add("1.25,,");
  v[0] = 123456789012345.0;
  add("12345678901234567890,");  // a field is read from its first 15 characters
  v[0] = HUGE_VAL;
  v[1] = -HUGE_VAL;
  add("1e99,-1e99,");  // beyond the float range: infinities
  v[0] = -3.0;
  v[1] = 0.5;
  add(" -3 ,  +.5e0 ,");  // atof's blanks, signs and exponents
  for (size_t k = 0; k < 5; ++k) v[k] = 0.0;
  v[5] = -0.0;
  v[6] = -0.0;
  add("--1,-x,- 1,-.,-e5,-0,-0.0,");  // +0 without a number; a negative zero keeps its sign
  std::string forty;
  for (int k = 1; k <= 40; ++k) forty += std::to_string(k) + ",";
  for (size_t k = 0; k < 32; ++k) v[k] = static_cast<double>(k + 1);
  add(forty);  // fields past the 32nd are ignored
  return cases;
}

// Checks shared by the float fan-outs (listfanout's vo_DIDAvaduDaza and textfanout).

// "<k>:ST_ONE_CHANGE@<clock>" for outputs k = first to 32.
inline std::vector<std::string> OneChangeLines(int first, uint32_t clock) {
  std::vector<std::string> lines;
  for (int k = first; k <= 32; ++k) {
    lines.push_back(std::to_string(k) + ":ST_ONE_CHANGE@" + std::to_string(clock));
  }
  return lines;
}

// Open announces the 32 outputs as one change each, then asks to sleep once; after that every
// process call asks to sleep (`sleeps_every_block`) or does nothing at all.
inline void ExpectFloatFanoutOpen(qx::Host& host, qx::Instance& m, bool sleeps_every_block) {
  size_t mark = host.log().mark();
  m.dsp().open();
  std::vector<std::string> want = OneChangeLines(1, 0);
  want.push_back("sleep@0");
  EXPECT_EQ(StreamCalls(host, mark, m.number()), want);

  host.set_process_sleepers(true);
  m.dsp().process_call(0, 0);  // the first INPUT state goes first
  for (int32_t count : {64, 1}) {
    mark = host.log().mark();
    m.dsp().process_call(0, count);
    const std::vector<qx::Call> calls =
        host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m.number()));
    ASSERT_EQ(calls.size(), sleeps_every_block ? 1u : 0u) << host.log().text(mark);
    if (sleeps_every_block) {
      EXPECT_EQ(calls[0].name, "HOST_SLEEP");
    }
  }
}

// Every INPUT change: output 1 reported, the split, then outputs 1 to 32 reported; the outputs
// hold the fields as read.
inline void ExpectFloatFanoutSplits(qx::Host& host, qx::Instance& m) {
  m.dsp().open();
  m.dsp().run(64);
  for (const FanoutCase& c : FanoutCases()) {
    SCOPED_TRACE("\"" + c.text + "\"");
    const uint32_t clock = host.clock();
    const size_t mark = host.log().mark();
    m.dsp().set_text(0, c.text);
    m.dsp().run(64);
    std::vector<std::string> want = {"1:ST_ONE_CHANGE@" + std::to_string(clock)};
    const std::vector<std::string> all = OneChangeLines(1, clock);
    want.insert(want.end(), all.begin(), all.end());
    std::vector<std::string> states = StreamCalls(host, mark, m.number());
    states.erase(std::remove(states.begin(), states.end(), "sleep@" + std::to_string(clock)),
                 states.end());  // textfanout's process asks to sleep on every block
    EXPECT_EQ(states, want);
    for (int k = 1; k <= 32; ++k) {
      EXPECT_TRUE(SameFloat(m.dsp().read_float(k),
                            static_cast<float>(c.fields[static_cast<size_t>(k - 1)])))
          << "FLOAT " << k;
    }
  }
}

// The number table: each field on its output, read as a number or as +0.
inline void ExpectFloatFanoutReadsNumbers(qx::Dsp& dsp) {
  dsp.open();
  dsp.run(64);
  for (const NumberTextChunk& chunk : NumberTextChunks(32)) {
    dsp.set_text(0, chunk.text);
    dsp.run(64);
    for (size_t i = 0; i < chunk.cases.size(); ++i) {
      const int output = static_cast<int>(i) + 1;
      EXPECT_TRUE(SameFloat(dsp.read_float(output), chunk.cases[i].value))
          << ShownField(chunk.cases[i].field);
    }
  }
}

// A host that made fewer pins than the table gets no state for a missing output.
inline void ExpectFanoutShortOfPins(qx::Host& host, qx::Instance& m) {
  m.dsp().set_pin_count(4);  // INPUT and outputs 1 to 3
  size_t mark = host.log().mark();
  m.dsp().open();
  m.dsp().set_text(0, "1,2,3,4,5,");
  m.dsp().run(64);
  for (const std::string& line : StreamCalls(host, mark, m.number())) {
    if (line.rfind("sleep", 0) == 0) continue;
    EXPECT_LE(std::stoi(line), 3) << line;
  }
  EXPECT_TRUE(host.ok());
}

}  // namespace qx_checks
