/*
 * Drives the simulated keyboard, clock and random numbers through the qxp_ctl calls and checks
 * what the qxp calls then report. These facilities keep state between calls, and reading can
 * change it: a key query uses up the press bit, and a random draw moves the sequence on. The
 * StandIn fixture therefore resets everything around each test, and the expected values depend on
 * the exact order of calls.
 */
#include <stdint.h>

#include <vector>

#include "standin_fixture.h"

namespace {

class Keys : public StandIn {};
class Clock : public StandIn {};
class Rand : public StandIn {};

// Unsigned, because an int16_t result with its top bit set is negative and would not equal 0x8001.
uint16_t key(int32_t vkey) { return static_cast<uint16_t>(qxp_GetAsyncKeyState(vkey)); }

enum Op { kDown, kUp, kTap, kQuery };
struct Step {
  Op op;
  uint16_t expected;  // for kQuery
};
struct KeyScript {
  const char* name;
  std::vector<Step> steps;
};

TEST_F(Keys, StatesAndPressBits) {
  // Bit 0x8000 says the key is down now, bit 1 that it was pressed since the last query, and the
  // query clears bit 1. A key pressed and released between queries thus reads 1, then 0.
  const KeyScript scripts[] = {
      {"never touched", {{kQuery, 0}}},
      {"held", {{kDown, 0}, {kQuery, 0x8001}, {kQuery, 0x8000}, {kUp, 0}, {kQuery, 0}}},
      {"down again while down is no new press",
       {{kDown, 0}, {kQuery, 0x8001}, {kDown, 0}, {kQuery, 0x8000}}},
      {"pressed and let go between queries", {{kDown, 0}, {kUp, 0}, {kQuery, 1}, {kQuery, 0}}},
      {"second press after release",
       {{kDown, 0}, {kQuery, 0x8001}, {kUp, 0}, {kDown, 0}, {kQuery, 0x8001}}},
      {"tap", {{kTap, 0}, {kQuery, 1}, {kQuery, 0}}},
      {"tap while held lets go", {{kDown, 0}, {kQuery, 0x8001}, {kTap, 0}, {kQuery, 1}}},
  };
  const int32_t vkeys[] = {0, 0x41, 255};
  for (const KeyScript& s : scripts) {
    for (int32_t vk : vkeys) {
      SCOPED_TRACE(testing::Message() << s.name << ", key " << vk);
      // The scripts use the same keys, so a press left by one would show in the next.
      qxp_ctl_reset();
      for (size_t i = 0; i < s.steps.size(); ++i) {
        const Step& st = s.steps[i];
        switch (st.op) {
          case kDown:
            qxp_ctl_set_key(vk, 1);
            break;
          case kUp:
            qxp_ctl_set_key(vk, 0);
            break;
          case kTap:
            qxp_ctl_press_key(vk);
            break;
          case kQuery:
            EXPECT_EQ(key(vk), st.expected) << "step " << i;
            break;
        }
      }
    }
  }
}

TEST_F(Keys, KeysAreIndependent) {
  qxp_ctl_set_key(0x41, 1);
  EXPECT_EQ(key(0x42), 0);
  EXPECT_EQ(key(0x40), 0);
  EXPECT_EQ(key(0x41), 0x8001);
}

TEST_F(Keys, KeysOutsideRangeAreUp) {
  for (int32_t vk : {-1, 256, 0x10041, INT32_MIN}) {
    qxp_ctl_set_key(vk, 1);
    qxp_ctl_press_key(vk);
    EXPECT_EQ(key(vk), 0) << vk;
  }
  EXPECT_EQ(key(0x41), 0);  // 0x10041 did not land on 0x41
}

TEST_F(Keys, ResetLetsKeysGo) {
  qxp_ctl_set_key(0x20, 1);
  qxp_ctl_reset();
  EXPECT_EQ(key(0x20), 0);
}

TEST_F(Clock, SteeredClockIsFixedAndWraps) {
  // Sums wrap as 32-bit two's complement: -1 + INT32_MIN is one below the minimum and comes round
  // to INT32_MAX.
  const struct {
    int32_t set;
    int32_t advance;
    int32_t expected;
  } cases[] = {
      {1000, 0, 1000},           {1000, 250, 1250},          {1000, -1500, -500},
      {INT32_MAX, 1, INT32_MIN}, {INT32_MIN, -1, INT32_MAX}, {-1, INT32_MIN, INT32_MAX},
  };
  for (const auto& c : cases) {
    qxp_ctl_set_clock(c.set);
    EXPECT_EQ(qxp_clock(), c.set);
    qxp_ctl_advance_clock(c.advance);
    EXPECT_EQ(qxp_clock(), c.expected) << c.set << " + " << c.advance;
    EXPECT_EQ(qxp_clock(), c.expected);
  }
}

TEST_F(Clock, RealClockRunsFromLoad) {
  const int32_t a = qxp_clock();
  EXPECT_GE(a, 0);
  EXPECT_LT(a, 10 * 60 * 1000);  // the library was loaded with this program
  const int32_t b = qxp_clock();
  EXPECT_GE(b, a);
}

TEST_F(Clock, AdvanceFromRealFreezesAtTheReading) {
  const int32_t before = qxp_clock();
  qxp_ctl_advance_clock(100000);
  const int32_t frozen = qxp_clock();
  // Real time may pass between the first reading and the advance, so the result has a lower bound
  // and a minute of slack instead of one exact value.
  EXPECT_GE(frozen, before + 100000);
  EXPECT_LT(frozen, before + 100000 + 60000);
  EXPECT_EQ(qxp_clock(), frozen);

  qxp_ctl_real_clock();
  EXPECT_LT(qxp_clock(), frozen);  // back to the real reading, not the steered one
}

const int32_t kSeedOne[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};

TEST_F(Rand, SeedOneIsTheStartAndRestarts) {
  // The first round runs without qxp_srand and so shows that a reset leaves the generator as seed
  // 1 does.
  for (int round = 0; round < 2; ++round) {
    for (int32_t v : kSeedOne) EXPECT_EQ(qxp_rand(), v) << "round " << round;
    qxp_srand(1);
  }
}

TEST_F(Rand, StaysInRangeAcrossTheWholeState) {
  for (uint32_t seed : {0u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    qxp_srand(seed);
    for (int i = 0; i < 1000; ++i) {
      const int32_t v = qxp_rand();
      ASSERT_GE(v, 0);
      ASSERT_LE(v, QXP_RAND_MAX);
    }
  }
  qxp_srand(0);
  EXPECT_EQ(qxp_rand(), 38);  // 2531011 >> 16
}

TEST_F(Rand, SteeredValuesComeFirstThenTheGeneratorGoesOn) {
  const int32_t steered[] = {5, 32768 + 7, -1, 40000, 32767};
  qxp_ctl_set_rand_sequence(steered, 5);
  // Steered values keep their low 15 bits: 32775 gives 7, -1 gives 32767 and 40000 gives 7232. The
  // generator does not move meanwhile, so 41, its first value, follows.
  const int32_t expected[] = {5, 7, 32767, 40000 - 32768, 32767, 41, 18467};
  for (int32_t v : expected) EXPECT_EQ(qxp_rand(), v);
}

TEST_F(Rand, SteeringReplacesClearsAndOutlivesSrand) {
  const int32_t first[] = {1, 2, 3};
  const int32_t second[] = {9};
  qxp_ctl_set_rand_sequence(first, 3);
  EXPECT_EQ(qxp_rand(), 1);
  qxp_ctl_set_rand_sequence(second, 1);
  qxp_srand(1);
  EXPECT_EQ(qxp_rand(), 9);
  EXPECT_EQ(qxp_rand(), 41);

  qxp_ctl_set_rand_sequence(first, 3);
  qxp_ctl_set_rand_sequence(nullptr, 0);
  // The first draw of seed 1 was the 41 above, so the second comes now; the cleared values took no
  // turn.
  EXPECT_EQ(qxp_rand(), 18467);

  qxp_ctl_set_rand_sequence(first, 3);
  qxp_ctl_reset();
  EXPECT_EQ(qxp_rand(), 41);
}

}  // namespace
