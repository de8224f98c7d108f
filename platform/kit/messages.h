// Letting the windows catch up from inside a handler: what program code
// calls between the steps of a long task so that a progress window paints
// and its bar moves.
#pragma once

namespace hr::kit {

// Handles the window messages waiting now (paints, timers, input) and
// returns; it does not wait for more.
void ProcessMessages();

}  // namespace hr::kit
