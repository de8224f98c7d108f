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
