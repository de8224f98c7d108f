// The test programs' rule that every text a window shows fits its control:
// the shared main of the programs that link the kit turns the kit's
// overflow watch on and appends TextFitListener, which fails each test
// whose windows showed a text wider or taller than its control. A test that
// shows such a text on purpose takes it with hr::kit::TakeTextOverflows().
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hr::kit::test {

// One failure message per text the watch kept (open windows are walked
// first), naming window, control, text and the widths; the kept texts are
// forgotten.
std::vector<std::string> TextFitFailures();

class TextFitListener : public testing::EmptyTestEventListener {
 public:
  // Runs before the result printer's (listeners end in reverse order), so
  // the failures count for the test that showed the windows.
  void OnTestEnd(const testing::TestInfo&) override;
  // Windows of a suite's set-up and tear-down.
  void OnTestSuiteEnd(const testing::TestSuite&) override;
};

}  // namespace hr::kit::test
