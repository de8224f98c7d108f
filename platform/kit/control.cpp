#include "platform/kit/control.h"

#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/kit/application.h"
#include "platform/kit/detail.h"
#include "platform/kit/form.h"
#include "platform/kit/testdriver.h"

namespace hr::kit {
namespace detail {

ControlImpl::~ControlImpl() = default;

void ControlImpl::setText(const std::string& text) {
  if (widget) widget->setWindowTitle(qs(text));
}

std::string ControlImpl::text() const { return widget ? ss(widget->windowTitle()) : std::string(); }

QWidget* containerOf(TControl* parent) {
  return parent ? parent->impl().container.data() : nullptr;
}

namespace {

// One filter per control: focus changes become OnEnter/OnExit.
int exitRunning = 0;

// The controls of a window that take the focus by Tab, in creation order.
void tabStops(TControl* c, std::vector<TControl*>& out) {
  QWidget* w = c->impl().focusWidget();
  if (w && c->Form() != c && (w->focusPolicy() & Qt::TabFocus) && c->Enabled() && c->Visible())
    out.push_back(c);
  for (TControl* child : c->Controls()) tabStops(child, out);
}

// Enter as Tab: the next control of the window takes the focus.
bool enterMovesOn(ControlImpl& impl, QEvent* event) {
  if (!Application::Instance().lEnterAsTab || !impl.enterAsTab || event->type() != QEvent::KeyPress)
    return false;
  int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  QWidget* w = impl.focusWidget();
  if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QTextEdit*>(w) ||
      qobject_cast<QPlainTextEdit*>(w))
    return false;
  TForm* form = impl.self->Form();
  if (!form) return false;
  std::vector<TControl*> stops;
  tabStops(form, stops);
  auto at = std::find(stops.begin(), stops.end(), impl.self);
  if (at == stops.end() || stops.size() < 2) return false;
  TControl* next = ++at == stops.end() ? stops.front() : *at;
  if (TestDriver::Active())
    driverFocus(*next);
  else
    next->SetFocus();
  return true;
}

class FocusFilter : public QObject {
 public:
  FocusFilter(ControlImpl& impl, QObject* parent) : QObject(parent), impl_(impl) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (impl_.dying) return false;
    if (enterMovesOn(impl_, event)) return true;
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
      return QObject::eventFilter(watched, event);
    // A popup (a combo's list, a menu) keeps the user in the control, and a
    // window coming and going (a message box, another program) moves him
    // nowhere: only a move between controls enters and leaves them.
    auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
      return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
      fire(impl_.self->OnEnter);
    } else if (exitRunning == 0) {
      // While one exit handler runs (it may show a box), the focus it loses
      // on the way raises no second exit.
      ++exitRunning;
      impl_.beforeExit();
      fire(impl_.self->OnExit);
      --exitRunning;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  ControlImpl& impl_;
};

}  // namespace

void watchFocus(ControlImpl& impl) {
  QWidget* w = impl.focusWidget();
  if (w) w->installEventFilter(new FocusFilter(impl, w));
}

}  // namespace detail

using detail::qs;
using detail::ss;

TControl::TControl(TControl* parent, std::string name, std::unique_ptr<detail::ControlImpl> impl)
    : d_(std::move(impl)) {
  d_->self = this;
  d_->parent = parent;
  d_->name = std::move(name);
  if (parent) parent->d_->children.push_back(this);
  if (d_->widget) {
    d_->widget->setObjectName(qs(d_->name));
    // A control made after its window appeared shows at once, as one made
    // before it does.
    if (d_->widget->parentWidget()) d_->widget->show();
  }
}

namespace {
void markDying(detail::ControlImpl& d) {
  d.dying = true;
  for (TControl* c : d.children) markDying(c->impl());
}
}  // namespace

TControl::~TControl() {
  markDying(*d_);
  // Children first, while their parent widget still exists.
  while (!d_->children.empty()) delete d_->children.back();
  if (d_->parent) {
    auto& sib = d_->parent->d_->children;
    std::erase(sib, this);
  }
  delete d_->widget.data();
}

const std::string& TControl::Name() const { return d_->name; }
void TControl::SetName(std::string name) {
  d_->name = std::move(name);
  if (d_->widget) d_->widget->setObjectName(qs(d_->name));
}

