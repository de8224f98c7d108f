// Exact decimals for numeric(p,s), decimal(p,s), money and smallmoney.
//
// SQLite keeps such a value as the double nearest to it (or as an integer
// when it is whole): a decimal of at most 15 significant digits has one
// double nearest to it and reads back from it unchanged, so ordering,
// indexes and equality stay SQLite's own. Every arithmetic step on these
// types goes through Decimal (a scaled 128-bit integer), never through
// binary floating point, and its result is kept at the precision and scale
// SQL Server gives it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/db/tsql/sqlvalue.h"
#include "platform/db/tsql/types.h"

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

// The most significant digits a stored value keeps exactly.
constexpr int kExactDigits = 15;

// "12.50", "-.5", "1e3": nullopt when the text is not a number.
std::optional<Decimal> decimalFromText(std::string_view text);
// A stored value read as the decimal it stands for; nullopt for text that
// is not a number or for a blob.
std::optional<Decimal> decimalFromValue(const SqlValue& v);
// To `scale` places: half away from zero, or toward zero when truncating.
Decimal rescale(const Decimal& d, int scale, bool truncate = false);
// "-12.50": exactly `d.scale` places.
std::string decimalText(const Decimal& d);
// The stored form; throws 8115 when the integral part is beyond what a
// stored value keeps exactly.
SqlValue decimalValue(const Decimal& d, const std::string& typeName = "numeric");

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

}  // namespace hr::db::tsql
