// Kit-internal: a line edit whose typed characters pass a hook first.
#pragma once

#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

namespace hr::kit::detail {

class KeyLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // Gets the typed character; returns the character to insert, 0 to drop.
  std::function<char32_t(char32_t)> filter;

 protected:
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
};

}  // namespace hr::kit::detail
