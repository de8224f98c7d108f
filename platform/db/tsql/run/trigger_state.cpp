// ENABLE | DISABLE TRIGGER names | ALL ON table, and ALTER TABLE t
// ENABLE | DISABLE TRIGGER names | ALL. A trigger's state is kept in the
// body of its do-nothing SQLite triggers (triggers.cpp): SELECT 1 while
// enabled, SELECT 'disabled' while disabled, so that every connection
// learns of it through the schema and it stays with the table. A disabled
// trigger does not run; ALTER TRIGGER writes its markers anew, enabled.
#include "platform/db/tsql/run/trigger_state.h"

#include <sqlite3.h>

#include <map>
#include <vector>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/parser_impl.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

constexpr const char* kMarker = "hr_tr$";
constexpr const char* kEnabledBody = "SELECT 1; END";
constexpr const char* kDisabledBody = "SELECT 'disabled'; END";

// Each marker (name, CREATE text) of the table's triggers, by folded
// trigger name.
std::map<std::string, std::vector<std::pair<std::string, std::string>>> markersOf(
    sqlite3* db, const std::string& table) {
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> out;
  sqlite3_stmt* st = nullptr;
  const char* sql =
      "SELECT name, sql FROM main.sqlite_master WHERE type = 'trigger' AND "
      "substr(name, 1, 6) = 'hr_tr$' AND lower(tbl_name) = lower(?1) ORDER BY rowid";
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return out;
  sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string marker = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const unsigned char* text = sqlite3_column_text(st, 1);
    size_t last = marker.rfind('$');
    if (last <= 6 || !text) continue;
    out[foldCase(marker.substr(6, last - 6))].emplace_back(marker,
                                                           reinterpret_cast<const char*>(text));
  }
  sqlite3_finalize(st);
  return out;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool disabledMarker(const char* sql) { return sql && endsWith(sql, kDisabledBody); }

int triggerDisabled(sqlite3* db, const std::string& trigger) {
  sqlite3_stmt* st = nullptr;
  const char* sql =
      "SELECT sql FROM main.sqlite_master WHERE type = 'trigger' AND "
      "lower(substr(name, 1, length(?1))) = lower(?1)";
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return -1;
  std::string prefix = std::string(kMarker) + trigger + "$";
  sqlite3_bind_text(st, 1, prefix.c_str(), -1, SQLITE_TRANSIENT);
  int state = -1;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(st, 0);
    state = disabledMarker(reinterpret_cast<const char*>(text)) ? 1 : 0;
  }
  sqlite3_finalize(st);
  return state;
}

StmtPtr Parser::triggerStateStmt() {
  auto s = makeStmt(StmtKind::AlterTable, cur().pos);
  triggerStateOf(*s);
  expectWord("ON");
  if (word("DATABASE") || (word("ALL") && ahead(1).isWord("SERVER"))) {
    unsupported("database and server triggers", cur().pos);
  }
  s->target = name();
  s->variable = "ON";  // the ENABLE / DISABLE TRIGGER statement, not ALTER TABLE
  return s;
}

void Parser::triggerStateOf(Stmt& s) {
  s.option = foldCase(next().text);  // ENABLE or DISABLE
  expectWord("TRIGGER");
  s.objectType = "TRIGGER";
  if (acceptWord("ALL")) return;  // no names: every trigger of the table
  do {
    s.columns.push_back(name().back());
  } while (acceptSymbol(","));
}

void Session::setTriggerState(Stmt& s, Frame& f) {
  bool alterTable = s.variable != "ON";
  Translator t = translator(f);
  Translator::Target target = t.resolveTable(s.target, s.pos, false);
  // A view's INSTEAD OF triggers are named with ENABLE / DISABLE TRIGGER.
  if (!target.info || (alterTable && target.info->view) || target.schema != "main") {
    throw DbError(alterTable ? 4902 : 1088, "Cannot find the object \"" + s.target.back() +
                                                "\" because it does not exist or you do not "
                                                "have permissions." +
                                                at(s.pos));
  }
  auto markers = markersOf(db_, target.name);
  std::vector<std::string> chosen;
  if (s.columns.empty()) {
    for (const auto& entry : markers) chosen.push_back(entry.first);
  }
  for (const std::string& n : s.columns) {
    if (!markers.count(foldCase(n))) {
      if (alterTable) {
        throw DbError(4920, "ALTER TABLE failed because trigger '" + n +
                                "' does not belong to table '" + target.name + "'." + at(s.pos));
      }
      throw DbError(1088, "Cannot find the object \"" + n +
                              "\" because it does not exist or you do not have permissions." +
                              at(s.pos));
    }
    chosen.push_back(foldCase(n));
  }
  bool disable = s.option == "DISABLE";
  const std::string from = disable ? kEnabledBody : kDisabledBody;
  const std::string to = disable ? kDisabledBody : kEnabledBody;
  underSavepoint("hr_trigger_state", [&] {
    for (const std::string& trigger : chosen) {
      for (const auto& [marker, text] : markers[trigger]) {
        if (!endsWith(text, from)) continue;  // already so
        execSql("DROP TRIGGER main." + quoteIdent(marker));
        execSql(text.substr(0, text.size() - from.size()) + to);
      }
    }
  });
  schemaChanged();
}

}  // namespace hr::db::tsql
