#include "platform/kit/menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>
#include <vector>

#include "platform/kit/detail.h"
#include "platform/kit/formimpl.h"
#include "platform/kit/testdriver.h"

namespace hr::kit {
namespace detail {

struct MenuItemImpl {
  QPointer<QAction> action;
};

struct MenuImpl {
  QPointer<QMenu> menu;
  QActionGroup* radios = nullptr;
  std::vector<std::unique_ptr<TMenuItem>> items;
  std::vector<std::unique_ptr<TMenu>> subs;
};

struct MenuBarImpl {
  QPointer<QMenuBar> bar;
  std::vector<std::unique_ptr<TMenu>> menus;
};

}  // namespace detail

using detail::qs;
using detail::ss;

namespace {
QString plain(const QString& caption) {
  QString s = caption;
  s.remove(QLatin1Char('&'));
  return s;
}
}  // namespace

TMenuItem::TMenuItem(std::unique_ptr<detail::MenuItemImpl> d) : d_(std::move(d)) {}
TMenuItem::~TMenuItem() = default;
void TMenuItem::SetEnabled(bool on) { d_->action->setEnabled(on); }
bool TMenuItem::Enabled() const { return d_->action->isEnabled(); }
void TMenuItem::SetChecked(bool on) { d_->action->setChecked(on); }
bool TMenuItem::Checked() const { return d_->action->isChecked(); }
void TMenuItem::SetText(const std::string& text) { d_->action->setText(qs(text)); }
std::string TMenuItem::Text() const { return ss(d_->action->text()); }
void TMenuItem::SetHint(const std::string& text) { d_->action->setStatusTip(qs(text)); }
std::string TMenuItem::Hint() const { return ss(d_->action->statusTip()); }

TMenu::TMenu(std::unique_ptr<detail::MenuImpl> d) : d_(std::move(d)) {}
TMenu::~TMenu() = default;

namespace {
TMenuItem* addItem(detail::MenuImpl& d, const std::string& caption, std::function<void()> onClick,
                   int kind) {
  QAction* a = d.menu->addAction(qs(caption));
  if (kind > 0) a->setCheckable(true);
  if (kind == 2) {
    if (!d.radios) d.radios = new QActionGroup(d.menu);
    d.radios->addAction(a);
  }
  auto impl = std::make_unique<detail::MenuItemImpl>();
  impl->action = a;
  auto item = std::make_unique<TMenuItem>(std::move(impl));
  item->OnClick = std::move(onClick);
  TMenuItem* raw = item.get();
  // triggered() is the user's choice; SetChecked does not emit it.
  QObject::connect(a, &QAction::triggered, a, [raw] { detail::fire(raw->OnClick); });
  d.items.push_back(std::move(item));
  return raw;
}
}  // namespace

TMenuItem* TMenu::AddItem(const std::string& caption, std::function<void()> onClick) {
  return addItem(*d_, caption, std::move(onClick), 0);
}
TMenuItem* TMenu::AddCheckItem(const std::string& caption, std::function<void()> onClick) {
  return addItem(*d_, caption, std::move(onClick), 1);
}
TMenuItem* TMenu::AddRadioItem(const std::string& caption, std::function<void()> onClick) {
  return addItem(*d_, caption, std::move(onClick), 2);
}

TMenu* TMenu::AddSubMenu(const std::string& caption) {
  auto impl = std::make_unique<detail::MenuImpl>();
  impl->menu = d_->menu->addMenu(qs(caption));
  d_->subs.push_back(std::make_unique<TMenu>(std::move(impl)));
  return d_->subs.back().get();
}

void TMenu::AddSeparator() { d_->menu->addSeparator(); }
int TMenu::ItemCount() const { return int(d_->items.size()); }
TMenuItem* TMenu::Item(int index) const {
  return index >= 1 && index <= ItemCount() ? d_->items[size_t(index - 1)].get() : nullptr;
}

TMenuItem* TMenu::Find(const std::string& caption) const {
  for (auto& i : d_->items)
    if (plain(i->impl().action->text()).compare(plain(qs(caption)), Qt::CaseInsensitive) == 0)
      return i.get();
  return nullptr;
}

TMenuBar::TMenuBar(std::unique_ptr<detail::MenuBarImpl> d) : d_(std::move(d)) {}
TMenuBar::~TMenuBar() = default;

TMenu* TMenuBar::AddMenu(const std::string& caption) {
  auto impl = std::make_unique<detail::MenuImpl>();
  impl->menu = d_->bar->addMenu(qs(caption));
  d_->menus.push_back(std::make_unique<TMenu>(std::move(impl)));
  return d_->menus.back().get();
}

int TMenuBar::MenuCount() const { return int(d_->menus.size()); }
TMenu* TMenuBar::Menu(int index) const {
  return index >= 1 && index <= MenuCount() ? d_->menus[size_t(index - 1)].get() : nullptr;
}

void TestDriver::Click(TMenuItem& item) {
  if (!item.Enabled()) throw std::runtime_error("Click: menu item " + item.Text() + " is disabled");
  item.impl().action->trigger();
}

TMenuBar* TForm::Menu() {
  auto& d = static_cast<detail::FormImpl&>(impl());
  if (!d.menu) {
    auto impl = std::make_unique<detail::MenuBarImpl>();
    impl->bar = d.window()->menuBar();
    d.menu = std::make_unique<TMenuBar>(std::move(impl));
    d.applyGeometry();
  }
  return d.menu.get();
}

}  // namespace hr::kit
