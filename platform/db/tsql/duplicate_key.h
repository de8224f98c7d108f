// A duplicate key as SQL Server reports it (duplicate_key.cpp): 2627 for a
// PRIMARY KEY or UNIQUE constraint, 2601 for an index made by CREATE
// UNIQUE INDEX, each naming the constraint or index, the table and the
// duplicate key value.
#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/db/engine.h"
#include "platform/db/tsql/catalog.h"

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

}  // namespace hr::db::tsql
