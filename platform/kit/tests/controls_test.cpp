// Controls: program writes stay silent, user actions raise events; combo
// prefix selection; masked edits.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include "platform/kit/detail.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"

using namespace hr::kit;

namespace {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm;
    form->New();
    form->SetClientSize(400, 300);
    form->Show();
  }
  // Most tests make their controls without placing them, one on another at
  // the window's corner; before the window closes they are laid out in two
  // columns, so the checks every shown window goes through see a placed
  // window. A lone control is where its test put it.
  void TearDown() override {
    const std::vector<TControl*> controls = form->Controls();
    if (controls.size() < 2) return;
    int i = 0;
    for (TControl* c : controls) {
      c->SetBounds(i / 12 * 200, i % 12 * 24, 196, 22);
      ++i;
    }
  }
  TestDriver drv;
  TForm* form = nullptr;
};

// A new date picker, and one given an empty date, show the program's today,
// the clock a test can stop.
TEST_F(ControlsTest, ADatePickerStartsAtTheProgramsToday) {
  hr::FixClock(hr::DateTime{hr::Date::fromYmd(2024, 2, 29), 86399990});
  auto* nuevo = new TDatePicker(form, "dtpNuevo");
  auto* vacio = new TDatePicker(form, "dtpVacio");
  vacio->SetValue(hr::Date::fromYmd(2020, 1, 1));
  vacio->SetValue(hr::Date());
  hr::ReleaseClock();
  EXPECT_EQ(nuevo->Value(), hr::Date::fromYmd(2024, 2, 29));
  EXPECT_EQ(vacio->Value(), hr::Date::fromYmd(2024, 2, 29));
}

TEST_F(ControlsTest, ProgramWritesRaiseNoChangeEventsButUserActionsDo) {
  int changes = 0;
  auto count = [&] { ++changes; };

  auto* edit = new TEdit(form, "edt");
  auto* mask = new TMaskEdit(form, "msk");
  mask->SetPicture("999,999.99");
  auto* memo = new TMemo(form, "memo");
  auto* combo = new TComboBox(form, "cmb");
  combo->SetItems({"01 Uno", "02 Dos"});
  auto* list = new TListBox(form, "lst");
  list->SetItems({"a", "b"});
  auto* check = new TCheckBox(form, "chk");
  auto* radio = new TRadioButton(form, "opt");
  auto* date = new TDatePicker(form, "dtp");
  auto* time = new TTimePicker(form, "tmp");
  auto* tree = new TTreeView(form, "tree");
  int node = tree->AddItem("raiz");
  auto* folder = new TFolder(form, "fld");
  folder->AddPage("Uno");
  folder->AddPage("Dos");
  auto* browse = new TArrayBrowse(form, "brw");
  for (auto* h : {&edit->OnChange, &mask->OnChange, &memo->OnChange, &combo->OnChange,
                  &list->OnChange, &check->OnChange, &radio->OnChange, &date->OnChange,
                  &time->OnChange, &tree->OnChange, &folder->OnChange, &browse->OnChange})
    *h = count;

  edit->SetText("hola");
  mask->SetValue(12.5);
  memo->SetText("texto");
  combo->SetIndex(2);
  combo->Select("01");
  combo->SetText("02");
  list->SetIndex(2);
  list->SetSelected(1, true);
  check->SetChecked(true);
  radio->SetChecked(true);
  date->SetValue(hr::Date::fromYmd(2024, 2, 29));
  time->SetValue("13:45:10");
  tree->SetSelected(node);
  folder->SetIndex(2);
  browse->SetArray(hr::Array{hr::Array{1, "a"}, hr::Array{2, "b"}}, {"n", "t"});
  browse->SetArrayAt(2);
  EXPECT_EQ(changes, 0);
  // The writes took effect.
  EXPECT_EQ(combo->Text(), "02 Dos");
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(time->Value(), "13:45:10");
  EXPECT_EQ(date->Value(), hr::Date::fromYmd(2024, 2, 29));
  EXPECT_EQ(browse->nArrayAt(), 2);
  EXPECT_EQ(folder->nIndex(), 2);

  TestDriver::Type(*edit, "x");
  TestDriver::Select(*combo, 1);
  TestDriver::Click(*check);
  TestDriver::SelectRow(*browse, 1);
  EXPECT_EQ(changes, 4);
  EXPECT_FALSE(check->Checked());
}

