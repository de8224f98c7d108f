#include "platform/kit/testsupport/textfitlistener.h"

#include "platform/kit/reach.h"
#include "platform/kit/textfit.h"

namespace hr::kit::test {

std::vector<std::string> TextFitFailures() {
  std::vector<std::string> out;
  for (const TextOverflow& o : TakeTextOverflows())
    out.push_back("window " + o.window + ", control " + o.control + ", text \"" + o.text +
                  "\": the text needs " + std::to_string(o.textWidth) + "x" +
                  std::to_string(o.textHeight) + " pixels, the control has " +
                  std::to_string(o.width) + "x" + std::to_string(o.height));
  return out;
}

std::vector<std::string> OutOfSightFailures() {
  std::vector<std::string> out;
  for (const OutOfSight& o : TakeControlsOutOfSight())
    out.push_back("window " + o.window + ", control " + o.control + ": out of sight, " + o.where);
  return out;
}

namespace {
void report() {
  for (const std::string& failure : TextFitFailures()) ADD_FAILURE() << failure;
  for (const std::string& failure : OutOfSightFailures()) ADD_FAILURE() << failure;
}
}  // namespace

void TextFitListener::OnTestEnd(const testing::TestInfo&) { report(); }

void TextFitListener::OnTestSuiteEnd(const testing::TestSuite&) { report(); }

}  // namespace hr::kit::test
