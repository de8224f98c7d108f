#include "platform/kit/form.h"

#include <cxxabi.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "platform/kit/application.h"
#include "platform/kit/formimpl.h"
#include "platform/kit/testdriver.h"
#include "platform/kit/reach.h"
#include "platform/kit/textfit.h"

namespace hr::kit {
namespace detail {

std::string className(const std::type_info& type) {
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && raw) ? raw : type.name();
  std::free(raw);
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void ClientWidget::paintEvent(QPaintEvent* e) {
  if (!picture.isNull()) {
    QPainter p(this);
    p.drawPixmap(rect(), picture);
  }
  QWidget::paintEvent(e);
}

void ClientWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  form_.placeHelpIcon();
  if (!form_.dying && form_.open) fire(form_.form()->OnResize);
}

void FormWindow::closeEvent(QCloseEvent* e) {
  // The user's close box: the same path as Close(), with its veto.
  if (form_.dying || !form_.open) {
    e->accept();
    return;
  }
  if (form_.form()->Close())
    e->accept();
  else
    e->ignore();
}

bool FormWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !form_.dying && form_.open)
    fire(form_.form()->OnActivate);
  return QMainWindow::event(e);
}

namespace {

// The Windows key code of a Qt key; 0 for keys without one.
int windowsKey(int key) {
  static const std::pair<int, int> table[] = {
      {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},    {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
      {Qt::Key_Escape, 27},   {Qt::Key_Space, 32}, {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},
      {Qt::Key_End, 35},      {Qt::Key_Home, 36},  {Qt::Key_Left, 37},   {Qt::Key_Up, 38},
      {Qt::Key_Right, 39},    {Qt::Key_Down, 40},  {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46}};
  for (auto [qt, vk] : table)
    if (qt == key) return vk;
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  return 0;
}

// The help id of the focused control or its nearest parent that has one,
// else of the window.
std::string helpIdFor(FormImpl& form) {
  QWidget* focus = form.window()->focusWidget();
  std::function<TControl*(TControl*)> find = [&](TControl* c) -> TControl* {
    if (focus && (c->impl().widget == focus || c->impl().focusWidget() == focus)) return c;
    for (TControl* child : c->Controls())
      if (TControl* hit = find(child)) return hit;
    return nullptr;
  };
  for (TControl* c = find(form.form()); c; c = c->Parent())
    if (!c->impl().helpId.empty()) return c->impl().helpId;
  return form.helpId;
}

}  // namespace

// Keys go to the program's key events first (system keys when Alt is held
// or no control has the focus); F1 asks for help; Enter presses the
// window's default button, as in a dialog.
void FormWindow::keyPressEvent(QKeyEvent* e) {
  int vk = windowsKey(e->key());
  if (vk != 0 && !form_.dying && form_.open) {
    bool handled = false;
    bool alt = e->modifiers().testFlag(Qt::AltModifier);
    // A widget that takes no focus of its own (a folder page) is no control.
    QWidget* focus = focusWidget();
    bool noControl = !focus || focus == this || focus->focusPolicy() == Qt::NoFocus;
    if (alt || noControl) fire(form_.form()->OnSysKeyDown, vk, alt ? 8192 : 0, handled);
    if (!handled && !alt) fire(form_.form()->OnKeyDown, vk, handled);
    if (handled) return;
    if (vk == 112 && App().OnHelp) {
      fire(App().OnHelp, helpIdFor(form_));
      return;
    }
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
      if (b->property(kDefaultButtonProperty).toBool() && b->isEnabled() && b->isVisible()) {
        b->click();
        return;
      }
    }
  }
  QMainWindow::keyPressEvent(e);
}

FormReaper::~FormReaper() {
  TForm* t = target;
  target = nullptr;
  if (t) {
    static_cast<FormImpl&>(t->impl()).reaper = nullptr;
    delete t;
  }
}

void FormImpl::setText(const std::string& text) { window()->setWindowTitle(qs(text)); }
std::string FormImpl::text() const { return ss(window()->windowTitle()); }

