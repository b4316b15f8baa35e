#include <float.h>
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "audio_checks.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_platform.h"
#include "qx_test_fixture.h"

namespace {

constexpr int kIn = 0;
constexpr int kOut = 1;
constexpr float kNotPositive = -111.111f;

// 1 V per octave, 440 Hz = 5 V, for an input of x (10 x Hz), in double precision.
double exact_volts(double x) { return (log2(10.0 * x / 440.0) + 5.0) * 0.1; }

// A double rounded to float toward zero, and to nearest, whatever the current mode (the tests
// run to nearest).
float chop(double v) {
  float r = static_cast<float>(v);
  if (fabs(static_cast<double>(r)) > fabs(v)) r = nextafterf(r, 0.0f);
  return r;
}
float nearest(double v) { return static_cast<float>(v); }

TEST(Freqtocvstream, EntryFactsAndPins) {
  const std::string file = qx_test::module_path("freqtocvstream");
  qx_checks::ExpectDspEntryWithoutFlags(file, "freqtocvstream", "freqtocvstream 1.3+",
                                        "freqtocvstream module V1.3\n"
                                        "(c) the Quaxel module makers, all rights reserved\n"
                                        "http://www.quaxel-modules.net/freqtocv/\n"
                                        "freqtocv@quaxel-modules.net");
  qx::Host host;
  qx::Instance& m = host.add(file);
  qx_checks::ExpectPinTable(m, {{"Hz in", DR_INPUT, DT_FSAMPLE, "440", "4400,0,4400,0", 0, true},
                                {"Volts out", DR_OUT, DT_FSAMPLE, "5", nullptr, 0, true}});
  m.dsp().open();
  const QXProcessInfo info = m.dsp().process_info();
  EXPECT_EQ(info.reference_size, 16 * static_cast<int32_t>(sizeof(void*)) / 4);
  EXPECT_EQ(info.layout_code, 0);
}

class FreqtocvstreamDsp : public qx_test::HostTest {
 protected:
  // Converts `inputs` (one block, streaming) and returns the outputs.
  std::vector<float> convert(const std::vector<float>& inputs) {
    qx::Host h;
    qx::Dsp& d = h.add(qx_test::module_path("freqtocvstream")).dsp();
    d.set_block_size(static_cast<int32_t>(inputs.size()));
    d.set_input(kIn, qx::samples(inputs));
    d.set_state(kIn, ST_STREAMING);
    d.open();
    d.run(static_cast<uint32_t>(inputs.size()));
    EXPECT_TRUE(h.ok());
    return d.output(kOut);
  }
};

TEST_F(FreqtocvstreamDsp, ConvertsAtOneVoltPerOctave) {
  const struct {
    float in;
    double want;
    double tolerance;
  } cases[] = {
      {44.0f, 0.5, 2e-6},                    // 440 Hz: the coarse table
      {4.4f, exact_volts(4.4f), 2e-6},       // 44 Hz: the fine table, about 0.1678
      {10.0f, exact_volts(10.0), 1e-6},      // l = 8192: the formula
      {2400.0f, exact_volts(2400.0), 1e-6},  // likewise
      {3000.0f, exact_volts(3000.0), 1e-6},  // above the tables
      {FLT_MAX, exact_volts(FLT_MAX), 1e-5},
      {1000.0f, exact_volts(1000.0), 2e-6},
      {0.01f, exact_volts(0.01f), 4e-4},  // fine table, where the curve bends most
  };
  std::vector<float> in;
  for (const auto& c : cases) in.push_back(c.in);
  const std::vector<float> out = convert(in);
  ASSERT_EQ(out.size(), in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    EXPECT_NEAR(out[i], cases[i].want, cases[i].tolerance) << "input " << in[i];
  }
  EXPECT_NEAR(out[1], 0.1678, 1e-4);
}

// Frequencies of 0 and below give -111.111; a first input of -1.0 matches the initial last input
// and gives the initial last output; a repeated input reuses the last output.
TEST_F(FreqtocvstreamDsp, NonPositiveInitialAndRepeatedInputs) {
  const std::vector<float> out =
      convert({-1.0f, 44.0f, 0.0f, 44.0f, 44.0f, -0.0f, -5.0f, -INFINITY, -FLT_MAX, -1.0f});
  ASSERT_EQ(out.size(), 10u);
  EXPECT_EQ(out[0], -1.5f);
  EXPECT_NEAR(out[1], 0.5, 2e-6);
  EXPECT_EQ(out[2], kNotPositive);
  EXPECT_EQ(out[3], out[1]);
  EXPECT_EQ(out[4], out[1]);
  for (size_t i = 5; i < 10; ++i) EXPECT_EQ(out[i], kNotPositive) << i;
}

// On a table point (f = 0) the output is the table entry itself: the formula in extended
// precision with the reciprocal of the float ln 2, stored as a float.
TEST_F(FreqtocvstreamDsp, TablePointsAreTheExtendedFormula) {
  const long double ln2 = static_cast<float>(log(2.0));
  const long double ln440 = static_cast<float>(log(440.0));
  const struct {
    long double step;
    int first;
  } ranges[] = {{0.001220703125L, 1}, {0.29296875L, 35}};  // 34 coarse steps lie below 10.0
  int differs_unrounded = 0;  // with ln 2 and ln 440 not stored as floats
  for (const auto& r : ranges) {
    SCOPED_TRACE(static_cast<double>(r.step));
    std::vector<float> in;
    for (int n = r.first; n < 8192; ++n) in.push_back(static_cast<float>(n * r.step));
    const std::vector<float> out = convert(in);
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      const long double x = in[i];
      const float want = static_cast<float>(((logl(10.0L * x) - ln440) * (1.0L / ln2) + 5.0) *
                                            static_cast<long double>(0.1));
      EXPECT_EQ(out[i], want) << "input " << in[i];
      const float unrounded =
          static_cast<float>(((logl(10.0L * x) - logl(440.0L)) * (1.0L / logl(2.0L)) + 5.0) *
                             static_cast<long double>(0.1));
      if (unrounded != want) ++differs_unrounded;
    }
  }
  EXPECT_GT(differs_unrounded, 0);  // the points tell the float constants apart
}

