// What a rollback leaves as it was. A table variable stands outside the
// transaction: ROLLBACK (and the rollback that an error in a trigger or
// XACT_ABORT makes) keeps its rows, while #tables and the database's tables
// go back. An IDENTITY value once handed out is never handed out again,
// whether the insert that took it is rolled back or fails on a constraint.
//
// SQLite undoes both (its temp tables and its sqlite_sequence counters are
// part of the transaction), so the rollback first reads the table
// variables' rows and the counters, and writes them back after: a user
// transaction rolls back to its savepoint and commits what was written
// back, so that no other connection sees the counters go back meanwhile.
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <set>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

// Runs `sql` with `params`; each row goes to `row`. False when SQLite
// refuses it (a schema without sqlite_sequence).
bool each(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& params,
          const std::function<void(sqlite3_stmt*)>& row = {}) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return false;
  }
  for (size_t k = 0; k < params.size(); ++k) fnsupport::bind(st, static_cast<int>(k + 1), params[k]);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (row) row(st);
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

// sqlite_master keeps a temp object's CREATE without TEMP: made again in
// temp, never in the database file.
std::string inTemp(const std::string& sql) {
  for (const char* kind : {"CREATE TABLE ", "CREATE TRIGGER "}) {
    if (sql.rfind(kind, 0) == 0) return "CREATE TEMP " + sql.substr(7);
  }
  for (const char* kind : {"CREATE INDEX ", "CREATE UNIQUE INDEX "}) {
    std::string k = kind;
    if (sql.rfind(k, 0) == 0) return k + "temp." + sql.substr(k.size());
  }
  return sql;
}

SqlValue cell(sqlite3_stmt* st, int k) { return fnsupport::arg(sqlite3_column_value(st, k)); }

std::string textCell(sqlite3_stmt* st, int k) {
  const unsigned char* p = sqlite3_column_text(st, k);
  return p ? std::string(reinterpret_cast<const char*>(p),
                         static_cast<size_t>(sqlite3_column_bytes(st, k)))
           : std::string();
}

}  // namespace

struct Session::KeptState {
  struct Table {
    std::string name;
    std::vector<std::string> definition;  // CREATE TABLE, then its indexes and triggers
    std::vector<std::string> columns;
    std::vector<std::vector<SqlValue>> rows;  // rowid first
  };
  std::vector<Table> tables;
  // schema, table, last value handed out
  std::vector<std::tuple<std::string, std::string, long long>> counters;
  // The same for the IDENTITY columns the engine counts (hr_tsql_identity).
  std::vector<std::tuple<std::string, std::string, long long>> engineCounters;
};

Session::KeptState Session::keepBeforeRollback() {
  KeptState kept;
  for (const char* schema : {"main", "temp"}) {
    each(db_, std::string("SELECT name, seq FROM ") + schema + ".sqlite_sequence", {},
         [&](sqlite3_stmt* st) {
           kept.counters.emplace_back(schema, textCell(st, 0), sqlite3_column_int64(st, 1));
         });
    each(db_, std::string("SELECT name, cur FROM ") + schema + ".hr_tsql_identity", {},
         [&](sqlite3_stmt* st) {
           kept.engineCounters.emplace_back(schema, textCell(st, 0), sqlite3_column_int64(st, 1));
         });
  }
  // Table variables are the temp tables named #@<variable>#...; their
  // indexes and triggers name them in tbl_name.
  each(db_,
       "SELECT name, sql FROM temp.sqlite_master WHERE type = 'table' AND substr(name, 1, 2) = "
       "'#@' ORDER BY rowid",
       {}, [&](sqlite3_stmt* st) {
         kept.tables.push_back({textCell(st, 0), {textCell(st, 1)}, {}, {}});
       });
  if (!kept.tables.empty()) {
    each(db_,
         "SELECT tbl_name, sql FROM temp.sqlite_master WHERE substr(tbl_name, 1, 2) = '#@' AND "
         "type <> 'table' AND sql IS NOT NULL ORDER BY rowid",
         {}, [&](sqlite3_stmt* st) {
           std::string table = textCell(st, 0);
           for (auto& t : kept.tables)
             if (t.name == table) t.definition.push_back(textCell(st, 1));
         });
  }
  for (auto& t : kept.tables) {
    each(db_, "SELECT rowid, * FROM temp." + quoteIdent(t.name), {}, [&](sqlite3_stmt* st) {
      int n = sqlite3_column_count(st);
      if (t.columns.empty()) {
        for (int k = 1; k < n; ++k) t.columns.push_back(sqlite3_column_name(st, k));
      }
      std::vector<SqlValue> row;
      row.reserve(static_cast<size_t>(n));
      for (int k = 0; k < n; ++k) row.push_back(cell(st, k));
      t.rows.push_back(std::move(row));
    });
  }
  return kept;
}

