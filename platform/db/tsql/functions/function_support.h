// What every C function of the engine shares: reading arguments, giving
// results, and turning a DbError into an SQLite error that the engine reads
// back with its number.
#pragma once

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/db/engine.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/values/sqlvalue.h"

namespace hr::db::tsql::fnsupport {

// Failures inside a function reach the caller through SQLite's error text;
// the engine reads the number back from the "#nnn " prefix.
inline void fail(sqlite3_context* ctx, const DbError& e) {
  std::string m = "#" + std::to_string(e.number()) + " " + e.description();
  sqlite3_result_error(ctx, m.c_str(), -1);
}

inline SqlValue arg(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return SqlValue::integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return SqlValue::real(sqlite3_value_double(v));
    case SQLITE_TEXT:
      return SqlValue::text(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                        sqlite3_value_bytes(v)));
    case SQLITE_BLOB: {
      const char* p = static_cast<const char*>(sqlite3_value_blob(v));
      return SqlValue::blob(std::string(p ? p : "", sqlite3_value_bytes(v)));
    }
    default:
      return SqlValue::null();
  }
}

inline void result(sqlite3_context* ctx, const SqlValue& v) {
  switch (v.k) {
    case SqlValue::K::Null:
      sqlite3_result_null(ctx);
      break;
    case SqlValue::K::Int:
      sqlite3_result_int64(ctx, v.i);
      break;
    case SqlValue::K::Real:
      sqlite3_result_double(ctx, v.r);
      break;
    case SqlValue::K::Text:
      sqlite3_result_text(ctx, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
      break;
    case SqlValue::K::Blob:
      sqlite3_result_blob(ctx, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
      break;
  }
}

inline void bind(sqlite3_stmt* st, int k, const SqlValue& v) {
  switch (v.k) {
    case SqlValue::K::Null:
      sqlite3_bind_null(st, k);
      break;
    case SqlValue::K::Int:
      sqlite3_bind_int64(st, k, v.i);
      break;
    case SqlValue::K::Real:
      sqlite3_bind_double(st, k, v.r);
      break;
    case SqlValue::K::Text:
      // Bound with its terminator (SQLite then keeps one) unless the text
      // holds a NUL: a function reading the parameter gets it in place.
      sqlite3_bind_text(st, k, v.s.c_str(),
                        v.s.find('\0') == std::string::npos ? -1 : static_cast<int>(v.s.size()),
                        SQLITE_TRANSIENT);
      break;
    case SqlValue::K::Blob:
      sqlite3_bind_blob(st, k, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
      break;
  }
}

inline void textResult(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

inline std::string text(sqlite3_value* v) { return toText(arg(v)); }

inline bool anyNull(int argc, sqlite3_value** argv) {
  for (int k = 0; k < argc; ++k) {
    if (sqlite3_value_type(argv[k]) == SQLITE_NULL) return true;
  }
  return false;
}

inline SqlValue number(sqlite3_value* v) {
  SqlValue x = arg(v);
  // Text, or a wide decimal's blob, read as a number.
  if (x.k == SqlValue::K::Text || x.k == SqlValue::K::Blob) return coerce(x, SqlType::of(Kind::Float));
  return x;
}

// Wraps a function body: NULL in gives NULL out, failures become errors.
template <class F>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv, F f, bool nullIn = true) {
  if (nullIn && anyNull(argc, argv)) {
    sqlite3_result_null(ctx);
    return;
  }
  try {
    f();
  } catch (const DbError& e) {
    fail(ctx, e);
  } catch (const std::exception& e) {
    fail(ctx, DbError(err::kEngine, e.what()));
  }
}

// A whole-number argument (lengths, counts, places); a number beyond int
// is SQL Server's overflow error, never a wrapped value.
inline long long intArg(sqlite3_value* v) {
  SqlValue n = number(v);
  if (n.k == SqlValue::K::Int) {
    if (n.i < INT32_MIN || n.i > INT32_MAX) {
      throw DbError(8115, "Arithmetic overflow error converting expression to data type int.");
    }
    return n.i;
  }
  double d = std::trunc(n.number());
  if (!(d >= INT32_MIN && d <= INT32_MAX)) {
    throw DbError(8115, "Arithmetic overflow error converting expression to data type int.");
  }
  return static_cast<long long>(d);
}

struct Registration {
  const char* name;
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
  bool deterministic;
};

// The TSQL collations and LIKE, which replace SQLite's own
// (functions_text.cpp).
int registerCollationsAndLike(sqlite3* db);

// The text and catalogue functions (functions_text.cpp).
int registerTextFunctions(sqlite3* db);

}  // namespace hr::db::tsql::fnsupport

#define HR_TSQL_FN(name) void name(sqlite3_context* ctx, int argc, sqlite3_value** argv)
