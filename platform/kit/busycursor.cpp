#include "platform/kit/busycursor.h"

#include <QApplication>
#include <QThread>

namespace hr::kit {

BusyCursor::BusyCursor() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  shown_ = true;
}

BusyCursor::~BusyCursor() {
  if (shown_) QApplication::restoreOverrideCursor();
}

}  // namespace hr::kit
