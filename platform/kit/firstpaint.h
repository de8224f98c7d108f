// Ends the process once a window has painted for the first time: prints
// "first window: " and the window's caption on stdout and exits with status
// 0 on the event loop's next turn, after that painting is done. Qt only, so
// a bare Qt program (bench/reference_window) ends the same way as the kit's
// programs under HR_EXIT_AT_FIRST_WINDOW (firstwindow.cpp).
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hr::kit::detail {

// Whether HR_EXIT_AT_FIRST_WINDOW asks for it (set, not "" nor "0").
inline bool exitAtFirstWindowWanted() {
  const char* v = std::getenv("HR_EXIT_AT_FIRST_WINDOW");
  return v && *v && std::strcmp(v, "0") != 0;
}

// Installed as an event filter on the window it is made for.
class ExitAtFirstPaint : public QObject {
 public:
  explicit ExitAtFirstPaint(QWidget* window) : QObject(window) { window->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      const QByteArray caption = static_cast<QWidget*>(watched)->windowTitle().toUtf8();
      QTimer::singleShot(0, [caption] {
        std::printf("first window: %s\n", caption.constData());
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

}  // namespace hr::kit::detail
