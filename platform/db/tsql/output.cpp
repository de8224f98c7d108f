// The OUTPUT clause of INSERT, UPDATE and DELETE: the change returns its
// rows as JSON, and the OUTPUT list reads them as the inserted and deleted
// tables (see Translator::outputSql).
#include "platform/db/tsql/session.h"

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
  if (!cs.c.outputOld.empty()) {
    Rows old;
    once(cs.c.outputOld, &old);
    if (!old.rows.empty() && !old.rows[0].empty() && !old.rows[0][0].isNull())
      put(kOutputOld, old.rows[0][0].s);
  }
  Rows changed;
  run(cs, f, &changed);
  std::string json = "[";
  for (size_t k = 0; k < changed.rows.size(); ++k) {
    if (k) json += ",";
    json += changed.rows[k][0].s;
  }
  put(kOutputRows, json + "]");
  long long count = static_cast<long long>(changed.rows.size());
  if (cs.c.columns.empty()) {
    once(cs.c.outputFinal, nullptr);  // OUTPUT ... INTO
  } else {
    CompiledStmt step;
    step.c.sql = {cs.c.outputFinal};
    step.c.params = cs.c.params;
    step.c.columns = cs.c.columns;
    runQuery(step, f);  // the rows go where a query's rows go
  }
  rowCount_ = count;
  rowsAffected_ = count;
}

}  // namespace hr::db::tsql
