#include "platform/db/tsql/functions/functions.h"
#include "platform/db/tsql/run/duplicate_key.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/db/engine.h"
#include "platform/db/tsql/values/binary.h"
#include "platform/db/tsql/translate/catalog.h"
#include "platform/db/tsql/values/decimal.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/values/sqlvalue.h"
#include "platform/db/tsql/values/text.h"

namespace hr::db::tsql {

namespace {

using namespace fnsupport;

#define FN HR_TSQL_FN

const char* integerTypeName(int code) {
  switch (code) {
    case 1:
      return "bigint";
    case 2:
      return "smallint";
    case 3:
      return "tinyint";
    default:
      return "int";
  }
}

// "1234567.50" as "1,234,567.50".
std::string groupThousands(const std::string& n) {
  size_t start = n[0] == '-' ? 1 : 0;
  size_t dot = n.find('.');
  size_t end = dot == std::string::npos ? n.size() : dot;
  std::string out = n.substr(0, start);
  for (size_t k = start; k < end; ++k) {
    out += n[k];
    size_t left = end - k - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out + n.substr(end);
}

void castValue(sqlite3_context* ctx, int argc, sqlite3_value** argv);

// The date type code hr_cast's p2 carries for a date or time target
// (0, datetime, for a translation that gives none).
int dateCodeOf(Kind target, int p2) {
  if (target == Kind::Date) return datecode::kDate;
  if (target == Kind::Time) return p2 >= datecode::kTime ? p2 : datecode::kTime + 7;
  return p2;
}

// Text already of the target text type (no longer than a varchar, as
// long as a char): the same text, without the general conversion.
bool castsToItself(sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT ||
      static_cast<Kind>(sqlite3_value_int(argv[1])) != Kind::Text || sqlite3_value_int(argv[2]) >= 100)
    return false;
  Kind from = static_cast<Kind>(sqlite3_value_int(argv[4]));
  if (from == Kind::DateTime || from == Kind::Date) return false;
  int length = sqlite3_value_int(argv[3]);
  if (length == 0) return true;
  std::string_view s(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                     static_cast<size_t>(sqlite3_value_bytes(argv[0])));
  size_t n = charCount(s);
  return length > 0 ? n <= static_cast<size_t>(length) : n == static_cast<size_t>(-length);
}

FN(fnCast) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (castsToItself(argv)) {
    return sqlite3_result_text(ctx, reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                               sqlite3_value_bytes(argv[0]), SQLITE_TRANSIENT);
  }
  // Text to datetime without a style, read in place; what does not read
  // as a date fails below with the general conversion's error.
  if (sqlite3_value_type(argv[0]) == SQLITE_TEXT &&
      static_cast<Kind>(sqlite3_value_int(argv[1])) == Kind::DateTime &&
      sqlite3_value_int(argv[2]) == 0) {
    try {
      auto st = parseDateTime(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                               static_cast<size_t>(sqlite3_value_bytes(argv[0]))));
      int code = sqlite3_value_int(argv[3]);
      if (st) {
        if (auto fit = fitStamp(*st, code)) return textResult(ctx, formatAs(*fit, code));
      }
    } catch (const std::exception&) {
    }
  }
  guarded(ctx, argc, argv, [&] { castValue(ctx, argc, argv); });
}

// TRY_CAST and TRY_CONVERT: a value that does not convert is NULL.
FN(fnTryCast) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  try {
    castValue(ctx, argc, argv);
  } catch (const DbError&) {
    sqlite3_result_null(ctx);
  } catch (const std::exception&) {
    sqlite3_result_null(ctx);
  }
}

// A float as CAST and CONVERT write it: style 0 at most six significant
// digits, scientific past them; 1 eight and 2 sixteen digits, always
// scientific; the exponent signed and of three digits.
std::string floatText(double d, int style) {
  char buf[64];
  if (style == 1)
    std::snprintf(buf, sizeof buf, "%.7e", d);
  else if (style == 2)
    std::snprintf(buf, sizeof buf, "%.15e", d);
  else
    std::snprintf(buf, sizeof buf, "%.6g", d);
  std::string s = buf;
  size_t e = s.find('e');
  if (e != std::string::npos && s.size() - e < 5) s.insert(e + 2, 5 - (s.size() - e), '0');
  return s;
}

