// A duplicate key as SQL Server reports it (duplicate_key.cpp): 2627 for a
// PRIMARY KEY or UNIQUE constraint, 2601 for an index made by CREATE
// UNIQUE INDEX, each naming the constraint or index, the table and the
// duplicate key value.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/db/engine.h"
#include "platform/db/tsql/translate/catalog.h"

namespace hr::db::tsql {

// Whether SQLite's last error on `db` is a duplicate in a unique key.
bool isDuplicateKey(sqlite3* db);

// The error for the duplicate SQLite just reported on `db`. `failed`, when
// given, is the statement that failed, reset and still bound: it runs once
// more under a savepoint that is rolled back, so that the row it stopped at
// gives the key value. Without it the message leaves out the value.
DbError duplicateKeyError(sqlite3* db, Catalog& catalog, sqlite3_stmt* failed);

// How CREATE TABLE keeps a key's T-SQL kind and name in SQLite's text of the
// table: CONSTRAINT "PK$name" or "UQ$name" ("PK$" when the key has no name
// of its own); an index made for ALTER TABLE ... ADD CONSTRAINT is named
// <table>$#PK$name, or <table>$#PK$$<n> without a name.
std::string keyConstraintSql(bool primary, const std::string& name);
std::string keyIndexName(const std::string& table, bool primary, const std::string& name, int n);

// SQLite takes any number of rows whose unique key holds NULL; SQL Server
// takes one. For a UNIQUE constraint (`index` false; `name` "" when the
// script gave none) or a unique index named `name` on nullable columns:
// BEFORE INSERT and UPDATE triggers that refuse a row whose key holds NULL
// when another row has the same key (IS on each column, in the columns'
// own collation) with 2627 or 2601. Keys without NULL stay on SQLite's index.
std::vector<std::string> nullKeyTriggersSql(const std::string& schema, const std::string& table,
                                            const std::vector<std::string>& columns, bool index,
                                            const std::string& name);
// Dropping a unique index drops its triggers.
std::vector<std::string> dropNullKeyTriggersSql(const std::string& schema, const std::string& table,
                                                const std::string& index);
// hr_keyerror(number, text, key values...), which those triggers call.
int registerKeyFunctions(sqlite3* db);

}  // namespace hr::db::tsql
