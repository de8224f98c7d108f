// ALTER TABLE ... ALTER COLUMN and ADD CONSTRAINT ... DEFAULT ... FOR: SQLite
// cannot change a column's type or default, but
// the engine keeps the T-SQL type in the declared type only, so the stored
// table definition is rewritten in place and existing values converted.
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

// The parts of "(a, b(1,2), 'x,y')" split at top-level commas.
std::vector<std::string> splitTopLevel(const std::string& body) {
  std::vector<std::string> out;
  std::string cur;
  int depth = 0;
  char quote = 0;
  for (char c : body) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      out.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  out.push_back(cur);
  return out;
}

std::string text(sqlite3_stmt* st, int k) {
  const unsigned char* p = sqlite3_column_text(st, k);
  return p ? reinterpret_cast<const char*>(p) : "";
}

}  // namespace

void Session::alterColumn(Stmt& s, Frame& f) {
  Translator t = translator(f);
  Translator::Target target = t.resolveTable(s.target, s.pos, true);
  ColumnDef d = s.columnDefs.at(0);
  const ColumnInfo* old = target.info->column(d.name);
  if (!old) {
    throw DbError(4924, "ALTER TABLE ALTER COLUMN failed because column '" + d.name +
                            "' does not exist in table '" + target.name + "'." + at(s.pos));
  }
  bool setDefault = s.objectType == "DEFAULT";
  if (setDefault) {
    d.type = old->type;
    d.notNull = old->notNull;
  } else if (d.identity || old->identity || d.defaultValue || d.primaryKey || d.unique) {
    unsupported("ALTER COLUMN of an IDENTITY, key or DEFAULT column", s.pos);
  }
  std::string master = quoteIdent(target.schema) + ".sqlite_master";
  sqlite3_stmt* st = nullptr;
  std::string sql = "SELECT sql FROM " + master + " WHERE type = 'table' AND name = ?1";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    sqliteError(SQLITE_ERROR, sql);
  sqlite3_bind_text(st, 1, target.name.c_str(), -1, SQLITE_TRANSIENT);
  std::string create = sqlite3_step(st) == SQLITE_ROW ? text(st, 0) : "";
  sqlite3_finalize(st);
  size_t open = create.find('('), close = create.rfind(')');
  if (open == std::string::npos || close == std::string::npos)
    unsupported("ALTER COLUMN on this table", s.pos);
  std::vector<std::string> parts = splitTopLevel(create.substr(open + 1, close - open - 1));
  std::string quoted = foldCase(quoteIdent(old->name));
  bool found = false;
  for (std::string& p : parts) {
    size_t b = p.find_first_not_of(" \n\t");
    if (b == std::string::npos || foldCase(p.substr(b, quoted.size())) != quoted) continue;
    // Whatever follows the type (DEFAULT, keys) stays; NOT NULL and the
    // collation are written anew.
    std::string rest = p.substr(b + quoted.size());
    size_t cut = rest.size();
    for (const char* marker : {" NOT NULL", " CONSTRAINT ", " PRIMARY KEY", " UNIQUE", " DEFAULT ", " COLLATE "}) {
      cut = std::min(cut, rest.find(marker));
    }
    std::string tail = rest.substr(cut);
    for (const char* drop : {" NOT NULL", " COLLATE TSQL"}) {
      size_t at = tail.find(drop);
      if (at != std::string::npos) tail.erase(at, std::string(drop).size());
    }
    if (setDefault) {
      // A column has one default: the new one replaces what was there.
      size_t at = tail.find(" DEFAULT ");
      if (at != std::string::npos) tail.erase(at);
      tail += t.defaultSql(*d.defaultValue, d.type);
    }
    p = " " + quoteIdent(old->name) + " " + sqliteDeclType(d.type) +
        (d.notNull ? " NOT NULL" : "") + tail + (d.type.isText() ? " COLLATE TSQL" : "");
    found = true;
  }
  if (!found) unsupported("ALTER COLUMN on this table", s.pos);
  std::string rebuilt = create.substr(0, open + 1);
  for (size_t k = 0; k < parts.size(); ++k) rebuilt += (k ? "," : "") + parts[k];
  rebuilt += create.substr(close);

  std::string table = quoteIdent(target.schema) + "." + quoteIdent(target.name);
  std::string column = quoteIdent(old->name);
  execSql("SAVEPOINT hr_alter_column");
  try {
    if (d.notNull) {
      sql = "SELECT count(*) FROM " + table + " WHERE " + column + " IS NULL";
      sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
      long long nulls = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
      sqlite3_finalize(st);
      if (nulls > 0) {
        throw DbError(err::kNullInsert, "Cannot insert the value NULL into column '" + old->name +
                                            "', table '" + target.name +
                                            "'; column does not allow nulls. UPDATE fails.");
      }
    }
    if (!setDefault && (old->type.kind != d.type.kind || d.type.isFixedText())) {
      Expr probe;
      probe.kind = ExprKind::Function;
      probe.type = old->type;
      execSql("UPDATE " + table + " SET " + column + " = " + t.coerceTo(probe, column, d.type));
    }
    int version = 0;
    sql = "PRAGMA " + quoteIdent(target.schema) + ".schema_version";
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    execSql("PRAGMA writable_schema = ON");
    sql = "UPDATE " + master + " SET sql = ?1 WHERE type = 'table' AND name = ?2";
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, rebuilt.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, target.name.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    execSql("PRAGMA writable_schema = OFF");
    if (rc != SQLITE_DONE) sqliteError(rc, sql);
    // A new schema cookie makes every connection read the definition again.
    execSql("PRAGMA " + quoteIdent(target.schema) +
            ".schema_version = " + std::to_string(version + 1));
    execSql("RELEASE hr_alter_column");
  } catch (...) {
    sqlite3_exec(db_, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "ROLLBACK TO hr_alter_column", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE hr_alter_column", nullptr, nullptr, nullptr);
    throw;
  }
  schemaChanged();
}

}  // namespace hr::db::tsql