// Between two table points the interpolation is done in truncating single precision, step for
// step: l = s x, f = l - n, (t[n+1] - t[n]) f + t[n]. The table values come from the module itself,
// at inputs that fall exactly on a point (f = 0 there).
TEST_F(FreqtocvstreamDsp, InterpolationTruncatesEveryStep) {
  const struct {
    float scale;
    double step;
    int first, last;
  } ranges[] = {{819.2f, 10.0 / 8192, 20, 8100}, {3.4133334f, 2400.0 / 8192, 40, 8150}};
  int differs_from_nearest = 0;
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.scale);
    std::vector<float> in;
    for (int n = r.first; n < r.last; n += 97) {
      in.push_back(static_cast<float>(n * r.step));
      in.push_back(static_cast<float>((n + 1) * r.step));
      for (double frac : {0.1, 0.37, 0.5, 0.73, 0.91})
        in.push_back(static_cast<float>((n + frac) * r.step));
    }
    const std::vector<float> out = convert(in);
    for (size_t i = 0; i < in.size(); i += 7) {
      const float t0 = out[i], t1 = out[i + 1];
      for (size_t j = i + 2; j < i + 7; ++j) {
        const float x = in[j];
        const float l = chop(static_cast<double>(r.scale) * x);
        const int n = static_cast<int>(l);
        const float f = chop(static_cast<double>(l) - n);
        const float want = chop(
            static_cast<double>(chop(static_cast<double>(chop(static_cast<double>(t1) - t0)) * f)) +
            t0);
        ASSERT_EQ(chop(static_cast<double>(r.scale) * in[i]), static_cast<float>(n))
            << "point " << in[i];
        EXPECT_EQ(out[j], want) << "input " << x;
        const float ln = nearest(static_cast<double>(r.scale) * x);
        const int nn = static_cast<int>(ln);
        const float fn = nearest(static_cast<double>(ln) - nn);
        const float to_nearest =
            nearest(static_cast<double>(
                        nearest(static_cast<double>(nearest(static_cast<double>(t1) - t0)) * fn)) +
                    t0);
        if (to_nearest != want) ++differs_from_nearest;
      }
    }
  }
  EXPECT_GT(differs_from_nearest, 0);  // the cases tell the two roundings apart
}