TControl* TControl::Parent() const { return d_->parent; }

TForm* TControl::Form() const {
  const TControl* c = this;
  while (c) {
    if (auto* f = dynamic_cast<TForm*>(const_cast<TControl*>(c))) return f;
    c = c->d_->parent;
  }
  return nullptr;
}

const std::vector<TControl*>& TControl::Controls() const { return d_->children; }

TControl* TControl::Find(std::string_view name) const {
  std::string want = detail::upperText(std::string(name));
  for (TControl* c : d_->children) {
    if (detail::upperText(c->Name()) == want) return c;
    if (TControl* found = c->Find(name)) return found;
  }
  return nullptr;
}

// Positions and sizes come and go in design pixels (detail::scaled).
void TControl::SetBounds(int left, int top, int width, int height) {
  if (!d_->widget) return;
  using detail::scaled;
  d_->widget->setGeometry(scaled(left), scaled(top), scaled(width), scaled(height));
  detail::childBoundsChanged(d_->widget);
}
void TControl::Move(int left, int top) {
  if (!d_->widget) return;
  d_->widget->move(detail::scaled(left), detail::scaled(top));
  detail::childBoundsChanged(d_->widget);
}
void TControl::Resize(int width, int height) {
  if (!d_->widget) return;
  d_->widget->resize(detail::scaled(width), detail::scaled(height));
  detail::childBoundsChanged(d_->widget);
}
int TControl::Left() const { return d_->widget ? detail::unscaled(d_->widget->x()) : 0; }
int TControl::Top() const { return d_->widget ? detail::unscaled(d_->widget->y()) : 0; }
int TControl::Width() const { return d_->widget ? detail::unscaled(d_->widget->width()) : 0; }
int TControl::Height() const { return d_->widget ? detail::unscaled(d_->widget->height()) : 0; }

void TControl::SetText(const std::string& text) {
  detail::WriteGuard g(d_->programWrite);
  d_->setText(text);
}
std::string TControl::Text() const { return d_->text(); }

void TControl::SetEnabled(bool enabled) {
  if (d_->widget) d_->widget->setEnabled(enabled);
}
bool TControl::Enabled() const { return d_->widget && d_->widget->isEnabled(); }
void TControl::SetVisible(bool visible) {
  if (!d_->widget) return;
  d_->widget->setVisible(visible);
  detail::childBoundsChanged(d_->widget);
}
bool TControl::Visible() const { return d_->widget && !d_->widget->isHidden(); }
void TControl::SetToolTip(const std::string& text) {
  if (d_->widget) d_->widget->setToolTip(qs(text));
}
void TControl::SetEnterAsTab(bool on) { d_->enterAsTab = on; }
std::string TControl::ToolTip() const { return d_->widget ? ss(d_->widget->toolTip()) : ""; }

void TControl::SetFont(const Font& font) {
  if (!d_->widget) return;
  QFont f = d_->widget->font();
  if (!font.name.empty()) {
    detail::useFontFamily(font.name);
    f.setFamily(qs(font.name));
  }
  if (font.size > 0)
    f.setPixelSize(detail::scaled(detail::windowsFont(font.name, font.size).pixelSize()));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  d_->widget->setFont(f);
}

void TControl::SetColor(Color background) {
  if (!d_->widget || background.none) return;
  QPalette p = d_->widget->palette();
  QColor c(background.r, background.g, background.b);
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Base, c);
  d_->widget->setPalette(p);
  d_->widget->setAutoFillBackground(true);
}

void TControl::SetTextColor(Color foreground) {
  if (!d_->widget || foreground.none) return;
  QPalette p = d_->widget->palette();
  QColor c(foreground.r, foreground.g, foreground.b);
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  p.setColor(QPalette::ButtonText, c);
  d_->widget->setPalette(p);
}

void TControl::SetFocus() {
  if (QWidget* w = d_->focusWidget()) w->setFocus(Qt::OtherFocusReason);
}

void TControl::SetHelpId(std::string id) { d_->helpId = std::move(id); }
std::string TControl::HelpId() const { return d_->helpId; }

}  // namespace hr::kit
