#include <float.h>
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "audio_checks.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"

namespace {

constexpr int kIn = 0;
constexpr int kAttack = 1;
constexpr int kRelease = 2;
constexpr int kOut = 3;
constexpr int kMode = 4;

uint32_t bits_of(float v) {
  uint32_t b;
  memcpy(&b, &v, sizeof(b));
  return b;
}

TEST(Levelenvelope, EntryFactsAndPins) {
  const std::string file = qx_test::module_path("levelenvelope");
  const std::string about =
      "levelenvelope v1.1\n\nTracks the envelope of the input signal. Possible uses:\n"
      "Compressors, dynamic processors, vocoders, modulation effects, etc.\n\n"
      "Attack and Release use timecent scale, which means\n\n"
      "    time (secs) = 2^(volts-6.666666)\n\n"
      "Usual range: about -4 V (0.6 ms) to 8 V (2500 ms)\n\n"
      "There's a new Mode parameter in v1.1:\n"
      "    Time constant: attack/release determines the time for the signal\n"
      "        to fall back from 100% to 36.7%. This is the time constant for an RC\n"
      "        circuit. This is the default.\n"
      "    -20 dB: attack/time determines the time for the signal to fall 20 decibels.\n"
      "        This measurement is more common in compressors and RMS detectors, and the\n"
      "        only difference is that the envelope is about 4.6 times faster compared to\n"
      "        Time constant mode.\n\n"
      "http://www.brimwick-audio.net/\nmodules@brimwick-audio.net";
  qx_checks::ExpectDspEntryWithoutFlags(file, "levelenvelope", "levelenvelope", about);
  qx::Host host;
  qx_checks::ExpectPinTable(
      host.add(file), {{"Signal in", DR_INPUT, DT_FSAMPLE, "0", nullptr, 0, true},
                       {"Attack", DR_INPUT, DT_FSAMPLE, "0", nullptr, 0, true},
                       {"Release", DR_INPUT, DT_FSAMPLE, "0", nullptr, 0, true},
                       {"Signal out", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                       {"Mode", DR_SETTING, DT_CHOICE, "0", "Time constant,-20 dB", 0, true}});
}

class LevelenvelopeDsp : public qx_test::HostTest {
 protected:
  // A streaming module at 44100 Hz with blocks of 64.
  qx::Dsp& start(qx::Signal in, qx::Signal attack, qx::Signal release, int32_t mode = 0) {
    qx::Dsp& d = add("levelenvelope").dsp();
    d.set_input(kIn, std::move(in));
    d.set_input(kAttack, std::move(attack));
    d.set_input(kRelease, std::move(release));
    d.set_choice(kMode, mode);
    d.set_state(kIn, ST_STREAMING);
    d.open();
    return d;
  }
};

// The first output of a rise from 0 to 1.0 is the attack gain 1 - k, bit for bit as the single-
// precision steps give it (the fast power of two and its constants); below -1.0 the attack is
// instant, above 3.0 it is 3.0. At 3.0 the fast power gives a k above 1.0, which is held at 1.0:
// gain 0.
TEST_F(LevelenvelopeDsp, AttackGainIsBitExact) {
  const struct {
    float attack;
    int32_t mode;
    uint32_t gain;
  } cases[] = {
      {-1.5f, 0, 0x3F800000u}, {-1.0000001f, 0, 0x3F800000u}, {-1.0f, 0, 0x3F67CDE7u},
      {0.0f, 0, 0x3B16C900u},  {0.9f, 0, 0x368E0000u},        {3.0f, 0, 0x00000000u},
      {5.0f, 0, 0x00000000u},  {0.0f, 1, 0x3C2CE500u},        {0.9f, 1, 0x37AC0000u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "attack " << c.attack << " mode " << c.mode);
    qx::Host h;
    qx::Dsp& d = h.add(qx_test::module_path("levelenvelope")).dsp();
    d.set_input(kIn, qx::constant(1.0f));
    d.set_input(kAttack, qx::constant(c.attack));
    d.set_choice(kMode, c.mode);
    d.set_state(kIn, ST_STREAMING);
    d.open();
    d.run(64);
    EXPECT_EQ(bits_of(d.output(kOut)[0]), c.gain);
    EXPECT_TRUE(h.ok());
  }
}

// After an instant rise to 1.0 a fall to 0 leaves k of the envelope: the release coefficient.
TEST_F(LevelenvelopeDsp, ReleaseCoefficientIsBitExact) {
  const struct {
    float release;
    uint32_t k;
  } cases[] = {{-0.4f, 0x3F76BC61u}, {0.0f, 0x3F7F6937u}, {-2.0f, 0x00000000u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    qx::Host h;
    qx::Dsp& d = h.add(qx_test::module_path("levelenvelope")).dsp();
    d.set_input(kIn, qx::samples({1.0f, 0.0f}));
    d.set_input(kAttack, qx::constant(-1.5f));
    d.set_input(kRelease, qx::constant(c.release));
    d.set_state(kIn, ST_STREAMING);
    d.open();
    d.run(64);
    EXPECT_EQ(d.output(kOut)[0], 1.0f);
    EXPECT_EQ(bits_of(d.output(kOut)[1]), c.k);
  }
}

// |x| equal to the envelope takes the release side: with an instant attack, 0.7 held gives 0.7
// and then the release's 0.7 (1 - k) + 0.7 k, which single precision rounds one step up.
TEST_F(LevelenvelopeDsp, EqualLevelUsesTheRelease) {
  qx::Dsp& d = start(qx::constant(0.7f), qx::constant(-1.5f), qx::constant(-0.4f));
  d.run(64);
  EXPECT_EQ(d.output(kOut)[0], 0.7f);
  EXPECT_EQ(bits_of(d.output(kOut)[1]), 0x3F333334u);
}

// Only the first sample of a block is read: an Attack change inside a block acts from the next.
TEST_F(LevelenvelopeDsp, AttackIsReadOncePerBlock) {
  std::vector<float> attack(32, 0.0f);
  attack.resize(128, 0.9f);
  qx::Dsp& changing = start(qx::constant(1.0f), qx::samples(attack), qx::constant(0.0f));
  qx::Dsp& steady = start(qx::constant(1.0f), qx::constant(0.0f), qx::constant(0.0f));
  host.run(128, 64);
  const std::vector<float>& a = changing.output(kOut);
  const std::vector<float>& b = steady.output(kOut);
  EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + 64),
            std::vector<float>(b.begin(), b.begin() + 64));
  EXPECT_LT(a[64] - a[63], b[64] - b[63]);  // the slower attack from the second block on
}

// A Mode change makes both coefficients again at the next block, with the -20 dB factor.
TEST_F(LevelenvelopeDsp, ModeChangeRemakesBothCoefficients) {
  qx::Dsp& d = start(qx::samples({1.0f, 0.0f}), qx::constant(-1.5f), qx::constant(0.0f));
  d.run(64);
  EXPECT_EQ(bits_of(d.output(kOut)[1]), 0x3F7F6937u);  // k of release 0.0, time constant
  std::vector<float> rise(128, 0.0f);
  rise.push_back(1.0f);  // 1.0 at clock 128, then 0
  rise.push_back(0.0f);
  d.set_input(kIn, qx::samples(rise));
  d.set_choice(kMode, 1);
  d.run(64);
  d.clear_outputs();
  d.run(64);
  // Envelope 1.0 at clock 128, then k of release 0.0 at -20 dB.
  EXPECT_EQ(bits_of(d.output(kOut)[1]), 0x3F7D4C6Cu);
}

// A decay below the smallest normal float gives exactly 0.0, never a denormal.
TEST_F(LevelenvelopeDsp, DecayEndsAtZeroWithoutDenormals) {
  qx::Dsp& d = start(qx::samples({1.0f, 0.0f}), qx::constant(-1.5f), qx::constant(-1.0f));
  d.run(128);
  const std::vector<float>& out = d.output(kOut);
  for (float v : out) EXPECT_TRUE(v == 0.0f || fabsf(v) >= FLT_MIN) << v;
  EXPECT_EQ(out.back(), 0.0f);
  EXPECT_GT(out[20], 0.0f);
}

// The envelope is kept across the input's stops and stream starts: after a pause the release
// goes on from where it was (env k), not from 0.
TEST_F(LevelenvelopeDsp, AStreamStartKeepsTheEnvelope) {
  qx::Dsp& d = start(qx::samples({1.0f, 0.0f}), qx::constant(-1.5f), qx::constant(0.0f));
  d.run(64);
  d.set_state(kIn, ST_STATIC, 64);
  d.run(64);
  d.set_state(kIn, ST_STREAMING, 128);
  d.run(64);
  const std::vector<float>& out = d.output(kOut);
  ASSERT_EQ(out.size(), 192u);
  const uint32_t k_bits = 0x3F7F6937u;  // k of release 0.0
  float k;
  memcpy(&k, &k_bits, sizeof(k));
  EXPECT_GT(out[127], 0.5f);
  EXPECT_EQ(out[128], out[127] * k);
}

// The input going static: following goes on until a block is steady, which sends one change at
// its end; the sleep requests follow a block of the block size later, on every block.
TEST_F(LevelenvelopeDsp, StaticInputSleepsAfterTheFirstSteadyBlock) {
  host.set_process_sleepers(true);
  qx::Instance& m = add("levelenvelope");
  qx::Dsp& d = m.dsp();
  d.set_input(kIn, qx::samples({1.0f, 0.0f}));
  d.set_input(kAttack, qx::constant(-1.5f));
  d.set_input(kRelease, qx::constant(-0.2f));  // decays over some 20 blocks
  d.set_state(kIn, ST_STREAMING);
  const size_t mark = host.log().mark();
  d.open();
  d.run(64);
  d.set_state(kIn, ST_ONE_CHANGE);
  d.run(64 * 40);
  // The first block (from clock 64) whose neighbouring outputs differ by at most 1e-8.
  const std::vector<float>& out = d.output(kOut);
  uint32_t steady_end = 0;
  for (size_t b = 64; b < out.size() && steady_end == 0; b += 64) {
    bool steady = true;
    for (size_t j = b; j + 1 < b + 64; ++j) steady = steady && fabsf(out[j + 1] - out[j]) <= 1e-8f;
    if (steady) steady_end = static_cast<uint32_t>(b + 64);
  }
  ASSERT_GT(steady_end, 128u);  // it did keep following for more than one block
  ASSERT_LT(steady_end, 64u * 38);
  // Streaming once for each input's first state (all four at open's clock), as the input streams.
  std::vector<std::string> want(4, "3:ST_STREAMING@0");
  want.push_back("3:ST_ONE_CHANGE@" + std::to_string(steady_end));
  for (uint32_t c = steady_end; c < 64 * 41; c += 64) want.push_back("sleep@" + std::to_string(c));
  EXPECT_EQ(qx_checks::StreamCalls(host, mark, m.number()), want);
}

// Open sends no state. A static input is watched (a silent block is steady at once); while the
// input streams, every pin change sends streaming again.
TEST_F(LevelenvelopeDsp, StatesFollowTheInputOnPinChanges) {
  qx::Instance& m = add("levelenvelope");
  const size_t mark = host.log().mark();
  m.dsp().open();
  EXPECT_EQ(host.log().count(mark, "HOST_PIN_STATUS"), 0u);
  m.dsp().run(64);
  m.dsp().set_state(kIn, ST_STREAMING, 64);
  m.dsp().set_state(kAttack, ST_STREAMING, 70);
  m.dsp().run(64);
  EXPECT_EQ(
      qx_checks::StreamCalls(host, mark, m.number()),
      (std::vector<std::string>{"3:ST_ONE_CHANGE@64", "3:ST_STREAMING@64", "3:ST_STREAMING@70"}));
}

// Long times: from an Attack or Release of about 1.307 the coefficient k rounds to 1.0, from
// about 1.365 the fast power of two gives more than 1.0; k is held at 1.0, so the envelope holds.
// Ten seconds of each: a constant 1.0 under Attack 1.4 leaves it at 0 (never below), and a
// Release of 2.0 after a rise to 1.0 keeps it at 1.0 (it never grows).
TEST_F(LevelenvelopeDsp, ACoefficientOfOneOrMoreHolds) {
  const struct {
    float attack, release;
    std::vector<float> in;
    float held;
  } cases[] = {
      {1.4f, 0.0f, {1.0f}, 0.0f},
      {3.0f, 0.0f, {1.0f}, 0.0f},
      {-1.5f, 2.0f, {1.0f, 0.0f}, 1.0f},
      {-1.5f, 1.37f, {1.0f, 0.5f}, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "attack " << c.attack << " release " << c.release);
    qx::Host h;  // the input's samples count from clock 0
    qx::Dsp& d = h.add(qx_test::module_path("levelenvelope")).dsp();
    d.set_input(kIn, qx::samples(c.in));
    d.set_input(kAttack, qx::constant(c.attack));
    d.set_input(kRelease, qx::constant(c.release));
    d.set_state(kIn, ST_STREAMING);
    d.open();
    d.run(441000, 64);
    const std::vector<float>& out = d.output(kOut);
    ASSERT_EQ(out.size(), 441000u);
    size_t off = 0;
    for (size_t k = 1; k < out.size(); ++k) off += out[k] != c.held ? 1 : 0;
    EXPECT_EQ(off, 0u) << "last " << out.back();
    EXPECT_TRUE(h.ok());
  }
}

// A sample that is not finite (a NaN of any kind, +inf, -inf) leaves the envelope as it was and
// outputs it; the finite samples around it follow bit for bit as if it had not been there: the
// same input without those samples gives the same outputs. Before, one such sample held the
// output NaN or infinite for good.
TEST_F(LevelenvelopeDsp, NonFiniteSamplesLeaveTheEnvelope) {
  float quiet_nan, signalling_nan, negative_nan;
  const uint32_t qb = 0x7FC00000u, sb = 0x7F800001u, nb = 0xFFC12345u;
  memcpy(&quiet_nan, &qb, sizeof qb);
  memcpy(&signalling_nan, &sb, sizeof sb);
  memcpy(&negative_nan, &nb, sizeof nb);
  const float bad[] = {quiet_nan, signalling_nan, negative_nan, INFINITY, -INFINITY};
  // Finite samples that rise, fall and hold, so both sides of the follower are used.
  std::vector<float> finite;
  for (int k = 0; k < 512; ++k) finite.push_back(sinf(0.05f * k) * (k % 128 < 64 ? 0.9f : 0.1f));
  std::vector<float> in, clean;
  std::vector<bool> is_bad;
  for (size_t k = 0; k < finite.size(); ++k) {
    if (k == 0 || k % 37 == 5) {  // the first sample too: the envelope still 0
      for (float b : bad) {
        in.push_back(b);
        is_bad.push_back(true);
      }
    }
    in.push_back(finite[k]);
    is_bad.push_back(false);
    clean.push_back(finite[k]);
  }
  for (float b : bad) {  // and a last block of nothing but such samples
    in.push_back(b);
    is_bad.push_back(true);
  }
  const struct { float attack, release; } sides[] = {{-0.3f, -0.1f}, {-1.5f, -2.0f}, {0.0f, 0.5f}};
  for (const auto& c : sides) {
    SCOPED_TRACE(testing::Message() << "attack " << c.attack << " release " << c.release);
    qx::Host h;  // the inputs' samples count from clock 0
    qx::Dsp* parts[2] = {};
    for (int i = 0; i < 2; ++i) {
      qx::Dsp& p = h.add(qx_test::module_path("levelenvelope")).dsp();
      p.set_input(kIn, qx::samples(i == 0 ? in : clean));
      p.set_input(kAttack, qx::constant(c.attack));
      p.set_input(kRelease, qx::constant(c.release));
      p.set_state(kIn, ST_STREAMING);
      p.open();
      parts[i] = &p;
    }
    h.run(static_cast<uint32_t>(in.size()));
    EXPECT_TRUE(h.ok());
    qx::Dsp& d = *parts[0];
    qx::Dsp& want = *parts[1];
    const std::vector<float>& out = d.output(kOut);
    const std::vector<float>& expected = want.output(kOut);
    size_t j = 0;
    float previous = 0.0f;
    for (size_t k = 0; k < in.size(); ++k) {
      if (is_bad[k]) {
        ASSERT_EQ(bits_of(out[k]), bits_of(previous)) << "sample " << k;
      } else {
        ASSERT_EQ(bits_of(out[k]), bits_of(expected[j++])) << "sample " << k;
      }
      previous = out[k];
    }
    EXPECT_GT(previous, 0.0f);
  }
}

// Rates that are no rate: 0 makes both sides instant (k = 0: the envelope is |x|); a negative,
// infinite or NaN rate holds (k = 1), so the envelope stays at 0 and never turns NaN. An open at
// a proper rate afterwards follows the input again.
TEST_F(LevelenvelopeDsp, RatesThatAreNoRateFollowAtOnceOrHold) {
  const struct {
    float rate;
    float out;
  } cases[] = {{0.0f, 0.5f}, {-44100.0f, 0.0f}, {INFINITY, 0.0f}, {-INFINITY, 0.0f}, {NAN, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    qx::Host h;
    h.set_sample_rate(c.rate);
    qx::Dsp& d = h.add(qx_test::module_path("levelenvelope")).dsp();
    d.set_input(kIn, qx::constant(-0.5f));
    d.set_input(kAttack, qx::constant(0.0f));
    d.set_input(kRelease, qx::constant(0.0f));
    d.set_state(kIn, ST_STREAMING);
    d.open();
    d.run(64);
    for (float v : d.output(kOut)) ASSERT_EQ(bits_of(v), bits_of(c.out));
    d.dispatch(MOD_SET_SAMPLE_RATE, 0, 0, nullptr, 44100.0f);
    d.dispatch(MOD_OPEN);
    d.run(64);
    const float last = d.output(kOut).back();
    EXPECT_TRUE(last > 0.0f && last <= 0.5f) << last;
    EXPECT_TRUE(h.ok());
  }
}

}  // namespace