TEST_F(ControlsTest, SelectingByTextPicksTheFirstItemBeginningWithItAnyCase) {
  auto* combo = new TComboBox(form, "cmb");
  combo->SetStyle(ComboStyle::DropDownList);
  combo->SetItems({"Centro Norte", "centro sur", "Oficina", "OFICINA central"});
  struct Case {
    const char* text;
    int index;
  } cases[] = {{"centro", 1}, {"CENTRO S", 2}, {"ofi", 3}, {"oficina c", 4}, {"", 1}};
  for (const Case& c : cases) {
    combo->SetIndex(0);
    EXPECT_TRUE(combo->Select(c.text)) << c.text;
    EXPECT_EQ(combo->nIndex(), c.index) << c.text;
  }
  combo->SetIndex(3);
  EXPECT_FALSE(combo->Select("Sur"));  // not a prefix of any item
  EXPECT_EQ(combo->nIndex(), 3);
  EXPECT_EQ(combo->Text(), "Oficina");

  auto* list = new TListBox(form, "lst");
  list->SetItems({"Vacaciones", "vales", "Horas extra"});
  EXPECT_TRUE(list->Select("VAL"));
  EXPECT_EQ(list->nIndex(), 2);

  // The driver picks the same way, and raises the change event.
  int changes = 0;
  combo->OnChange = [&] { ++changes; };
  TestDriver::Select(*combo, "oficina");
  EXPECT_EQ(combo->nIndex(), 3);
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(TestDriver::Select(*combo, "zz"), std::runtime_error);
}

TEST_F(ControlsTest, MultipleSelectionListKeepsEachToggledItem) {
  auto* list = new TListBox(form, "lstCentros");
  list->SetMultiSelect(true);
  list->SetItems({"100 Ventas", "200 Compras", "300 Nomina"});
  int changes = 0;
  list->OnChange = [&] { ++changes; };
  TestDriver::ToggleSelect(*list, 1);
  TestDriver::ToggleSelect(*list, 3);
  EXPECT_EQ(list->SelectedIndexes(), (std::vector<int>{1, 3}));
  TestDriver::ToggleSelect(*list, 1);
  EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{3});
  EXPECT_EQ(changes, 3);

  auto* single = new TListBox(form, "lstUno");
  single->SetItems({"a", "b"});
  TestDriver::Select(*single, 1);
  TestDriver::Select(*single, 2);
  EXPECT_EQ(single->SelectedIndexes(), std::vector<int>{2});
  EXPECT_EQ(single->Text(), "b");
}

TEST_F(ControlsTest, DropDownListTakesNoTypingAndEmptyListsAreSafe) {
  auto* combo = new TComboBox(form, "cmb");
  combo->SetStyle(ComboStyle::DropDownList);
  EXPECT_EQ(combo->nIndex(), 0);
  EXPECT_EQ(combo->Text(), "");
  EXPECT_FALSE(combo->Select("x"));
  EXPECT_THROW(TestDriver::Type(*combo, "abc"), std::runtime_error);
}

