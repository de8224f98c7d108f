// The command time-out of the statement running on this thread, for work
// that happens inside one SQLite step (the C functions, LIKE): SQLite's
// progress handler only looks between its own instructions, so such loops
// look at the deadline themselves.
#pragma once

#include <chrono>

namespace hr::db::tsql {

using Deadline = std::chrono::steady_clock::time_point;

// While it lives, checkCommandDeadline on this thread measures against
// *deadline (null: no time-out); the one before comes back after it.
class CommandDeadline {
 public:
  explicit CommandDeadline(const Deadline* deadline);
  ~CommandDeadline();
  CommandDeadline(const CommandDeadline&) = delete;
  CommandDeadline& operator=(const CommandDeadline&) = delete;

 private:
  const Deadline* previous_;
};

// Throws DbError -2 "Query timeout expired." once the deadline has passed.
void checkCommandDeadline();

// For loops: looks at the clock once every 4096 calls.
inline void checkCommandDeadlineEvery(unsigned long long& counter) {
  if ((++counter & 4095u) == 0) checkCommandDeadline();
}

}  // namespace hr::db::tsql
