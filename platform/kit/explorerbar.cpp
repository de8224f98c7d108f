#include "platform/kit/explorerbar.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/kit/detail.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

namespace {

// The area under a group's title that holds the controls a window places
// in the group by bounds. It is as tall as its lowest shown control needs,
// so the groups below move down instead of covering it.
class GroupBody : public QWidget {
 public:
  explicit GroupBody(QWidget* parent) : QWidget(parent) { setFixedHeight(0); }
  void fit() {
    int bottom = 0;
    for (QObject* o : children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && !w->isWindow() && !w->isHidden()) bottom = std::max(bottom, w->geometry().bottom() + 1);
    }
    setFixedHeight(bottom > 0 ? bottom + kMargin : 0);
    settle(parentWidget());
  }

  // Lays out a group and its bar now, so the controls' places read back at once.
  static void settle(QWidget* group) {
    for (QWidget* w = group; w; w = w->parentWidget()) {
      if (!w->layout()) break;
      w->layout()->activate();
      if (w != group) break;
    }
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ChildRemoved) fit();
    return QWidget::event(e);
  }

 private:
  static constexpr int kMargin = 4;
};

// A list that grew lays its group and bar out now, so the group is as tall
// as the list before anything reads the places back.
void settleList(QWidget* list) {
  list->layout()->activate();
  if (QWidget* group = list->parentWidget()) GroupBody::settle(group);
}

void addToLayout(TControl* parent, QWidget* w) {
  if (!parent) return;
  QWidget* c = parent->impl().container;
  if (c && c->layout()) static_cast<QVBoxLayout*>(c->layout())->addWidget(w);
}

struct OptionImpl : detail::ControlImpl {
  struct Item {
    QWidget* widget;
    bool separator;
    std::function<void()> onClick;
  };
  std::vector<Item> items;
  void setText(const std::string&) override {}
  std::string text() const override { return {}; }
};

struct GroupImpl : detail::ControlImpl {
  QLabel* title = nullptr;
  GroupBody* body = nullptr;
  TOptionList* options = nullptr;
  void setText(const std::string& t) override { title->setText(qs(t)); }
  std::string text() const override { return ss(title->text()); }
};

struct BarImpl : detail::ControlImpl {
  void setText(const std::string&) override {}
  std::string text() const override { return {}; }
};

}  // namespace

namespace detail {
void childBoundsChanged(QWidget* w) {
  if (auto* body = dynamic_cast<GroupBody*>(w ? w->parentWidget() : nullptr)) body->fit();
}
}  // namespace detail

TOptionList::TOptionList(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<OptionImpl>();
        // In a group, the list sits in the group's own column, over the
        // controls placed by bounds.
        auto* w = new QWidget(dynamic_cast<TExplorerGroup*>(parent) ? parent->impl().widget.data()
                                                                   : detail::containerOf(parent));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(8, 2, 2, 2);
        l->setSpacing(1);
        d->widget = w;
        return d;
      }()) {
  addToLayout(parent, impl().widget);
}

int TOptionList::AddItem(const std::string& text, std::function<void()> onClick) {
  auto& d = static_cast<OptionImpl&>(impl());
  auto* b = new QPushButton(qs(text), d.widget);
  b->setFlat(true);
  b->setFocusPolicy(Qt::NoFocus);  // an option is a link: the focus stays where it is
  b->setStyleSheet(QStringLiteral("text-align: left; color: navy;"));
  static_cast<QVBoxLayout*>(d.widget->layout())->addWidget(b);
  d.items.push_back({b, false, std::move(onClick)});
  settleList(d.widget);
  int n = int(d.items.size());
  QObject::connect(b, &QPushButton::clicked, b, [this, &d, n] {
    if (d.dying) return;
    detail::fire(d.items[size_t(n - 1)].onClick);
    detail::fire(OnItemClick, n);
  });
  return n;
}

int TOptionList::AddSeparator() {
  auto& d = static_cast<OptionImpl&>(impl());
  auto* line = new QFrame(d.widget);
  line->setFrameShape(QFrame::HLine);
  static_cast<QVBoxLayout*>(d.widget->layout())->addWidget(line);
  d.items.push_back({line, true, {}});
  settleList(d.widget);
  return int(d.items.size());
}

int TOptionList::ItemCount() const { return int(static_cast<OptionImpl&>(impl()).items.size()); }

std::string TOptionList::ItemText(int item) const {
  auto& d = static_cast<OptionImpl&>(impl());
  if (item < 1 || item > int(d.items.size()) || d.items[size_t(item - 1)].separator) return {};
  return ss(static_cast<QPushButton*>(d.items[size_t(item - 1)].widget)->text());
}

bool TOptionList::IsSeparator(int item) const {
  auto& d = static_cast<OptionImpl&>(impl());
  return item >= 1 && item <= int(d.items.size()) && d.items[size_t(item - 1)].separator;
}

void TOptionList::SetItemEnabled(int item, bool enabled) {
  auto& d = static_cast<OptionImpl&>(impl());
  if (item >= 1 && item <= int(d.items.size()))
    d.items[size_t(item - 1)].widget->setEnabled(enabled);
}

TExplorerGroup::TExplorerGroup(TExplorerBar* bar, const std::string& title, std::string name)
    : TControl(bar, std::move(name), [&] {
        auto d = std::make_unique<GroupImpl>();
        auto* w = new QFrame(detail::containerOf(bar));
        w->setFrameShape(QFrame::StyledPanel);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 4);
        l->setSpacing(0);
        d->title = new QLabel(qs(title), w);
        d->title->setStyleSheet(
            QStringLiteral("font-weight: bold; color: white; background: #3a5fa8; padding: 4px;"));
        l->addWidget(d->title);
        // The option list, when there is one, goes between the title and the body.
        d->body = new GroupBody(w);
        l->addWidget(d->body);
        d->widget = w;
        d->container = d->body;
        return d;
      }()) {
  // Before the bar's closing stretch, so groups stack from the top.
  auto* l = static_cast<QVBoxLayout*>(bar->impl().widget->layout());
  l->insertWidget(l->count() - 1, impl().widget);
}

TOptionList* TExplorerGroup::Options() {
  auto& d = static_cast<GroupImpl&>(impl());
  if (!d.options) {
    d.options = new TOptionList(this);
    static_cast<QVBoxLayout*>(d.widget->layout())->insertWidget(1, d.options->impl().widget);
  }
  return d.options;
}

void TExplorerGroup::SetExpanded(bool on) {
  auto& d = static_cast<GroupImpl&>(impl());
  if (d.options) d.options->SetVisible(on);
  d.body->setVisible(on);
  GroupBody::settle(d.widget);
}

TExplorerBar::TExplorerBar(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<BarImpl>();
        auto* w = new QFrame(detail::containerOf(parent));
        w->setStyleSheet(QStringLiteral("QFrame#bar { background: #c6d3f7; }"));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(6, 6, 6, 6);
        l->setSpacing(8);
        l->addStretch(1);
        d->widget = w;
        d->container = w;
        return d;
      }()) {}

TExplorerGroup* TExplorerBar::AddGroup(const std::string& title, std::string name) {
  return new TExplorerGroup(this, title, std::move(name));
}

int TExplorerBar::GroupCount() const { return int(Controls().size()); }

TExplorerGroup* TExplorerBar::Group(int index) const {
  return index >= 1 && index <= GroupCount()
             ? dynamic_cast<TExplorerGroup*>(Controls()[size_t(index - 1)])
             : nullptr;
}

}  // namespace hr::kit
