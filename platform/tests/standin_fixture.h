// Every test starts from the stand-in's start state; steered tests need the stand-in.
#pragma once

#include <gtest/gtest.h>

#include "qx_platform.h"
#include "qx_platform_control.h"

class StandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qxp_ctl_available()) GTEST_SKIP() << "the system's facilities cannot be steered";
    qxp_ctl_reset();
  }
  void TearDown() override { qxp_ctl_reset(); }
};