// Boxes made before their window appears take their style as it appears,
// or as soon as the program reads or writes their text.
TEST_F(ControlsTest, BoxesMadeBeforeTheirWindowAppearsKeepTheirStyle) {
  auto* later = new TForm;
  later->New();
  later->SetClientSize(300, 200);
  auto* typed = new TComboBox(later, "typed");  // a DropDown, as every new box
  typed->SetItems({"01 Uno", "02 Dos"});
  typed->SetText("zz");  // no item begins with it: shown as typed
  EXPECT_EQ(typed->Text(), "zz");
  auto* fresh = new TComboBox(later, "fresh");
  fresh->SetItems({"01 Uno", "02 Dos"});
  fresh->SetIndex(2);
  auto* list = new TComboBox(later, "list");
  list->SetStyle(ComboStyle::DropDownList);
  list->SetItems({"01 Uno", "02 Dos"});
  list->SetIndex(2);
  auto* back = new TComboBox(later, "back");
  back->SetStyle(ComboStyle::DropDownList);
  back->SetStyle(ComboStyle::DropDown);
  back->SetBounds(10, 10, 120, 22);
  typed->SetBounds(10, 40, 120, 22);
  fresh->SetBounds(10, 70, 120, 22);
  list->SetBounds(10, 100, 120, 22);
  later->Show();

  EXPECT_EQ(fresh->Text(), "02 Dos");
  EXPECT_EQ(list->Text(), "02 Dos");
  int changes = 0;
  for (auto* c : {typed, fresh, list, back}) c->OnChange = [&] { ++changes; };
  TestDriver::Type(*fresh, "tres");
  EXPECT_EQ(fresh->Text(), "tres");
  TestDriver::Type(*back, "x");
  EXPECT_EQ(back->Text(), "x");
  EXPECT_EQ(changes, 5);  // one for each key
  EXPECT_THROW(TestDriver::Type(*list, "a"), std::runtime_error);
  EXPECT_EQ(list->Text(), "02 Dos");
  // Its edit fills the box's bounds as it would had it been made at once.
  auto* edit = back->impl().widget->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_GT(edit->width(), 60);
}

TEST_F(ControlsTest, NumericMaskedEditShowsTheNumberRoundedAndReturnsItAsShown) {
  auto* mask = new TMaskEdit(form, "msk");
  struct Case {
    const char* picture;
    double value;
    const char* shown;
    double read;
  } cases[] = {
      {"999,999.99", 1234.565, "  1,234.57", 1234.57},
      {"999,999.99", 2.675, "      2.68", 2.68},
      {"999,999.99", -2.5, "     -2.50", -2.5},
      {"99999", 12.5, "   13", 13},
      {"99999", -12.5, "  -13", -13},
      {"999.99", 0.004, "  0.00", 0},
      {"99", 123, "**", 123},
  };
  for (const Case& c : cases) {
    mask->SetPicture(c.picture);
    mask->SetValue(c.value);
    EXPECT_EQ(mask->Text(), c.shown) << c.picture << " " << c.value;
    EXPECT_DOUBLE_EQ(mask->Value().asNumber(), c.read) << c.picture << " " << c.value;
  }
}

TEST_F(ControlsTest, TypedNumberIsReadAsShownAndReformattedOnLeaving) {
  auto* mask = new TMaskEdit(form, "msk");
  mask->SetPicture("999,999.99");
  int exits = 0;
  double seenOnExit = -1;
  mask->OnExit = [&] {
    ++exits;
    seenOnExit = mask->Value().asNumber();
  };
  TestDriver::Type(*mask, "1234.5678x");  // the letter is refused
  EXPECT_EQ(mask->Text(), "1234.5678");
  EXPECT_DOUBLE_EQ(mask->Value().asNumber(), 1234.57);
  TestDriver::Leave(*mask);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(mask->Text(), "  1,234.57");
  EXPECT_DOUBLE_EQ(seenOnExit, 1234.57);
}