// Above the tables the formula is also computed truncating: never above the value to nearest.
TEST_F(FreqtocvstreamDsp, FormulaTruncates) {
  std::vector<float> in;
  for (float x = 2401.0f; x < 40000.0f; x += 777.7f) in.push_back(x);
  const std::vector<float> out = convert(in);
  for (size_t i = 0; i < in.size(); ++i) {
    const double v = exact_volts(in[i]);
    EXPECT_LE(out[i], nearest(v)) << in[i];
    EXPECT_NEAR(out[i], v, 1e-6) << in[i];
  }
}

// No input reads outside the tables. A NaN reads entries 0 and 1 and comes out NaN; infinities,
// the largest floats and denormals take their range's path.
TEST_F(FreqtocvstreamDsp, AnyInputStaysInsideTheTables) {
  const float tiny_step = 0.0006103515625f;  // half the fine table's step: between entries 0 and 1
  const std::vector<float> out = convert(
      {NAN, 44.0f, -NAN, INFINITY, FLT_MAX, 1e-45f, FLT_MIN, tiny_step, 0.001220703125f, NAN});
  ASSERT_EQ(out.size(), 10u);
  EXPECT_TRUE(isnan(out[0]));
  EXPECT_NEAR(out[1], 0.5, 2e-6);
  EXPECT_TRUE(isnan(out[2]));
  EXPECT_EQ(out[3], INFINITY);
  EXPECT_NEAR(out[4], exact_volts(FLT_MAX), 1e-5);
  // Entry 0 (0.0) plus a tiny share of entry 1 (about -1.01 V at 0.0122 Hz).
  EXPECT_LE(out[5], 0.0f);
  EXPECT_GT(out[5], -1e-40f);
  EXPECT_LE(out[6], 0.0f);
  EXPECT_GE(out[6], out[8] * 1e-30f);
  EXPECT_EQ(out[7], chop(static_cast<double>(out[8]) * 0.5));  // (t1 - 0) * 0.5 + 0
  EXPECT_NEAR(out[8], exact_volts(0.001220703125), 1e-6);
  EXPECT_TRUE(isnan(out[9]));
}

// A NaN comes out as itself, quieted: its sign and payload pass the interpolation unchanged.
TEST_F(FreqtocvstreamDsp, NaNsComeOutAsThemselvesQuieted) {
  const uint32_t kinds[] = {0x7FC00000u, 0xFFC00000u, 0x7FC12345u, 0xFFFFFFFFu,
                            0x7F800001u, 0xFF80ABCDu, 0x7FBFFFFFu};
  std::vector<float> in;
  for (uint32_t bits : kinds) {
    float v;
    memcpy(&v, &bits, sizeof v);
    in.push_back(v);
  }
  const std::vector<float> out = convert(in);
  ASSERT_EQ(out.size(), in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    uint32_t bits;
    memcpy(&bits, &out[i], sizeof bits);
    EXPECT_EQ(bits, kinds[i] | 0x00400000u) << std::hex << kinds[i];
  }
}

// Every block runs truncating and ends by restoring the word saved at open, not the one found.
class RestoresTheWord : public FreqtocvstreamDsp {
 protected:
  void SetUp() override { found_ = qxp_controlfp(0, 0); }
  void TearDown() override {
    qxp_controlfp(found_, QXP_CW_SETTABLE);
    FreqtocvstreamDsp::TearDown();
  }
  uint32_t found_ = 0;
};

TEST_F(RestoresTheWord, SavedAtOpen) {
  qx::Dsp& d = add("freqtocvstream").dsp();
  d.set_state(kIn, ST_STREAMING);
  d.set_input(kIn, qx::ramp(40.0f, 0.01f));
  qxp_controlfp(QXP_RC_UP, QXP_MCW_RC);
  d.open();
  qxp_controlfp(QXP_RC_NEAR, QXP_MCW_RC);
  d.run(64);
  EXPECT_EQ(qxp_controlfp(0, 0) & QXP_MCW_RC, static_cast<uint32_t>(QXP_RC_UP));
  qxp_controlfp(QXP_RC_DOWN, QXP_MCW_RC);
  d.run(64);
  EXPECT_EQ(qxp_controlfp(0, 0) & QXP_MCW_RC, static_cast<uint32_t>(QXP_RC_UP));
}