void FormImpl::applyGeometry() {
  if (clientW <= 0 || clientH <= 0) return;
  // A menu bar sits above the client area; a status bar lies inside it, at
  // its foot, as the windows were laid out.
  int extra = 0;
  if (menu) extra += window()->menuBar()->sizeHint().height();
  int statusBar = 0;
  if (auto* sb = window()->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
    statusBar = sb->sizeHint().height();
  // The client size asked for is in design pixels.
  int w = scaled(clientW), h = scaled(clientH);
  if (border == BorderStyle::Sizeable) {
    window()->setMinimumSize(0, 0);
    window()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window()->resize(w, h + extra);
  } else {
    window()->setFixedSize(w, h + extra);
  }
  container->resize(w, h - statusBar);
}

void FormImpl::placeHelpIcon() {
  if (!helpIcon) return;
  helpIcon->move(container->width() - helpIcon->width() - 2, 2);
  helpIcon->raise();
}

void FormImpl::applyFlags() {
  Qt::WindowFlags f = Qt::Window;
  if (border == BorderStyle::None) {
    f |= Qt::FramelessWindowHint;
  } else {
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (sysMenu) {
      f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (minBox && border != BorderStyle::Dialog) f |= Qt::WindowMinimizeButtonHint;
      if (maxBox && border == BorderStyle::Sizeable) f |= Qt::WindowMaximizeButtonHint;
    }
  }
  bool shown = window()->isVisible();
  window()->setWindowFlags(f);
  if (shown) window()->show();
  applyGeometry();
}

void FormImpl::center() {
  QSize size = window()->size();
  QRect area;
  if (owner && owner->IsOpen())
    area = owner->impl().widget->frameGeometry();
  else if (QScreen* s = QGuiApplication::primaryScreen())
    area = s->availableGeometry();
  if (area.isEmpty()) return;
  window()->move(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2);
}

void FormImpl::keepOnScreen() {
  QScreen* s = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect area = s->availableGeometry();
  QRect frame = window()->frameGeometry();
  const QSize margins = frame.size() - window()->size();
  // Only a window that lays itself out again when resized is made smaller:
  // another would hide the controls placed near its edges.
  if (border == BorderStyle::Sizeable && form()->OnResize &&
      (frame.width() > area.width() || frame.height() > area.height())) {
    window()->resize(std::min(window()->width(), area.width() - margins.width()),
                     std::min(window()->height(), area.height() - margins.height()));
    frame = window()->frameGeometry();
  }
  const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
  const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
  if (QPoint(x, y) != frame.topLeft()) window()->move(x, y);
}

void FormImpl::present() {
  if (window()->windowIcon().isNull() && !App().oIcon.empty())
    window()->setWindowIcon(QIcon(pictureFile(App().ResourcePath(App().oIcon))));
  open = true;
  App().FormOpened(form());
  if (owner && owner->IsOpen()) {
    // Keeps a dialog above the window that opened it.
    window()->winId();
    if (QWindow* mine = window()->windowHandle())
      mine->setTransientParent(owner->impl().widget->windowHandle());
  }
  // A menu bar made after the window was built takes its height above the
  // client area, not out of it.
  if (!placed && !window()->isVisible()) applyGeometry();
  placeHelpIcon();  // above the controls made after it
  window()->show();
  if (!placed) keepOnScreen();
  noteWindowShown(window());
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    window()->raise();
    window()->activateWindow();
  }
  fire(form()->OnShow);
  if (open) {
    NoteTextOverflows(*form());
    NoteControlsOutOfSight(*form());
    if (TestDriver* driver = TestDriver::Active()) driver->NoteShown(*form());
  }
}

void FormImpl::finishClose() {
  bool wasOpen = open;
  if (wasOpen) {  // texts and controls the program set while it was open
    NoteTextOverflows(*form());
    NoteControlsOutOfSight(*form());
    // The windows it owns that were opened without waiting go with it.
    const std::vector<TForm*> forms = App().Forms();
    for (TForm* other : forms)
      if (other != form() && other->Owner() == form() && other->IsOpen()) other->Close();
  }
  open = false;
  window()->hide();
  if (wasOpen) App().FormClosed(form());
  if (loop) loop->quit();
  if (kitOwned) scheduleDelete();
}

bool FormImpl::runInitialize() {
  inInitialize = true;
  closeRequested = false;
  fire(form()->OnInitialize);
  inInitialize = false;
  if (closeRequested) {
    closeRequested = false;
    finishClose();
    return false;
  }
  return true;
}

void FormImpl::scheduleDelete() {
  if (reaper) return;
  reaper = new FormReaper(form());
  reaper->deleteLater();
}

}  // namespace detail

namespace {
std::unique_ptr<detail::ControlImpl> makeFormImpl() {
  detail::ensureApp();
  auto d = std::make_unique<detail::FormImpl>();
  auto* w = new detail::FormWindow(*d);
  auto* client = new detail::ClientWidget(*d);
  w->setCentralWidget(client);
  d->widget = w;
  d->container = client;
  return d;
}
detail::FormImpl& F(const TForm* f) { return static_cast<detail::FormImpl&>(f->impl()); }
}  // namespace

TForm::TForm() : TControl(nullptr, {}, makeFormImpl()) { detail::formMade(this); }

TForm::~TForm() {
  detail::formGone(this);
  auto& d = F(this);
  d.dying = true;
  if (d.reaper) {
    d.reaper->target = nullptr;
    delete d.reaper;
    d.reaper = nullptr;
  }
  if (d.open) {
    d.open = false;
    App().FormClosed(this);
  }
  if (d.loop) d.loop->quit();
  d.menu.reset();
}

