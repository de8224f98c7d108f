// The functions of IDENTITY columns the engine counts (see
// translate/identity_seed.h): the range check of each value handed out,
// and IDENT_CURRENT of such a table.
#include <sqlite3.h>

#include <string>

#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/functions/functions.h"

namespace hr::db::tsql {

namespace {

using fnsupport::guarded;

// hr_identity(value, lowest, highest, type): the value, or 8115 when the
// column's type cannot hold it (SQLite makes an overflowing sum a real).
HR_TSQL_FN(fnIdentity) {
  guarded(ctx, argc, argv, [&] {
    sqlite3_value* v = argv[0];
    bool fits = sqlite3_value_type(v) == SQLITE_INTEGER &&
                sqlite3_value_int64(v) >= sqlite3_value_int64(argv[1]) &&
                sqlite3_value_int64(v) <= sqlite3_value_int64(argv[2]);
    if (!fits) {
      throw DbError(8115, "Arithmetic overflow error converting IDENTITY to data type " +
                              fnsupport::text(argv[3]) + ".");
    }
    sqlite3_result_int64(ctx, sqlite3_value_int64(v));
  });
}

// hr_ident_current(table): the last value a counted IDENTITY handed out,
// its seed while it has handed out none; NULL for any other table.
HR_TSQL_FN(fnIdentCurrent) {
  guarded(ctx, argc, argv, [&] {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const char* sql =
        "SELECT CASE WHEN i.cur = i.seed - i.incr THEN i.seed ELSE i.cur END FROM "
        "main.hr_tsql_identity AS i JOIN main.sqlite_master AS m ON m.type = 'table' AND m.name = "
        "i.name AND instr(m.sql, 'COUNTED*/') > 0 WHERE i.name = ?1 COLLATE TSQL";
    sqlite3_stmt* st = nullptr;
    // No such table: no table of the database is counted by the engine.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      sqlite3_result_null(ctx);
      return;
    }
    sqlite3_bind_value(st, 1, argv[0]);
    if (sqlite3_step(st) == SQLITE_ROW)
      sqlite3_result_value(ctx, sqlite3_column_value(st, 0));
    else
      sqlite3_result_null(ctx);
    sqlite3_finalize(st);
  });
}

}  // namespace

int registerIdentityFunctions(sqlite3* db) {
  int rc = sqlite3_create_function(db, "hr_identity", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, fnIdentity, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_create_function(db, "hr_ident_current", 1, SQLITE_UTF8, nullptr, fnIdentCurrent,
                                 nullptr, nullptr);
}

}  // namespace hr::db::tsql
