// Keys reaching a window (plain and system keys with their flag word), F1
// and help ids, activation, menu hints, folder pages resized, and the
// printer list.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"

using namespace hr::kit;

namespace {

struct Key {
  bool system;
  int key, flags;
  bool operator==(const Key&) const = default;
};

class TTeclas : public TForm {
 public:
  std::vector<Key> keys;
  bool consume = false;
  int activations = 0;
  TEdit* edit = nullptr;
  TFolder* folder = nullptr;

 protected:
  void CreateForm() override {
    SetClientSize(300, 200);
    SetHelpId("Ventana");
    auto* group = new TGroupBox(this, "grp");
    group->SetBounds(0, 0, 300, 60);
    group->SetHelpId("Grupo");
    edit = new TEdit(group, "edt");
    edit->SetBounds(10, 20, 100, 24);
    folder = new TFolder(this, "oFolder");
    folder->SetBounds(0, 70, 300, 120);
    OnKeyDown = [this](int k, bool& handled) {
      keys.push_back({false, k, 0});
      handled = consume;
    };
    OnSysKeyDown = [this](int k, int flags, bool& handled) {
      keys.push_back({true, k, flags});
      handled = consume;
    };
    OnActivate = [this] { ++activations; };
  }
};

TEST(Keys, ReachTheWindowAsPlainOrSystemKeys) {
  TestDriver driver;
  auto* w = new TTeclas;
  w->New();
  w->Show();
  // With a control focused: a plain key; Alt makes it a system key with
  // KF_ALTDOWN (8192) and no plain key after it.
  TestDriver::PressKey(*w->edit, 27);
  TestDriver::PressKey(*w, 37, true);
  EXPECT_EQ(w->keys, (std::vector<Key>{{false, 27, 0}, {true, 37, 8192}}));

  // No control focused: a system key without the flag, then the plain key
  // when the system key was not handled.
  auto* page = w->folder->AddPage("Uno");
  page->SetFocus();
  w->keys.clear();
  TestDriver::PressKey(*w, 39);
  EXPECT_EQ(w->keys, (std::vector<Key>{{true, 39, 0}, {false, 39, 0}}));
  w->keys.clear();
  w->consume = true;
  TestDriver::PressKey(*w, 39);
  EXPECT_EQ(w->keys, (std::vector<Key>{{true, 39, 0}}));
}

TEST(Keys, F1AsksForTheHelpOfTheFocusedControlOrItsParents) {
  TestDriver driver;
  std::vector<std::string> asked;
  App().OnHelp = [&](const std::string& id) { asked.push_back(id); };
  auto* w = new TTeclas;
  w->New();
  w->Show();
  TestDriver::PressKey(*w->edit, 112);
  w->edit->SetHelpId("Edit");
  TestDriver::PressKey(*w->edit, 112);
  auto* page = w->folder->AddPage("Uno");
  page->SetFocus();
  TestDriver::PressKey(*w, 112);
  App().OnHelp = nullptr;
  EXPECT_EQ(asked, (std::vector<std::string>{"Grupo", "Edit", "Ventana"}));
}

TEST(Keys, TheHelpIconStandsAboveTheControlsAndAsksTheWindowsHelp) {
  TestDriver driver;
  std::vector<std::string> asked;
  App().OnHelp = [&](const std::string& id) { asked.push_back(id); };
  auto* w = new TTeclas;
  w->New();
  EXPECT_THROW(TestDriver::ClickHelpIcon(*w), std::runtime_error);
  w->SetHelpIcon(true);
  // A control made later, over the corner, does not cover it.
  auto* tapa = new TLabel(w, "lblTapa");
  tapa->SetBounds(200, 0, 100, 30);
  w->Show();
  TestDriver::ClickHelpIcon(*w);
  App().OnHelp = nullptr;
  EXPECT_EQ(asked, (std::vector<std::string>{"Ventana"}));
  EXPECT_TRUE(w->HelpIcon());

  // Drawn: the picture of the corner holds the dark "?" on the light face.
  std::string png = ::testing::TempDir() + "ayuda.png";
  ASSERT_TRUE(TestDriver::SavePng(*w, png));
  QImage shot(QString::fromStdString(png));
  ASSERT_FALSE(shot.isNull());
  int dark = 0;
  for (int y = 2; y < 20; ++y)
    for (int x = shot.width() - 20; x < shot.width() - 2; ++x)
      if (qGray(shot.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 5);
}

TEST(Keys, ActivationRunsTheWindowsEvent) {
  TestDriver driver;
  auto* w = new TTeclas;
  w->New();
  w->Show();
  int before = w->activations;
  TestDriver::Activate(*w);
  TestDriver::Activate(*w);
  EXPECT_EQ(w->activations, before + 2);
}

TEST(Menus, ItemsCarryTheirHints) {
  TestDriver driver;
  auto* w = new TTeclas;
  w->New();
  auto* item = w->Menu()->AddMenu("Opciones")->AddItem("Impresora");
  EXPECT_EQ(item->Hint(), "");
  item->SetHint("Selección de la impresora");
  EXPECT_EQ(item->Hint(), "Selección de la impresora");
  w->Show();
}

TEST(Folders, APageHearsItsNewSize) {
  TestDriver driver;
  auto* w = new TTeclas;
  w->New();
  w->Show();
  auto* page = w->folder->AddPage("Uno");
  std::vector<std::pair<int, int>> sizes;
  page->OnResize = [&](int width, int height) { sizes.emplace_back(width, height); };
  w->folder->Resize(260, 110);
  TestDriver::ProcessEvents();
  ASSERT_FALSE(sizes.empty());
  EXPECT_LT(sizes.back().first, 260);
  EXPECT_GT(sizes.back().first, 200);
}

TEST(Printers, SelectingAMissingPrinterTakesTheFirst) {
  TestDriver driver;
  driver.SetPrinters({"Laser Piso 1", "Matriz Nomina"}, "Matriz Nomina");
  EXPECT_EQ(InstalledPrinters(), (std::vector<std::string>{"Laser Piso 1", "Matriz Nomina"}));
  EXPECT_EQ(SelectPrinter("Matriz Nomina"), "Matriz Nomina");
  EXPECT_EQ(CurrentPrinter(), "Matriz Nomina");
  EXPECT_EQ(SelectPrinter("Ya no existe"), "Laser Piso 1");
  EXPECT_EQ(CurrentPrinter(), "Laser Piso 1");
}

}  // namespace
