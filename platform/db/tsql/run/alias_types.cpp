// User-defined alias types: a row of hr_tsql_types each (name, the base
// type as a column declares it, NOT NULL; a table type's base is "TABLE"
// and its column list), in the database file, so that
// every connection and every later open knows them. A table column of an
// alias type carries its name in the table's stored SQL (/*TYPE:name*/),
// which DROP TYPE looks for.
#include <sqlite3.h>

#include <cstring>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

constexpr const char* kTypesTable = "hr_tsql_types";

}  // namespace

std::optional<AliasType> Session::aliasType(const std::string& name) {
  std::string sql = std::string("SELECT base, not_null FROM main.") + kTypesTable +
                    " WHERE name = ?1 COLLATE NOCASE";
  sqlite3_stmt* st = nullptr;
  std::optional<AliasType> out;
  // No table yet: no alias type.
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      AliasType a;
      std::string base = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (base.rfind(kTableTypeBase, 0) == 0) a.table = base.substr(std::strlen(kTableTypeBase));
      a.type = typeFromDecl(base);
      a.notNull = sqlite3_column_int(st, 1) != 0;
      out = a;
    }
  }
  sqlite3_finalize(st);
  return out;
}

void Session::createAliasType(Stmt& s) {
  const ColumnDef& base = s.columnDefs.at(0);
  storeType(s, sqliteDeclType(base.type), base.notNull);
}

void Session::storeType(const Stmt& s, const std::string& base, bool notNull) {
  const std::string& name = s.target.back();
  if (typeFromName(name) || aliasType(name)) {
    throw DbError(219, "The type '" + name +
                           "' already exists, or you do not have permission to create it." +
                           at(s.pos));
  }
  execSql(std::string("CREATE TABLE IF NOT EXISTS main.") + kTypesTable +
          " (name TEXT PRIMARY KEY COLLATE NOCASE, base TEXT NOT NULL, not_null INTEGER NOT NULL)");
  execSql(std::string("INSERT INTO main.") + kTypesTable + " (name, base, not_null) VALUES (" +
          quoteText(name) + ", " + quoteText(base) + ", " + (notNull ? "1" : "0") + ")");
  schemaChanged();
  forgetParsedBatches();
}

void Session::dropAliasType(Stmt& s, const std::string& name) {
  if (!aliasType(name)) {
    if (s.ifExists) return;
    throw DbError(218, "Cannot find the type '" + name +
                           "', because it does not exist or you do not have permission." +
                           at(s.pos));
  }
  // A table (or #table) with a column of the type keeps it.
  std::string user;
  for (const char* master : {"main.sqlite_master", "temp.sqlite_master"}) {
    std::string sql = std::string("SELECT name FROM ") + master +
                      " WHERE type = 'table' AND instr(lower(sql), lower(?1)) > 0";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
      std::string mark = "/*TYPE:" + name + "*/";
      sqlite3_bind_text(st, 1, mark.c_str(), -1, SQLITE_TRANSIENT);
      if (user.empty() && sqlite3_step(st) == SQLITE_ROW)
        user = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  if (user.empty()) user = routineUsingType(name);
  if (!user.empty()) {
    throw DbError(3732, "Cannot drop type '" + name + "' because it is being referenced by object '" +
                            user + "'. There may be other objects that reference this type." +
                            at(s.pos));
  }
  execSql(std::string("DELETE FROM main.") + kTypesTable + " WHERE name = " + quoteText(name) +
          " COLLATE NOCASE");
  schemaChanged();
  forgetParsedBatches();
}

}  // namespace hr::db::tsql
