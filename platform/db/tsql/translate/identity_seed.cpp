#include "platform/db/tsql/translate/identity_seed.h"

#include "platform/db/tsql/parse/ast.h"
#include "platform/db/tsql/translate/catalog.h"
#include "platform/db/tsql/errors.h"

namespace hr::db::tsql {

namespace {

constexpr const char* kMark = "/*IDENTITY(";

// The seed in a table's stored SQL, 1 when none is written.
std::string seedOfSql() {
  return std::string("CASE WHEN instr(sql, '") + kMark + "') > 0 THEN CAST(substr(sql, instr(sql, '" +
         kMark + "') + 11) AS INTEGER) ELSE 1 END";
}

}  // namespace

std::string identitySeedMark(const ColumnDef& c) {
  if (c.identityIncrement != 1) unsupported("IDENTITY increment other than 1", c.pos);
  if (c.identitySeed < 1) unsupported("IDENTITY seed below 1", c.pos);
  if (c.identitySeed == 1) return "";
  return std::string(" ") + kMark + std::to_string(c.identitySeed) + ",1)*/";
}

std::string identityRestartSql(const std::string& schema, const std::string& table) {
  return "INSERT INTO " + quoteIdent(schema) + ".sqlite_sequence (name, seq) SELECT name, " +
         seedOfSql() + " - 1 FROM " + quoteIdent(schema) +
         ".sqlite_master WHERE type = 'table' AND name = " + quoteText(table) + " AND instr(sql, '" +
         kMark + "') > 0";
}

std::string identitySeedSql(const std::string& nameSql) {
  return "(SELECT " + seedOfSql() +
         " FROM main.sqlite_master WHERE type = 'table' AND name = " + nameSql +
         " COLLATE TSQL AND instr(sql, 'AUTOINCREMENT') > 0)";
}

}  // namespace hr::db::tsql