void castValue(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  [&] {
    SqlValue v = arg(argv[0]);
    Kind target = static_cast<Kind>(sqlite3_value_int(argv[1]));
    int p1 = sqlite3_value_int(argv[2]);
    int p2 = sqlite3_value_int(argv[3]);
    Kind from = static_cast<Kind>(sqlite3_value_int(argv[4]));
    SqlType t = SqlType::of(target);
    if (target == Kind::Int) t.name = integerTypeName(p1);
    switch (target) {
      case Kind::Text: {
        std::string s;
        bool temporal = (from == Kind::DateTime || from == Kind::Date) && v.k == SqlValue::K::Text;
        if (temporal) {
          auto st = parseDateTime(v.s);
          auto f = st ? formatStyle(*st, p1) : std::nullopt;
          s = f ? *f : v.s;
        } else if (v.k == SqlValue::K::Blob && from == Kind::Binary && (p1 == 1 || p1 == 2)) {
          s = hexText(v.s, p1 == 1);  // CONVERT(varchar, binary, 1 or 2)
        } else if (from == Kind::Float && v.isNumber()) {
          s = floatText(v.number(), p1);
        } else if (p1 >= 300 && (v.isNumber() || isWideForm(v))) {
          s = groupThousands(numberText(v, p1 - 300));
        } else if (p1 >= 100 && (v.isNumber() || isWideForm(v))) {
          s = numberText(v, p1 - 100);
        } else {
          s = toText(v);
        }
        t.length = p2 < 0 ? -p2 : p2;
        t.name = p2 < 0 ? "char" : "varchar";
        if (argc > 5 && sqlite3_value_int(argv[5]) != 0 && t.length > 0) {
          // Stored into a column: more than fits is an error, unless only
          // trailing blanks are cut.
          size_t n = charCount(s);
          if (n > static_cast<size_t>(t.length) &&
              !trimRight(substring(s, t.length + 1, n)).empty()) {
            throw DbError(8152, "String or binary data would be truncated.");
          }
        }
        return result(ctx, coerce(SqlValue::text(s), t));
      }
      case Kind::Decimal:
      case Kind::Money: {
        t.scale = p1;
        if (p2 > 0) t.precision = p2;
        if (target == Kind::Money && p2 == 10) t.name = "smallmoney";
        SqlValue r = coerce(v, t);
        // Stored into a column: a table keeps only narrow values.
        if (argc > 5 && sqlite3_value_int(argv[5]) != 0 && isWideForm(r))
          arithmeticOverflow(target == Kind::Money ? "money" : "numeric");
        return result(ctx, r);
      }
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
        return result(ctx, coerce(v, t, from));
      case Kind::DateTime:
      case Kind::Date:
      case Kind::Time: {
        int code = dateCodeOf(target, p2);
        if (v.k == SqlValue::K::Text && p1 != 0) {
          auto st = parseStyle(v.s, p1);
          if (!st)
            throw DbError(
                err::kDateConversion,
                "Conversion failed when converting date and/or time from character string.");
          return textResult(ctx, dateText(*st, code, false));
        }
        return textResult(ctx, dateText(v, code));
      }
      case Kind::Binary: {
        // p1: the style of a text (1, 2), or the whole-number type of a
        // number (integerTypeCode + 1); p2: the length, negative for binary(n).
        t.length = p2 < 0 ? -p2 : p2;
        t.name = p2 < 0 ? "binary" : "varbinary";
        if (v.k == SqlValue::K::Text && (p1 == 1 || p1 == 2))
          v = SqlValue::blob(bytesFromHex(v.s, p1 == 1));
        int size = from == Kind::Bit ? 1
                   : from == Kind::Int && p1 > 0 ? integerSize(integerTypeName(p1 - 1))
                                                 : 0;
        return result(ctx, toBinary(v, v.k == SqlValue::K::Blob ? Kind::Binary : from, size, t));
      }
      default:
        return result(ctx, coerce(v, t));
    }
  }();
}

