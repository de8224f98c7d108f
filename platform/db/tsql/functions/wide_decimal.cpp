// SQLite functions for decimals that may take the wide form (more than 15
// significant digits, kept as a blob of their text; see decimal.h). The
// translator calls them wherever SQLite itself would compare, order or
// pick such a value, so it never meets a blob where a number is meant.
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "platform/db/tsql/values/decimal.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/functions/functions.h"

namespace hr::db::tsql {

namespace {

using namespace fnsupport;

Decimal decimalOf(sqlite3_value* v) {
  auto d = decimalFromValue(arg(v));
  if (!d) throw DbError(err::kNumericConversion, "Error converting data type varchar to numeric.");
  return *d;
}

// hr_dcmp(a, b): -1, 0 or 1 as the decimals compare; NULL when either is.
void fnCompare(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  guarded(ctx, argc, argv, [&] {
    int c = compare(decimalOf(argv[0]), decimalOf(argv[1]));
    sqlite3_result_int(ctx, c);
  });
}

// hr_dbound(x, op): what a narrow value v is compared with so that
// `v op hr_dbound(x, op)` holds exactly when `v op x` does. A narrow x is
// itself; a wide one is never equal to a narrow value (an empty blob,
// equal to no number) and lies strictly between two neighbouring narrow
// values, so < and >= compare with the one above, <= and > with the one
// below.
void fnBound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_BLOB) return sqlite3_result_value(ctx, argv[0]);
  guarded(ctx, argc, argv, [&] {
    std::string op = text(argv[1]);
    Decimal x = decimalOf(argv[0]);
    if (!isWide(x)) return result(ctx, decimalValue(x));
    if (op == "=" || op == "<>" || op == "!=") return sqlite3_result_zeroblob(ctx, 0);
    bool up = op == "<" || op == ">=" || op == "!>";
    result(ctx, decimalValue(narrowBound(x, up)));
  });
}

// hr_dkey(x): bytes that sort as the decimal does (ORDER BY).
void fnKey(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  guarded(ctx, argc, argv, [&] {
    std::string k = orderKey(decimalOf(argv[0]));
    sqlite3_result_blob(ctx, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
  });
}

// hr_dcol(x, type): x on its way into a table column, which keeps only
// narrow values: a wide one is 8115 rather than a rounded value.
void fnColumn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_BLOB) return sqlite3_result_value(ctx, argv[0]);
  guarded(ctx, argc, argv, [&] {
    Decimal x = decimalOf(argv[0]);
    if (isWide(x)) arithmeticOverflow(text(argv[1]));
    result(ctx, decimalValue(x));
  });
}

Int128 floorDiv(Int128 n, Int128 d, bool up) {
  Int128 q = n / d, r = n % d;
  if (up && r > 0) ++q;
  if (!up && r < 0) --q;
  return q;
}

// hr_dfn(name, x): ABS, FLOOR, CEILING and SIGN of an exact value.
void fnExact(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  guarded(ctx, argc, argv, [&] {
    std::string fn = text(argv[0]);
    Decimal x = decimalOf(argv[1]);
    Decimal r = x;
    if (fn == "ABS") {
      if (r.units < 0) r.units = -r.units;
    } else if (fn == "SIGN") {
      r = Decimal{x.units > 0 ? 1 : x.units < 0 ? -1 : 0, 0};
    } else if (x.scale > 0) {
      Int128 p = 1;
      for (int k = 0; k < x.scale; ++k) p *= 10;
      r = Decimal{floorDiv(x.units, p, fn == "CEILING"), 0};
    }
    result(ctx, decimalValue(r));
  });
}

// hr_dmin(x) and hr_dmax(x): MIN and MAX compared as decimals.
struct Extreme {
  Decimal best;
  bool has = false;
};

template <bool Max>
void extremeStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  void* p = sqlite3_aggregate_context(ctx, static_cast<int>(sizeof(Extreme)));
  if (!p) return sqlite3_result_error_nomem(ctx);
  try {
    Extreme e;
    std::memcpy(static_cast<void*>(&e), p, sizeof e);
    Decimal d = decimalOf(argv[0]);
    if (!e.has || (Max ? compare(d, e.best) > 0 : compare(d, e.best) < 0)) {
      e.best = d;
      e.has = true;
      std::memcpy(p, static_cast<const void*>(&e), sizeof e);
    }
  } catch (const DbError& x) {
    fail(ctx, x);
  }
}

void extremeFinal(sqlite3_context* ctx) {
  void* p = sqlite3_aggregate_context(ctx, 0);
  if (!p) return sqlite3_result_null(ctx);
  Extreme e;
  std::memcpy(static_cast<void*>(&e), p, sizeof e);
  if (!e.has) return sqlite3_result_null(ctx);
  result(ctx, decimalValue(e.best));
}

// hr_dwmin(x) and hr_dwmax(x): the same as window functions, whose frame
// also loses rows: the frame's values kept sorted by their keys.
using Frame = std::multimap<std::string, SqlValue>;

Frame*& frameSlot(sqlite3_context* ctx, bool create) {
  static Frame* none = nullptr;
  void* p = sqlite3_aggregate_context(ctx, create ? static_cast<int>(sizeof(Frame*)) : 0);
  return p ? *static_cast<Frame**>(p) : none;
}

void frameChange(sqlite3_context* ctx, sqlite3_value* v, bool add) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return;
  Frame*& slot = frameSlot(ctx, true);
  if (!slot) slot = new Frame;
  try {
    Decimal d = decimalOf(v);
    std::string key = orderKey(d);
    if (add) {
      slot->emplace(std::move(key), decimalValue(d));
    } else if (auto it = slot->find(key); it != slot->end()) {
      slot->erase(it);
    }
  } catch (const DbError& x) {
    fail(ctx, x);
  }
}

void frameStep(sqlite3_context* ctx, int, sqlite3_value** argv) { frameChange(ctx, argv[0], true); }
void frameInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
  frameChange(ctx, argv[0], false);
}

template <bool Max>
void frameValue(sqlite3_context* ctx) {
  Frame*& slot = frameSlot(ctx, false);
  if (!slot || slot->empty()) return sqlite3_result_null(ctx);
  result(ctx, Max ? slot->rbegin()->second : slot->begin()->second);
}

template <bool Max>
void frameFinal(sqlite3_context* ctx) {
  frameValue<Max>(ctx);
  Frame*& slot = frameSlot(ctx, false);
  delete slot;
  slot = nullptr;
}

}  // namespace

int registerWideDecimalFunctions(sqlite3* db) {
  struct Scalar {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
  };
  const Scalar scalars[] = {{"hr_dcmp", 2, fnCompare}, {"hr_dbound", 2, fnBound},
                            {"hr_dkey", 1, fnKey},     {"hr_dcol", 2, fnColumn},
                            {"hr_dfn", 2, fnExact}};
  for (const Scalar& s : scalars) {
    int rc = sqlite3_create_function(db, s.name, s.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                     nullptr, s.fn, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  for (bool max : {false, true}) {
    int rc = sqlite3_create_window_function(
        db, max ? "hr_dwmax" : "hr_dwmin", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        frameStep, max ? frameFinal<true> : frameFinal<false>,
        max ? frameValue<true> : frameValue<false>, frameInverse, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  int rc = sqlite3_create_function(db, "hr_dmin", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   nullptr, extremeStep<false>, extremeFinal);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_create_function(db, "hr_dmax", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                 nullptr, extremeStep<true>, extremeFinal);
}

}  // namespace hr::db::tsql
