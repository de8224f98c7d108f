// Exact decimals for numeric(p,s), decimal(p,s), money and smallmoney.
//
// SQLite keeps such a value in one canonical form chosen by the value:
// a whole number within 64 bits as an integer; else, with at most 15
// significant digits, as the double nearest to it (it has one and reads
// back from it unchanged); else (a "wide" value, up to 38 digits) as a
// blob holding its decimal text without trailing zeros. Narrow values keep
// SQLite's own ordering, indexes and equality; a table column holds only
// narrow values (a wide one stored there is 8115), and the translator
// sends every comparison, ordering and MIN/MAX that may meet a wide value
// through the functions below. Every arithmetic step on these types goes
// through Decimal (a scaled 128-bit integer), never through binary
// floating point, and its result is kept at the precision and scale SQL
// Server gives it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/db/tsql/values/sqlvalue.h"
#include "platform/db/tsql/values/types.h"

namespace hr::db::tsql {

// GCC's and Clang's 128-bit integer; __extension__ keeps -Wpedantic quiet.
__extension__ using Int128 = __int128;

struct Decimal {
  Int128 units = 0;  // the value times 10^scale
  int scale = 0;

  bool negative() const { return units < 0; }
  // Digits of the integral part ("0.5" has none).
  int integralDigits() const;
};

// The most significant digits a double keeps exactly.
constexpr int kExactDigits = 15;

// "12.50", "-.5", "1e3": nullopt when the text is not a number.
std::optional<Decimal> decimalFromText(std::string_view text);
// A stored value read as the decimal it stands for; nullopt for text or a
// blob that is not a number.
std::optional<Decimal> decimalFromValue(const SqlValue& v);
// To `scale` places: half away from zero, or toward zero when truncating.
Decimal rescale(const Decimal& d, int scale, bool truncate = false);
// "-12.50": exactly `d.scale` places.
std::string decimalText(const Decimal& d);
// The canonical stored form (see above).
SqlValue decimalValue(const Decimal& d, const std::string& typeName = "numeric");
// Whether d takes the wide form.
bool isWide(const Decimal& d);
// A wide value's form: a blob of its decimal text.
inline bool isWideForm(const SqlValue& v) { return v.k == SqlValue::K::Blob; }

// The narrow values nearest to d: the largest at most d (down) or the
// smallest at least d (up); d itself when it is narrow.
Decimal narrowBound(const Decimal& d, bool up);
// Bytes that order as the decimals do under memcmp (ORDER BY of values
// that may be wide).
std::string orderKey(const Decimal& d);

// Arithmetic with SQL Server's result: `op` is + - * / %; the result has
// `scale` places (division truncates, others round) and at most
// `precision` digits, else 8115. Division by zero is 8134.
Decimal decimalArithmetic(char op, const Decimal& a, const Decimal& b, int precision, int scale);
int compare(const Decimal& a, const Decimal& b);

// The type of `a op b` for exact operands as SQL Server gives it.
SqlType decimalResultType(char op, const SqlType& a, const SqlType& b);
// An int, bit or money operand as the decimal type it takes part as; a
// literal integer takes as many digits as it has.
SqlType asDecimalType(const SqlType& t, const SqlValue* literal = nullptr);

[[noreturn]] void arithmeticOverflow(const std::string& typeName);
// 8115 for d past the range of money (+-922,337,203,685,477.5807) or, when
// typeName is "smallmoney", of smallmoney (+-214,748.3647).
void checkMoneyRange(const Decimal& d, const std::string& typeName);

}  // namespace hr::db::tsql
