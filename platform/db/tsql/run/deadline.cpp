#include "platform/db/tsql/run/deadline.h"

#include "platform/db/engine.h"

namespace hr::db::tsql {

namespace {
thread_local const Deadline* tDeadline = nullptr;
}  // namespace

CommandDeadline::CommandDeadline(const Deadline* deadline) : previous_(tDeadline) {
  tDeadline = deadline;
}

CommandDeadline::~CommandDeadline() { tDeadline = previous_; }

void checkCommandDeadline() {
  if (tDeadline && std::chrono::steady_clock::now() > *tDeadline)
    throw DbError(-2, "Query timeout expired.");
}

}  // namespace hr::db::tsql