void Session::restoreAfterRollback(const KeptState& kept) {
  bool schema = false;
  std::set<std::string> live;
  for (const auto& t : kept.tables) {
    live.insert(t.name);
    if (!catalogHasTemp(t.name)) {
      for (const std::string& sql : t.definition) execSql(inTemp(sql));
      schema = true;
    } else {
      execSql("DELETE FROM temp." + quoteIdent(t.name));
    }
    if (t.rows.empty()) continue;
    std::string cols = "rowid", marks = "?1";
    for (size_t k = 0; k < t.columns.size(); ++k) {
      cols += ", " + quoteIdent(t.columns[k]);
      marks += ", ?" + std::to_string(k + 2);
    }
    std::string sql =
        "INSERT INTO temp." + quoteIdent(t.name) + " (" + cols + ") VALUES (" + marks + ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) sqliteError(0, sql);
    for (const auto& row : t.rows) {
      sqlite3_reset(st);
      for (size_t k = 0; k < row.size(); ++k) fnsupport::bind(st, static_cast<int>(k + 1), row[k]);
      if (sqlite3_step(st) != SQLITE_DONE) {
        sqlite3_finalize(st);
        sqliteError(0, sql);
      }
    }
    sqlite3_finalize(st);
  }
  // Table variables and procedures' #tables dropped when their frame ended
  // inside the transaction come back with the rollback: they go again.
  std::vector<std::string> stale = droppedInTransaction_;
  each(db_,
       "SELECT name FROM temp.sqlite_master WHERE type = 'table' AND substr(name, 1, 2) = '#@'",
       {}, [&](sqlite3_stmt* st) { stale.push_back(textCell(st, 0)); });
  for (const std::string& t : stale) {
    if (live.count(t) || !catalogHasTemp(t)) continue;
    execSql("DROP TABLE temp." + quoteIdent(t));
    schema = true;
  }
  droppedInTransaction_.clear();
  for (const auto& [schemaName, table, seq] : kept.counters) {
    const std::string at = schemaName + ".sqlite_sequence";
    SqlValue name = SqlValue::text(table), value = SqlValue::integer(seq);
    each(db_, "UPDATE " + at + " SET seq = ?2 WHERE name = ?1 AND seq < ?2", {name, value});
    // The counter's row was made inside the transaction: made again, when
    // its table is still there.
    each(db_,
         "INSERT INTO " + at + " (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS (SELECT 1 FROM " + at +
             " WHERE name = ?1) AND EXISTS (SELECT 1 FROM " + schemaName +
             ".sqlite_master WHERE type = 'table' AND name = ?1)",
         {name, value});
  }
  // Counted the other way too: the counter only moves on in its increment's direction.
  for (const auto& [schemaName, table, cur] : kept.engineCounters) {
    each(db_,
         "UPDATE " + schemaName + ".hr_tsql_identity SET cur = ?2 WHERE name = ?1 AND (?2 - cur) "
         "* incr > 0",
         {SqlValue::text(table), SqlValue::integer(cur)});
  }
  if (schema) schemaChanged();
}

bool Session::catalogHasTemp(const std::string& table) {
  bool found = false;
  each(db_, "SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ?1",
       {SqlValue::text(table)}, [&](sqlite3_stmt*) { found = true; });
  return found;
}

