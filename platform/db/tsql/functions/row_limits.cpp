// hr_rowlimit(n, which): the row count of OFFSET (which 0) or FETCH
// (which 1) that is not a constant, checked as the query starts.
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/functions/functions.h"

namespace hr::db::tsql {

namespace {

void fnRowLimit(sqlite3_context* ctx, int, sqlite3_value** argv) {
  bool fetch = sqlite3_value_int(argv[1]) != 0;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    if (fetch) return fnsupport::fail(ctx, DbError(1014, "A TOP or FETCH clause contains an invalid value."));
    return fnsupport::fail(
        ctx, DbError(10743, "The number of rows provided for a OFFSET clause must be an integer."));
  }
  sqlite3_int64 n = sqlite3_value_int64(argv[0]);
  if (n < 0) {
    if (fetch)
      return fnsupport::fail(ctx,
                             DbError(127, "A TOP N or FETCH rows count value may not be negative."));
    return fnsupport::fail(
        ctx, DbError(10742, "The offset specified in a OFFSET clause may not be negative."));
  }
  sqlite3_result_int64(ctx, n);
}

}  // namespace

int registerRowLimitFunctions(sqlite3* db) {
  return sqlite3_create_function(db, "hr_rowlimit", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                 fnRowLimit, nullptr, nullptr);
}

}  // namespace hr::db::tsql
