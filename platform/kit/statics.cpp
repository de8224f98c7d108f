#include "platform/kit/statics.h"

#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <memory>

#include "platform/kit/application.h"
#include "platform/kit/detail.h"
#include "platform/kit/form.h"
#include "platform/kit/formimpl.h"
#include "platform/kit/stylepictures.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

namespace {

class ClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> clicked;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && clicked) clicked();
  }
};

QString caption(const std::string& text) {
  QString s = qs(text);
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

struct LabelImpl : detail::ControlImpl {
  ClickLabel* label() const { return static_cast<ClickLabel*>(widget.data()); }
  void setText(const std::string& t) override { label()->setText(caption(t)); }
  std::string text() const override { return ss(label()->text()); }
};

}  // namespace

TLabel::TLabel(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<LabelImpl>();
        auto* l = new ClickLabel(detail::containerOf(parent));
        l->setTextFormat(Qt::PlainText);
        d->widget = l;
        return d;
      }()) {
  auto& d = static_cast<LabelImpl&>(impl());
  d.label()->clicked = [this, &d] {
    if (!d.dying) detail::fire(OnClick);
  };
}

void TLabel::SetAlign(Align align) {
  Qt::Alignment a = align == Align::Center  ? Qt::AlignHCenter
                    : align == Align::Right ? Qt::AlignRight
                                            : Qt::AlignLeft;
  static_cast<LabelImpl&>(impl()).label()->setAlignment(a | Qt::AlignVCenter);
}
void TLabel::SetTransparent(bool on) {
  static_cast<LabelImpl&>(impl()).label()->setAutoFillBackground(!on);
}
void TLabel::SetWordWrap(bool on) { static_cast<LabelImpl&>(impl()).label()->setWordWrap(on); }

// ---- group box and panel

namespace {
struct GroupImpl : detail::ControlImpl {
  QGroupBox* box() const { return static_cast<QGroupBox*>(widget.data()); }
  void setText(const std::string& t) override { box()->setTitle(qs(t)); }
  std::string text() const override { return ss(box()->title()); }
};
struct PanelImpl : detail::ControlImpl {
  std::string caption;
  void setText(const std::string& t) override { caption = t; }
  std::string text() const override { return caption; }
};
}  // namespace

TGroupBox::TGroupBox(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<GroupImpl>();
        d->widget = new QGroupBox(detail::containerOf(parent));
        d->container = d->widget;
        return d;
      }()) {
  detail::preloadGroupBoxFrame();
}

TPanel::TPanel(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<PanelImpl>();
        d->widget = new QWidget(detail::containerOf(parent));
        d->container = d->widget;
        return d;
      }()) {}

// ---- image

namespace {
struct ImageImpl : detail::ControlImpl {
  ClickLabel* label() const { return static_cast<ClickLabel*>(widget.data()); }
  std::string picture;
  void setText(const std::string&) override {}
  std::string text() const override { return {}; }
};
}  // namespace

TImage::TImage(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<ImageImpl>();
        d->widget = new ClickLabel(detail::containerOf(parent));
        return d;
      }()) {
  auto& d = static_cast<ImageImpl&>(impl());
  d.label()->clicked = [this, &d] {
    if (!d.dying) detail::fire(OnClick);
  };
}

void TImage::SetPicture(const std::string& picture) {
  auto& d = static_cast<ImageImpl&>(impl());
  d.picture = picture;
  std::string path = App().ResourcePath(picture);
  d.label()->setPixmap(detail::pictureFile(path));
}

void TImage::SetStretch(bool fit) {
  static_cast<ImageImpl&>(impl()).label()->setScaledContents(fit);
}

// ---- progress bar

TProgressBar::TProgressBar(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<detail::ControlImpl>();
        auto* p = new QProgressBar(detail::containerOf(parent));
        p->setRange(0, 100);
        p->setValue(0);
        d->widget = p;
        return d;
      }()) {}

