// The OUTPUT clause of INSERT, UPDATE and DELETE: the change returns its
// rows packed (hr_pack) into a JSON array, and the OUTPUT list reads them
// as the inserted and deleted tables (see Translator::outputSql). The
// change and its OUTPUT ... INTO run under one savepoint: when either
// fails, nothing of the statement stays.
#include <sqlite3.h>

#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

void Session::runOutput(CompiledStmt& cs, Frame& f) {
  struct Rowset {
    Frame& f;
    ~Rowset() {
      f.vars.erase(kOutputRows);
      f.vars.erase(kOutputOld);
    }
  } rowset{f};
  auto put = [&](const char* name, std::string json) {
    Variable v;
    v.type = SqlType::text();
    v.value = SqlValue::text(std::move(json));
    f.vars[name] = v;
  };
  auto once = [&](const std::string& sql, Rows* sink) {
    CompiledStmt step;
    step.c.sql = {sql};
    step.c.params = cs.c.params;
    step.c.columns = cs.c.columns;
    run(step, f, sink);
  };
  put(kOutputRows, "[]");
  put(kOutputOld, "[]");
  const sqlite3_int64 before = sqlite3_last_insert_rowid(db_);
  long long count = 0;
  execSql("SAVEPOINT hr_output");
  try {
    if (!cs.c.outputOld.empty()) {
      Rows old;
      once(cs.c.outputOld, &old);
      if (!old.rows.empty() && !old.rows[0].empty() && !old.rows[0][0].isNull())
        put(kOutputOld, old.rows[0][0].s);
    }
    Rows changed;
    run(cs, f, &changed);
    const sqlite3_int64 identity = sqlite3_last_insert_rowid(db_);
    std::string json = "[";
    for (size_t k = 0; k < changed.rows.size(); ++k) {
      if (k) json += ",";
      json += "\"" + changed.rows[k][0].s + "\"";  // hr_pack text needs no escaping
    }
    put(kOutputRows, json + "]");
    count = static_cast<long long>(changed.rows.size());
    if (cs.c.columns.empty()) {
      once(cs.c.outputFinal, nullptr);  // OUTPUT ... INTO
    } else {
      CompiledStmt step;
      step.c.sql = {cs.c.outputFinal};
      step.c.params = cs.c.params;
      step.c.columns = cs.c.columns;
      runQuery(step, f);  // the rows go where a query's rows go
    }
    execSql("RELEASE hr_output");
    sqlite3_set_last_insert_rowid(db_, identity);  // not the INTO table's
  } catch (...) {
    // SQLite may have ended the transaction itself on some errors: then
    // there is no savepoint left.
    if (!sqlite3_get_autocommit(db_)) {
      sqlite3_exec(db_, "ROLLBACK TO hr_output; RELEASE hr_output", nullptr, nullptr, nullptr);
    }
    sqlite3_set_last_insert_rowid(db_, before);
    throw;
  }
  rowCount_ = count;
  rowsAffected_ = count;
}

}  // namespace hr::db::tsql
