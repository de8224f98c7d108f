// The wait cursor while the program works without taking events (a query,
// a statement): shown over every window from construction to destruction.
// Scopes nest. Without a GUI application, or off the GUI thread, it does
// nothing.
#pragma once

namespace hr::kit {

class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool shown_ = false;
};

}  // namespace hr::kit
