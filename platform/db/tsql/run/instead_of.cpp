// INSTEAD OF triggers. Stored and listed as the AFTER triggers are
// (triggers.cpp), with a do-nothing SQLite trigger per action on the table
// or view whose name gives the action in lower case:
// hr_tr$<trigger>$insert. A statement whose action such a trigger takes
// writes nothing: a TEMP trigger of the connection on the table, made for
// the statement alone (SQLite runs those before the database's, so before
// the CHECK and FOREIGN KEY ones), hands each row to hr_hold and skips it
// with RAISE(IGNORE); on a view SQLite's INSTEAD OF trigger does the same. SQLite so works out
// every row the statement would have written, its values already in the
// columns' types and defaults filled in, and the trigger then runs once
// with them as inserted and deleted. The trigger's own statements on the
// table are not taken again: they write, and fire the AFTER triggers.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/run/session.h"
#include "platform/db/tsql/run/trigger_state.h"

namespace hr::db::tsql {

namespace {

const char* actionWord(char kind) {
  return kind == 'I' ? "INSERT" : kind == 'U' ? "UPDATE" : "DELETE";
}

int actionIndex(char kind) { return kind == 'I' ? 0 : kind == 'U' ? 1 : 2; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string textOf(sqlite3_stmt* st, int k) {
  const unsigned char* p = sqlite3_column_text(st, k);
  return p ? reinterpret_cast<const char*>(p) : "";
}

}  // namespace

std::string insteadOfActions(sqlite3* db, const std::string& schema, const std::string& table) {
  std::string master =
      schema == "temp" ? "sqlite_temp_master" : quoteIdent(schema) + ".sqlite_master";
  std::string sql = "SELECT name, sql FROM " + master +
                    " WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE AND name GLOB "
                    "'hr_tr$*'";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return "";
  sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  std::string actions;
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string name = textOf(st, 0);
    if (disabledMarker(textOf(st, 1).c_str())) continue;  // DISABLE TRIGGER
    std::string action = name.substr(name.rfind('$') + 1);
    for (char kind : std::string("IUD")) {
      if (action == lower(actionWord(kind)) && actions.find(kind) == std::string::npos)
        actions += kind;
    }
  }
  sqlite3_finalize(st);
  return actions;
}

void Translator::changeOfView(const Target& t, char action, const Stmt& s, const char* what) {
  if (t.info->insteadOf.find(action) == std::string::npos) unsupported(what, s.pos);
  // The trigger is handed the rows SQLite finds in the view; the forms
  // that need the changed rows' rowids have none to go by.
  if (!s.from.empty()) unsupported(std::string(what) + " with FROM", s.pos);
  if (s.top) unsupported(std::string(what) + " with TOP", s.pos);
  if (!s.output.empty()) unsupported(std::string(what) + " with OUTPUT", s.pos);
}

std::string Session::insteadOfMarker(const std::string& prefix, const std::string& action,
                                     const TableInfo& target) {
  return "CREATE TRIGGER main." + quoteIdent(prefix + lower(action)) +
         (target.view ? " INSTEAD OF " : " AFTER ") + action + " ON " + quoteIdent(target.name) +
         " FOR EACH ROW WHEN 0 BEGIN SELECT 1; END";
}

// One INSTEAD OF trigger per action of a table or view.
void Session::checkInsteadOfUnique(const Stmt& s, const TableInfo& target) {
  loadTriggers();
  auto it = triggers_.find(foldCase(target.name));
  if (it == triggers_.end()) return;
  const std::string& name = s.target.back();
  bool alter = foldCase(s.definition.substr(0, 5)) == "ALTER";
  for (const std::string& action : s.columns) {
    for (const auto& [other, kind] : it->second) {
      if (kind != lower(action)[0] || foldCase(other) == foldCase(name)) continue;
      throw DbError(2111, "Cannot " + std::string(alter ? "ALTER" : "CREATE") + " trigger '" +
                              name + "' on " + (target.view ? "view" : "table") + " '" +
                              s.from.at(0)->name.back() + "' because an INSTEAD OF " + action +
                              " trigger already exists on this object." + at(s.pos));
    }
  }
}

std::string Session::holdRows(const TableInfo& target, char kind) {
  const std::string action = actionWord(kind);
  const std::string name = "temp." + quoteIdent("hr_io$" + target.name + "$" + action);
  const std::string table = quoteText(foldCase(target.name));
  std::string args = table + ", " + std::to_string(actionIndex(kind));
  for (const char* row : {"OLD.", "NEW."}) {
    if ((kind == 'I' && row[0] == 'O') || (kind == 'D' && row[0] == 'N')) continue;
    for (const ColumnInfo& ci : target.columns)
      args += ", " + std::string(row) + quoteIdent(ci.name);
  }
  execSql("DROP TRIGGER IF EXISTS " + name);
  execSql("CREATE TRIGGER " + name + (target.view ? " INSTEAD OF " : " BEFORE ") + action +
          " ON main." + quoteIdent(target.name) + " FOR EACH ROW WHEN hr_held(" + table +
          ") BEGIN SELECT hr_hold(" + args + ");" + (target.view ? "" : " SELECT RAISE(IGNORE);") +
          " END");
  return name;
}

void Session::registerInsteadOfFunctions() {
  struct Fns {
    // hr_held(table): whether the rows of a statement on it are held back.
    static void held(sqlite3_context* ctx, int, sqlite3_value** argv) {
      auto* self = static_cast<Session*>(sqlite3_user_data(ctx));
      const char* table = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
      sqlite3_result_int(ctx, self->held_ && table && self->held_->table == table ? 1 : 0);
    }
    // hr_hold(table, action, values...): one row; an UPDATE's old values
    // come first, then its new ones.
    static void hold(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
      auto* self = static_cast<Session*>(sqlite3_user_data(ctx));
      Capture* cap = self->held_;
      if (!cap) return sqlite3_result_null(ctx);
      int action = sqlite3_value_int(argv[1]);
      std::vector<SqlValue> values;
      for (int k = 2; k < argc; ++k) values.push_back(fnsupport::arg(argv[k]));
      if (action == 1) {
        auto half = values.begin() + static_cast<long>(values.size() / 2);
        cap->deleted[1].emplace_back(values.begin(), half);
        cap->inserted[1].emplace_back(half, values.end());
      } else if (action == 0) {
        cap->inserted[0].push_back(std::move(values));
      } else {
        cap->deleted[2].push_back(std::move(values));
      }
      sqlite3_result_null(ctx);
    }
  };
  int rc =
      sqlite3_create_function(db_, "hr_held", 1, SQLITE_UTF8, this, Fns::held, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    rc =
        sqlite3_create_function(db_, "hr_hold", -1, SQLITE_UTF8, this, Fns::hold, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) sqliteError(rc, "functions");
}

bool Session::insteadOf(const Compiled& c, Frame& f, const std::function<void()>& change) {
  auto it = triggers_.find(foldCase(c.changedTable));
  const TableInfo* info = catalog_->table("main", c.changedTable);
  if (it == triggers_.end() || !info) return false;
  std::vector<std::pair<std::string, char>> fire;
  std::string passed;  // actions no INSTEAD OF trigger takes
  bool running = false;
  for (char kind : std::string("IUD")) {
    if (c.changeKinds.find(kind) == std::string::npos) continue;
    auto taker = std::find_if(it->second.begin(), it->second.end(), [&](const auto& t) {
      return t.second == lower(actionWord(kind))[0];
    });
    // The trigger's own statements (also through other triggers it fires)
    // go to the table as if it had none.
    bool itself = taker != it->second.end() &&
                  std::any_of(firing_.begin(), firing_.end(), [&](const std::string& n) {
                    return foldCase(n) == foldCase(taker->first);
                  });
    running = running || itself;
    if (taker == it->second.end() || itself) {
      passed += kind;
    } else {
      fire.emplace_back(taker->first, kind);
    }
  }
  if (fire.empty()) {
    if (info->view) {
      // None took it: a statement of the view's own trigger, or the
      // trigger is disabled.
      throw DbError(err::kUnsupported, std::string("Unsupported T-SQL in the embedded engine: ") +
                                           actionWord(passed.empty() ? 'I' : passed[0]) +
                                           " of the view '" + info->name +
                                           "' that no enabled INSTEAD OF trigger takes" +
                                           (running ? " (from inside its own trigger)" : ""));
    }
    return false;
  }
  if (!passed.empty()) {
    throw DbError(5316, "The target '" + info->name +
                            "' of the MERGE statement has an INSTEAD OF trigger on some, but not "
                            "all, of the actions specified in the MERGE statement. In a MERGE "
                            "statement, if any action has an enabled INSTEAD OF trigger on the "
                            "target, then all actions must have enabled INSTEAD OF triggers.");
  }
  refuseOutputWithTriggers(c);  // 334, 331 as for any trigger
  if (c.output || c.mergeOutput) {
    throw DbError(err::kUnsupported,
                  "Unsupported T-SQL in the embedded engine: OUTPUT of a statement on '" +
                      info->name + "' that an INSTEAD OF trigger takes");
  }
  // An identity column the INSERT does not name is 0 in inserted, as
  // SQL Server hands it over (no value has been drawn).
  std::vector<size_t> unnamed;
  if (!info->view) {
    for (size_t k = 0; k < info->columns.size(); ++k) {
      const ColumnInfo& ci = info->columns[k];
      if (ci.identity &&
          std::none_of(c.changedColumns.begin(), c.changedColumns.end(),
                       [&](const std::string& n) { return foldCase(n) == foldCase(ci.name); }))
        unnamed.push_back(k);
    }
  }
  withTriggers(fire, c, f, [&](Capture& cap) {
    // The holding triggers live for this statement only: kept, they would
    // name columns that an ALTER TABLE (here or on another connection)
    // may drop.
    std::vector<std::string> made;
    Capture* outer = held_;
    auto release = [&] {
      held_ = outer;
      for (const std::string& name : made)
        sqlite3_exec(db_, ("DROP TRIGGER IF EXISTS " + name).c_str(), nullptr, nullptr, nullptr);
    };
    try {
      for (const auto& taken : fire) made.push_back(holdRows(*info, taken.second));
      held_ = &cap;
      change();
    } catch (...) {
      release();
      throw;
    }
    release();
    for (auto& row : cap.inserted[0]) {
      for (size_t k : unnamed) {
        if (k < row.size()) row[k] = SqlValue::integer(0);
      }
    }
    // The statement reports the rows it handed over.
    rowCount_ = rowsAffected_ = static_cast<long long>(
        cap.inserted[0].size() + cap.inserted[1].size() + cap.deleted[2].size());
  });
  return true;
}

}  // namespace hr::db::tsql
