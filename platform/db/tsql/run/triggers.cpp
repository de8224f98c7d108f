// AFTER triggers. A trigger is stored with the procedures (its CREATE
// text), and SQLite keeps a do-nothing trigger per action on the table,
// named hr_tr$<trigger>$<ACTION>, so that every connection learns of it
// through the schema and it goes away with its table. An INSERT, UPDATE or
// DELETE on such a table runs under a savepoint; SQLite's pre-update hook
// hands over each row as it is written, and once the statement is done
// each trigger for the action runs once, however many rows it changed
// (none included), reading those rows as its inserted and deleted tables.
// An INSTEAD OF trigger's marker names its action in lower case
// (instead_of.cpp), so that the AFTER triggers' lookup passes it by.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1  // the hook's declarations in sqlite3.h
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/db/tsql/check/body_check.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/parse/parser.h"
#include "platform/db/tsql/run/session.h"
#include "platform/db/tsql/run/trigger_state.h"

namespace hr::db::tsql {

namespace {

constexpr int kMaxNesting = 32;
constexpr const char* kMarker = "hr_tr$";
constexpr const char* kNestingText =
    "Maximum stored procedure, function, trigger, or view nesting level exceeded (limit 32).";

std::string column(sqlite3_stmt* st, int k) {
  const unsigned char* p = sqlite3_column_text(st, k);
  return p ? std::string(reinterpret_cast<const char*>(p),
                         static_cast<size_t>(sqlite3_column_bytes(st, k)))
           : std::string();
}

// Runs `sql` with text parameters; each row's columns as text go to `row`.
bool query(sqlite3* db, const std::string& sql, const std::vector<std::string>& params,
           const std::function<void(sqlite3_stmt*)>& row = {}) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
  for (size_t k = 0; k < params.size(); ++k) {
    sqlite3_bind_text(st, static_cast<int>(k + 1), params[k].c_str(), -1, SQLITE_TRANSIENT);
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (row) row(st);
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

}  // namespace

// The pre-update hook is set only while a statement on a table with
// triggers runs: set for good, it would cost every other statement (SQLite
// then deletes a whole table row by row). Those tables never take SQLite's
// whole-table shortcuts anyway, their do-nothing triggers forbid them.
void Session::catchRow(void* self, sqlite3* db, int op, const char* schema, const char* table,
                       long long, long long) {
  Capture* cap = static_cast<Session*>(self)->capture_;
  if (!cap || std::strcmp(schema, "main") != 0 || foldCase(table) != cap->table) return;
  int n = sqlite3_preupdate_count(db);
  auto row = [&](int (*get)(sqlite3*, int, sqlite3_value**)) {
    std::vector<SqlValue> r;
    r.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
      sqlite3_value* v = nullptr;
      r.push_back(get(db, k, &v) == SQLITE_OK && v ? fnsupport::arg(v) : SqlValue::null());
    }
    return r;
  };
  int action = op == SQLITE_INSERT ? 0 : op == SQLITE_UPDATE ? 1 : 2;
  if (op != SQLITE_INSERT) cap->deleted[action].push_back(row(sqlite3_preupdate_old));
  if (op != SQLITE_DELETE) cap->inserted[action].push_back(row(sqlite3_preupdate_new));
}

void Session::registerTriggerFunctions() {
  // UPDATE(column) and COLUMNS_UPDATED() read the running trigger's frame.
  struct Fns {
    static void updated(sqlite3_context* ctx, int, sqlite3_value** argv) {
      auto* self = static_cast<Session*>(sqlite3_user_data(ctx));
      const TriggerFiring* t = self->active_ ? self->active_->trigger.get() : nullptr;
      if (!t) {
        return fnsupport::fail(
            ctx, DbError(err::kUnsupported, "UPDATE() is only allowed inside a trigger."));
      }
      std::string name = fnsupport::arg(argv[0]).s;
      for (size_t k = 0; k < t->columns.size(); ++k) {
        if (foldCase(t->columns[k]) == foldCase(name)) {
          return sqlite3_result_int(ctx, t->updated[k] ? 1 : 0);
        }
      }
      fnsupport::fail(ctx, DbError(err::kInvalidColumn, "Invalid column name '" + name + "'."));
    }
    // One bit per column, the first column the lowest bit of the first byte.
    static void mask(sqlite3_context* ctx, int, sqlite3_value**) {
      auto* self = static_cast<Session*>(sqlite3_user_data(ctx));
      const TriggerFiring* t = self->active_ ? self->active_->trigger.get() : nullptr;
      if (!t) {
        return fnsupport::fail(
            ctx, DbError(err::kUnsupported, "COLUMNS_UPDATED() is only allowed inside a trigger."));
      }
      std::string bytes((t->columns.size() + 7) / 8, '\0');
      for (size_t k = 0; k < t->columns.size(); ++k) {
        if (t->updated[k]) bytes[k / 8] = static_cast<char>(bytes[k / 8] | (1 << (k % 8)));
      }
      sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
  };
  // A binary operand of & | ^ (COLUMNS_UPDATED() & 4): its bytes as a
  // big-endian number, the rightmost eight when longer, as SQL Server
  // converts binary to an integer.
  auto binint = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_BLOB) {
      return sqlite3_result_value(ctx, argv[0]);
    }
    const auto* p = static_cast<const unsigned char*>(sqlite3_value_blob(argv[0]));
    int n = sqlite3_value_bytes(argv[0]);
    unsigned long long v = 0;
    for (int k = n > 8 ? n - 8 : 0; k < n; ++k) v = (v << 8) | p[k];
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
  };
  int rc = sqlite3_create_function(db_, "hr_binint", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, binint, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function(db_, "hr_trigger_updated", 1, SQLITE_UTF8, this, Fns::updated,
                                 nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function(db_, "hr_columns_updated", 0, SQLITE_UTF8, this, Fns::mask,
                                 nullptr, nullptr);
  }
  if (rc != SQLITE_OK) sqliteError(rc, "functions");
  registerInsteadOfFunctions();
}

void Session::loadTriggers() {
  if (triggersGeneration_ == generation_) return;
  triggersGeneration_ = generation_;
  int version = -1;
  query(db_, "PRAGMA main.schema_version", {},
        [&](sqlite3_stmt* st) { version = sqlite3_column_int(st, 0); });
  if (version == triggersSchema_) return;
  triggersSchema_ = version;
  triggers_.clear();
  std::string sql =
      std::string("SELECT name, tbl_name, sql FROM main.sqlite_master WHERE type = ") +
      "'trigger' AND substr(name, 1, 6) = '" + kMarker + "' ORDER BY rowid";
  query(db_, sql, {}, [&](sqlite3_stmt* st) {
    std::string marker = column(st, 0);
    size_t last = marker.rfind('$');
    if (last <= 6 || disabledMarker(column(st, 2).c_str())) return;  // DISABLE TRIGGER
    std::string name = marker.substr(6, last - 6);
    triggers_[foldCase(column(st, 1))].emplace_back(name, marker[last + 1]);
  });
}

void Session::changing(const Compiled& c, Frame& f, const std::function<void()>& change) {
  refuseOutputWithTriggers(c);
  if (c.changedTable.empty() || c.changeKinds.empty()) return change();
  loadTriggers();
  if (triggers_.empty()) return change();
  auto it = triggers_.find(foldCase(c.changedTable));
  if (it == triggers_.end()) return change();
  if (insteadOf(c, f, change)) return;
  // Each action's triggers (a MERGE's for every action it names).
  std::vector<std::pair<std::string, char>> fire;
  for (char kind : std::string("IUD")) {
    if (c.changeKinds.find(kind) == std::string::npos) continue;
    for (const auto& [name, action] : it->second) {
      if (action != kind) continue;
      // Recursive triggers are off, as SQL Server's default: a trigger's
      // own statements do not fire it again (another table's trigger may).
      if (!firing_.empty() && foldCase(firing_.back()) == foldCase(name)) continue;
      fire.emplace_back(name, kind);
    }
  }
  if (fire.empty()) return change();
  withTriggers(fire, c, f, [&](Capture& cap) {
    Capture* outer = capture_;
    capture_ = &cap;
    sqlite3_preupdate_hook(db_, &Session::catchRow, this);
    try {
      change();
    } catch (...) {
      sqlite3_preupdate_hook(db_, nullptr, nullptr);
      capture_ = outer;
      throw;
    }
    sqlite3_preupdate_hook(db_, nullptr, nullptr);
    capture_ = outer;
  });
}

void Session::withTriggers(const std::vector<std::pair<std::string, char>>& fire, const Compiled& c,
                           Frame& f, const std::function<void(Capture&)>& change) {
  if (f.depth >= kMaxNesting) throw DbError(217, kNestingText);
  std::string savepoint = "hr_trigger" + std::to_string(++changeDepth_);
  struct Depth {
    int& depth;
    ~Depth() { --depth; }
  } depth{changeDepth_};
  execSql("SAVEPOINT " + savepoint);
  Capture cap;
  cap.table = foldCase(c.changedTable);
  try {
    change(cap);
  } catch (...) {
    // The statement failed: it is undone, the transaction goes on.
    if (!sqlite3_get_autocommit(db_)) {
      sqlite3_exec(db_, ("ROLLBACK TO " + savepoint).c_str(), nullptr, nullptr, nullptr);
      sqlite3_exec(db_, ("RELEASE " + savepoint).c_str(), nullptr, nullptr, nullptr);
    }
    throw;
  }
  long long count = rowCount_, affected = rowsAffected_;
  // Inside a trigger the statement's own transaction counts.
  bool implicit = tranCount_ == 0;
  if (implicit) tranCount_ = 1;
  try {
    for (const auto& [name, kind] : fire) {
      fireTrigger(name, kind, c, cap, f, count);
      if (tranCount_ == 0) break;
    }
  } catch (...) {
    // An error in a trigger undoes its statement and ends the transaction
    // (SQL Server runs triggers with XACT_ABORT on).
    if (!sqlite3_get_autocommit(db_)) {
      try {
        rollbackTransaction();
      } catch (const DbError&) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      }
    }
    tranCount_ = 0;
    rowTables_.clear();  // their creation may have been undone too
    throw;
  }
  if (tranCount_ == 0) {
    // ROLLBACK (or COMMIT) inside the trigger: the batch stops here.
    rowTables_.clear();
    throw DbError(3609, "The transaction ended in the trigger. The batch has been aborted.");
  }
  if (implicit) --tranCount_;
  execSql("RELEASE " + savepoint);
  rowCount_ = count;
  rowsAffected_ = affected;
}

