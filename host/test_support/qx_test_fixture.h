// A GoogleTest fixture with a fresh Host per test that fails the test when the host recorded a
// fault (runaway notifications, null entries, caps reached).
#pragma once

#include <gtest/gtest.h>

#include "qx_host.h"
#include "qx_test_support.h"

namespace qx_test {

class HostTest : public ::testing::Test {
 protected:
  qx::Host host;

  // Places module type `type` of <name>.qxm.
  qx::Instance& add(const std::string& name, int32_t type = 0, qx::Parts parts = qx::Parts::Both) {
    return host.add(module_path(name), type, parts);
  }

  void TearDown() override {
    for (const auto& f : host.faults()) ADD_FAILURE() << "host fault: " << f;
  }
};

}  // namespace qx_test
