// IDENTITY(seed, increment). The column is SQLite's AUTOINCREMENT rowid,
// which counts up by one from the table's sqlite_sequence row: a seed
// other than 1 is a row set to seed - 1 when the table is made (and again
// when TRUNCATE or a table variable's new frame empties it), and the seed
// is written after the column in the table's stored SQL, where
// IDENT_SEED and IDENT_CURRENT read it back.
#pragma once

#include <string>

namespace hr::db::tsql {

struct ColumnDef;

// The text after the column's INTEGER PRIMARY KEY AUTOINCREMENT; refuses
// an increment other than 1 and a seed below 1, which the rowid cannot count.
std::string identitySeedMark(const ColumnDef& c);

// The statement that sets the counter of `schema`.`table` to hand out its
// seed next; nothing happens for a table seeded at 1 or without IDENTITY.
std::string identityRestartSql(const std::string& schema, const std::string& table);

// An expression: the seed of the table named by the SQL expression
// `nameSql` (in main), NULL when it has no IDENTITY column.
std::string identitySeedSql(const std::string& nameSql);

}  // namespace hr::db::tsql
