// main() of the test programs that link the kit: GoogleTest's, with the
// rule that every text the tests' windows show fits its control.
#include <gtest/gtest.h>

#include "platform/kit/testsupport/textfitlistener.h"
#include "platform/kit/textfit.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  hr::kit::WatchTextOverflows(true);
  testing::UnitTest::GetInstance()->listeners().Append(new hr::kit::test::TextFitListener);
  return RUN_ALL_TESTS();
}
