#include "platform/kit/folder.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTabWidget>

#include "platform/kit/detail.h"
#include "platform/kit/form.h"
#include "platform/kit/reach.h"
#include "platform/kit/textfit.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

namespace {

struct FolderImpl : detail::ControlImpl {
  QTabWidget* tabs() const { return static_cast<QTabWidget*>(widget.data()); }
  void setText(const std::string&) override {}
  std::string text() const override { return {}; }
};

struct PageImpl : detail::ControlImpl {
  TFolder* folder = nullptr;
  QTabWidget* tabs() const { return static_cast<QTabWidget*>(folder->impl().widget.data()); }
  int index() const { return tabs()->indexOf(widget) + 1; }
  void setText(const std::string& t) override { tabs()->setTabText(index() - 1, qs(t)); }
  std::string text() const override { return ss(tabs()->tabText(index() - 1)); }
};

// Raises a page's OnResize when its widget changes size.
class PageResizeWatch : public QObject {
 public:
  PageResizeWatch(TFolderPage* page, QObject* parent) : QObject(parent), page_(page) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize && !page_->impl().dying) {
      auto* r = static_cast<QResizeEvent*>(e);
      detail::fire(page_->OnResize, detail::unscaled(r->size().width()),
                   detail::unscaled(r->size().height()));
    }
    return false;
  }

 private:
  TFolderPage* page_;
};

}  // namespace

TFolderPage::TFolderPage(TFolder* folder, std::string caption, std::string name)
    : TControl(folder, std::move(name), [&] {
        auto d = std::make_unique<PageImpl>();
        d->folder = folder;
        d->widget = new QWidget;
        d->container = d->widget;
        return d;
      }()) {
  auto& d = static_cast<PageImpl&>(impl());
  detail::WriteGuard g(folder->impl().programWrite);
  d.tabs()->addTab(d.widget, qs(caption));
  d.widget->installEventFilter(new PageResizeWatch(this, d.widget));
}

TFolder* TFolderPage::Folder() const { return static_cast<PageImpl&>(impl()).folder; }
int TFolderPage::Index() const { return static_cast<PageImpl&>(impl()).index(); }
void TFolderPage::Select() { Folder()->SetIndex(Index()); }
void TFolderPage::SetText(const std::string& caption) { impl().setText(caption); }
std::string TFolderPage::Text() const { return impl().text(); }

TFolder::TFolder(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<FolderImpl>();
        d->widget = new QTabWidget(detail::containerOf(parent));
        return d;
      }()) {
  auto& d = static_cast<FolderImpl&>(impl());
  QObject::connect(d.tabs(), &QTabWidget::currentChanged, d.tabs(), [this, &d] {
    if (d.dying) return;
    // A page coming to the front of an open window is checked as it shows.
    if (WatchingTextOverflows() && Form() && Form()->IsOpen())
      if (TFolderPage* page = CurrentPage()) {
        NoteTextOverflows(*page);
        NoteControlsOutOfSight(*page);
      }
    if (d.userAction()) detail::fire(OnChange);
  });
  QObject::connect(d.tabs(), &QTabWidget::tabCloseRequested, d.tabs(), [this, &d](int i) {
    if (!d.dying) detail::fire(OnCloseTab, this, i + 1);
  });
}

TFolderPage* TFolder::AddPage(const std::string& caption, std::string name) {
  return new TFolderPage(this, caption, std::move(name));
}

int TFolder::PageCount() const { return static_cast<FolderImpl&>(impl()).tabs()->count(); }

TFolderPage* TFolder::Page(int index) const {
  QWidget* w = static_cast<FolderImpl&>(impl()).tabs()->widget(index - 1);
  if (!w) return nullptr;
  for (TControl* c : Controls())
    if (c->impl().widget == w) return dynamic_cast<TFolderPage*>(c);
  return nullptr;
}

void TFolder::DeletePage(int index) {
  detail::WriteGuard g(impl().programWrite);
  delete Page(index);
}

int TFolder::nIndex() const { return static_cast<FolderImpl&>(impl()).tabs()->currentIndex() + 1; }

void TFolder::SetIndex(int index) {
  detail::WriteGuard g(impl().programWrite);
  static_cast<FolderImpl&>(impl()).tabs()->setCurrentIndex(index - 1);
}

TFolderPage* TFolder::CurrentPage() const { return Page(nIndex()); }

void TFolder::SetTabsClosable(bool on) {
  static_cast<FolderImpl&>(impl()).tabs()->setTabsClosable(on);
}

}  // namespace hr::kit
