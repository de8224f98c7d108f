// Values inside the report engine. Numbers are fixed-point decimals so that
// money sums come out exact over thousands of rows.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/value.h"

namespace hr::report {

// A number past what a Decimal holds (about nine thousand billion): the
// report stops with this message rather than print a wrapped figure.
class OverflowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A signed number with six decimals held in a 64-bit integer. Every
// operation whose result does not fit throws OverflowError.
class Decimal {
 public:
  static constexpr int64_t kScale = 1000000;

  constexpr Decimal() = default;
  static Decimal fromUnits(int64_t units) {
    Decimal d;
    d.units_ = units;
    return d;
  }
  static Decimal fromInt(int64_t n);
  // Rounded half away from zero to six decimals.
  static Decimal fromDouble(double v);
  // "-1234.5", "12,5" (a comma reads as the decimal point); false when the
  // text is not a plain number.
  static bool parse(std::string_view text, Decimal& out);

  int64_t units() const { return units_; }
  double toDouble() const { return static_cast<double>(units_) / kScale; }
  bool isZero() const { return units_ == 0; }
  // Rounded half away from zero to the given number of decimals (0..6).
  Decimal rounded(int decimals) const;
  // Plain text without thousands separators or trailing zeros: "1234.5".
  std::string toString() const;
  // Fixed number of decimals, '.' as the point: "1234.50".
  std::string toFixed(int decimals) const;

  Decimal operator+(Decimal o) const;
  Decimal operator-(Decimal o) const;
  Decimal operator-() const { return fromUnits(-units_); }
  Decimal operator*(Decimal o) const;
  // Division by zero gives 0, as everywhere in the suite.
  Decimal operator/(Decimal o) const;
  auto operator<=>(const Decimal&) const = default;

 private:
  int64_t units_ = 0;
};

// nil, logical, number, text, date, date-time.
class RValue {
 public:
  enum class Type { Nil, Logical, Number, Text, Date, DateTime };

  RValue() = default;
  RValue(bool b) : v_(b) {}
  RValue(Decimal d) : v_(d) {}
  RValue(std::string s) : v_(std::move(s)) {}
  RValue(const char* s) : v_(std::string(s)) {}
  RValue(hr::Date d) : v_(d) {}
  RValue(hr::DateTime d) : v_(d) {}
  // Numbers become decimals; binary columns read as text; arrays and
  // objects cannot be printed and read as nil.
  static RValue fromValue(const hr::Value& v);

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNil() const { return type() == Type::Nil; }
  bool isNumber() const { return type() == Type::Number; }
  bool isText() const { return type() == Type::Text; }
  bool isDate() const { return type() == Type::Date || type() == Type::DateTime; }

  bool asBool() const;
  Decimal asNumber() const;            // text that holds a number converts
  const std::string& textRef() const;  // "" unless Text
  hr::Date asDate() const;
  hr::DateTime asDateTime() const;
  // The text printed when no format is given: numbers as Decimal::toString,
  // dates dd/mm/yyyy, logicals True/False.
  std::string toText() const;

  bool operator==(const RValue& o) const { return v_ == o.v_; }

 private:
  std::variant<std::monostate, bool, Decimal, std::string, hr::Date, hr::DateTime> v_;
};

// Order used by =, <, > and MIN/MAX: numbers by value, texts by bytes,
// dates by day; mixed kinds by their printed text.
int compare(const RValue& a, const RValue& b);

}  // namespace hr::report
