#include "platform/db/tsql/functions.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "platform/db/engine.h"
#include "platform/db/tsql/catalog.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/function_support.h"
#include "platform/db/tsql/sqlvalue.h"
#include "platform/db/tsql/text.h"

namespace hr::db::tsql {

namespace {

using namespace fnsupport;

#define FN HR_TSQL_FN

FN(fnCast) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  guarded(ctx, argc, argv, [&] {
    SqlValue v = arg(argv[0]);
    Kind target = static_cast<Kind>(sqlite3_value_int(argv[1]));
    int p1 = sqlite3_value_int(argv[2]);
    int p2 = sqlite3_value_int(argv[3]);
    Kind from = static_cast<Kind>(sqlite3_value_int(argv[4]));
    SqlType t = SqlType::of(target);
    switch (target) {
      case Kind::Text: {
        std::string s;
        bool temporal = (from == Kind::DateTime || from == Kind::Date) && v.k == SqlValue::K::Text;
        if (temporal) {
          auto st = parseDateTime(v.s);
          auto f = st ? formatStyle(*st, p1) : std::nullopt;
          s = f ? *f : v.s;
        } else if (p1 >= 100 && v.isNumber()) {
          s = numberText(v, p1 - 100);
        } else {
          s = toText(v);
        }
        t.length = p2 < 0 ? -p2 : p2;
        t.name = p2 < 0 ? "char" : "varchar";
        return result(ctx, coerce(SqlValue::text(s), t));
      }
      case Kind::Decimal:
      case Kind::Money:
        t.scale = p1;
        [[fallthrough]];
      case Kind::Int:
      case Kind::Bit:
      case Kind::Float:
        if ((from == Kind::DateTime || from == Kind::Date) && v.k == SqlValue::K::Text) {
          // A date-time as a number is its days since 1900-01-01; whole
          // numbers round to the nearest day.
          double days = daysFromStamp(toStamp(v));
          v = target == Kind::Int || target == Kind::Bit ? SqlValue::integer(std::llround(days))
                                                         : SqlValue::real(days);
        }
        return result(ctx, coerce(v, t));
      case Kind::DateTime:
      case Kind::Date: {
        if (v.k == SqlValue::K::Text && p1 != 0) {
          auto st = parseStyle(v.s, p1);
          if (!st)
            throw DbError(
                err::kDateConversion,
                "Conversion failed when converting date and/or time from character string.");
          v = SqlValue::text(formatCanonical(*st));
        }
        return result(ctx, coerce(v, t));
      }
      default:
        return result(ctx, coerce(v, t));
    }
  });
}

FN(fnDtAdd) {
  guarded(ctx, argc, argv, [&] {
    Stamp s = toStamp(arg(argv[0]));
    textResult(ctx, formatCanonical(addDays(s, number(argv[1]).number())));
  });
}

FN(fnDtSub) {
  guarded(ctx, argc, argv, [&] {
    double d = daysFromStamp(toStamp(arg(argv[0]))) - daysFromStamp(toStamp(arg(argv[1])));
    textResult(ctx, formatCanonical(stampFromDays(d)));
  });
}

DatePart partArg(sqlite3_value* v) {
  auto p = datePartFromName(text(v));
  if (!p) throw DbError(155, "'" + text(v) + "' is not a recognized datepart option.");
  return *p;
}

FN(fnDateAdd) {
  guarded(ctx, argc, argv, [&] {
    long long n = static_cast<long long>(std::trunc(number(argv[1]).number()));
    textResult(ctx, formatCanonical(dateAdd(partArg(argv[0]), n, toStamp(arg(argv[2])))));
  });
}

FN(fnDateDiff) {
  guarded(ctx, argc, argv, [&] {
    sqlite3_result_int64(ctx,
                         dateDiff(partArg(argv[0]), toStamp(arg(argv[1])), toStamp(arg(argv[2]))));
  });
}

FN(fnDatePart) {
  guarded(ctx, argc, argv,
          [&] { sqlite3_result_int(ctx, datePart(partArg(argv[0]), toStamp(arg(argv[1])))); });
}

FN(fnDateName) {
  guarded(ctx, argc, argv,
          [&] { textResult(ctx, dateName(partArg(argv[0]), toStamp(arg(argv[1])))); });
}

FN(fnGetDate) {
  hr::DateTime now = hr::DateTime::now();
  textResult(ctx, formatCanonical(Stamp{now.date.julian(), now.msecs}));
}

FN(fnGetUtcDate) {
  time_t t = time(nullptr);
  struct tm u;
  gmtime_r(&t, &u);
  hr::Date d = hr::Date::fromYmd(u.tm_year + 1900, u.tm_mon + 1, u.tm_mday);
  textResult(ctx, formatCanonical(
                      Stamp{d.julian(), ((u.tm_hour * 60 + u.tm_min) * 60 + u.tm_sec) * 1000}));
}

FN(fnDiv) {
  guarded(ctx, argc, argv, [&] {
    SqlValue a = number(argv[0]), b = number(argv[1]);
    if (b.number() == 0) throw DbError(err::kDivideByZero, "Divide by zero error encountered.");
    if (a.k == SqlValue::K::Int && b.k == SqlValue::K::Int) {
      sqlite3_result_int64(ctx, a.i / b.i);
    } else {
      sqlite3_result_double(ctx, a.number() / b.number());
    }
  });
}

FN(fnMod) {
  guarded(ctx, argc, argv, [&] {
    SqlValue a = number(argv[0]), b = number(argv[1]);
    if (b.number() == 0) throw DbError(err::kDivideByZero, "Divide by zero error encountered.");
    if (a.k == SqlValue::K::Int && b.k == SqlValue::K::Int) {
      sqlite3_result_int64(ctx, a.i % b.i);
    } else {
      sqlite3_result_double(ctx, std::fmod(a.number(), b.number()));
    }
  });
}

FN(fnAdd) {
  guarded(ctx, argc, argv, [&] {
    SqlValue a = arg(argv[0]), b = arg(argv[1]);
    if (a.k == SqlValue::K::Text && b.k == SqlValue::K::Text) return textResult(ctx, a.s + b.s);
    SqlValue x = number(argv[0]), y = number(argv[1]);
    if (x.k == SqlValue::K::Int && y.k == SqlValue::K::Int)
      return sqlite3_result_int64(ctx, x.i + y.i);
    sqlite3_result_double(ctx, x.number() + y.number());
  });
}

FN(fnDateFromParts) {
  guarded(ctx, argc, argv, [&] {
    hr::Date d =
        hr::Date::fromYmd(static_cast<int>(intArg(argv[0])), static_cast<int>(intArg(argv[1])),
                          static_cast<int>(intArg(argv[2])));
    if (d.empty())
      throw DbError(289,
                    "Cannot construct data type date, some of the arguments have values which are "
                    "not valid.");
    textResult(ctx, formatCanonical(Stamp{d.julian(), 0}));
  });
}

FN(fnEoMonth) {
  guarded(ctx, argc, argv, [&] {
    Stamp s = dateAdd(DatePart::Month, intArg(argv[1]), toStamp(arg(argv[0])));
    Stamp next = dateAdd(DatePart::Month, 1, Stamp{s.julian - datePart(DatePart::Day, s) + 1, 0});
    textResult(ctx, formatCanonical(Stamp{next.julian - 1, 0}));
  });
}

FN(fnRound) {
  guarded(ctx, argc, argv, [&] {
    SqlValue v = number(argv[0]);
    long long n = intArg(argv[1]);
    bool truncate = argc > 2 && intArg(argv[2]) != 0;
    double f = std::pow(10.0, static_cast<double>(n));
    double x = v.number() * f;
    double r = truncate ? std::trunc(x) : std::round(x + (x >= 0 ? 1e-9 : -1e-9));
    r /= f;
    if (v.k == SqlValue::K::Int) return sqlite3_result_int64(ctx, static_cast<long long>(r));
    sqlite3_result_double(ctx, r);
  });
}
FN(fnFloor) {
  guarded(ctx, argc, argv, [&] {
    SqlValue v = number(argv[0]);
    if (v.k == SqlValue::K::Int) return sqlite3_result_int64(ctx, v.i);
    sqlite3_result_double(ctx, std::floor(v.r));
  });
}
FN(fnCeiling) {
  guarded(ctx, argc, argv, [&] {
    SqlValue v = number(argv[0]);
    if (v.k == SqlValue::K::Int) return sqlite3_result_int64(ctx, v.i);
    sqlite3_result_double(ctx, std::ceil(v.r));
  });
}
FN(fnSign) {
  guarded(ctx, argc, argv, [&] {
    double d = number(argv[0]).number();
    sqlite3_result_int(ctx, d > 0 ? 1 : d < 0 ? -1 : 0);
  });
}
FN(fnPower) {
  guarded(ctx, argc, argv, [&] {
    SqlValue a = number(argv[0]);
    double r = std::pow(a.number(), number(argv[1]).number());
    if (a.k == SqlValue::K::Int && r == std::floor(r))
      return sqlite3_result_int64(ctx, static_cast<long long>(r));
    sqlite3_result_double(ctx, r);
  });
}
FN(fnSqrt) {
  guarded(ctx, argc, argv,
          [&] { sqlite3_result_double(ctx, std::sqrt(number(argv[0]).number())); });
}
FN(fnIsDate) {
  guarded(ctx, argc, argv, [&] {
    SqlValue v = arg(argv[0]);
    sqlite3_result_int(
        ctx, v.k == SqlValue::K::Text && !trimRight(v.s).empty() && parseDateTime(v.s) ? 1 : 0);
  });
}
FN(fnIsNumeric) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_int(ctx, 0);
  SqlValue v = arg(argv[0]);
  sqlite3_result_int(ctx,
                     v.isNumber() || (v.k == SqlValue::K::Text && parseNumber(v.s, false)) ? 1 : 0);
}
#undef FN

