#include "platform/db/tsql/translate/schemas.h"

namespace hr::db::tsql {

namespace {

// Where the stored name's schema ends: 0 for a dbo object.
std::string markAt(const std::string& nameSql) { return "instr(" + nameSql + ", char(31))"; }

bool hasUserSchemas(Catalog& catalog, const std::string& db) {
  return catalog.table(db, kSchemasTable) != nullptr;
}

}  // namespace

std::string schemasSql(Catalog& catalog, const std::string& db) {
  std::string sql =
      "SELECT 'dbo' COLLATE TSQL AS name, 1 AS schema_id, 1 AS principal_id "
      "UNION ALL SELECT 'guest', 2, 2 UNION ALL SELECT 'INFORMATION_SCHEMA', 3, 3 "
      "UNION ALL SELECT 'sys', 4, 4";
  if (hasUserSchemas(catalog, db)) {
    sql += " UNION ALL SELECT name, schema_id, principal_id FROM " + quoteIdent(db) + "." +
           kSchemasTable;
  }
  return sql;
}

std::string schemaIdSql(Catalog& catalog, const std::string& db, const std::string& nameSql) {
  std::string at = markAt(nameSql);
  return "CASE WHEN " + at + " = 0 THEN 1 ELSE (SELECT z.schema_id FROM (" +
         schemasSql(catalog, db) + ") z WHERE z.name = substr(" + nameSql + ", 1, " + at +
         " - 1) COLLATE TSQL) END";
}

std::string schemaNameSql(Catalog& catalog, const std::string& db, const std::string& nameSql) {
  std::string at = markAt(nameSql);
  return "CASE WHEN " + at + " = 0 THEN 'dbo' ELSE coalesce((SELECT z.name FROM (" +
         schemasSql(catalog, db) + ") z WHERE z.name = substr(" + nameSql + ", 1, " + at +
         " - 1) COLLATE TSQL), substr(" + nameSql + ", 1, " + at + " - 1)) END COLLATE TSQL";
}

std::string localNameSql(const std::string& nameSql) {
  return "substr(" + nameSql + ", " + markAt(nameSql) + " + 1)";
}

}  // namespace hr::db::tsql
