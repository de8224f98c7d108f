#include "platform/kit/lists.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include "platform/kit/detail.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

namespace {

int prefixIndex(const std::vector<std::string>& items, const std::string& text) {
  for (size_t i = 0; i < items.size(); ++i)
    if (detail::startsWithNoCase(items[i], text)) return int(i) + 1;
  return 0;
}

struct ComboImpl : detail::ControlImpl {
  QComboBox* combo() const { return static_cast<QComboBox*>(widget.data()); }
  QPointer<QLineEdit> watchedEdit;
  // Whether the box takes typed text (DropDown, as a new box does). Qt's
  // line edit, with its completer and the list's frame, is made when the
  // box first appears or its text or keys are first used: a box set to a
  // drop-down list before that never makes one.
  bool editable = true;
  bool settled = false;
  bool made = false;  // the constructor has finished
  std::function<void()> changed;  // raises OnChange

  void apply() {
    detail::WriteGuard g(programWrite);
    combo()->setEditable(editable);
    QLineEdit* e = combo()->lineEdit();
    if (e && e != watchedEdit) {
      watchedEdit = e;
      QObject::connect(e, &QLineEdit::textEdited, combo(), [this] {
        if (!dying && userAction()) changed();
      });
      // An item chosen shows from its first character: a long item (padded
      // to a hundred places) would show only its end.
      QObject::connect(combo(), &QComboBox::currentIndexChanged, e, [e] { e->home(false); });
    }
  }
  void settle() {
    if (settled || !made) return;
    settled = true;
    if (editable != combo()->isEditable()) apply();
  }
  std::vector<std::string> items() const {
    std::vector<std::string> out;
    for (int i = 0; i < combo()->count(); ++i) out.push_back(ss(combo()->itemText(i)));
    return out;
  }
  std::string text() const override {
    const_cast<ComboImpl*>(this)->settle();
    if (combo()->isEditable()) return ss(combo()->currentText());
    return combo()->currentIndex() < 0 ? std::string() : ss(combo()->currentText());
  }
  void setText(const std::string& t) override {
    settle();
    int i = prefixIndex(items(), t);
    if (i > 0)
      combo()->setCurrentIndex(i - 1);
    else if (combo()->isEditable())
      combo()->setEditText(qs(t));
  }
  QWidget* focusWidget() const override {
    const_cast<ComboImpl*>(this)->settle();
    return widget;
  }
};

// Settles the box's style as it appears.
class SettleOnShow : public QObject {
 public:
  SettleOnShow(ComboImpl& d) : QObject(d.combo()), d_(d) { d.combo()->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) d_.settle();
    return false;
  }

 private:
  ComboImpl& d_;
};

}  // namespace

TComboBox::TComboBox(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<ComboImpl>();
        d->widget = new QComboBox(detail::containerOf(parent));
        return d;
      }()) {
  auto& d = static_cast<ComboImpl&>(impl());
  d.combo()->setInsertPolicy(QComboBox::NoInsert);
  d.changed = [this] { detail::fire(OnChange); };
  // activated() is the user's pick only.
  QObject::connect(d.combo(), &QComboBox::activated, d.combo(), [this, &d] {
    if (!d.dying && d.userAction()) detail::fire(OnChange);
  });
  detail::watchFocus(d);
  new SettleOnShow(d);
  d.made = true;
  // A box made after its window appeared is on screen already.
  if (d.combo()->isVisible()) d.settle();
}

void TComboBox::SetStyle(ComboStyle style) {
  auto& d = static_cast<ComboImpl&>(impl());
  d.editable = style == ComboStyle::DropDown;
  if (d.settled) d.apply();
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
  auto& d = static_cast<ComboImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  d.combo()->clear();
  for (const auto& i : items) d.combo()->addItem(qs(i));
  d.combo()->setCurrentIndex(-1);
}

void TComboBox::AddItem(const std::string& item) {
  auto& d = static_cast<ComboImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  int before = d.combo()->currentIndex();
  d.combo()->addItem(qs(item));
  d.combo()->setCurrentIndex(before);
}

void TComboBox::Clear() {
  auto& d = static_cast<ComboImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  d.combo()->clear();
}