void TForm::New(TForm* owner) {
  auto& d = F(this);
  if (d.built) return;
  d.owner = owner;
  d.built = true;
  CreateForm();
  d.applyGeometry();
  if (d.centered) d.center();
}

void TForm::New(Application*) { New(static_cast<TForm*>(nullptr)); }

TForm* TForm::Owner() const { return F(this).owner; }

void TForm::Show() {
  auto& d = F(this);
  if (d.open) {
    d.window()->show();  // a window the program hid comes back
    return;
  }
  New(d.owner);
  d.kitOwned = true;
  if (!d.runInitialize()) return;
  d.present();
}

int TForm::ShowModal() {
  auto& d = F(this);
  if (d.open) return d.modalResult;
  New(d.owner);
  d.modal = true;
  d.modalResult = 0;
  if (TestDriver* driver = TestDriver::Active()) driver->NoteModal(*this);
  if (d.runInitialize()) {
    d.window()->setWindowModality(Qt::ApplicationModal);
    d.present();
    if (d.open) {
      if (TestDriver* driver = TestDriver::Active()) {
        driver->RunModal(*this);
      } else {
        QEventLoop loop;
        d.loop = &loop;
        loop.exec();
        d.loop = nullptr;
      }
    }
  }
  d.modal = false;
  return d.modalResult;
}

bool TForm::Close() {
  auto& d = F(this);
  if (d.inInitialize) {
    d.closeRequested = true;
    return true;
  }
  if (!d.open) return true;
  if (d.closing) return false;
  bool lClose = true;
  d.closing = true;
  // A close handler that failed has not agreed to the close.
  if (!detail::fire(OnClose, lClose)) lClose = false;
  d.closing = false;
  if (!lClose) return false;
  d.finishClose();
  return true;
}

bool TForm::IsOpen() const { return F(this).open; }
bool TForm::IsModal() const { return F(this).modal; }

void TForm::SetModalResult(int result) { F(this).modalResult = result; }
int TForm::nModalResult() const { return F(this).modalResult; }

void TForm::SetIcon(const std::string& resource) {
  std::string path = App().ResourcePath(resource);
  if (!path.empty()) F(this).window()->setWindowIcon(QIcon(detail::pictureFile(path)));
}

void TForm::SetBorderStyle(BorderStyle style) {
  F(this).border = style;
  F(this).applyFlags();
}
void TForm::SetSysMenu(bool shown) {
  F(this).sysMenu = shown;
  F(this).applyFlags();
}
void TForm::SetMaximizeBox(bool shown) {
  F(this).maxBox = shown;
  F(this).applyFlags();
}
void TForm::SetMinimizeBox(bool shown) {
  F(this).minBox = shown;
  F(this).applyFlags();
}

void TForm::SetCentered(bool centered) {
  auto& d = F(this);
  d.centered = centered;
  if (centered && d.built) d.center();
}

void TForm::SetClientSize(int width, int height) {
  auto& d = F(this);
  d.clientW = width;
  d.clientH = height;
  d.applyGeometry();
}
int TForm::ClientWidth() const { return detail::unscaled(impl().container->width()); }
int TForm::ClientHeight() const {
  // The status bar is part of the client area, at its foot.
  int h = impl().container->height();
  if (auto* sb = impl().widget->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
    if (!sb->isHidden()) h += sb->height();
  return detail::unscaled(h);
}

void TForm::SetHelpIcon(bool shown) {
  auto& d = F(this);
  if (!shown) {
    delete d.helpIcon.data();
    return;
  }
  if (d.helpIcon) return;
  auto* icon = new QToolButton(d.container);
  icon->setObjectName(QStringLiteral("hrHelpIcon"));
  icon->setText(QStringLiteral("?"));
  icon->setToolTip(QStringLiteral("Ayuda"));
  icon->setAutoRaise(true);
  icon->setFocusPolicy(Qt::NoFocus);
  icon->setFixedSize(18, 18);
  QFont f = icon->font();
  f.setBold(true);
  icon->setFont(f);
  QObject::connect(icon, &QToolButton::clicked, icon, [this] {
    detail::fire(App().OnHelp, HelpId());
  });
  d.helpIcon = icon;
  icon->show();
  d.placeHelpIcon();
}

bool TForm::HelpIcon() const { return !F(this).helpIcon.isNull(); }

void TForm::SetPicture(const std::string& resource) {
  auto* client = static_cast<detail::ClientWidget*>(impl().container.data());
  client->picture = detail::pictureFile(App().ResourcePath(resource));
  client->update();
}

std::string TForm::Placement() const {
  return impl().widget->saveGeometry().toBase64().toStdString();
}

void TForm::SetPlacement(const std::string& text) {
  if (text.empty()) return;
  if (impl().widget->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(text))))
    F(this).placed = true;
}

std::string TForm::ClassName() const { return detail::className(typeid(*this)); }

}  // namespace hr::kit
