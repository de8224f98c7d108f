// Entry of the program: title, icon, session slots and the first window.
#pragma once

#include "platform/core/value.h"

namespace staffing {

// The application's title, icon and artwork folder, and the seven session
// slots in order (UsuarioGet takes the command-line user, nil without one).
void declareSession(const hr::Value& usuario = {});

// Everything MAIN does before the message loop: declareSession, the work
// windows registered and the company window shown.
void startPlantillas(const hr::Value& usuario = {});

// The entry function: startPlantillas, then the message loop until the
// last window closes.
int MAIN(const hr::Value& usuario = {});

}  // namespace staffing
