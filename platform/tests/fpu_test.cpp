#include <float.h>
#include <math.h>

#include <vector>

#include "standin_fixture.h"

namespace {

// Restores the word the test found, whatever it sets.
class ControlWord : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = qxp_controlfp(0, 0); }
  void TearDown() override { qxp_controlfp(saved_, QXP_CW_SETTABLE); }
  uint32_t saved_ = 0;
};

// Before an exception is unmasked: its flag, if the processor raised it, would trap at once.
void clear_exception_flags() {
#if defined(_WIN32)
  _clearfp();
#endif
}

volatile float g_one = 1.0f, g_three = 3.0f;
volatile double g_d_one = 1.0, g_d_three = 3.0;
volatile long double g_l_one = 1.0L, g_l_three = 3.0L;

TEST_F(ControlWord, RoundingFollowsTheWord) {
  const struct {
    uint32_t rc;
    double half_up, half_down;  // nearbyint(2.5) and nearbyint(-2.5)
    int third_times_three;      // sign of (1 / 3) * 3 - 1: both steps round the same way
  } cases[] = {
      {QXP_RC_NEAR, 2.0, -2.0, 0},
      {QXP_RC_DOWN, 2.0, -3.0, -1},
      {QXP_RC_UP, 3.0, -2.0, 1},
      {QXP_RC_CHOP, 2.0, -2.0, -1},
  };
  volatile double half = 2.5;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rc 0x" << std::hex << c.rc);
    EXPECT_EQ(qxp_controlfp(c.rc, QXP_MCW_RC) & QXP_MCW_RC, c.rc);
    EXPECT_EQ(qxp_controlfp(0, 0) & QXP_MCW_RC, c.rc);
    EXPECT_EQ(nearbyint(half), c.half_up);
    EXPECT_EQ(nearbyint(-half), c.half_down);
    // float (SSE on x86-64), double and long double (x87 on x86) arithmetic.
    const float f = g_one / g_three * g_three;
    const double d = g_d_one / g_d_three * g_d_three;
    const long double l = g_l_one / g_l_three * g_l_three;
    EXPECT_EQ((f > 1.0f) - (f < 1.0f), c.third_times_three) << "float";
    EXPECT_EQ((d > 1.0) - (d < 1.0), c.third_times_three) << "double";
    EXPECT_EQ((l > 1.0L) - (l < 1.0L), c.third_times_three) << "long double";
  }
}

TEST_F(ControlWord, OnlyTheMaskedBitsChange) {
  qxp_controlfp(QXP_RC_UP, QXP_MCW_RC);
  // A mask without the rounding bits leaves the rounding alone.
  EXPECT_EQ(qxp_controlfp(QXP_RC_CHOP, 0) & QXP_MCW_RC, static_cast<uint32_t>(QXP_RC_UP));
  // Half of the rounding field: up (0x200) with the 0x100 bit set is chop.
  EXPECT_EQ(qxp_controlfp(0x100, 0x100) & QXP_MCW_RC, static_cast<uint32_t>(QXP_RC_CHOP));
  EXPECT_EQ(qxp_controlfp(0, 0x200) & QXP_MCW_RC, static_cast<uint32_t>(QXP_RC_DOWN));
}

// Every value of every field is set and read back, the other fields untouched. An exception is
// unmasked only between two calls, with no arithmetic in between.
TEST_F(ControlWord, EveryFieldTakesEachValue) {
  const struct {
    const char* name;
    uint32_t mask;
    std::vector<uint32_t> values;
  } fields[] = {
      {"rounding", QXP_MCW_RC, {QXP_RC_DOWN, QXP_RC_UP, QXP_RC_CHOP, QXP_RC_NEAR}},
      {"precision", QXP_MCW_PC, {QXP_PC_24, QXP_PC_64, QXP_PC_53}},
      {"infinity control", QXP_MCW_IC, {QXP_IC_AFFINE, QXP_IC_PROJECTIVE}},
      {"denormal control", QXP_MCW_DN, {QXP_DN_FLUSH, QXP_DN_SAVE}},
      {"exception masks",
       QXP_MCW_EM & ~QXP_EM_DENORMAL,
       {QXP_EM_INEXACT, QXP_EM_UNDERFLOW, QXP_EM_OVERFLOW, QXP_EM_ZERODIVIDE, QXP_EM_INVALID,
        QXP_EM_UNDERFLOW | QXP_EM_INEXACT, QXP_MCW_EM & ~QXP_EM_DENORMAL}},
  };
  const uint32_t start = qxp_controlfp(0, 0) & QXP_CW_SETTABLE;
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    for (uint32_t v : f.values) {
      SCOPED_TRACE(testing::Message() << "0x" << std::hex << v);
      clear_exception_flags();
      const uint32_t set = qxp_controlfp(v, f.mask);
      const uint32_t read = qxp_controlfp(0, 0);
      qxp_controlfp(start, QXP_CW_SETTABLE);
      EXPECT_EQ(set & f.mask, v);
      EXPECT_EQ(read & f.mask, v);
      EXPECT_EQ(read & QXP_CW_SETTABLE & ~f.mask, start & ~f.mask);
    }
  }
}

// The denormal exception stays masked, and bits outside the fields are neither set nor
// returned.
TEST_F(ControlWord, OnlyTheFieldsAreSettable) {
  const uint32_t start = qxp_controlfp(0, 0);
  EXPECT_EQ(start & QXP_EM_DENORMAL, static_cast<uint32_t>(QXP_EM_DENORMAL));
  EXPECT_EQ(qxp_controlfp(0, QXP_EM_DENORMAL), start);
  const uint32_t outside = ~static_cast<uint32_t>(QXP_CW_SETTABLE | QXP_EM_DENORMAL);
  EXPECT_EQ(qxp_controlfp(outside, outside), start);
  EXPECT_EQ(start & outside, 0u);
}

class ControlWordReset : public StandIn {};

TEST_F(ControlWordReset, ResetRoundsToNearest) {
  qxp_controlfp(QXP_RC_CHOP, QXP_MCW_RC);
  qxp_ctl_reset();
  EXPECT_EQ(qxp_controlfp(0, 0) & QXP_MCW_RC, static_cast<uint32_t>(QXP_RC_NEAR));
  volatile double half = 2.5;
  EXPECT_EQ(nearbyint(half), 2.0);
}

}  // namespace
