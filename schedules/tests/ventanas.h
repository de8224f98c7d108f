// The catalogue window while a test drives the program.
#pragma once

#include "platform/kit/application.h"
#include "schedules/tmhorario.h"

namespace schedules::test {

inline TMhorario* catalogo() {
  for (auto* f : hr::kit::App().Forms())
    if (auto* w = dynamic_cast<TMhorario*>(f)) return w;
  return nullptr;
}

}  // namespace schedules::test
