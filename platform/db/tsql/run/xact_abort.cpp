// SET XACT_ABORT ON: a run-time error (any but RAISERROR's) dooms the open
// transaction. A CATCH block then sees XACT_STATE() -1 and may only roll
// back; an error that leaves the batch rolls the transaction back with it.
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

void Session::onStatementError(Stmt&) {
  // Judged once, where the error arose, under the setting of that scope:
  // the statements it passes through on its way out do not judge it again.
  if (errorJudged_) return;
  errorJudged_ = true;
  if (xactAbort_ && tranCount_ > 0) doomed_ = true;
}

void Session::rollbackDoomed() {
  doomed_ = false;
  if (tranCount_ == 0) return;
  tranCount_ = 0;
  rollbackTransaction();
}

void Session::refuseDoomedWrite(Stmt& s) {
  bool write = s.kind == StmtKind::Insert || s.kind == StmtKind::Update ||
               s.kind == StmtKind::Delete || s.kind == StmtKind::Merge ||
               s.kind == StmtKind::Truncate;
  // A table variable stands outside the transaction.
  if (!write || (!s.target.empty() && !s.target.back().empty() && s.target.back()[0] == '@'))
    return;
  uncommittable(at(s.pos));
}

void Session::uncommittable(const std::string& where) {
  throw DbError(3930,
                "The current transaction cannot be committed and cannot support operations "
                "that write to the log file. Roll back the transaction." +
                    where);
}

}  // namespace hr::db::tsql
