#include "platform/kit/messages.h"

#include <QCoreApplication>

namespace hr::kit {

void ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace hr::kit
