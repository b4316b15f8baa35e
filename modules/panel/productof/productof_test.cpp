/*
 * Checks the product module's identifier and a few worked products, then runs the shared panel
 * arithmetic suite on it with a local product function as the reference.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "module_checks.h"
#include "panel_arithmetic_checks.h"

namespace {

double product(double a, double b) { return a * b; }

using ProductofTest = qx_test::HostTest;

TEST_F(ProductofTest, TheNamesTrailingBlankGivesTwoBlanksInTheIdentifier) {
  EXPECT_EQ(host.load(qx_test::module_path("productof")).types().at(0).id,
            "tolvern productof  2.0.0.1+");
}

TEST_F(ProductofTest, WorkedExamples) {
  qx::Instance& m = add("productof");
  m.start();
  qx::Gui& gui = m.gui();
  gui.set_float(0, 3.0f);
  gui.set_float(1, 4.0f);
  EXPECT_EQ(gui.float_value(2), 12.0f);
  EXPECT_EQ(gui.float_value(3), 12.0f);
  gui.disconnect(1);  // "Input 2" becomes 0
  EXPECT_EQ(gui.float_value(3), 0.0f);
  // The product 1e40 fits a double but exceeds the float range, so the outputs become infinity.
  gui.set_float(0, 1e20f);
  gui.set_float(1, 1e20f);
  EXPECT_EQ(gui.float_value(3), INFINITY);
  gui.set_float(1, NAN);
  EXPECT_TRUE(std::isnan(gui.float_value(2)));
  EXPECT_TRUE(std::isnan(gui.float_value(3)));
}

}  // namespace

namespace qx_checks {
// Instantiated inside qx_checks so that the suite and its parameter type are found by their plain
// names.
INSTANTIATE_TEST_SUITE_P(Productof, PanelArithmetic,
                         ::testing::Values(ArithmeticDeliverable{"productof", "productof ",
                                                                 &product}));
}  // namespace qx_checks
