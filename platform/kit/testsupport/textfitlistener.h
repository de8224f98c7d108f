// The test programs' rules that every text a window shows fits its control
// and every control lies where the user can see it: the shared main of the
// programs that link the kit turns the kit's watch on and appends
// TextFitListener, which fails each test whose windows showed a text wider
// or taller than its control, or a control out of sight (reach.h). A test
// that shows such a window on purpose takes the findings with
// hr::kit::TakeTextOverflows() / hr::kit::TakeControlsOutOfSight().
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hr::kit::test {

// One failure message per text the watch kept (open windows are walked
// first), naming window, control, text and the widths; the kept texts are
// forgotten.
std::vector<std::string> TextFitFailures();
// The same for the controls out of sight.
std::vector<std::string> OutOfSightFailures();

class TextFitListener : public testing::EmptyTestEventListener {
 public:
  // Runs before the result printer's (listeners end in reverse order), so
  // the failures count for the test that showed the windows.
  void OnTestEnd(const testing::TestInfo&) override;
  // Windows of a suite's set-up and tear-down.
  void OnTestSuiteEnd(const testing::TestSuite&) override;
};

}  // namespace hr::kit::test