TEST_F(ControlsTest, MovingToAnotherControlRaisesTheExitOfTheOneLeft) {
  auto* actual = new TEdit(form, "edtActual");
  auto* nuevo = new TEdit(form, "edtNuevo");
  auto* ok = new TBtnBmp(form, "btnCambiar");
  std::vector<std::string> log;
  actual->OnExit = [&] { log.push_back("exit actual"); };
  nuevo->OnExit = [&] { log.push_back("exit nuevo"); };
  ok->OnClick = [&] { log.push_back("click"); };
  TestDriver::Type(*actual, "abc");
  TestDriver::Type(*actual, "abcd");  // still inside: no exit
  TestDriver::Type(*nuevo, "x");
  TestDriver::Click(*ok);
  TestDriver::Click(*ok);
  EXPECT_EQ(log, (std::vector<std::string>{"exit actual", "exit nuevo", "click", "click"}));
}

TEST_F(ControlsTest, ABoxShownFromAnExitHandlerRaisesNoExitOfTheControlItTakesTheFocusFrom) {
  // Tab from A to B: B holds the focus while A's exit handler shows a box,
  // and the box's window takes the focus from B. Whatever reason Qt gives
  // for that, B raises no exit of its own (its box would stack on A's).
  for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
    auto* a = new TEdit(form, "edtA");
    auto* b = new TEdit(form, "edtB");
    std::vector<std::string> log;
    a->OnExit = [&] {
      log.push_back("exit A");
      MSGALERT("Dato incorrecto", "Atención!!!");
      QFocusEvent lost(QEvent::FocusOut, reason);
      QCoreApplication::sendEvent(b->impl().focusWidget(), &lost);
    };
    b->OnExit = [&] { log.push_back("exit B"); };
    TestDriver::Type(*a, "1");
    TestDriver::Type(*b, "2");
    EXPECT_EQ(log, std::vector<std::string>{"exit A"}) << reason;
    EXPECT_EQ(drv.Boxes().size(), 1u) << reason;
    drv.ClearBoxes();
    TestDriver::Leave(*b);
    EXPECT_EQ(log, (std::vector<std::string>{"exit A", "exit B"})) << reason;
  }
}

TEST_F(ControlsTest, CharacterEventComesBeforeTheKeyIsApplied) {
  auto* mask = new TMaskEdit(form, "msk");
  mask->SetPicture("@!");
  std::vector<std::string> before;
  mask->OnChar = [&](char32_t& key) {
    before.push_back(mask->Text());
    if (key == U'-') key = 0;  // the handler may drop a key
  };
  TestDriver::Type(*mask, "ab-c");
  EXPECT_EQ(mask->Text(), "ABC");
  ASSERT_EQ(before.size(), 4u);
  // Type replaces the whole text, so the first key sees the old text.
  EXPECT_EQ(before[1], "A");
  EXPECT_EQ(before[2], "AB");
  EXPECT_EQ(before[3], "AB");
}

TEST_F(ControlsTest, TextPicturesShapeTypedCharacters) {
  auto* mask = new TMaskEdit(form, "msk");
  mask->SetPicture("!!9999999999");
  TestDriver::Type(*mask, "ab12x34567890123");
  // '!' upper-cases, '9' takes digits only, the template limits the length.
  EXPECT_EQ(mask->Value().asText(), "AB1234567890");
}

TEST_F(ControlsTest, MaskedEditGivenADateReadsADateBack) {
  auto* mask = new TMaskEdit(form, "mskFecha");
  mask->SetPicture("99/99/9999");
  mask->SetValue(hr::Date::fromYmd(2024, 3, 5));
  EXPECT_EQ(mask->Text(), "05/03/2024");
  TestDriver::Type(*mask, "31/12/2025");
  EXPECT_EQ(mask->Text(), "31/12/2025");
  TestDriver::Type(*mask, "01022026");  // the slashes come by themselves
  EXPECT_EQ(mask->Text(), "01/02/2026");
  TestDriver::Type(*mask, "31/12/2025");
  EXPECT_EQ(mask->Value(), hr::Value(hr::Date::fromYmd(2025, 12, 31)));
}

