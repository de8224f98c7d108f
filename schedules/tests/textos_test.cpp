// Every window of the program opened on the demo database: each text fits
// its control in the font it is drawn in, and a picture of each window is
// left beside the test program for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/os/paths.h"
#include "schedules/horarios.h"
#include "schedules/tests/ventanas.h"
#include "schedules/thorarios.h"
#include "schedules/tmhorario.h"
#include "database/testsupport/demofolder.h"

namespace schedules {
namespace {

using hr::kit::TestDriver;
using hr::kit::TOptionList;

TEST(Textos, EveryWindowsTextsFitTheirControls) {
  hr::database::test::DemoFolder folder;
  TestDriver driver;
  IniciaHorarios("1");
  TMhorario* catalogo = test::catalogo();
  ASSERT_NE(catalogo, nullptr);
  EXPECT_EQ(TestDriver::OverflowingTexts(*catalogo), std::vector<std::string>{});
  TestDriver::SavePng(*catalogo, hr::os::programFolder() + "/Horarios-TMhorario.png");

  bool seen = false;
  driver.OnModal<THorarios>([&](THorarios& f) {
    seen = true;
    EXPECT_EQ(TestDriver::OverflowingTexts(f), std::vector<std::string>{});
    TestDriver::SavePng(f, hr::os::programFolder() + "/Horarios-THorarios.png");
    f.Close();
  });
  TestDriver::ClickOption(TestDriver::Get<TOptionList>(*catalogo, "oOptionList1"), 1);
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace schedules
