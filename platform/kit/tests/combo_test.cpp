// Combo boxes made before their window shows: a drop-down takes typing and
// keeps the text the program gave it, a drop-down list takes none, whether
// the style was set before or after the window appeared.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "platform/kit/detail.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"

using namespace hr::kit;

namespace {

class ComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm;
    form->New();
    form->SetClientSize(400, 300);
  }
  void TearDown() override { form->Close(); }
  // The line edits Qt made inside the combo (one it dropped may wait for
  // its deletion), and the one it uses.
  static int edits(TComboBox& combo) {
    return int(combo.impl().widget->findChildren<QLineEdit*>().size());
  }
  static bool editing(TComboBox& combo) {
    return static_cast<QComboBox*>(combo.impl().widget.data())->lineEdit() != nullptr;
  }
  TestDriver drv;
  TForm* form = nullptr;
};

TEST_F(ComboTest, ADropDownMadeBeforeTheWindowShowsTakesTypingOnceShown) {
  auto* combo = new TComboBox(form, "cmbLibre");
  combo->SetItems({"01 Uno", "02 Dos"});
  int changes = 0;
  combo->OnChange = [&] { ++changes; };
  form->Show();
  TestDriver::Type(*combo, "abc");
  EXPECT_EQ(combo->Text(), "abc");
  EXPECT_EQ(changes, 3);
  TestDriver::Select(*combo, 2);
  EXPECT_EQ(combo->Text(), "02 Dos");
}

TEST_F(ComboTest, ADropDownKeepsATextWrittenBeforeTheWindowShows) {
  auto* combo = new TComboBox(form, "cmbLibre");
  combo->SetItems({"01 Uno", "02 Dos"});
  combo->SetText("otra cosa");  // no item begins so: the edit holds it
  EXPECT_EQ(combo->Text(), "otra cosa");
  combo->SetText("02");
  form->Show();
  EXPECT_EQ(combo->Text(), "02 Dos");
  EXPECT_EQ(combo->nIndex(), 2);
}

TEST_F(ComboTest, ADropDownListNeverMakesAnEditAndTakesNoTyping) {
  auto* combo = new TComboBox(form, "cmbLista");
  combo->SetStyle(ComboStyle::DropDownList);
  combo->SetItems({"2023", "2024"});
  combo->SetIndex(2);
  form->Show();
  EXPECT_EQ(edits(*combo), 0);
  EXPECT_FALSE(editing(*combo));
  EXPECT_EQ(combo->Text(), "2024");
  EXPECT_THROW(TestDriver::Type(*combo, "x"), std::runtime_error);
}

TEST_F(ComboTest, TheStyleChangedAfterTheWindowShowsTakesEffectAtOnce) {
  form->Show();
  auto* combo = new TComboBox(form, "cmbTarde");
  combo->SetItems({"a", "b"});
  TestDriver::Type(*combo, "z");
  EXPECT_EQ(combo->Text(), "z");
  EXPECT_TRUE(editing(*combo));
  combo->SetStyle(ComboStyle::DropDownList);
  EXPECT_FALSE(editing(*combo));
  EXPECT_THROW(TestDriver::Type(*combo, "x"), std::runtime_error);
  int changes = 0;
  combo->OnChange = [&] { ++changes; };
  combo->SetStyle(ComboStyle::DropDown);
  TestDriver::Type(*combo, "yy");
  EXPECT_EQ(combo->Text(), "yy");
  EXPECT_EQ(changes, 2);
}

}  // namespace
