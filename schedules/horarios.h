// Entry of the program: title, icon, session slots and the catalogue window.
#pragma once

#include "platform/core/value.h"

namespace schedules {

// The title, icon and the seven session slots in order; empresa takes the
// command-line argument (nil without one).
void DeclaraSesion(const hr::Value& empresa = {});

// Everything MAIN does before the message loop: DeclaraSesion and the
// catalogue window shown.
void IniciaHorarios(const hr::Value& empresa = {});

// The entry function: IniciaHorarios, then the message loop until the
// catalogue window closes.
int MAIN(const hr::Value& EMPRESA = {});

}  // namespace schedules
