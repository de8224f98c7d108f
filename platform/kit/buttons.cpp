#include "platform/kit/buttons.h"

#include <QCheckBox>
#include <QCursor>
#include <QPixmap>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "platform/kit/application.h"
#include "platform/kit/detail.h"
#include "platform/kit/form.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

namespace {

// Captions may break lines with a carriage return, as the designer stored them.
QString caption(const std::string& text) {
  QString s = qs(text);
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

struct ButtonImpl : detail::ControlImpl {
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget.data()); }
  int modalResult = 0;
  std::string cursor;
  void setText(const std::string& t) override { button()->setText(caption(t)); }
  std::string text() const override { return ss(button()->text()); }
};

}  // namespace

TButton::TButton(TControl* parent, std::string name) : TButton(parent, std::move(name), false) {}

TButton::TButton(TControl* parent, std::string name, bool withPicture)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<ButtonImpl>();
        if (withPicture) {
          auto* b = new QToolButton(detail::containerOf(parent));
          b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
          b->setAutoRaise(false);
          // Like any button, a click takes the focus (so the edit left raises its exit).
          b->setFocusPolicy(Qt::StrongFocus);
          d->widget = b;
        } else {
          d->widget = new QPushButton(detail::containerOf(parent));
        }
        return d;
      }()) {
  auto& d = static_cast<ButtonImpl&>(impl());
  QObject::connect(d.button(), &QAbstractButton::clicked, d.button(), [this, &d] {
    if (d.dying) return;
    bool close = false;
    if (!detail::guard([&] { close = OnClick(); })) return;
    // The handler may have closed the window; the modal result still applies.
    if (close && d.modalResult != 0) {
      if (TForm* f = Form()) {
        f->SetModalResult(d.modalResult);
        f->Close();
      }
    }
  });
  detail::watchFocus(d);
}

void TButton::SetModalResult(int result) { static_cast<ButtonImpl&>(impl()).modalResult = result; }
int TButton::ModalResult() const { return static_cast<ButtonImpl&>(impl()).modalResult; }
void TButton::SetDefault(bool on) {
  QWidget* w = impl().widget.data();
  // Any kind of button, picture buttons too: the window looks for the mark.
  w->setProperty(detail::kDefaultButtonProperty, on);
  if (auto* b = qobject_cast<QPushButton*>(w)) b->setDefault(on);
}
void TButton::SetCancel(bool on) {
  if (on) static_cast<QAbstractButton*>(impl().widget.data())->setShortcut(Qt::Key_Escape);
}

void TButton::SetCursor(const std::string& resource) {
  auto& d = static_cast<ButtonImpl&>(impl());
  d.cursor = resource;
  std::string path = App().ResourcePath(resource);
  QPixmap picture = detail::pictureFile(path);
  if (picture.isNull())
    d.button()->unsetCursor();
  else
    d.button()->setCursor(QCursor(picture.scaled(32, 32, Qt::KeepAspectRatio), 0, 0));
}
std::string TButton::Cursor() const { return static_cast<ButtonImpl&>(impl()).cursor; }

TBtnBmp::TBtnBmp(TControl* parent, std::string name) : TButton(parent, std::move(name), true) {}

void TBtnBmp::SetPicture(const std::string& resource) {
  auto* b = static_cast<QToolButton*>(impl().widget.data());
  std::string path = App().ResourcePath(resource);
  b->setIcon(path.empty() ? QIcon() : QIcon(detail::pictureFile(path)));
  if (!path.empty()) b->setIconSize(QSize(32, 32));
}
void TBtnBmp::SetFlat(bool flat) {
  auto* b = static_cast<QToolButton*>(impl().widget.data());
  b->setAutoRaise(flat);
  // A flat button often stands over a window's picture (a picture menu):
  // under the pointer it shows a frame, never a panel that hides the picture.
  b->setStyleSheet(flat ? QStringLiteral("QToolButton { background: transparent; border: 1px solid "
                                         "transparent; border-radius: 3px; }"
                                         "QToolButton:hover { border-color: rgba(0, 0, 0, 90); }"
                                         "QToolButton:pressed { border-color: rgba(0, 0, 0, 170); }")
                        : QString());
}
void TBtnBmp::SetPictureLeft(bool left) {
  static_cast<QToolButton*>(impl().widget.data())
      ->setToolButtonStyle(left ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
}

// ---- check box and radio button

namespace {
struct CheckImpl : detail::ControlImpl {
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget.data()); }
  void setText(const std::string& t) override { button()->setText(caption(t)); }
  std::string text() const override { return ss(button()->text()); }
};
}  // namespace

TCheckBox::TCheckBox(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<CheckImpl>();
        d->widget = new QCheckBox(detail::containerOf(parent));
        return d;
      }()) {
  auto& d = static_cast<CheckImpl&>(impl());
  // clicked() comes from the user only; setChecked() does not emit it.
  QObject::connect(d.button(), &QAbstractButton::clicked, d.button(), [this, &d] {
    if (!d.dying && d.userAction()) detail::fire(OnChange);
  });
  detail::watchFocus(d);
}

void TCheckBox::SetChecked(bool checked) {
  detail::WriteGuard g(impl().programWrite);
  static_cast<CheckImpl&>(impl()).button()->setChecked(checked);
}
bool TCheckBox::Checked() const { return static_cast<CheckImpl&>(impl()).button()->isChecked(); }

TRadioButton::TRadioButton(TControl* parent, std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<CheckImpl>();
        d->widget = new QRadioButton(detail::containerOf(parent));
        return d;
      }()) {
  auto& d = static_cast<CheckImpl&>(impl());
  QObject::connect(d.button(), &QAbstractButton::clicked, d.button(), [this, &d] {
    if (!d.dying && d.userAction()) detail::fire(OnChange);
  });
  detail::watchFocus(d);
}

void TRadioButton::SetChecked(bool checked) {
  detail::WriteGuard g(impl().programWrite);
  auto* b = static_cast<CheckImpl&>(impl()).button();
  if (checked) {
    b->setChecked(true);  // clears the others of its group
    return;
  }
  // An exclusive radio button cannot be cleared directly.
  b->setAutoExclusive(false);
  b->setChecked(false);
  b->setAutoExclusive(true);
}
bool TRadioButton::Checked() const { return static_cast<CheckImpl&>(impl()).button()->isChecked(); }

}  // namespace hr::kit
