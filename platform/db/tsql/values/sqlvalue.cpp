#include "platform/db/tsql/values/sqlvalue.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/db/engine.h"
#include "platform/db/tsql/values/binary.h"
#include "platform/db/tsql/values/decimal.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/values/text.h"

namespace hr::db::tsql {

std::optional<SqlValue> parseNumber(std::string_view text, bool integerOnly) {
  std::string_view s = text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  if (s.empty()) {
    if (integerOnly) return SqlValue::integer(0);
    return std::nullopt;
  }
  std::string buf(s);
  size_t i = 0;
  if (buf[i] == '+' || buf[i] == '-') ++i;
  bool digits = false, dot = false, exp = false;
  for (; i < buf.size(); ++i) {
    char c = buf[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
    } else if (c == '.' && !dot && !exp) {
      dot = true;
    } else if ((c == 'e' || c == 'E') && digits && !exp) {
      exp = true;
      if (i + 1 < buf.size() && (buf[i + 1] == '+' || buf[i + 1] == '-')) ++i;
    } else {
      return std::nullopt;
    }
  }
  if (!digits || (integerOnly && (dot || exp))) return std::nullopt;
  if (!dot && !exp) {
    errno = 0;
    long long v = std::strtoll(buf.c_str(), nullptr, 10);
    if (errno == 0) return SqlValue::integer(v);
  }
  return SqlValue::real(std::strtod(buf.c_str(), nullptr));
}

std::string numberText(const SqlValue& v, int scale) {
  if (v.k == SqlValue::K::Int && scale <= 0) return std::to_string(v.i);
  if (v.k == SqlValue::K::Blob && scale < 0) return v.s;  // a wide decimal's own text
  char buf[64];
  double d = v.number();
  if (scale >= 0) {
    auto x = decimalFromValue(v);
    if (x && scale <= 38) return decimalText(rescale(*x, scale));
    std::snprintf(buf, sizeof buf, "%.*f", scale, d);
    return buf;
  }
  if (d == std::floor(d) && std::fabs(d) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

Stamp toStamp(const SqlValue& v) {
  if (v.isNumber()) {
    // Far past 9999-12-31 or before 0001-01-01: a day no type holds.
    if (!(std::fabs(v.number()) < 1e7)) return Stamp{INT32_MIN, 0};
    return stampFromDays(v.number());
  }
  auto st = parseDateTime(v.s);
  if (!st) {
    throw DbError(err::kDateConversion,
                  "Conversion failed when converting date and/or time from character string.");
  }
  return *st;
}

int dateTypeCode(const SqlType& t) {
  switch (t.kind) {
    case Kind::Date:
      return datecode::kDate;
    case Kind::Time:
      return datecode::kTime + std::clamp(t.scale, 0, 7);
    case Kind::DateTime:
      if (t.name == "smalldatetime") return datecode::kSmallDateTime;
      if (t.name == "datetime2") return datecode::kDateTime2 + std::clamp(t.scale, 0, 7);
      return datecode::kDateTime;
    default:
      return datecode::kDateTime;
  }
}

std::string dateText(const Stamp& st, int code, bool fromNumber) {
  auto fit = fitStamp(st, code);
  if (fit) return formatAs(*fit, code);
  if (fromNumber) arithmeticOverflow(dateTypeName(code));
  throw DbError(err::kDateOutOfRange, std::string("The conversion of a varchar data type to a ") +
                                          dateTypeName(code) +
                                          " data type resulted in an out-of-range value.");
}

std::string dateText(const SqlValue& v, int code) {
  return dateText(toStamp(v), code, v.isNumber());
}

std::string toText(const SqlValue& v) {
  switch (v.k) {
    case SqlValue::K::Null:
      return "";
    case SqlValue::K::Int:
    case SqlValue::K::Real:
      return numberText(v);
    default:
      return v.s;
  }
}

namespace {

[[noreturn]] void conversionFailed(const std::string& text, const SqlType& t) {
  if (t.kind == Kind::Int || t.kind == Kind::Bit) {
    throw DbError(err::kConversion, "Conversion failed when converting the varchar value '" + text +
                                        "' to data type " + t.name + ".");
  }
  throw DbError(err::kNumericConversion, "Error converting data type varchar to " + t.name + ".");
}

}  // namespace

namespace {

struct IntRange {
  long long low, high;
  const char* storage;  // how SQL Server names the column kind in error 244
};

IntRange intRange(const SqlType& t) {
  if (t.name == "bigint") return {INT64_MIN, INT64_MAX, "INT8"};
  if (t.name == "smallint") return {-32768, 32767, "INT2"};
  if (t.name == "tinyint") return {0, 255, "INT1"};
  return {INT32_MIN, INT32_MAX, "INT4"};
}

// The whole-number part of a stored number as an integer of type t, with
// SQL Server's overflow errors.
long long toInteger(const SqlValue& n, const SqlType& t, const std::string* sourceText) {
  IntRange r = intRange(t);
  bool fits = true;
  long long i = 0;
  if (n.k == SqlValue::K::Int) {
    i = n.i;
  } else {
    double d = std::trunc(n.r);
    fits = std::isfinite(d) && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18;
    if (fits) i = static_cast<long long>(d);
  }
  fits = fits && i >= r.low && i <= r.high;
  if (fits) return i;
  if (sourceText) {
    if (t.name == "smallint" || t.name == "tinyint") {
      throw DbError(244, "The conversion of the varchar value '" + *sourceText + "' overflowed an " +
                             r.storage + " column. Use a larger integer column.");
    }
    throw DbError(248, "The conversion of the varchar value '" + *sourceText +
                           "' overflowed an " + t.name + " column.");
  }
  if (n.k == SqlValue::K::Int && (t.name == "smallint" || t.name == "tinyint")) {
    throw DbError(220, "Arithmetic overflow error for data type " + t.name +
                           ", value = " + std::to_string(n.i) + ".");
  }
  arithmeticOverflow(t.name);
}

}  // namespace

SqlValue coerce(const SqlValue& v, const SqlType& t, Kind from) {
  if (from == Kind::Money && t.kind == Kind::Int && v.isNumber()) {
    if (auto d = decimalFromValue(v)) return coerce(decimalValue(rescale(*d, 0)), t);
  }
  return coerce(v, t);
}

SqlValue coerce(const SqlValue& v, const SqlType& t) {
  if (v.isNull()) return v;
  switch (t.kind) {
    case Kind::Int:
    case Kind::Bit: {
      SqlValue n = v;
      if (v.k == SqlValue::K::Text) {
        auto p = parseNumber(v.s, true);
        if (!p) conversionFailed(v.s, t);
        n = *p;
      } else if (v.k == SqlValue::K::Blob) {
        // A wide decimal: its whole part, as SQL Server truncates; binary:
        // its rightmost bytes, big-endian.
        auto d = decimalFromValue(v);
        if (!d || !isWide(*d)) {
          if (t.kind == Kind::Bit) conversionFailed("", t);
          return SqlValue::integer(bytesInteger(v.s, integerSize(t.name)));
        }
        if (t.kind == Kind::Bit) return SqlValue::integer(d->units != 0 ? 1 : 0);
        n = decimalValue(rescale(*d, 0, true));
        if (n.k != SqlValue::K::Int) arithmeticOverflow(t.name);
      }
      if (t.kind == Kind::Bit) {
        return SqlValue::integer(n.number() != 0 ? 1 : 0);
      }
      return SqlValue::integer(toInteger(n, t, v.k == SqlValue::K::Text ? &v.s : nullptr));
    }
    case Kind::Decimal:
    case Kind::Money: {
      std::optional<Decimal> d;
      if (v.k == SqlValue::K::Text) {
        // Text becomes a number the way T-SQL reads it: blanks around,
        // no exponent for numeric.
        auto p = parseNumber(v.s, false);
        if (!p) conversionFailed(v.s, t);
        d = decimalFromText(v.s);
        if (!d) d = decimalFromValue(*p);
      } else {
        d = decimalFromValue(v);
        if (!d && v.k == SqlValue::K::Blob) conversionFailed("", t);
      }
      std::string name = t.kind == Kind::Money ? t.name : "numeric";
      if (!d) arithmeticOverflow(name);
      Decimal r = rescale(*d, t.scale);
      int precision = t.precision > 0 ? t.precision : (t.kind == Kind::Money ? 19 : 18);
      if (t.name == "smallmoney") precision = 10;
      if (r.integralDigits() > precision - t.scale) {
        std::string from = v.k == SqlValue::K::Text ? "varchar"
                           : v.k == SqlValue::K::Int ? "int"
                                                     : "numeric";
        if (t.kind == Kind::Money) arithmeticOverflow(name);
        throw DbError(8115, "Arithmetic overflow error converting " + from +
                                " to data type numeric.");
      }
      if (t.kind == Kind::Money) checkMoneyRange(r, name);
      return decimalValue(r, name);
    }
    case Kind::Float: {
      SqlValue n = v;
      if (v.k == SqlValue::K::Text) {
        auto p = parseNumber(v.s, false);
        if (!p) conversionFailed(v.s, t);
        n = *p;
      } else if (v.k == SqlValue::K::Blob) {
        auto p = parseNumber(v.s, false);  // a wide decimal's text
        if (!p) conversionFailed("", t);
        n = *p;
      }
      return SqlValue::real(n.number());
    }
    case Kind::Text: {
      std::string s = toText(v);
      if (t.length > 0) {
        if (charCount(s) > static_cast<size_t>(t.length)) s = substring(s, 1, t.length);
        if (t.isFixedText()) s.append(t.length - charCount(s), ' ');
      }
      return SqlValue::text(std::move(s));
    }
    case Kind::DateTime:
    case Kind::Date:
    case Kind::Time:
      return SqlValue::text(dateText(v, dateTypeCode(t)));
    case Kind::Binary: {
      Kind from = v.k == SqlValue::K::Int    ? Kind::Int
                  : v.k == SqlValue::K::Real ? Kind::Float
                  : v.k == SqlValue::K::Text ? Kind::Text
                                             : Kind::Binary;
      return toBinary(v, from, 0, t);
    }
    default:
      return v;
  }
}

hr::Value toValue(const SqlValue& v, const SqlType& t) {
  switch (v.k) {
    case SqlValue::K::Null:
      return hr::Value();
    case SqlValue::K::Blob:
      if (t.kind == Kind::Text) return hr::Value(v.s);
      // A wide decimal: the program's number nearest to it.
      if (t.kind == Kind::Decimal || t.kind == Kind::Money) return textToValue(v.s, t);
      return hr::Value(Bytes{v.s});
    case SqlValue::K::Int:
      if (t.kind == Kind::Bit) return hr::Value(v.i != 0);
      if (t.kind == Kind::Text) return hr::Value(numberText(v));
      return hr::Value(static_cast<double>(v.i));
    case SqlValue::K::Real:
      if (t.kind == Kind::Text) return hr::Value(numberText(v));
      return hr::Value(v.r);
    case SqlValue::K::Text:
      break;
  }
  return textToValue(v.s, t);
}

hr::Value textToValue(std::string_view text, const SqlType& t) {
  if (t.kind == Kind::DateTime || t.kind == Kind::Date) {
    auto st = parseDateTime(text);
    if (st) {
      hr::Date d = hr::Date::fromJulian(st->julian);
      if (t.kind == Kind::Date) return hr::Value(d);
      return hr::Value(hr::DateTime{d, st->msecs});
    }
  } else if (t.isNumeric()) {
    auto n = parseNumber(text, false);
    if (n) return t.kind == Kind::Bit ? hr::Value(n->number() != 0) : hr::Value(n->number());
  }
  return hr::Value(text);
}

SqlValue fromValue(const hr::Value& v) {
  switch (v.type()) {
    case hr::Value::Type::Nil:
      return SqlValue::null();
    case hr::Value::Type::Logical:
      return SqlValue::integer(v.asBool() ? 1 : 0);
    case hr::Value::Type::Number: {
      double d = v.asNumber();
      if (d == std::floor(d) && std::fabs(d) < 9e15)
        return SqlValue::integer(static_cast<long long>(d));
      return SqlValue::real(d);
    }
    case hr::Value::Type::Date:
      if (v.asDate().empty()) return SqlValue::null();
      return SqlValue::text(formatCanonical(Stamp{v.asDate().julian(), 0}));
    case hr::Value::Type::DateTime: {
      hr::DateTime dt = v.asDateTime();
      if (dt.date.empty()) return SqlValue::null();
      return SqlValue::text(formatCanonical(Stamp{dt.date.julian(), dt.msecs}));
    }
    case hr::Value::Type::Binary:
      return SqlValue::blob(v.asBytes().data);
    default:
      return SqlValue::text(v.asText());
  }
}

}  // namespace hr::db::tsql