TEST_F(ControlsTest, EditsLimitUpperCaseAndDigits) {
  auto* e = new TEdit(form, "edt");
  e->SetMaxLength(5);
  e->SetUpperCase(true);
  TestDriver::Type(*e, "juan perez");
  EXPECT_EQ(e->Text(), "JUAN ");
  e->SetUpperCase(false);
  e->SetDigitsOnly(true);
  TestDriver::Type(*e, "a1b2c3");
  EXPECT_EQ(e->Text(), "123");
}

TEST_F(ControlsTest, ClickingAnEditEntersItAndRaisesItsClick) {
  auto* before = new TEdit(form, "edtAntes");
  auto* edit = new TEdit(form, "edt");
  auto* mask = new TMaskEdit(form, "msk");
  mask->SetPicture("99999999");
  std::vector<std::string> log;
  before->OnExit = [&] { log.push_back("exit antes"); };
  edit->OnEnter = [&] { log.push_back("enter edt"); };
  edit->OnClick = [&] { log.push_back("click edt"); };
  mask->OnClick = [&] { log.push_back("click msk"); };
  TestDriver::Type(*before, "x");
  TestDriver::Click(*edit);
  TestDriver::Click(*mask);
  EXPECT_EQ(log, (std::vector<std::string>{"exit antes", "enter edt", "click edt", "click msk"}));
  mask->SetEnabled(false);
  EXPECT_THROW(TestDriver::Click(*mask), std::runtime_error);
}

TEST_F(ControlsTest, SelectOnEntrySelectsTheWholeTextEvenAfterTheClick) {
  struct Case {
    bool selectOnEntry;
    const char* selected;
  } cases[] = {{true, "1250.00"}, {false, ""}};
  for (const auto& c : cases) {
    auto* other = new TEdit(form);
    auto* edit = new TEdit(form);
    auto* mask = new TMaskEdit(form);
    mask->SetPicture("9999999999.99");
    mask->SetValue(1250);
    edit->SetText("texto");
    edit->SetSelectOnEntry(c.selectOnEntry);
    mask->SetSelectOnEntry(c.selectOnEntry);
    auto selected = [](TControl& control) {
      auto* line = static_cast<QLineEdit*>(control.impl().widget.data());
      return line->selectedText().trimmed().toStdString();
    };
    TestDriver::Click(*mask);
    EXPECT_EQ(selected(*mask), c.selected);
    TestDriver::Click(*other);
    TestDriver::Click(*edit);
    EXPECT_EQ(selected(*edit), c.selectOnEntry ? "texto" : "");
  }
}

TEST_F(ControlsTest, DigitPictureHoldsTheTextTheProgramSets) {
  auto* mask = new TMaskEdit(form, "msk");
  mask->SetPicture("99999999");
  EXPECT_EQ(mask->Value(), hr::Value(0.0));  // a number until the program sets a text
  mask->SetValue(std::string(""));
  EXPECT_EQ(mask->Value(), hr::Value(std::string("")));
  mask->SetText("      12");
  EXPECT_EQ(mask->Value(), hr::Value(std::string("      12")));
  TestDriver::Type(*mask, "12a345678901");  // digits only, eight of them
  EXPECT_EQ(mask->Value(), hr::Value(std::string("12345678")));
  mask->SetValue(7);
  EXPECT_EQ(mask->Value(), hr::Value(7.0));
  // A picture with a point keeps its number whatever it is given.
  auto* sueldo = new TMaskEdit(form, "sueldo");
  sueldo->SetPicture("9999999999.99");
  sueldo->SetValue(std::string("15.5"));
  EXPECT_EQ(sueldo->Value(), hr::Value(15.5));
}

TEST_F(ControlsTest, TimePickerValueIsHoursMinutesSeconds) {
  auto* t = new TTimePicker(form, "tmp");
  t->SetValue("07:05");
  EXPECT_EQ(t->Value(), "07:05:00");
  EXPECT_THROW(t->SetValue("25:00:00"), std::invalid_argument);
}

