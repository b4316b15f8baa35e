#include <math.h>

#include "standin_fixture.h"

namespace {

// Restores the rounding mode the test found, whatever it sets.
class ControlWord : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = qxp_controlfp(0, 0); }
  void TearDown() override { qxp_controlfp(saved_, QXP_MCW_RC); }
  uint32_t saved_ = 0;
};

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

class ControlWordReset : public StandIn {};

TEST_F(ControlWordReset, ResetRoundsToNearest) {
  qxp_controlfp(QXP_RC_CHOP, QXP_MCW_RC);
  qxp_ctl_reset();
  EXPECT_EQ(qxp_controlfp(0, 0) & QXP_MCW_RC, static_cast<uint32_t>(QXP_RC_NEAR));
  volatile double half = 2.5;
  EXPECT_EQ(nearbyint(half), 2.0);
}

}  // namespace
