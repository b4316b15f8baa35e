/*
 * Checks differenceof with a few worked values and then with the arithmetic suite that is
 * instantiated for it at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "module_checks.h"
#include "panel_arithmetic_checks.h"

namespace {

// A second copy, because the module's own function sits in an unnamed namespace of another source
// file.
double difference(double a, double b) { return a - b; }

using DifferenceofTest = qx_test::HostTest;

TEST_F(DifferenceofTest, WorkedExamples) {
  qx::Instance& m = add("differenceof");
  m.start();
  qx::Gui& gui = m.gui();
  gui.set_float(0, 3.0f);
  gui.set_float(1, 4.0f);
  EXPECT_EQ(gui.float_value(2), -1.0f);
  EXPECT_EQ(gui.float_value(3), -1.0f);
  gui.disconnect(1);  // "Input 2" becomes 0: the result is "Input 1"
  EXPECT_EQ(gui.float_value(3), 3.0f);
  gui.set_float(0, 3e38f);
  // The difference is 6e38, beyond the largest float of about 3.4e38, so the pin reads infinity.
  gui.set_float(1, -3e38f);
  EXPECT_EQ(gui.float_value(3), INFINITY);
  gui.set_float(0, NAN);
  EXPECT_TRUE(std::isnan(gui.float_value(3)));
}

}  // namespace

namespace qx_checks {
INSTANTIATE_TEST_SUITE_P(Differenceof, PanelArithmetic,
                         ::testing::Values(ArithmeticDeliverable{"differenceof", "differenceof",
                                                                 &difference}));
}  // namespace qx_checks
