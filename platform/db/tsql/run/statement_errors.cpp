// Errors that end only their statement. With XACT_ABORT OFF, outside TRY,
// a constraint (547), duplicate key (2627, 2601), NULL into a NOT NULL
// column (515) or truncation (8152, 2628) error, and RAISERROR of severity
// 11 to 16, undo the failing statement, set @@ERROR and let the batch (and
// the procedure it arose in) go on with the next statement. The client
// still sees the error: the batch fails at its end with the first such
// error, or with it when a later error ends the batch early. Conversion,
// arithmetic, THROW, missing objects and compile errors end the batch.
#include <exception>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

bool endsStatementOnly(int number) {
  switch (number) {
    case 547:
    case err::kDuplicateKey:
    case 2601:
    case err::kNullInsert:
    case 8152:
    case 2628:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool Session::endsStatementOnly(const Stmt& s, const Frame& f, const DbError& e) {
  // Weighed once, where the error arose: the statements it passes through
  // on its way out (EXEC, IF, a block) do not weigh it again.
  if (errorSeen_) return false;
  errorSeen_ = true;
  origin_ = ErrorOrigin{s.pos.line, f.procedure};
  lastError_ = e.number();
  const int severity = raisedSeverity_;  // set only by a RAISERROR that failed its statement
  raisedSeverity_ = 0;
  // A trigger's or function's error ends the statement that ran it, and
  // the batch; TRY hands every error to its CATCH.
  if (tryDepth_ > 0 || !firing_.empty() || f.function || f.trigger) return false;
  if (s.kind == StmtKind::Raiserror) {
    // THROW, and THROW again in a CATCH block, end the batch.
    if (!s.option.empty() || severity < 11 || severity > 16) return false;
  } else {
    if (xactAbort_ || !tsql::endsStatementOnly(e.number())) return false;
  }
  if (!pending_) pending_ = e;
  return true;
}

void Session::noteBatchError() {
  try {
    throw;
  } catch (const DbError& e) {
    if (e.number() > 0) lastError_ = e.number();  // not a time-out
  } catch (...) {
  }
}

void Session::reportPendingError() {
  if (!pending_) return;
  DbError first = *pending_;
  pending_.reset();
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const DbError& e) {
      if (e.number() == -2) return;  // a time-out is reported as itself
    } catch (...) {
      return;
    }
  }
  throw first;
}

}  // namespace hr::db::tsql
