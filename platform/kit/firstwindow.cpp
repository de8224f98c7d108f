// Start-up timing: with HR_EXIT_AT_FIRST_WINDOW set (to anything but "" or
// "0") a program ends as soon as its first window has been shown and
// painted. It prints "first window: " and the window's caption on stdout and
// exits with status 0 without running any close events, so a whole process
// can be timed from its start to its first window (bench/startup_bench).
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kit/detail.h"

namespace hr::kit::detail {

namespace {

bool exitAtFirstWindow() {
  static const bool wanted = [] {
    const char* v = std::getenv("HR_EXIT_AT_FIRST_WINDOW");
    return v && *v && std::strcmp(v, "0") != 0;
  }();
  return wanted;
}

// Waits for the window's first paint; once that painting is done the next
// turn of the event loop ends the process.
class FirstPaint : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      const std::string caption = ss(static_cast<QWidget*>(watched)->windowTitle());
      QTimer::singleShot(0, [caption] {
        std::printf("first window: %s\n", caption.c_str());
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

}  // namespace

void noteWindowShown(QWidget* window) {
  static bool watching = false;
  if (watching || !exitAtFirstWindow()) return;
  watching = true;
  window->installEventFilter(new FirstPaint(window));
}

}  // namespace hr::kit::detail