std::vector<std::string> TComboBox::Items() const {
  return static_cast<ComboImpl&>(impl()).items();
}
int TComboBox::ItemCount() const { return static_cast<ComboImpl&>(impl()).combo()->count(); }
std::string TComboBox::Item(int index) const {
  auto* c = static_cast<ComboImpl&>(impl()).combo();
  return index >= 1 && index <= c->count() ? ss(c->itemText(index - 1)) : std::string();
}

int TComboBox::nIndex() const {
  return static_cast<ComboImpl&>(impl()).combo()->currentIndex() + 1;
}

void TComboBox::SetIndex(int index) {
  auto& d = static_cast<ComboImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  d.combo()->setCurrentIndex(index >= 1 && index <= d.combo()->count() ? index - 1 : -1);
}

bool TComboBox::Select(const std::string& text) {
  int i = prefixIndex(Items(), text);
  if (i == 0) return false;
  SetIndex(i);
  return true;
}

void TComboBox::SetText(const std::string& text) { TControl::SetText(text); }
std::string TComboBox::Text() const { return impl().text(); }

// ---- list box

namespace {
struct ListImpl : detail::ControlImpl {
  QListWidget* list() const { return static_cast<QListWidget*>(widget.data()); }
  std::string text() const override {
    auto* i = list()->currentItem();
    return i ? ss(i->text()) : std::string();
  }
  void setText(const std::string&) override {}
};
}  // namespace

TListBox::TListBox(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<ListImpl>();
        d->widget = new QListWidget(detail::containerOf(parent));
        return d;
      }()) {
  auto& d = static_cast<ListImpl&>(impl());
  QObject::connect(d.list(), &QListWidget::itemSelectionChanged, d.list(), [this, &d] {
    if (!d.dying && d.userAction()) detail::fire(OnChange);
  });
  QObject::connect(d.list(), &QListWidget::itemDoubleClicked, d.list(), [this, &d] {
    if (!d.dying) detail::fire(OnDblClick);
  });
  detail::watchFocus(d);
}

void TListBox::SetMultiSelect(bool on) {
  static_cast<ListImpl&>(impl()).list()->setSelectionMode(on ? QAbstractItemView::MultiSelection
                                                             : QAbstractItemView::SingleSelection);
}

void TListBox::SetItems(const std::vector<std::string>& items) {
  auto& d = static_cast<ListImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  d.list()->clear();
  for (const auto& i : items) d.list()->addItem(qs(i));
}

void TListBox::AddItem(const std::string& item) {
  auto& d = static_cast<ListImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  d.list()->addItem(qs(item));
}

void TListBox::Clear() {
  auto& d = static_cast<ListImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  d.list()->clear();
}

std::vector<std::string> TListBox::Items() const {
  std::vector<std::string> out;
  auto* l = static_cast<ListImpl&>(impl()).list();
  for (int i = 0; i < l->count(); ++i) out.push_back(ss(l->item(i)->text()));
  return out;
}
int TListBox::ItemCount() const { return static_cast<ListImpl&>(impl()).list()->count(); }
std::string TListBox::Item(int index) const {
  auto* l = static_cast<ListImpl&>(impl()).list();
  return index >= 1 && index <= l->count() ? ss(l->item(index - 1)->text()) : std::string();
}

int TListBox::nIndex() const { return static_cast<ListImpl&>(impl()).list()->currentRow() + 1; }

void TListBox::SetIndex(int index) {
  auto& d = static_cast<ListImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  int row = index >= 1 && index <= d.list()->count() ? index - 1 : -1;
  if (d.list()->selectionMode() == QAbstractItemView::SingleSelection || row < 0)
    d.list()->setCurrentRow(row);
  else
    d.list()->setCurrentRow(row, QItemSelectionModel::Current);
}

bool TListBox::Select(const std::string& text) {
  int i = prefixIndex(Items(), text);
  if (i == 0) return false;
  SetIndex(i);
  if (static_cast<ListImpl&>(impl()).list()->selectionMode() != QAbstractItemView::SingleSelection)
    SetSelected(i, true);
  return true;
}

bool TListBox::IsSelected(int index) const {
  auto* l = static_cast<ListImpl&>(impl()).list();
  return index >= 1 && index <= l->count() && l->item(index - 1)->isSelected();
}

void TListBox::SetSelected(int index, bool selected) {
  auto& d = static_cast<ListImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  if (index >= 1 && index <= d.list()->count()) d.list()->item(index - 1)->setSelected(selected);
}

