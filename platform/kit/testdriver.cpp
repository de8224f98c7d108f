#include "platform/kit/testdriver.h"

#include <algorithm>
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "platform/kit/application.h"
#include "platform/os/paths.h"
#include "platform/kit/detail.h"
#include "platform/kit/formimpl.h"
#include "platform/kit/textfit.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

namespace {
TestDriver* g_active = nullptr;

QWidget* usable(TControl& c, const char* action) {
  QWidget* w = c.impl().widget;
  if (!w) throw std::runtime_error(std::string(action) + ": " + c.Name() + " has no window");
  if (!w->isEnabled())
    throw std::runtime_error(std::string(action) + ": " + c.Name() + " is disabled");
  for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
    if (p->isHidden())
      throw std::runtime_error(std::string(action) + ": " + c.Name() + " is hidden");
  return w;
}

void sendKey(QWidget* target, char32_t c) {
  QString text = QString::fromUcs4(&c, 1);
  int key = Qt::Key_unknown;
  if (c < 128) {
    QChar q{char16_t(c)};
    if (q.isLetter())
      key = Qt::Key_A + (q.toUpper().unicode() - 'A');
    else if (q.isDigit())
      key = Qt::Key_0 + (q.unicode() - '0');
    else
      key = int(c);
  }
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &release);
}

// The widget the driven user is in, so that moving elsewhere raises its exit.
QPointer<QWidget> g_focus;