FN(fnDtAdd) {
  guarded(ctx, argc, argv, [&] {
    Stamp s = toStamp(arg(argv[0]));
    double days = number(argv[1]).number();
    if (!(std::fabs(days) < 1e7)) arithmeticOverflow("datetime");
    textResult(ctx, dateText(addDays(s, days), datecode::kDateTime, true));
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

// hr_dateadd(part, n, date[, type code]): the result of the date's own
// type; past its range 517. A time wraps at midnight and takes no part
// of a day or more, a date no part of a day (9810).
FN(fnDateAdd) {
  guarded(ctx, argc, argv, [&] {
    long long n = intArg(argv[1]);
    DatePart part = partArg(argv[0]);
    int code = argc > 3 ? sqlite3_value_int(argv[3]) : datecode::kDateTime;
    bool timePart = part == DatePart::Hour || part == DatePart::Minute ||
                    part == DatePart::Second || part == DatePart::Millisecond;
    bool isTime = code >= datecode::kTime;
    bool isDate = code >= datecode::kDate && !isTime;
    if ((isTime && !timePart) || (isDate && timePart)) {
      throw DbError(err::kDatePartForType, std::string("The datepart ") + datePartName(part) +
                                               " is not supported by date function dateadd for "
                                               "data type " +
                                               (isTime ? "time." : "date."));
    }
    auto fit = fitStamp(dateAdd(part, n, toStamp(arg(argv[2]))), code);
    if (!fit) {
      throw DbError(err::kDateAddOverflow, std::string("Adding a value to a '") +
                                               dateTypeName(code) + "' column caused an overflow.");
    }
    textResult(ctx, formatAs(*fit, code));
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
  Stamp st{now.date.julian(), now.msecs};
  textResult(ctx, formatCanonical(fitStamp(st, datecode::kDateTime).value_or(st)));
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

// hr_iop(a, 'op type', b, 'op type', c, ...): a chain of + - * / % on
// whole numbers, left to right; each step's result has the type `type`
// (integerTypeName's codes) and overflows it as SQL Server does (8115 for
// int and bigint, 220 for smallint and tinyint); division by zero is 8134.
// One call holds a whole chain, so that a long sum nests no deeper in
// SQLite's parser than it is written.
FN(fnIntOp) {
  guarded(ctx, argc, argv, [&] {
    auto whole = [](sqlite3_value* v) {
      if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_value_int64(v);
      return coerce(number(v), *typeFromName("bigint")).i;
    };
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    long long r = whole(argv[0]);
    for (int k = 1; k + 1 < argc; k += 2) {
      if (sqlite3_value_type(argv[k + 1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
      std::string step = text(argv[k]);
      long long a = r, b = whole(argv[k + 1]);
      int code = step.size() > 1 ? step[1] - '0' : 0;
      const char* type = integerTypeName(code);
      bool overflow = false;
      switch (step[0]) {
        case '+':
          overflow = __builtin_add_overflow(a, b, &r);
          break;
        case '-':
          overflow = __builtin_sub_overflow(a, b, &r);
          break;
        case '*':
          overflow = __builtin_mul_overflow(a, b, &r);
          break;
        default:  // '/' and '%'
          if (b == 0) throw DbError(err::kDivideByZero, "Divide by zero error encountered.");
          if (a == INT64_MIN && b == -1) {
            overflow = step[0] == '/';
            r = 0;
          } else {
            r = step[0] == '/' ? a / b : a % b;
          }
          break;
      }
      if (overflow) arithmeticOverflow(type);
      if (code != 1) {
        long long low = code == 2 ? -32768 : code == 3 ? 0 : INT32_MIN;
        long long high = code == 2 ? 32767 : code == 3 ? 255 : INT32_MAX;
        if (r < low || r > high) {
          if (code == 0) arithmeticOverflow(type);
          throw DbError(220, std::string("Arithmetic overflow error for data type ") + type +
                                 ", value = " + std::to_string(r) + ".");
        }
      }
    }
    sqlite3_result_int64(ctx, r);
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
    auto end = endOfMonth(toStamp(arg(argv[0])), intArg(argv[1]));
    if (!end) throw DbError(517, "Adding a value to a 'date' column caused an overflow.");
    textResult(ctx, formatCanonical(*end));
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
  }, false);  // ISDATE(NULL) is 0, not NULL
}
FN(fnIsNumeric) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_int(ctx, 0);
  SqlValue v = arg(argv[0]);
  sqlite3_result_int(ctx,
                     v.isNumber() || (v.k == SqlValue::K::Text && parseNumber(v.s, false)) ? 1 : 0);
}
Decimal decimalArg(sqlite3_value* v) {
  SqlValue x = arg(v);
  auto d = decimalFromValue(x);
  if (!d) {
    if (x.k == SqlValue::K::Text)
      throw DbError(err::kNumericConversion, "Error converting data type varchar to numeric.");
    throw DbError(err::kNumericConversion, "Error converting data type varbinary to numeric.");
  }
  return *d;
}

// hr_level(level, most): the level of a recursive common table's row;
// past `most` (0: no limit) the statement stops with 530.
FN(fnLevel) {
  guarded(ctx, argc, argv, [&] {
    long long level = sqlite3_value_int64(argv[0]), most = sqlite3_value_int64(argv[1]);
    if (most > 0 && level > most) {
      throw DbError(530, "The statement terminated. The maximum recursion " + std::to_string(most) +
                             " has been exhausted before statement completion.");
    }
    sqlite3_result_int64(ctx, level);
  });
}

// hr_dec(op, a, b, precision, scale[, money]): exact + - * / %; a money
// result past money's range is 8115.
FN(fnDec) {
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  guarded(ctx, argc, argv, [&] {
    char op = text(argv[0])[0];
    Decimal r = decimalArithmetic(op, decimalArg(argv[1]), decimalArg(argv[2]),
                                  sqlite3_value_int(argv[3]), sqlite3_value_int(argv[4]));
    if (argc > 5) checkMoneyRange(r, "money");
    result(ctx, decimalValue(r));
  });
}

// hr_dround(x, places[, truncate[, precision, scale]]): ROUND of numeric
// and money, exact; with the argument's type (precision 0: money) a result
// that no longer fits it is 8115.
FN(fnDRound) {
  guarded(ctx, argc, argv, [&] {
    Decimal d = decimalArg(argv[0]);
    long long n = intArg(argv[1]);
    bool truncate = argc > 2 && intArg(argv[2]) != 0;
    if (n >= d.scale) return result(ctx, decimalValue(d));
    if (n < -38) n = -38;
    Decimal r = rescale(rescale(d, static_cast<int>(n), truncate), std::max(0, d.scale));
    if (argc > 4 && !truncate) {
      int precision = sqlite3_value_int(argv[3]), scale = sqlite3_value_int(argv[4]);
      if (precision == 0) {
        checkMoneyRange(r, "money");
      } else if (r.integralDigits() > precision - scale) {
        arithmeticOverflow("numeric");
      }
    }
    result(ctx, decimalValue(r));
  });
}

// hr_dsum(x) and hr_davg(x): exact aggregates, usable as window functions.
struct DecimalSum {
  Decimal sum;
  long long count = 0;
};

// SQLite's aggregate memory is 8-byte aligned and a 128-bit integer wants
// 16: the sum is copied in and out.
std::optional<DecimalSum> loadSum(sqlite3_context* ctx, bool create) {
  void* p = sqlite3_aggregate_context(ctx, create ? static_cast<int>(sizeof(DecimalSum)) : 0);
  if (!p) return std::nullopt;
  DecimalSum acc;
  std::memcpy(static_cast<void*>(&acc), p, sizeof acc);
  return acc;
}

void addTo(sqlite3_context* ctx, sqlite3_value* v, int sign) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return;
  auto acc = loadSum(ctx, true);
  if (!acc) return sqlite3_result_error_nomem(ctx);
  try {
    Decimal d = decimalArg(v);
    if (d.scale > acc->sum.scale) acc->sum = rescale(acc->sum, d.scale);
    if (d.scale < acc->sum.scale) d = rescale(d, acc->sum.scale);
    // 38 digits at most: a sum of values below 10^37 stays below 10^38
    // whatever the order, so only large terms take the checked path.
    static const Int128 kLimit = [] {
      Int128 p = 1;
      for (int k = 0; k < 37; ++k) p *= 10;
      return p;
    }();
    Int128 x = d.units < 0 ? -d.units : d.units, y = acc->sum.units < 0 ? -acc->sum.units : acc->sum.units;
    if (x < kLimit && y < kLimit) {
      acc->sum.units += sign > 0 ? d.units : -d.units;
    } else {
      acc->sum = decimalArithmetic(sign > 0 ? '+' : '-', acc->sum, d, 38, acc->sum.scale);
    }
    acc->count += sign;
    std::memcpy(sqlite3_aggregate_context(ctx, 0), static_cast<const void*>(&*acc), sizeof *acc);
  } catch (const DbError& e) {
    fail(ctx, e);
  }
}

void decimalStep(sqlite3_context* ctx, int, sqlite3_value** argv) { addTo(ctx, argv[0], 1); }
void decimalInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { addTo(ctx, argv[0], -1); }

void sumValue(sqlite3_context* ctx) {
  auto acc = loadSum(ctx, false);
  if (!acc || acc->count == 0) return sqlite3_result_null(ctx);
  try {
    result(ctx, decimalValue(acc->sum));
  } catch (const DbError& e) {
    fail(ctx, e);
  }
}

void avgValue(sqlite3_context* ctx) {
  auto acc = loadSum(ctx, false);
  if (!acc || acc->count == 0) return sqlite3_result_null(ctx);
  try {
    int scale = std::max(6, acc->sum.scale);
    result(ctx, decimalValue(decimalArithmetic('/', acc->sum, Decimal{acc->count, 0}, 38, scale)));
  } catch (const DbError& e) {
    fail(ctx, e);
  }
}

// hr_string_agg(value, separator, descending-mask, order keys...):
// STRING_AGG, the values joined in the order of WITHIN GROUP.
struct StringAgg {
  std::string separator;
  long long descending = 0;  // bit k: key k sorts descending
  std::vector<std::pair<std::vector<SqlValue>, std::string>> items;
};

StringAgg*& stringAggSlot(sqlite3_context* ctx, bool create) {
  static StringAgg* none = nullptr;
  void* p = sqlite3_aggregate_context(ctx, create ? static_cast<int>(sizeof(StringAgg*)) : 0);
  return p ? *static_cast<StringAgg**>(p) : none;
}

void stringAggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 3) return;
  StringAgg*& slot = stringAggSlot(ctx, true);
  if (!slot) slot = new StringAgg;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  slot->separator = text(argv[1]);
  slot->descending = sqlite3_value_int64(argv[2]);
  std::vector<SqlValue> keys;
  for (int k = 3; k < argc; ++k) keys.push_back(arg(argv[k]));
  slot->items.emplace_back(std::move(keys), text(argv[0]));
}

int compareKey(const SqlValue& a, const SqlValue& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
  if (a.isNumber() && b.isNumber()) return a.number() < b.number() ? -1 : a.number() > b.number();
  if ((a.isNumber() || isWideForm(a)) && (b.isNumber() || isWideForm(b))) {
    // A decimal past 15 digits among the keys: compared exactly.
    auto x = decimalFromValue(a), y = decimalFromValue(b);
    if (x && y) return compare(*x, *y);
  }
  return collate(toText(a), toText(b));
}

void stringAggFinal(sqlite3_context* ctx) {
  StringAgg*& slot = stringAggSlot(ctx, false);
  if (!slot) return sqlite3_result_null(ctx);
  std::unique_ptr<StringAgg> agg(slot);
  slot = nullptr;
  if (agg->items.empty()) return sqlite3_result_null(ctx);
  std::stable_sort(agg->items.begin(), agg->items.end(), [&](const auto& x, const auto& y) {
    for (size_t k = 0; k < x.first.size(); ++k) {
      int c = compareKey(x.first[k], y.first[k]);
      if (c != 0) return (agg->descending >> k & 1) ? c > 0 : c < 0;
    }
    return false;
  });
  std::string out;
  for (size_t k = 0; k < agg->items.size(); ++k) {
    if (k) out += agg->separator;
    out += agg->items[k].second;
  }
  textResult(ctx, out);
}

#undef FN

constexpr Registration kFunctions[] = {
    {"hr_cast", 5, fnCast, true},
    {"hr_cast", 6, fnCast, true},
    {"hr_trycast", 5, fnTryCast, true},
    {"hr_dec", 5, fnDec, true},
    {"hr_dec", 6, fnDec, true},
    {"hr_level", 2, fnLevel, true},
    {"hr_dround", 2, fnDRound, true},
    {"hr_dround", 3, fnDRound, true},
    {"hr_dround", 5, fnDRound, true},
    {"hr_dtadd", 2, fnDtAdd, true},
    {"hr_dtsub", 2, fnDtSub, true},
    {"hr_dateadd", 3, fnDateAdd, true},
    {"hr_dateadd", 4, fnDateAdd, true},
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
    {"hr_iop", -1, fnIntOp, true},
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

int registerOpenFunctions(sqlite3* db) { return fnsupport::registerCollationsAndLike(db); }

int registerFunctions(sqlite3* db) {
  int rc = fnsupport::registerTextFunctions(db);
  if (rc != SQLITE_OK) return rc;
  rc = registerRowPack(db);
  if (rc != SQLITE_OK) return rc;
  rc = registerWideDecimalFunctions(db);
  if (rc != SQLITE_OK) return rc;
  rc = registerKeyFunctions(db);
  if (rc != SQLITE_OK) return rc;
  rc = registerServerFunctions(db);
  if (rc != SQLITE_OK) return rc;
  rc = registerFormatFunctions(db);
  if (rc != SQLITE_OK) return rc;
  rc = registerRowLimitFunctions(db);
  if (rc != SQLITE_OK) return rc;
  for (const Registration& r : kFunctions) {
    int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
    rc = sqlite3_create_function(db, r.name, r.args, flags, nullptr, r.fn, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  rc = sqlite3_create_function(db, "hr_string_agg", -1, SQLITE_UTF8, nullptr, nullptr,
                               stringAggStep, stringAggFinal);
  if (rc != SQLITE_OK) return rc;
  using Final = void (*)(sqlite3_context*);
  const std::pair<const char*, Final> exact[] = {{"hr_dsum", sumValue}, {"hr_davg", avgValue}};
  for (const auto& [name, value] : exact) {
    rc = sqlite3_create_window_function(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        decimalStep, value, value, decimalInverse, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace hr::db::tsql
