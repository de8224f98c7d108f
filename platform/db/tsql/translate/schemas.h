// Schemas in the system tables: sys.schemas, and the schema of a stored
// name (parse/schema_names.h) as SQL over SQLite's schema `db` (main or an
// attached database).
#pragma once

#include <string>

#include "platform/db/tsql/translate/catalog.h"

namespace hr::db::tsql {

// Rows (name, schema_id, principal_id): dbo, guest, INFORMATION_SCHEMA,
// sys and the user schemas.
std::string schemasSql(Catalog& catalog, const std::string& db);
// The schema_id and schema name of the object stored as `nameSql`, and
// its name without the schema.
std::string schemaIdSql(Catalog& catalog, const std::string& db, const std::string& nameSql);
std::string schemaNameSql(Catalog& catalog, const std::string& db, const std::string& nameSql);
std::string localNameSql(const std::string& nameSql);

}  // namespace hr::db::tsql
