// Start-up timing: with HR_EXIT_AT_FIRST_WINDOW set (to anything but "" or
// "0") a program ends as soon as its first window has been shown and
// painted. It prints "first window: " and the window's caption on stdout and
// exits with status 0 without running any close events, so a whole process
// can be timed from its start to its first window (bench/startup_bench).
#include "platform/kit/detail.h"
#include "platform/kit/firstpaint.h"

namespace hr::kit::detail {

void noteWindowShown(QWidget* window) {
  static const bool wanted = exitAtFirstWindowWanted();
  static bool watching = false;
  if (watching || !wanted) return;
  watching = true;
  new ExitAtFirstPaint(window);
}

}  // namespace hr::kit::detail