void Session::rollbackTransaction() {
  ++rollbacks_;
  KeptState kept = keepBeforeRollback();
  bool toSavepoint = tranSavepoint_ && !sqlite3_get_autocommit(db_);
  tranSavepoint_ = false;
  if (toSavepoint) {
    // The write lock is held throughout: no other connection takes an
    // identity value that this one handed out.
    execSql("ROLLBACK TO hr_tran");
  } else {
    if (!sqlite3_get_autocommit(db_)) execSql("ROLLBACK");
    if (kept.tables.empty() && kept.counters.empty() && kept.engineCounters.empty() &&
        droppedInTransaction_.empty())
      return;
    execSql("BEGIN IMMEDIATE");
  }
  try {
    restoreAfterRollback(kept);
    execSql("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void Session::keepIdentityOfFailedInsert(const Stmt& s, Frame& f, const DbError& e,
                                         long long rowidBefore) {
  switch (e.number()) {
    case 547:
    case err::kDuplicateKey:
    case 2601:
    case err::kNullInsert:
    case 8152:
    case 2628:
      break;  // the row reached its table: its identity value is spent
    default:
      return;
  }
  if (s.kind != StmtKind::Insert || s.execSource || s.target.empty()) return;
  std::string table = s.target.back();
  std::string schema = "main";
  if (!table.empty() && table[0] == '@') {
    auto it = f.tableVars.find(foldCase(table));
    if (it == f.tableVars.end()) return;
    table = it->second;
    schema = "temp";
  } else if (!table.empty() && table[0] == '#') {
    schema = "temp";
  }
  // Rows inserted before the failing one moved the last rowid.
  long long after = sqlite3_last_insert_rowid(db_);
  long long spent = after != rowidBefore ? after + 1 : 0;
  try {
    std::string actual;
    each(db_,
         "SELECT name FROM " + schema +
             ".sqlite_master WHERE type = 'table' AND name = ?1 COLLATE TSQL AND instr(sql, "
             "'AUTOINCREMENT') > 0",
         {SqlValue::text(table)}, [&](sqlite3_stmt* st) { actual = textCell(st, 0); });
    if (actual.empty()) return;
    const std::string at = schema + ".sqlite_sequence";
    SqlValue name = SqlValue::text(actual), least = SqlValue::integer(spent);
    each(db_, "UPDATE " + at + " SET seq = max(seq + 1, ?2) WHERE name = ?1", {name, least});
    if (sqlite3_changes(db_) == 0)
      each(db_, "INSERT INTO " + at + " (name, seq) VALUES (?1, max(1, ?2))", {name, least});
    // A counter of the engine's: one increment past the last row that went
    // in before the failing one, or past the counter.
    SqlValue moved = SqlValue::integer(after != rowidBefore ? 1 : 0), last = SqlValue::integer(after);
    each(db_,
         "UPDATE " + schema + ".hr_tsql_identity SET cur = CASE WHEN ?2 = 1 THEN ?3 + incr ELSE "
         "cur + incr END WHERE name = ?1",
         {name, moved, last});
  } catch (...) {
    // The statement's own error is the one to report.
  }
}

}  // namespace hr::db::tsql

namespace hr::db::tsql {

namespace {

// SQLite's savepoint for SAVE TRANSACTION name: names are case-sensitive
// in T-SQL and not in SQLite, so the name goes in as hexadecimal.
std::string savepointSql(const std::string& name) {
  static const char* digits = "0123456789abcdef";
  std::string out = "hr_sp$";
  for (unsigned char c : name) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace

void Session::transactionStmt(Stmt& s, Frame& f) {
  std::string name = s.variable;
  if (s.expr) {
    SqlValue v = evaluate(&s, *s.expr, f);
    name = v.k == SqlValue::K::Null ? "" : coerce(v, SqlType::text()).s;
  }
  if (s.kind == StmtKind::BeginTran && s.option == "SAVE") {
    if (tranCount_ == 0) {
      throw DbError(628, "Cannot issue SAVE TRANSACTION when there is no active transaction." +
                             at(s.pos));
    }
    execSql("SAVEPOINT " + savepointSql(name));
    savepoints_.push_back(name);
    return;
  }
  if (s.kind == StmtKind::BeginTran) {
    bool outermost = tranCount_ == 0;
    transaction(s.kind);
    if (outermost) {
      tranName_ = name;
      savepoints_.clear();
    }
    return;
  }
  // ROLLBACK TRAN name to a savepoint leaves the transaction open and
  // @@TRANCOUNT as it was; the outermost transaction's name rolls back all.
  if (s.kind == StmtKind::Rollback && !name.empty() && tranCount_ > 0 && name != tranName_) {
    rollbackToSavepoint(name);
    return;
  }
  transaction(s.kind);
  if (tranCount_ == 0) savepoints_.clear();
}

void Session::rollbackToSavepoint(const std::string& name) {
  auto it = std::find(savepoints_.rbegin(), savepoints_.rend(), name);
  if (it == savepoints_.rend() || sqlite3_get_autocommit(db_)) {
    throw DbError(6401, "Cannot roll back " + name +
                            ". No transaction or savepoint of that name was found.");
  }
  if (doomed_) {
    throw DbError(3931,
                  "The current transaction cannot be committed and cannot be rolled back to a "
                  "savepoint. Roll back the entire transaction.");
  }
  // Later savepoints go; this one stays, to be rolled back to again.
  savepoints_.erase(it.base(), savepoints_.end());
  KeptState kept = keepBeforeRollback();
  std::vector<std::string> dropped = droppedInTransaction_;
  execSql("ROLLBACK TO " + savepointSql(name));
  restoreAfterRollback(kept);
  droppedInTransaction_ = dropped;
}

}  // namespace hr::db::tsql
