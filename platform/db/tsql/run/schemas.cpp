// Schemas: a row of hr_tsql_schemas each in the database file (dbo, guest,
// INFORMATION_SCHEMA and sys are always there and have none); an object of
// one is stored under its joined name (parse/schema_names.h).
#include <sqlite3.h>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

std::string firstRow(sqlite3* db, const std::string& sql, const std::string& arg) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  // A table not made yet holds nothing.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, arg.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  return out;
}

}  // namespace

std::optional<std::string> Session::schemaNamed(const std::string& name) {
  std::string found = firstRow(
      db_, std::string("SELECT name FROM main.") + kSchemasTable + " WHERE name = ?1 COLLATE TSQL",
      name);
  if (found.empty()) return std::nullopt;
  return found;
}

void Session::checkSchemaBatch(const std::vector<StmtPtr>& statements) {
  if (statements.size() < 2) return;
  for (const StmtPtr& s : statements) {
    if (s->kind == StmtKind::CreateSchema) {
      throw DbError(111, "'CREATE SCHEMA' must be the first statement in a query batch." +
                             at(s->pos));
    }
  }
}

void Session::checkNewObjectSchema(const Stmt& s) {
  const std::vector<std::string>* target = nullptr;
  switch (s.kind) {
    case StmtKind::CreateTable:
    case StmtKind::CreateView:
    case StmtKind::CreateProcedure:
    case StmtKind::CreateFunction:
    case StmtKind::CreateTrigger:
      target = &s.target;
      break;
    case StmtKind::Select:
      if (s.select && !s.select->into.empty()) target = &s.select->into;
      break;
    default:
      return;
  }
  if (!target || target->size() < 2 || s.objectType == "TABLEVAR") return;
  if (target->back().empty() || target->back()[0] == '#') return;
  const std::string& schema = (*target)[target->size() - 2];
  std::string f = foldCase(schema);
  if (f.empty() || f == "DBO" || f == "GUEST") return;
  if (f != "SYS" && f != "INFORMATION_SCHEMA" && schemaNamed(schema)) return;
  throw DbError(2760, "The specified schema name \"" + schema +
                          "\" either does not exist or you do not have permission to use it." +
                          at(s.pos));
}

void Session::createSchema(Stmt& s, Frame& f) {
  // Also when run by EXEC or sp_executesql: alone in its batch.
  if (f.batch && (f.batch->statements.size() != 1 || f.batch->statements[0].get() != &s)) {
    throw DbError(111,
                  "'CREATE SCHEMA' must be the first statement in a query batch." + at(s.pos));
  }
  const std::string& name = s.target.at(0);
  if (isSystemSchema(name) || schemaNamed(name)) {
    throw DbError(err::kObjectExists,
                  "There is already an object named '" + name + "' in the database." + at(s.pos));
  }
  // The engine has no database users but dbo.
  if (!s.alias.empty() && foldCase(s.alias) != "DBO") {
    throw DbError(15151, "Cannot find the user '" + s.alias +
                             "', because it does not exist or you do not have permission." +
                             at(s.pos));
  }
  // All or nothing, as SQL Server makes a schema and its elements; the
  // tables first, since a view may come before the tables it reads.
  underSavepoint("hr_create_schema", [&] {
    execSql(std::string("CREATE TABLE IF NOT EXISTS main.") + kSchemasTable +
            " (schema_id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE TSQL, "
            "principal_id INTEGER NOT NULL)");
    execSql(std::string("INSERT INTO main.") + kSchemasTable +
            " (schema_id, name, principal_id) SELECT coalesce(max(schema_id), 4) + 1, " +
            quoteText(name) + ", 1 FROM main." + kSchemasTable);
    schemaChanged();
    for (bool views : {false, true}) {
      for (StmtPtr& element : s.body) {
        if ((element->kind == StmtKind::CreateView) == views) execOne(*element, f);
      }
    }
  });
  schemaChanged();
}

void Session::dropSchema(Stmt& s) {
  const std::string& name = s.target.at(0);
  if (isSystemSchema(name)) {
    throw DbError(3708, "Cannot drop the schema '" + name + "' because it is a system schema." +
                            at(s.pos));
  }
  std::optional<std::string> schema = schemaNamed(name);
  if (!schema) {
    if (s.ifExists) return;
    throw DbError(15151, "Cannot drop the schema '" + name +
                             "', because it does not exist or you do not have permission." +
                             at(s.pos));
  }
  // Its tables, views, routines, triggers and types keep it.
  std::string mine = " WHERE instr(name, char(31)) > 0 AND substr(name, 1, instr(name, "
                     "char(31)) - 1) = ?1 COLLATE TSQL";
  std::string user;
  for (std::string from : {std::string("main.sqlite_master") + mine +
                               " AND type IN ('table', 'view') ORDER BY type, name",
                           std::string("main.") + kProcTable + mine + " ORDER BY name",
                           std::string("main.hr_tsql_types") + mine + " ORDER BY name"}) {
    if (user.empty()) user = firstRow(db_, "SELECT name FROM " + from, *schema);
  }
  if (!user.empty()) {
    throw DbError(3729, "Cannot drop schema '" + name + "' because it is being referenced by object '" +
                            localPart(user) + "'." + at(s.pos));
  }
  execSql(std::string("DELETE FROM main.") + kSchemasTable + " WHERE name = " + quoteText(*schema));
  schemaChanged();
}

}  // namespace hr::db::tsql
