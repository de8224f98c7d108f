// Kit-internal: a line edit whose typed characters pass a hook first.
#pragma once

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <functional>

namespace hr::kit::detail {

class KeyLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // Gets the typed character; returns the character to insert, 0 to drop.
  std::function<char32_t(char32_t)> filter;
  // Gets every key pressed, as a Windows key code, before it acts.
  std::function<void(int key, int flags)> keyDown;

  // The Windows virtual-key code of a Qt key; 0 for keys without one here.
  static int windowsKey(const QKeyEvent* e) {
    int k = e->key();
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return k;
    switch (k) {
      case Qt::Key_Return:
      case Qt::Key_Enter: return 13;
      case Qt::Key_Backspace: return 8;
      case Qt::Key_Tab: return 9;
      case Qt::Key_Escape: return 27;
      case Qt::Key_Space: return 32;
      case Qt::Key_Delete: return 46;
      case Qt::Key_Left: return 37;
      case Qt::Key_Up: return 38;
      case Qt::Key_Right: return 39;
      case Qt::Key_Down: return 40;
      case Qt::Key_Home: return 36;
      case Qt::Key_End: return 35;
      default: break;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    return 0;
  }
  // Raised when a click of the left button ends on the edit.
  std::function<void()> clicked;
  // The whole text is selected when the focus comes in, and stays selected
  // after the click that brought it.
  bool selectOnEntry = false;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (selectOnEntry) {
      selectAll();
      entered_ = true;
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLineEdit::mouseReleaseEvent(e);
    if (entered_ && selectOnEntry && !hasSelectedText()) selectAll();
    entered_ = false;
    if (e->button() == Qt::LeftButton && clicked) clicked();
  }

  void keyPressEvent(QKeyEvent* e) override {
    if (keyDown) keyDown(windowsKey(e), static_cast<int>(e->modifiers()));
    const QString t = e->text();
    bool printable = !t.isEmpty() && t.at(0).isPrint() &&
                     !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (printable && filter) {
      char32_t key = t.toUcs4().value(0);
      char32_t out = filter(key);
      if (out == 0) return;
      if (out != key) {
        insert(QString::fromUcs4(&out, 1));
        return;
      }
    }
    QLineEdit::keyPressEvent(e);
  }

 private:
  bool entered_ = false;
};

}  // namespace hr::kit::detail
