// A page just opened in a test: every text it shows fits its control in the
// font it is drawn in (the driver checks windows when first shown, and a
// page opens inside a main window already showing).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/testdriver.h"

namespace brisendal::test {

template <class Page>
Page* withTextsChecked(Page* page) {
  if (page) {
    EXPECT_EQ(hr::kit::TestDriver::OverflowingTexts(*page), std::vector<std::string>{});
  }
  return page;
}

}  // namespace brisendal::test
