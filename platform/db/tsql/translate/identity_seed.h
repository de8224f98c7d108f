// IDENTITY(seed, increment). The column is always the table's rowid
// (INTEGER PRIMARY KEY AUTOINCREMENT), so SCOPE_IDENTITY and @@IDENTITY are
// SQLite's last inserted rowid. Two ways of counting:
// - an int or bigint column counting up by one from a seed of 1 or more is
//   counted by SQLite itself from the table's sqlite_sequence row (set to
//   seed - 1 when the table is made or emptied): inserts cost nothing more.
// - any other (an increment other than 1, counting down, a seed below 1,
//   tinyint/smallint/numeric(p,0) with their ranges) is counted by the
//   engine: the INSERT hands out `cur + increment * n` for its n-th row
//   (8115 past the type's range) from the counter row of `hr_tsql_identity`
//   (in the table's schema), which a trigger of the table moves along.
// Seed, increment and type are written after the column in the table's
// stored SQL, `/*IDENTITY(seed,incr,type)*/`, with COUNTED before the `*/`
// when the engine counts; the catalogue and IDENT_SEED/IDENT_INCR read
// them back.
#pragma once

#include <string>
#include <vector>

#include "platform/db/tsql/values/types.h"

namespace hr::db::tsql {

struct ColumnDef;
struct ColumnInfo;

// The engine counts it (see above).
bool countedIdentity(long long seed, long long increment, const SqlType& type);

// Whether a table's columns hold an IDENTITY, and whether the engine counts one.
struct IdentityUse {
  bool any = false;
  bool counted = false;
};
IdentityUse identityUse(const std::vector<ColumnDef>& columns);

// The values an identity column of `type` can hold.
void identityRange(const SqlType& type, long long& lowest, long long& highest);

// The text after an IDENTITY column's INTEGER PRIMARY KEY AUTOINCREMENT.
std::string identitySeedMark(long long seed, long long increment, const SqlType& type);

// Reads a table's stored SQL for the mark into `c` (seed, increment,
// type, counted); false when there is none.
bool readIdentityMark(const std::string& tableSql, ColumnInfo& c);

// The statements that set the counter of `schema`.`table` to hand out its
// seed next; `counted` adds the engine's counter row (and its table).
std::vector<std::string> identityRestartSql(const std::string& schema, const std::string& table,
                                            bool counted);

// The value of the n-th row an INSERT into a counted table hands out, the
// rows numbered by row_number() over the statement's rows.
std::string identityNextSql(const std::string& schema, const std::string& table,
                            const ColumnInfo& c);

// The counted table's trigger that moves its counter to each row's value
// beyond it in the increment's direction (values handed out, and values
// given with IDENTITY_INSERT, by whatever statement inserts them).
std::string identityTriggerSql(const std::string& schema, const std::string& table,
                               const std::string& column);

// An expression: the seed (or the increment) of the table named by the SQL
// expression `nameSql` (in main), NULL when it has no IDENTITY column.
std::string identitySeedSql(const std::string& nameSql);
std::string identityIncrementSql(const std::string& nameSql);

}  // namespace hr::db::tsql
