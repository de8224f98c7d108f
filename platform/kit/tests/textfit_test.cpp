// The test programs' text-fit rule: every window a test shows is walked,
// and the listener of the shared test main fails the test for each text
// wider or taller than its control.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/kit/testsupport/textfitlistener.h"
#include "platform/kit/textfit.h"

using namespace hr::kit;

namespace {

// A window with one label, 40 pixels wide, and a folder for pages.
class TEstrecha : public TForm {
 public:
  std::string cTexto = "Total";

 protected:
  void CreateForm() override {
    SetClientSize(300, 200);
    auto* label = new TLabel(this, "lblCorta");
    label->SetText(cTexto);
    label->SetBounds(10, 10, 40, 16);
    auto* folder = new TFolder(this, "oFolder");
    folder->SetBounds(10, 40, 280, 150);
    folder->AddPage("Inicio", "pagInicio");
  }
};

// A program page that lays out its own controls.
class TPaginaAngosta : public TFolderPage {
 public:
  explicit TPaginaAngosta(TFolder* folder) : TFolderPage(folder, "Datos") {
    auto* check = new TCheckBox(this, "chkIncluir");
    check->SetText("Incluir empleados dados de baja");
    check->SetBounds(10, 10, 60, 20);
  }
};

constexpr const char* kLargo = "Tipo de movimiento:";

TLabel* label(TForm& f) { return f.Find<TLabel>("lblCorta"); }

struct Case {
  const char* how;
  std::function<void(TestDriver&)> show;
  const char* window;  // the failure expected; "" = none
  const char* control;
  const char* text;
  bool leftOpen = false;  // the window is still open when the failures are taken
};

TEST(TextFit, TheTestMainsListenerFailsATestForEveryTextThatDoesNotFit) {
  const std::vector<Case> cases = {
      {"a window whose texts fit",
       [](TestDriver&) {
         auto* f = new TEstrecha;
         f->Show();
         f->Close();
       },
       "", "", ""},
      {"a window shown, its text shortened before it closed",
       [](TestDriver&) {
         auto* f = new TEstrecha;
         f->cTexto = kLargo;
         f->Show();
         label(*f)->SetText("Total");
         f->Close();
       },
       "TEstrecha", "lblCorta", kLargo},
      {"a modal window, its text shortened by the user's script",
       [](TestDriver& driver) {
         driver.OnModal<TEstrecha>([](TEstrecha& f) {
           label(f)->SetText("Total");
           f.Close();
         });
         TEstrecha f;
         f.cTexto = kLargo;
         f.ShowModal();
       },
       "TEstrecha", "lblCorta", kLargo},
      {"a text the program set while the window was open",
       [](TestDriver&) {
         auto* f = new TEstrecha;
         f->Show();
         label(*f)->SetText("Total pagado");
         f->Close();
       },
       "TEstrecha", "lblCorta", "Total pagado"},
      {"a page opened in a window already shown, closed before the window",
       [](TestDriver&) {
         auto* f = new TEstrecha;
         f->Show();
         auto* folder = f->Find<TFolder>("oFolder");
         auto* page = new TPaginaAngosta(folder);
         page->Select();
         folder->DeletePage(page->Index());
         f->Close();
       },
       "TEstrecha/TPaginaAngosta", "chkIncluir", "Incluir empleados dados de baja"},
      {"a window still open when the test ends",
       [](TestDriver&) {
         auto* f = new TEstrecha;
         f->Show();
         label(*f)->SetText("Total pagado");
       },
       "TEstrecha", "lblCorta", "Total pagado", true},
  };
  WatchTextOverflows(true);
  const std::regex line(
      "window (.*), control (.*), text \"(.*)\": the text needs (\\d+)x\\d+ pixels, the "
      "control has (\\d+)x\\d+");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::vector<std::string> failures;
    {
      TestDriver driver;
      c.show(driver);
      failures = test::TextFitFailures();
    }  // the driver closes what is left open
    // What was reported is forgotten; a window walked again as it closes
    // is reported anew.
    EXPECT_EQ(test::TextFitFailures(), c.leftOpen ? failures : std::vector<std::string>{});
    if (*c.window == '\0') {
      EXPECT_EQ(failures, std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(failures.size(), 1u) << testing::PrintToString(failures);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(failures[0], m, line)) << failures[0];
    EXPECT_EQ(m[1], c.window);
    EXPECT_EQ(m[2], c.control);
    EXPECT_EQ(m[3], c.text);
    EXPECT_GT(std::stoi(m[4]), std::stoi(m[5]));
  }
}

}  // namespace