void Session::fireTrigger(const std::string& name, char kind, const Compiled& c,
                          const Capture& cap, Frame& f, long long count) {
  ensureFunctions();  // hr_routinetype below, and the trigger's own statements
  std::string definition;
  query(db_,
        std::string("SELECT definition FROM main.") + kProcTable +
            " WHERE name = ?1 AND hr_routinetype(definition) = 'TR'",
        {name}, [&](sqlite3_stmt* st) { definition = column(st, 0); });
  const TableInfo* info = catalog_->table("main", c.changedTable);
  if (definition.empty() || !info) return;  // dropped meanwhile
  std::shared_ptr<Batch> batch = parsed(definition);
  Stmt& def = *batch->statements.at(0);
  if (def.kind != StmtKind::CreateTrigger) return;

  auto firing = std::make_shared<TriggerFiring>();
  firing->name = def.target.back();
  firing->inserted = "hr$inserted$" + foldCase(name);
  firing->deleted = "hr$deleted$" + foldCase(name);
  std::string shape;
  for (const ColumnInfo& ci : info->columns) {
    firing->columns.push_back(ci.name);
    firing->updated.push_back(
        kind == 'I' ||
        (kind == 'U' &&
         std::any_of(c.changedColumns.begin(), c.changedColumns.end(),
                     [&](const std::string& n) { return foldCase(n) == foldCase(ci.name); })));
    shape += (shape.empty() ? "" : ", ") + quoteIdent(ci.name) + " " + sqliteDeclType(ci.type) +
             (ci.type.isText() ? " COLLATE TSQL" : "");
  }
  const size_t width = info->columns.size();
  // The rows tables: made once per shape of the table, kept for the
  // connection; a trigger running inside itself (A -> B -> A) gets its
  // outer rows back afterwards.
  bool reentered = std::find(firing_.begin(), firing_.end(), name) != firing_.end();
  std::vector<std::vector<SqlValue>> outerRows[2];
  const std::string* tables[2] = {&firing->inserted, &firing->deleted};
  const int action = kind == 'I' ? 0 : kind == 'U' ? 1 : 2;
  const std::vector<std::vector<SqlValue>>* rows[2] = {&cap.inserted[action],
                                                       &cap.deleted[action]};
  auto fill = [&](const std::string& table, const std::vector<std::vector<SqlValue>>& data) {
    execSql("DELETE FROM temp." + quoteIdent(table));
    if (data.empty()) return;
    std::string sql = "INSERT INTO temp." + quoteIdent(table) + " VALUES (";
    for (size_t k = 0; k < width; ++k) sql += (k ? ", ?" : "?") + std::to_string(k + 1);
    sql += ")";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK) sqliteError(rc, sql);
    for (const auto& r : data) {
      for (size_t k = 0; k < width; ++k)
        fnsupport::bind(st, static_cast<int>(k + 1), k < r.size() ? r[k] : SqlValue::null());
      rc = sqlite3_step(st);
      sqlite3_reset(st);
      if (rc != SQLITE_DONE) {
        sqlite3_finalize(st);
        sqliteError(rc, sql);
      }
    }
    sqlite3_finalize(st);
  };
  bool made = false;
  for (int k = 0; k < 2; ++k) {
    const std::string& table = *tables[k];
    std::string q = "temp." + quoteIdent(table);
    if (rowTables_[table] != shape) {
      execSql("DROP TABLE IF EXISTS " + q);
      execSql("CREATE TEMP TABLE " + q + " (" + shape + ")");
      rowTables_[table] = shape;
      made = true;
    } else {
      execSql("CREATE TEMP TABLE IF NOT EXISTS " + q + " (" + shape + ")");
    }
    if (reentered) {
      query(db_, "SELECT * FROM " + q, {}, [&](sqlite3_stmt* st) {
        std::vector<SqlValue> r;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
          r.push_back(fnsupport::arg(sqlite3_column_value(st, i)));
        outerRows[k].push_back(std::move(r));
      });
    }
    fill(table, *rows[k]);
  }
  if (made) schemaChanged();

  Frame inner;
  inner.batch = batch.get();
  inner.depth = f.depth + 1;
  inner.procedure = firing->name;
  inner.trigger = firing;
  firing_.push_back(name);
  rowCount_ = count;  // @@ROWCOUNT at entry: the statement's rows
  try {
    execBody(def.body, inner);
  } catch (...) {
    firing_.pop_back();
    dropFrameTables(inner);
    throw;
  }
  firing_.pop_back();
  dropFrameTables(inner);
  if (reentered) {
    for (int k = 0; k < 2; ++k) fill(*tables[k], outerRows[k]);
  }
}