constexpr Registration kFunctions[] = {
    {"hr_cast", 5, fnCast, true},
    {"hr_dtadd", 2, fnDtAdd, true},
    {"hr_dtsub", 2, fnDtSub, true},
    {"hr_dateadd", 3, fnDateAdd, true},
    {"hr_datediff", 3, fnDateDiff, true},
    {"hr_datepart", 2, fnDatePart, true},
    {"hr_datename", 2, fnDateName, true},
    {"hr_getdate", 0, fnGetDate, false},
    {"hr_getutcdate", 0, fnGetUtcDate, false},
    {"hr_datefromparts", 3, fnDateFromParts, true},
    {"hr_eomonth", 2, fnEoMonth, true},
    {"hr_div", 2, fnDiv, true},
    {"hr_mod", 2, fnMod, true},
    {"hr_add", 2, fnAdd, true},
    {"hr_round", 2, fnRound, true},
    {"hr_round", 3, fnRound, true},
    {"hr_floor", 1, fnFloor, true},
    {"hr_ceiling", 1, fnCeiling, true},
    {"hr_sign", 1, fnSign, true},
    {"hr_power", 2, fnPower, true},
    {"hr_sqrt", 1, fnSqrt, true},
    {"hr_isdate", 1, fnIsDate, true},
    {"hr_isnumeric", 1, fnIsNumeric, true},
};

}  // namespace

int registerFunctions(sqlite3* db) {
  int rc = fnsupport::registerTextFunctions(db);
  if (rc != SQLITE_OK) return rc;
  for (const Registration& r : kFunctions) {
    int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
    rc = sqlite3_create_function(db, r.name, r.args, flags, nullptr, r.fn, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace hr::db::tsql