// Keys and clicks in a time picker raise its own events, in the order a
// user's actions give them; a program write raises none of them.
TEST_F(ControlsTest, TimePickerRaisesCharKeyUpAndClick) {
  auto* t = new TTimePicker(form, "tmp");
  t->SetFormat("HH:mm tt");
  std::string seen;
  t->OnChar = [&](char32_t c) { seen += "char:" + std::string(1, char(c)) + " "; };
  t->OnKeyUp = [&] { seen += "up "; };
  t->OnClick = [&] { seen += "click "; };
  t->SetValue("08:00:00");
  EXPECT_EQ(seen, "");
  TestDriver::Click(*t);
  EXPECT_EQ(seen, "click ");
  seen.clear();
  TestDriver::Type(*t, "09");
  EXPECT_EQ(seen, "char:0 up char:9 up ");
  EXPECT_EQ(t->Value().substr(3), "00:00") << "the value stays hh:mm:ss";
}

TEST_F(ControlsTest, DigitsTypedAfterOneClickReplaceTheTimesSection) {
  auto* t = new TTimePicker(form, "tmp");
  t->SetShowSeconds(false);
  t->SetValue("08:00:00");
  TestDriver::Click(*t);
  TestDriver::Type(*t, "0930");
  EXPECT_EQ(t->Value(), "09:30:00");
}

TEST_F(ControlsTest, ClickingADisabledButtonFails) {
  auto* b = new TButton(form, "btnA");
  int clicks = 0;
  b->OnClick = [&] { ++clicks; };
  b->SetEnabled(false);
  EXPECT_THROW(TestDriver::Click(*b), std::runtime_error);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ControlsTest, FolderTabsCloseThroughTheHandler) {
  auto* f = new TFolder(form, "fld");
  f->SetTabsClosable(true);
  f->AddPage("Inicio");
  f->AddPage("Recibos");
  f->OnCloseTab = [](TFolder* folder, int index) { folder->DeletePage(index); };
  TestDriver::CloseTab(*f, 2);
  ASSERT_EQ(f->PageCount(), 1);
  EXPECT_EQ(f->Page(1)->Text(), "Inicio");
}

// A window places its own controls inside an explorer group by bounds:
// they start under the group's title, the group grows to hold them and the
// next group begins below them.
TEST_F(ControlsTest, ExplorerGroupHoldsTheControlsPlacedInIt) {
  form->SetClientSize(260, 400);
  auto* bar = new TExplorerBar(form, "bar");
  bar->SetBounds(0, 0, 220, 400);
  auto* first = bar->AddGroup("Trabajador seleccionado", "grpTrabajador");
  auto* top = new TLabel(first, "lblCodigo");
  top->SetText("Código:");
  top->SetBounds(8, 8, 60, 20);
  auto* low = new TButton(first, "btnAbajo");
  low->SetText("Abajo");
  low->SetBounds(4, 100, 200, 40);
  auto* second = bar->AddGroup("Opciones", "grpOpciones");
  auto* opts = second->Options();
  opts->AddItem("Salir");
  auto* inSecond = new TLabel(second, "lblSegundo");
  inSecond->SetBounds(4, 4, 100, 20);
  TestDriver::ProcessEvents();

  QWidget* root = form->impl().widget;
  auto rectOf = [&](TControl* c) {
    QWidget* w = c->impl().widget;
    return QRect(w->mapTo(root, QPoint(0, 0)), w->size());
  };
  auto titleOf = [&](TExplorerGroup* g) {
    auto* label = g->impl().widget->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return QRect(label->mapTo(root, QPoint(0, 0)), label->size());
  };
  const QRect firstTitle = titleOf(first);
  const QRect secondGroup = rectOf(second);
  // Bounds count from the top of the content area, under the title.
  EXPECT_EQ(rectOf(top).top(), firstTitle.bottom() + 1 + detail::scaled(8));
  EXPECT_EQ(rectOf(low).top() - rectOf(top).top(), detail::scaled(100) - detail::scaled(8));
  // The first group ends below its lowest control; the second starts after it.
  EXPECT_GT(rectOf(first).bottom(), rectOf(low).bottom());
  EXPECT_GT(secondGroup.top(), rectOf(low).bottom());
  // In a group with an option list, the placed controls come after the list.
  EXPECT_GT(rectOf(inSecond).top(), rectOf(opts).bottom());
  EXPECT_TRUE(low->impl().widget->isVisible());

  // A collapsed group hides what it holds and gives its room back.
  first->SetExpanded(false);
  EXPECT_FALSE(top->impl().widget->isVisible());
  EXPECT_FALSE(low->impl().widget->isVisible());
  EXPECT_LT(rectOf(second).top(), rectOf(low).top());
  EXPECT_LT(rectOf(second).top(), secondGroup.top());
  first->SetExpanded(true);
  EXPECT_TRUE(low->impl().widget->isVisible());
  EXPECT_EQ(rectOf(second).top(), secondGroup.top());
}

