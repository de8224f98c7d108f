// Kit-internal: the Qt side of the controls. Never included by program
// code; other platform pieces (the report preview) include it to build
// their own controls on ControlImpl.
#pragma once

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/kit/control.h"
#include "platform/kit/msgbox.h"

class QMessageBox;
class QPixmap;

namespace hr::kit::detail {

inline QString qs(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline std::string ss(const QString& s) { return s.toStdString(); }

// Counts nested program writes; change signals are ignored while it is set.
struct WriteGuard {
  explicit WriteGuard(int& counter) : c(counter) { ++c; }
  ~WriteGuard() { --c; }
  int& c;
};

struct ControlImpl {
  virtual ~ControlImpl();

  TControl* self = nullptr;
  TControl* parent = nullptr;
  std::string name;
  std::vector<TControl*> children;
  QPointer<QWidget> widget;     // the control itself
  QPointer<QWidget> container;  // where child controls go (null: none)
  int programWrite = 0;         // > 0 while the program writes a value
  bool dying = false;           // being destroyed: no more events
  std::string helpId;

  bool userAction() const { return programWrite == 0; }

  virtual void setText(const std::string& text);
  virtual std::string text() const;
  // The widget that takes the keyboard focus and key presses.
  virtual QWidget* focusWidget() const { return widget; }
  // Called on focus-out before OnExit (masked edits reformat here).
  virtual void beforeExit() {}
};

// The widget that children of parent are placed in; null for no parent.
QWidget* containerOf(TControl* parent);

// Tells a parent that sizes itself to its children's bounds (an explorer
// group) that a child moved, resized, appeared or hid.
void childBoundsChanged(QWidget* w);

// Raises OnEnter/OnExit for the control's focus changes.
void watchFocus(ControlImpl& impl);

// Room a window needs across for its caption in the title bar, in pixels.
int captionWidth(const std::string& title);

// The message box MSGINFO and its kin show, ready to run; never narrower
// than captionWidth(title).
std::unique_ptr<QMessageBox> makeMessageBox(BoxKind kind, const std::string& text,
                                            const std::string& title);

// Marks the button that Enter presses in its window, whatever its kind.
inline constexpr const char* kDefaultButtonProperty = "hrDefaultButton";

// The one way the kit runs a program's handler. An exception that escapes
// the handler ends there (Qt would end the program): the user reads its
// message in an "Atención" box and the window goes on. False when the
// handler failed.
void handlerFailed(std::exception_ptr error) noexcept;
template <class F>
bool guard(F&& run) {
  try {
    run();
    return true;
  } catch (...) {
    handlerFailed(std::current_exception());
    return false;
  }
}

// Calls a handler unless it is empty, through guard.
template <class F, class... A>
bool fire(const F& f, A&&... args) {
  if (!f) return true;
  return guard([&] { f(std::forward<A>(args)...); });
}

// Display text of a value under an optional xBase picture.
std::string displayText(const hr::Value& v, const std::string& picture);
// Numeric pictures: the number rounded to the picture's decimals.
double roundToPicture(double n, const std::string& picture);
bool isNumericPicture(const std::string& picture);
// Leading number of a text, as xBase Val() reads it ("12.5abc" -> 12.5).
double valOf(const std::string& text);
std::string upperText(const std::string& s);
bool startsWithNoCase(const std::string& text, const std::string& prefix);
bool containsNoCase(const std::string& text, const std::string& needle);

// Test driver: the user moves into the control (the control that had the
// focus gets its exit event first).
void driverFocus(TControl& control);

// The kit's QApplication, made on first use.
void ensureApp();
// Makes the QApplication the suite's way: a clear exit when there is no
// display, Mexican Spanish for Qt's own dialogs and texts, and the Windows
// fonts the windows were laid out for (startup.cpp).
void makeApplication(int& argc, char** argv);
// The one line a program prints when it has no display to show on, or empty
// when it can show (the platform Qt would pick, from the environment and
// a "-platform" argument).
std::string missingDisplayMessage(int argc, char** argv);
// Called as each window is shown: with HR_EXIT_AT_FIRST_WINDOW set the
// process ends once the first one is painted (firstwindow.cpp).
void noteWindowShown(QWidget* window);
// A picture file ("" or unreadable: a null pixmap). A kind Qt reads itself
// (PNG, BMP...) is read by that reader alone, so showing a picture does not
// load every image plug-in; other kinds go through the plug-ins.
QPixmap pictureFile(const std::string& path);
// A font asked for as on Windows (family, size in points at 96 DPI).
QFont windowsFont(const std::string& family, int points, bool bold = false);
// Makes sure the faces a family is drawn with are known to Qt: the dialog
// font's face is read at start-up, Tahoma's (also the face of "MS Shell
// Dlg 2") when a font first names it.
void useFontFamily(const std::string& family);
// Reads every face the kit brings (before a report, which may name any).
void useEveryFontFace();

// The application's scale: the windows are laid out in pixels of a 96 DPI
// screen ("design pixels"); on screen each is scaleFactor() pixels. The
// program reads and writes design pixels; the kit turns them into screen
// pixels and back.
double scaleFactor();
int scaled(int designPixels);
int unscaled(int screenPixels);
// Sets the factor: the application font follows, and every window made
// so far is laid out again at the new factor.
void setScaleFactor(double factor);
// A window exists (made) or is gone (destroyed): the windows rescaled.
void formMade(TForm* form);
void formGone(TForm* form);

}  // namespace hr::kit::detail

#include <typeinfo>
namespace hr::kit::detail {
// "hr::staffing::TLogin" -> "TLogin".
std::string className(const std::type_info& type);
// The class of a program's own folder page ("" for any other control).
std::string pageClass(const TControl& control);
// The window's class, then the class of each program page the control sits
// in: "TPrincipal/TFldReportes".
std::string windowPath(const TControl& control);
}  // namespace hr::kit::detail