// Every field the platform sets comes back as it was at open: rounding, the x87 precision, the
// exception masks, infinity and denormal control, each changed by the host after open.
TEST_F(RestoresTheWord, EveryFieldSavedAtOpen) {
  const uint32_t at_open = QXP_RC_UP | QXP_PC_53 | QXP_MCW_EM | QXP_IC_PROJECTIVE | QXP_DN_SAVE;
  // Only underflow is unmasked, with the flags cleared first: an unmasked exception whose flag is
  // up traps at the next x87 instruction.
  const uint32_t after_open =
      QXP_RC_DOWN | QXP_PC_24 | (QXP_MCW_EM & ~QXP_EM_UNDERFLOW) | QXP_IC_AFFINE | QXP_DN_FLUSH;
  const struct {
    const char* name;
    uint32_t mask;
  } fields[] = {{"rounding", QXP_MCW_RC},
                {"precision", QXP_MCW_PC},
                {"exception masks", QXP_MCW_EM},
                {"infinity control", QXP_MCW_IC},
                {"denormal control", QXP_MCW_DN}};
  qx::Dsp& d = add("freqtocvstream").dsp();
  d.set_state(kIn, ST_STREAMING);
  d.set_input(kIn, qx::ramp(40.0f, 0.01f));
  qxp_controlfp(at_open, QXP_CW_SETTABLE);
  const uint32_t saved = qxp_controlfp(0, 0);
  d.open();
  for (int block = 0; block < 2; ++block) {
    SCOPED_TRACE(block);
#if defined(_WIN32)
    _clearfp();
#endif
    const uint32_t changed = qxp_controlfp(after_open, QXP_CW_SETTABLE);
    d.run(64);
    const uint32_t after = qxp_controlfp(0, 0);
    for (const auto& f : fields) {
      SCOPED_TRACE(f.name);
      EXPECT_EQ(saved & f.mask, at_open & f.mask);  // the platform took the host's word
      EXPECT_EQ(changed & f.mask, after_open & f.mask);
      EXPECT_EQ(after & f.mask, saved & f.mask) << std::hex << after;
    }
  }
  EXPECT_TRUE(host.ok());
}

// The output state is the input's, sent at once; a static input or one change converts one more
// block of the block size and then asks to sleep on every block.
TEST_F(FreqtocvstreamDsp, StatesFollowTheInputAndStaticSleeps) {
  host.set_process_sleepers(true);
  qx::Instance& m = add("freqtocvstream");
  qx::Dsp& d = m.dsp();
  d.set_input(kIn, qx::ramp(44.0f, 0.5f));
  d.set_state(kIn, ST_STREAMING);
  const size_t mark = host.log().mark();
  d.open();
  d.run(128);
  d.set_state(kIn, ST_ONE_CHANGE, 128);
  d.run(64 * 3);
  d.set_state(kIn, ST_STREAMING, 320);
  d.set_state(kIn, ST_STATIC, 400);
  d.run(64 * 3);
  EXPECT_EQ(qx_checks::StreamCalls(host, mark, m.number()),
            (std::vector<std::string>{"1:ST_STREAMING@0", "1:ST_ONE_CHANGE@128", "sleep@128",
                                      "sleep@192", "sleep@256", "1:ST_STREAMING@320",
                                      "1:ST_STATIC@400", "sleep@448"}));
  // Converting went on while running down.
  const std::vector<float>& out = d.output(kOut);
  EXPECT_NEAR(out[150], exact_volts(44.0f + 0.5f * 150), 2e-6);
}

// A state outside the three follows as the one the module takes it for: above streaming as
// streaming, below static as static, which runs down to sleep.
TEST_F(FreqtocvstreamDsp, OtherInputStatesFollowAsTheNearestState) {
  host.set_process_sleepers(true);
  qx::Instance& m = add("freqtocvstream");
  qx::Dsp& d = m.dsp();
  d.set_input(kIn, qx::ramp(44.0f, 0.5f));
  d.set_state(kIn, 7);
  const size_t mark = host.log().mark();
  d.open();
  d.run(64);
  d.set_state(kIn, -1, 64);
  d.run(64 * 2);
  d.set_state(kIn, INT32_MAX, 192);
  d.set_state(kIn, INT32_MIN, 256);
  d.run(64 * 2);
  EXPECT_EQ(qx_checks::StreamCalls(host, mark, m.number()),
            (std::vector<std::string>{"1:ST_STREAMING@0", "1:ST_STATIC@64", "sleep@64", "sleep@128",
                                      "1:ST_STREAMING@192", "1:ST_STATIC@256", "sleep@256"}));
}

}  // namespace