void Session::createTrigger(Stmt& s, Frame& f) {
  const std::string& name = s.target.back();
  const std::vector<std::string>& tableParts = s.from.at(0)->name;
  Translator t = translator(f);
  Translator::Target target = t.resolveTable(tableParts, s.pos, false);
  const bool instead = s.objectType == "INSTEAD OF";
  if (!target.info || (target.info->view && !instead) || target.schema != "main") {
    throw DbError(8197, "The object '" + tableParts.back() +
                            "' does not exist or is invalid for this operation." + at(s.pos));
  }
  std::string existing, type;
  query(db_,
        std::string("SELECT definition, hr_routinetype(definition) FROM main.") + kProcTable +
            " WHERE name = ?1",
        {name}, [&](sqlite3_stmt* st) {
          existing = column(st, 0);
          type = column(st, 1);
        });
  bool orAlter =
      s.definition.size() > 6 && foldCase(s.definition.substr(0, 6)) == "CREATE" && s.replace;
  if ((!existing.empty() && (!s.replace || type != "TR")) || catalog_->table("main", name)) {
    throw DbError(err::kObjectExists,
                  "There is already an object named '" + name + "' in the database." + at(s.pos));
  }
  if (existing.empty() && s.replace && !orAlter) {
    throw DbError(err::kInvalidObject, "Invalid object name '" + name + "'." + at(s.pos));
  }
  if (instead) checkInsteadOfUnique(s, *target.info);
  checkBody(s);
  underSavepoint("hr_create_trigger", [&] {
    std::vector<std::string> old;
    std::string prefix = std::string(kMarker) + name + "$";
    query(db_,
          "SELECT name FROM main.sqlite_master WHERE type = 'trigger' AND "
          "lower(substr(name, 1, length(?1))) = lower(?1)",
          {prefix}, [&](sqlite3_stmt* st) { old.push_back(column(st, 0)); });
    for (const std::string& m : old) execSql("DROP TRIGGER main." + quoteIdent(m));
    storeRoutine(name, s.definition);
    for (const std::string& action : s.columns) {
      if (instead) {
        execSql(insteadOfMarker(prefix, action, *target.info));
        continue;
      }
      execSql("CREATE TRIGGER main." + quoteIdent(prefix + action) + " AFTER " + action + " ON " +
              quoteIdent(target.name) + " FOR EACH ROW WHEN 0 BEGIN SELECT 1; END");
    }
  });
  schemaChanged();
}