void sendFocus(QWidget* w, QEvent::Type type) {
  QFocusEvent e(type, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

void detail::driverFocus(TControl& control) {
  QWidget* w = control.impl().focusWidget();
  if (!w || w == g_focus) return;
  if (QWidget* old = g_focus) {
    g_focus = nullptr;
    sendFocus(old, QEvent::FocusOut);
  }
  g_focus = w;
  sendFocus(w, QEvent::FocusIn);
}

TestDriver::TestDriver() {
  if (g_active) throw std::logic_error("only one TestDriver at a time");
  detail::ensureApp();
  g_active = this;
}

TestDriver::~TestDriver() {
  // Close whatever the test left open; kit-owned windows are deleted.
  std::vector<TForm*> open = App().Forms();
  for (TForm* f : open) {
    auto& d = static_cast<detail::FormImpl&>(f->impl());
    if (d.open) d.finishClose();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  g_focus = nullptr;
  g_active = nullptr;
}

TestDriver* TestDriver::Active() { return g_active; }

std::string TestDriver::NameOf(const std::type_info& type) { return detail::className(type); }

void TestDriver::AnswerBoxes(std::initializer_list<bool> answers) {
  for (bool a : answers) answers_.push_back(a);
}
void TestDriver::AnswerBox(bool yes) { answers_.push_back(yes); }

bool TestDriver::TakeBoxAnswer(BoxKind kind, const std::string& text, const std::string& caption) {
  bool question = kind == BoxKind::YesNo || kind == BoxKind::NoYes;
  bool answer = kind != BoxKind::NoYes;
  if (question && !answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  boxes_.push_back({kind, text, caption, answer});
  return answer;
}

void TestDriver::OnModal(const std::string& className, Script script) {
  scripts_[className] = std::move(script);
}

void TestDriver::NoteModal(const TForm& form) { modals_.push_back(form.ClassName()); }

void TestDriver::RunModal(TForm& form) {
  std::string name = form.ClassName();
  auto it = scripts_.find(name);
  if (it != scripts_.end()) it->second(form);
  auto& d = static_cast<detail::FormImpl&>(form.impl());
  if (d.open) {
    unclosed_.push_back(name);
    d.modalResult = 0;
    d.finishClose();
  }
}

void TestDriver::AnswerFileSave(std::string path) { fileAnswers_.push_back(std::move(path)); }
void TestDriver::AnswerPrinterSetup(std::string printerName, bool ok) {
  printerAnswers_.emplace_back(std::move(printerName), ok);
}

std::string TestDriver::TakeFileSave(const std::string& title) {
  dialogs_.push_back("FileSave: " + title);
  if (fileAnswers_.empty()) return {};
  std::string a = fileAnswers_.front();
  fileAnswers_.pop_front();
  return a;
}

bool TestDriver::TakePrinterSetup(std::string& printerName) {
  dialogs_.push_back("PrinterSetup");
  if (printerAnswers_.empty()) return false;
  auto [name, ok] = printerAnswers_.front();
  printerAnswers_.pop_front();
  if (ok) printerName = name;
  return ok;
}

TControl& TestDriver::Get(const TControl& root, const std::string& name) {
  if (TControl* c = root.Find(name)) return *c;
  throw std::runtime_error("no control named " + name + " in " + root.Name());
}

void TestDriver::Type(TControl& control, const std::string& text) {
  QWidget* w = usable(control, "Type");
  detail::driverFocus(control);
  QWidget* target = control.impl().focusWidget();
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (!combo->lineEdit())
      throw std::runtime_error("Type: " + control.Name() + " is a drop-down list");
    target = combo->lineEdit();
  }
  if (auto* le = qobject_cast<QLineEdit*>(target))
    le->selectAll();
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(target))
    pe->selectAll();
  QString q = qs(text);
  for (char32_t c : q.toUcs4()) sendKey(target, c);
}

void TestDriver::PressEnter(TControl& control) {
  usable(control, "PressEnter");
  detail::driverFocus(control);
  QWidget* target = control.impl().focusWidget();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(target, &press);
}

void TestDriver::ClearText(TControl& control) {
  QWidget* w = usable(control, "ClearText");
  detail::driverFocus(control);
  QWidget* target = control.impl().focusWidget();
  if (auto* combo = qobject_cast<QComboBox*>(w)) target = combo->lineEdit();
  if (auto* le = qobject_cast<QLineEdit*>(target))
    le->selectAll();
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(target))
    pe->selectAll();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
}

void TestDriver::Click(TControl& control) {
  QWidget* w = usable(control, "Click");
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (b->focusPolicy() & Qt::ClickFocus) detail::driverFocus(control);
    b->click();
    return;
  }
  // Clicking in an edit moves the focus into it first.
  if (dynamic_cast<TEdit*>(&control) || dynamic_cast<TMaskEdit*>(&control))
    detail::driverFocus(control);
  QPointF at(1, 1);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

void TestDriver::Leave(TControl& control) {
  QWidget* target = control.impl().focusWidget();
  if (!target) return;
  if (target == g_focus) g_focus = nullptr;
  sendFocus(target, QEvent::FocusOut);
}

void TestDriver::Select(TControl& list, int index) {
  usable(list, "Select");
  detail::driverFocus(list);
  if (auto* combo = dynamic_cast<TComboBox*>(&list)) {
    if (index < 1 || index > combo->ItemCount())
      throw std::runtime_error("Select: " + list.Name() + " has no item " + std::to_string(index));
    combo->SetIndex(index);
    detail::fire(combo->OnChange);
  } else if (auto* lb = dynamic_cast<TListBox*>(&list)) {
    if (index < 1 || index > lb->ItemCount())
      throw std::runtime_error("Select: " + list.Name() + " has no item " + std::to_string(index));
    lb->SetIndex(index);
    lb->SetSelected(index, true);
    detail::fire(lb->OnChange);
  } else {
    throw std::runtime_error("Select: " + list.Name() + " is not a list");
  }
}

void TestDriver::Select(TControl& list, const std::string& text) {
  std::vector<std::string> items;
  if (auto* combo = dynamic_cast<TComboBox*>(&list))
    items = combo->Items();
  else if (auto* lb = dynamic_cast<TListBox*>(&list))
    items = lb->Items();
  else
    throw std::runtime_error("Select: " + list.Name() + " is not a list");
  for (size_t i = 0; i < items.size(); ++i) {
    if (detail::startsWithNoCase(items[i], text)) {
      Select(list, int(i) + 1);
      return;
    }
  }
  throw std::runtime_error("Select: " + list.Name() + " has no item beginning with " + text);
}

void TestDriver::ToggleSelect(TListBox& list, int index) {
  usable(list, "ToggleSelect");
  detail::driverFocus(list);
  list.SetSelected(index, !list.IsSelected(index));
  detail::fire(list.OnChange);
}

void TestDriver::DblClick(TListBox& list, int index) {
  Select(list, index);
  detail::fire(list.OnDblClick);
}

void TestDriver::SelectTreeItem(TTreeView& tree, int item) {
  usable(tree, "SelectTreeItem");
  detail::driverFocus(tree);
  tree.SetSelected(item);
  detail::fire(tree.OnChange);
}

void TestDriver::SetDate(TDatePicker& picker, hr::Date date) {
  usable(picker, "SetDate");
  detail::driverFocus(picker);
  picker.SetValue(date);
  detail::fire(picker.OnChange);
}

void TestDriver::SetTime(TTimePicker& picker, const std::string& hhmmss) {
  usable(picker, "SetTime");
  detail::driverFocus(picker);
  picker.SetValue(hhmmss);
  detail::fire(picker.OnChange);
}

void TestDriver::SelectPage(TFolder& folder, int index) {
  usable(folder, "SelectPage");
  folder.SetIndex(index);
  detail::fire(folder.OnChange);
}

void TestDriver::CloseTab(TFolder& folder, int index) {
  usable(folder, "CloseTab");
  emit static_cast<QTabWidget*>(folder.impl().widget.data())->tabCloseRequested(index - 1);
}

void TestDriver::ClickOption(TOptionList& list, int item) {
  QWidget* w = usable(list, "ClickOption");
  QLayoutItem* li = w->layout() ? w->layout()->itemAt(item - 1) : nullptr;
  auto* b = li ? qobject_cast<QAbstractButton*>(li->widget()) : nullptr;
  if (!b)
    throw std::runtime_error("ClickOption: item " + std::to_string(item) + " is not an option");
  if (!b->isEnabled())
    throw std::runtime_error("ClickOption: item " + std::to_string(item) + " is disabled");
  b->click();
}

void TestDriver::FireTimer(TTimer& timer) {
  if (timer.Active()) detail::fire(timer.OnTimer);
}

void TestDriver::CloseWindow(TForm& form) { form.impl().widget->close(); }

void TestDriver::ClickHelpIcon(TForm& form) {
  auto* icon = form.impl().container->findChild<QToolButton*>(QStringLiteral("hrHelpIcon"));
  if (!icon) throw std::runtime_error("window " + form.ClassName() + " has no help icon");
  icon->click();
}

namespace {

int qtKey(int vk) {
  static const std::pair<int, int> table[] = {
      {8, Qt::Key_Backspace}, {9, Qt::Key_Tab},     {13, Qt::Key_Return},   {27, Qt::Key_Escape},
      {32, Qt::Key_Space},    {33, Qt::Key_PageUp}, {34, Qt::Key_PageDown}, {35, Qt::Key_End},
      {36, Qt::Key_Home},     {37, Qt::Key_Left},   {38, Qt::Key_Up},       {39, Qt::Key_Right},
      {40, Qt::Key_Down},     {45, Qt::Key_Insert}, {46, Qt::Key_Delete}};
  for (auto [w, q] : table)
    if (w == vk) return q;
  if (vk >= 112 && vk <= 135) return Qt::Key_F1 + (vk - 112);
  return vk;  // digits and capital letters share their codes
}

void sendKey(QWidget* target, int vk, Qt::KeyboardModifiers mods) {
  // The press may close what had the focus (Esc on a tab).
  QPointer<QWidget> alive(target);
  QKeyEvent press(QEvent::KeyPress, qtKey(vk), mods);
  QCoreApplication::sendEvent(target, &press);
  if (!alive) return;
  QKeyEvent release(QEvent::KeyRelease, qtKey(vk), mods);
  QCoreApplication::sendEvent(target, &release);
}

}  // namespace

void TestDriver::PressKey(TForm& form, int key, bool alt) {
  QWidget* window = form.impl().widget;
  QWidget* focus = window->focusWidget();
  sendKey(focus ? focus : window, key, alt ? Qt::AltModifier : Qt::NoModifier);
}

void TestDriver::PressKey(TControl& control, int key) {
  detail::driverFocus(control);
  QWidget* w = control.impl().focusWidget();
  if (w) w->setFocus(Qt::OtherFocusReason);
  sendKey(w ? w : control.impl().widget.data(), key, Qt::NoModifier);
}

void TestDriver::Activate(TForm& form) {
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(form.impl().widget, &activate);
}

void TestDriver::SetPrinters(std::vector<std::string> names, std::string defaultName) {
  printersSet_ = true;
  printers_ = std::move(names);
  defaultPrinter_ = defaultName.empty() && !printers_.empty() ? printers_.front() : defaultName;
}

void TestDriver::RunLater(std::function<void()> fn) {
  QTimer::singleShot(0, QCoreApplication::instance(), std::move(fn));
}

void TestDriver::ProcessEvents() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDriver::NoteShown(const TForm& form) {
  const std::string name = form.ClassName();
  if (std::find(seen_.begin(), seen_.end(), name) != seen_.end()) return;
  seen_.push_back(name);
  for (const std::string& line : OverflowingTexts(form)) overflows_.push_back(name + ": " + line);
  const QString folder = qs(hr::os::programFolder()) + QStringLiteral("/windows");
  QDir().mkpath(folder);
  SavePng(form, ss(folder + QLatin1Char('/') + qs(name) + QStringLiteral(".png")));
}

std::vector<std::string> TestDriver::OverflowingTexts(const TControl& root) {
  std::vector<std::string> out;
  for (const TextOverflow& o : FindTextOverflows(root))
    out.push_back(o.control + ": " + o.text + " (needs " + std::to_string(o.textWidth) + "x" +
                  std::to_string(o.textHeight) + ", has " + std::to_string(o.width) + "x" +
                  std::to_string(o.height) + ")");
  return out;
}

bool TestDriver::SavePng(const TControl& control, const std::string& path) {
  QWidget* w = control.impl().widget;
  if (!w) return false;
  return w->grab().save(qs(path), "PNG");
}

}  // namespace hr::kit
