// Kit-internal: the Qt window behind a TForm.
#pragma once

#include <QEventLoop>
#include <QMainWindow>
#include <QPixmap>
#include <memory>

#include "platform/kit/detail.h"
#include "platform/kit/form.h"
#include "platform/kit/menu.h"

namespace hr::kit::detail {

struct FormImpl;

class ClientWidget : public QWidget {
 public:
  ClientWidget(FormImpl& form) : form_(form) {}
  QPixmap picture;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  FormImpl& form_;
};

class FormWindow : public QMainWindow {
 public:
  explicit FormWindow(FormImpl& form) : form_(form) {}

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  FormImpl& form_;
};

// Deletes a kit-owned form once the loop that closed it gets control back.
class FormReaper : public QObject {
 public:
  explicit FormReaper(TForm* form) : target(form) {}
  ~FormReaper() override;
  TForm* target;
};

struct FormImpl : ControlImpl {
  TForm* form() const { return static_cast<TForm*>(self); }
  FormWindow* window() const { return static_cast<FormWindow*>(widget.data()); }

  TForm* owner = nullptr;
  bool built = false;         // New() ran
  bool inInitialize = false;  // OnInitialize is running
  bool closeRequested = false;
  bool open = false;
  bool closing = false;  // OnClose is running
  bool modal = false;
  bool kitOwned = false;
  bool centered = false;
  bool placed = false;  // its place and size restored from text: kept as they are
  int modalResult = 0;
  int clientW = 0, clientH = 0;
  BorderStyle border = BorderStyle::Sizeable;
  bool sysMenu = true, maxBox = true, minBox = true;
  QEventLoop* loop = nullptr;
  FormReaper* reaper = nullptr;
  std::unique_ptr<TMenuBar> menu;
  QPointer<QWidget> helpIcon;  // the caption's "?" when the window has one

  void setText(const std::string& text) override;
  std::string text() const override;

  void applyGeometry();
  // Moves the window inside its screen's free area, shrinking a sizeable
  // window that lays itself out on resize when it is larger than that.
  void keepOnScreen();
  // Keeps the help icon in the client area's top right corner, on top.
  void placeHelpIcon();
  void applyFlags();
  void center();
  // Shows the window, registers it and raises OnShow.
  void present();
  // After OnClose agreed (or for closes that ask nobody).
  void finishClose();
  // Runs OnInitialize; false when the handler closed the window.
  bool runInitialize();
  void scheduleDelete();
};

}  // namespace hr::kit::detail
