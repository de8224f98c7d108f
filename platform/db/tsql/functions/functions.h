// The C functions and the TSQL collation the emitted SQLite text calls.
#pragma once

#include <sqlite3.h>

#include <string>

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

// SQUARE, TRANSLATE, TRIM(chars FROM s), STRING_ESCAPE, the ...FROMPARTS,
// CHECKSUM, HASHBYTES, RAND, APP_NAME and WAITFOR DELAY (functions_server.cpp).
int registerServerFunctions(sqlite3* db);

// hr_identity and hr_ident_current: IDENTITY columns the engine counts
// (identity_functions.cpp).
int registerIdentityFunctions(sqlite3* db);

// FORMAT with .NET format strings and cultures (format.cpp).
int registerFormatFunctions(sqlite3* db);

// While it lives, APP_NAME() on this thread answers *name (the program's
// own name when none is set); the one before comes back after it.
class ApplicationNameScope {
 public:
  explicit ApplicationNameScope(const std::string* name);
  ~ApplicationNameScope();
  ApplicationNameScope(const ApplicationNameScope&) = delete;
  ApplicationNameScope& operator=(const ApplicationNameScope&) = delete;

 private:
  const std::string* previous_;
};

// hr_rowlimit (row_limits.cpp): OFFSET and FETCH counts checked as a query runs.
int registerRowLimitFunctions(sqlite3* db);

}  // namespace hr::db::tsql