std::vector<int> TListBox::SelectedIndexes() const {
  std::vector<int> out;
  auto* l = static_cast<ListImpl&>(impl()).list();
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->isSelected()) out.push_back(i + 1);
  return out;
}

// ---- tree view

namespace {
struct TreeImpl : detail::ControlImpl {
  QTreeWidget* tree() const { return static_cast<QTreeWidget*>(widget.data()); }
  std::vector<QTreeWidgetItem*> items;  // id - 1
  std::vector<hr::Value> data;
  std::vector<int> parents;
  int idOf(QTreeWidgetItem* item) const {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == item) return int(i) + 1;
    return 0;
  }
  std::string text() const override {
    auto* i = tree()->currentItem();
    return i ? ss(i->text(0)) : std::string();
  }
  void setText(const std::string&) override {}
};
}  // namespace

TTreeView::TTreeView(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<TreeImpl>();
        auto* t = new QTreeWidget(detail::containerOf(parent));
        t->setHeaderHidden(true);
        t->setColumnCount(1);
        d->widget = t;
        return d;
      }()) {
  auto& d = static_cast<TreeImpl&>(impl());
  QObject::connect(d.tree(), &QTreeWidget::currentItemChanged, d.tree(), [this, &d] {
    if (!d.dying && d.userAction()) detail::fire(OnChange);
  });
  QObject::connect(d.tree(), &QTreeWidget::itemDoubleClicked, d.tree(), [this, &d] {
    if (!d.dying) detail::fire(OnDblClick);
  });
  detail::watchFocus(d);
}

int TTreeView::AddItem(const std::string& text, int parentItem, hr::Value data) {
  auto& d = static_cast<TreeImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  QTreeWidgetItem* item;
  if (parentItem >= 1 && parentItem <= int(d.items.size()))
    item = new QTreeWidgetItem(d.items[size_t(parentItem - 1)]);
  else {
    item = new QTreeWidgetItem(d.tree());
    parentItem = 0;
  }
  item->setText(0, qs(text));
  d.items.push_back(item);
  d.data.push_back(std::move(data));
  d.parents.push_back(parentItem);
  return int(d.items.size());
}

void TTreeView::Clear() {
  auto& d = static_cast<TreeImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  d.tree()->clear();
  d.items.clear();
  d.data.clear();
  d.parents.clear();
}

int TTreeView::ItemCount() const { return int(static_cast<TreeImpl&>(impl()).items.size()); }

std::string TTreeView::ItemText(int item) const {
  auto& d = static_cast<TreeImpl&>(impl());
  return item >= 1 && item <= int(d.items.size()) ? ss(d.items[size_t(item - 1)]->text(0)) : "";
}

hr::Value TTreeView::ItemData(int item) const {
  auto& d = static_cast<TreeImpl&>(impl());
  return item >= 1 && item <= int(d.items.size()) ? d.data[size_t(item - 1)] : hr::Value();
}

int TTreeView::ItemParent(int item) const {
  auto& d = static_cast<TreeImpl&>(impl());
  return item >= 1 && item <= int(d.items.size()) ? d.parents[size_t(item - 1)] : 0;
}

std::vector<int> TTreeView::Children(int item) const {
  auto& d = static_cast<TreeImpl&>(impl());
  std::vector<int> out;
  for (size_t i = 0; i < d.parents.size(); ++i)
    if (d.parents[i] == item) out.push_back(int(i) + 1);
  return out;
}

void TTreeView::Expand(int item, bool expanded) {
  auto& d = static_cast<TreeImpl&>(impl());
  if (item >= 1 && item <= int(d.items.size())) d.items[size_t(item - 1)]->setExpanded(expanded);
}

void TTreeView::ExpandAll() { static_cast<TreeImpl&>(impl()).tree()->expandAll(); }

int TTreeView::Selected() const {
  auto& d = static_cast<TreeImpl&>(impl());
  return d.idOf(d.tree()->currentItem());
}

void TTreeView::SetSelected(int item) {
  auto& d = static_cast<TreeImpl&>(impl());
  detail::WriteGuard g(d.programWrite);
  d.tree()->setCurrentItem(item >= 1 && item <= int(d.items.size()) ? d.items[size_t(item - 1)]
                                                                    : nullptr);
}

}  // namespace hr::kit
