/*
 * Checks the entry facts, pin table and panel stub of the relay with an empty fallback, and leaves
 * its passing and time-out behaviour to the shared TextRelay cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_support.h"
#include "text_relay_cases.h"

namespace {

using text_relay_cases::RelayKind;
using text_relay_cases::TextRelay;

const std::string kFile = qx_test::module_path("wordrelay");

TEST(Wordrelay, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "wordrelay", nullptr, true);
  qx::Host host;
  // The shared relay rows are the whole table; this module adds none.
  qx_checks::ExpectPinTable(host.add(kFile), text_relay_cases::RelayPinRows());
}

TEST(Wordrelay, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

// The receiving pin is emptied at the end of the time-out.
INSTANTIATE_TEST_SUITE_P(Wordrelay, TextRelay, testing::Values(RelayKind{"wordrelay", "", false}));

}  // namespace