void Session::dropTrigger(Stmt& s, const std::string& name) {
  underSavepoint("hr_drop_trigger", [&] {
    execSql(std::string("DELETE FROM main.") + kProcTable + " WHERE name = " + quoteText(name) +
            " AND hr_routinetype(definition) = 'TR'");
    bool found = sqlite3_changes(db_) > 0;
    std::vector<std::string> markers;
    query(db_,
          "SELECT name FROM main.sqlite_master WHERE type = 'trigger' AND "
          "lower(substr(name, 1, length(?1))) = lower(?1)",
          {std::string(kMarker) + name + "$"},
          [&](sqlite3_stmt* st) { markers.push_back(column(st, 0)); });
    for (const std::string& m : markers) execSql("DROP TRIGGER main." + quoteIdent(m));
    if (!found && !s.ifExists) {
      throw DbError(3701, "Cannot drop the trigger '" + name +
                              "', because it does not exist or you do not have permission." +
                              at(s.pos));
    }
  });
  schemaChanged();
}

void Session::underSavepoint(const std::string& name, const std::function<void()>& work) {
  execSql("SAVEPOINT " + name);
  try {
    work();
  } catch (...) {
    sqlite3_exec(db_, ("ROLLBACK TO " + name).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db_, ("RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
    throw;
  }
  execSql("RELEASE " + name);
}

// A dropped table takes its triggers with it: SQLite dropped their
// markers, and their stored texts go now.
void Session::dropTriggersOfMissingTables() {
  execSql(std::string("DELETE FROM main.") + kProcTable +
          " WHERE hr_routinetype(definition) = 'TR' AND NOT EXISTS (SELECT 1 FROM "
          "main.sqlite_master m WHERE m.type = 'trigger' AND lower(substr(m.name, 1, length(" +
          kProcTable + ".name) + 7)) = lower('" + kMarker + "' || " + kProcTable +
          ".name || '$'))");
}

}  // namespace hr::db::tsql
