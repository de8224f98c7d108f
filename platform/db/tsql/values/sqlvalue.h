// A value as SQLite holds it (null, integer, real, text, blob) and T-SQL's
// conversions between those and the declared types.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/value.h"
#include "platform/db/tsql/values/datetime.h"
#include "platform/db/tsql/values/types.h"

namespace hr::db::tsql {

struct SqlValue {
  enum class K { Null, Int, Real, Text, Blob };
  K k = K::Null;
  long long i = 0;
  double r = 0;
  std::string s;  // text or blob bytes

  static SqlValue null() { return {}; }
  static SqlValue integer(long long v) {
    SqlValue x;
    x.k = K::Int;
    x.i = v;
    return x;
  }
  static SqlValue real(double v) {
    SqlValue x;
    x.k = K::Real;
    x.r = v;
    return x;
  }
  static SqlValue text(std::string v) {
    SqlValue x;
    x.k = K::Text;
    x.s = std::move(v);
    return x;
  }
  static SqlValue blob(std::string v) {
    SqlValue x;
    x.k = K::Blob;
    x.s = std::move(v);
    return x;
  }
  bool isNull() const { return k == K::Null; }
  bool isNumber() const { return k == K::Int || k == K::Real; }
  double number() const { return k == K::Int ? static_cast<double>(i) : r; }
};

// Text to number as T-SQL converts it (blanks around allowed, '' is 0 for
// integers); nullopt when the text is not a number.
std::optional<SqlValue> parseNumber(std::string_view text, bool integerOnly);
// A number as T-SQL writes it when it becomes text; scale >= 0 keeps that
// many decimals (numeric and money columns).
std::string numberText(const SqlValue& v, int scale = -1);
// Any value as a stored date-time; throws DbError 241 when it is none.
Stamp toStamp(const SqlValue& v);
// The date and time type code (datetime.h's datecode) of t.
int dateTypeCode(const SqlType& t);
// v as the stored text of a value of date type `code`; past the type's
// range 242 for text, 8115 for a number.
std::string dateText(const SqlValue& v, int code);
std::string dateText(const Stamp& st, int code, bool fromNumber);
// Any value as text, dates of the given static type in canonical form.
std::string toText(const SqlValue& v);

// The value a variable, parameter or column of type t holds after
// assignment (SET, DECLARE, exec arguments, insert): numbers rounded or
// truncated, char(n) padded, varchar(n) cut, dates canonical. Throws
// DbError on a failed conversion.
SqlValue coerce(const SqlValue& v, const SqlType& t);
// The same for a value whose static type is of kind `from`: money becomes a
// whole number rounded half away from zero, where numeric and float drop
// their fraction.
SqlValue coerce(const SqlValue& v, const SqlType& t, Kind from);

// The value handed to the programs for a stored value of static type t.
hr::Value toValue(const SqlValue& v, const SqlType& t);
// The same for a stored text, read in place.
hr::Value textToValue(std::string_view text, const SqlType& t);
// A program value as a stored value (hrdb, parameters).
SqlValue fromValue(const hr::Value& v);

}  // namespace hr::db::tsql
