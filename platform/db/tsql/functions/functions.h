// The C functions and the TSQL collation the emitted SQLite text calls.
#pragma once

#include <sqlite3.h>

namespace hr::db::tsql {

// What a connection needs from its open on: the collations and the
// SQLite built-ins the engine replaces. Returns an SQLite result code.
int registerOpenFunctions(sqlite3* db);

// The engine's own hr_* functions that need no session, registered the
// first time a statement may call one; returns an SQLite result code.
int registerFunctions(sqlite3* db);

// hr_pack/hr_unpack (rowpack.cpp): a row carried exactly through JSON.
int registerRowPack(sqlite3* db);

// hr_dcmp, hr_dbound, hr_dkey, hr_dcol, hr_dfn, hr_dmin/hr_dmax and the
// window functions hr_dwmin/hr_dwmax
// (wide_decimal.cpp): decimals that may be wide.
int registerWideDecimalFunctions(sqlite3* db);

// hr_rowlimit (row_limits.cpp): OFFSET and FETCH counts checked as a query runs.
int registerRowLimitFunctions(sqlite3* db);

}  // namespace hr::db::tsql