void TProgressBar::SetRange(int min, int max) {
  static_cast<QProgressBar*>(impl().widget.data())->setRange(min, max);
}
int TProgressBar::Minimum() const {
  return static_cast<QProgressBar*>(impl().widget.data())->minimum();
}
int TProgressBar::Maximum() const {
  return static_cast<QProgressBar*>(impl().widget.data())->maximum();
}
void TProgressBar::SetPosition(int value) {
  static_cast<QProgressBar*>(impl().widget.data())->setValue(value);
}
int TProgressBar::Position() const {
  return static_cast<QProgressBar*>(impl().widget.data())->value();
}
void TProgressBar::Step(int by) { SetPosition(Position() + by); }

// ---- status bar

namespace {
struct StatusImpl : detail::ControlImpl {
  QStatusBar* bar() const { return static_cast<QStatusBar*>(widget.data()); }
  std::vector<QLabel*> panels;
  QLabel* panel(int i) {
    while (int(panels.size()) < i) {
      auto* l = new QLabel(bar());
      // A long text is cut at the window's edge, never widens the window.
      l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      l->setMinimumWidth(0);
      bar()->addWidget(l, 1);
      panels.push_back(l);
    }
    return panels[size_t(i - 1)];
  }
  void setText(const std::string& t) override { setPanelText(1, t); }
  void setPanelText(int i, const std::string& t) {
    QLabel* l = panel(i);
    l->setText(qs(t));
    l->setToolTip(qs(t));  // the whole text, however narrow the panel
  }
  std::string text() const override { return panels.empty() ? "" : ss(panels[0]->text()); }
};
}  // namespace

TStatusBar::TStatusBar(TForm* form, std::string name)
    : TControl(form, std::move(name), [&] {
        auto d = std::make_unique<StatusImpl>();
        auto* bar = new QStatusBar;
        static_cast<QMainWindow*>(form->impl().widget.data())->setStatusBar(bar);
        d->widget = bar;
        return d;
      }()) {
  // The client area keeps its size; the window grows by the bar.
  static_cast<detail::FormImpl&>(form->impl()).applyGeometry();
}

void TStatusBar::SetPanels(const std::vector<int>& widths) {
  auto& d = static_cast<StatusImpl&>(impl());
  for (size_t i = 0; i < widths.size(); ++i) {
    QLabel* l = d.panel(int(i) + 1);
    if (widths[i] >= 0) {
      l->setFixedWidth(detail::scaled(widths[i]));
      d.bar()->removeWidget(l);
      d.bar()->addWidget(l, 0);
      l->show();
    }
  }
}

void TStatusBar::SetPanelText(int panel, const std::string& text) {
  if (panel >= 1) static_cast<StatusImpl&>(impl()).setPanelText(panel, text);
}

std::string TStatusBar::PanelText(int panel) const {
  auto& d = static_cast<StatusImpl&>(impl());
  return panel >= 1 && panel <= int(d.panels.size()) ? ss(d.panels[size_t(panel - 1)]->text()) : "";
}

void TStatusBar::SetText(const std::string& text) { SetPanelText(1, text); }
std::string TStatusBar::Text() const { return PanelText(1); }

// ---- timer

namespace {
struct TimerImpl : detail::ControlImpl {
  std::unique_ptr<QTimer> timer = std::make_unique<QTimer>();
  void setText(const std::string&) override {}
  std::string text() const override { return {}; }
};
}  // namespace

TTimer::TTimer(TControl* parent, std::string name)
    : TControl(parent, std::move(name), std::make_unique<TimerImpl>()) {
  auto& d = static_cast<TimerImpl&>(impl());
  QObject::connect(d.timer.get(), &QTimer::timeout, d.timer.get(), [this, &d] {
    if (!d.dying) detail::fire(OnTimer);
  });
}

void TTimer::SetInterval(int msecs) { static_cast<TimerImpl&>(impl()).timer->setInterval(msecs); }
void TTimer::Start() { static_cast<TimerImpl&>(impl()).timer->start(); }
void TTimer::Stop() { static_cast<TimerImpl&>(impl()).timer->stop(); }
bool TTimer::Active() const { return static_cast<TimerImpl&>(impl()).timer->isActive(); }

}  // namespace hr::kit