TEST_F(ControlsTest, OptionListItemsCountSeparators) {
  auto* bar = new TExplorerBar(form, "bar");
  bar->SetBounds(0, 0, 220, 200);
  auto* opts = bar->AddGroup("Elije una opción")->Options();
  std::vector<int> clicked;
  opts->AddItem("Agregar horario", [&] { clicked.push_back(1); });
  opts->AddSeparator();
  opts->AddItem("Salir", [&] { clicked.push_back(3); });
  TestDriver::ClickOption(*opts, 3);
  EXPECT_EQ(clicked, std::vector<int>{3});
  EXPECT_TRUE(opts->IsSeparator(2));
  EXPECT_THROW(TestDriver::ClickOption(*opts, 2), std::runtime_error);
}

}  // namespace

TEST_F(ControlsTest, KeyDownGivesEveryKeyCodeBeforeItActs) {
  auto* edit = new TEdit(form, "edtPlantilla");
  edit->SetDigitsOnly(true);
  std::vector<std::pair<int, std::string>> seen;
  edit->OnKeyDown = [&](int key, int) { seen.push_back({key, edit->Text()}); };
  TestDriver::Type(*edit, "4a2");
  TestDriver::PressEnter(*edit);
  // The letter is refused by the edit but its key still came down.
  EXPECT_EQ(edit->Text(), "42");
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{
                      {'4', ""}, {'A', "4"}, {'2', "4"}, {13, "42"}}));
  edit->SetText("7");  // a program write is no key
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ControlsTest, ProgressBarRangeReadsBack) {
  auto* bar = new TProgressBar(form, "pb");
  bar->SetRange(0, 2);
  bar->SetPosition(0);
  bar->Step(1);
  EXPECT_EQ(bar->Minimum(), 0);
  EXPECT_EQ(bar->Maximum(), 2);
  EXPECT_EQ(bar->Position(), 1);
}

TEST_F(ControlsTest, ButtonCursorIsKeptByName) {
  auto* button = new TBtnBmp(form, "btnGenerar");
  EXPECT_EQ(button->Cursor(), "");
  button->SetCursor("Normal01");
  EXPECT_EQ(button->Cursor(), "Normal01");
}

TEST_F(ControlsTest, WaitingMessagesRunOnRequest) {
  // A timer due now fires only when the waiting messages are handled.
  auto* timer = new TTimer(form, "tmr");
  int fired = 0;
  timer->OnTimer = [&] {
    ++fired;
    timer->Stop();
  };
  timer->SetInterval(0);
  timer->Start();
  EXPECT_EQ(fired, 0);
  ProcessMessages();
  EXPECT_EQ(fired, 1);
}
