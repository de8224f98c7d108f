// The dynamic value the programs pass around: nil, logical, number, text,
// date, date-time, binary and array. Arrays are counted from 1 where the
// programs count from 1 (at()/operator[] with a 1-based index).
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hr {

// A calendar date as a Julian day number; 0 is the empty date.
class Date {
 public:
  constexpr Date() = default;
  static Date fromJulian(int32_t jd) { Date d; d.jd_ = jd; return d; }
  // An invalid year/month/day gives the empty date.
  static Date fromYmd(int year, int month, int day);
  static Date today();

  bool empty() const { return jd_ == 0; }
  int32_t julian() const { return jd_; }
  int year() const;
  int month() const;
  int day() const;
  // 1 = Sunday ... 7 = Saturday, 0 for the empty date.
  int dayOfWeek() const;

  Date operator+(int days) const { return empty() ? *this : fromJulian(jd_ + days); }
  Date operator-(int days) const { return empty() ? *this : fromJulian(jd_ - days); }
  int operator-(Date other) const { return jd_ - other.jd_; }
  auto operator<=>(const Date&) const = default;

 private:
  int32_t jd_ = 0;
};

// A date with the time of day in milliseconds.
struct DateTime {
  Date date;
  int32_t msecs = 0;
  static DateTime now();
  int hour() const { return msecs / 3600000; }
  int minute() const { return msecs / 60000 % 60; }
  int second() const { return msecs / 1000 % 60; }
  auto operator<=>(const DateTime&) const = default;
};

// Stops the clock DateTime::now() and Date::today() read at one moment, so
// that a test's own "today" and the program's agree even across midnight;
// ReleaseClock() goes back to the system clock.
void FixClock(DateTime at);
void ReleaseClock();

// Raw bytes (binary columns, files); kept apart from text on purpose.
struct Bytes {
  std::string data;
  bool operator==(const Bytes&) const = default;
};

// Base of the objects a value may hold (a session slot holding a data
// source, a connection object...).
class Object {
 public:
  virtual ~Object() = default;
};

class Value;
using Array = std::vector<Value>;

class Value {
 public:
  enum class Type { Nil, Logical, Number, Text, Date, DateTime, Binary, Array, Object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int n) : v_(static_cast<double>(n)) {}
  Value(long n) : v_(static_cast<double>(n)) {}
  Value(long long n) : v_(static_cast<double>(n)) {}
  Value(unsigned n) : v_(static_cast<double>(n)) {}
  Value(double n) : v_(n) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(hr::Date d) : v_(d) {}
  Value(hr::DateTime d) : v_(d) {}
  Value(Bytes b) : v_(std::move(b)) {}
  Value(hr::Array a) : v_(std::make_shared<hr::Array>(std::move(a))) {}
  Value(std::shared_ptr<hr::Object> o) : v_(std::move(o)) {}
  template <class T>
    requires std::derived_from<T, hr::Object>
  Value(std::shared_ptr<T> o) : v_(std::shared_ptr<hr::Object>(std::move(o))) {}

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNil() const { return type() == Type::Nil; }
  bool isLogical() const { return type() == Type::Logical; }
  bool isNumber() const { return type() == Type::Number; }
  bool isText() const { return type() == Type::Text; }
  bool isDate() const { return type() == Type::Date; }
  bool isDateTime() const { return type() == Type::DateTime; }
  bool isBinary() const { return type() == Type::Binary; }
  bool isArray() const { return type() == Type::Array; }
  bool isObject() const { return type() == Type::Object; }
  // xBase type letter: U, L, N, C, D, T, C (binary reads as text), A, O.
  char typeLetter() const;

  // Lenient readers: a value of another type gives the empty value of the
  // asked type (false, 0, "", empty date, empty array).
  bool asBool() const;
  double asNumber() const;
  long long asInt() const;  // rounded half away from zero
  std::string asText() const;  // text and binary as they are; others ""
  hr::Date asDate() const;  // a date-time gives its date
  hr::DateTime asDateTime() const;
  const Bytes& asBytes() const;
  const hr::Array& asArray() const;
  // The held object as T, or null when the value holds no T.
  template <class T>
  std::shared_ptr<T> asObject() const {
    if (!isObject()) return nullptr;
    return std::dynamic_pointer_cast<T>(std::get<std::shared_ptr<hr::Object>>(v_));
  }
  hr::Array& asArray();  // turns a non-array into an empty array first

  // Array access counted from 1; out of range reads give nil, writes grow.
  const Value& at(size_t oneBased) const;
  Value& at(size_t oneBased);
  const Value& operator[](size_t oneBased) const { return at(oneBased); }
  Value& operator[](size_t oneBased) { return at(oneBased); }
  void push(Value v) { asArray().push_back(std::move(v)); }
  // Len(): characters of text (bytes), elements of an array, 0 otherwise.
  size_t len() const;

  // Exact equality (same type and value; arrays by contents).
  bool operator==(const Value& o) const;

 private:
  std::variant<std::monostate, bool, double, std::string, hr::Date, hr::DateTime, Bytes,
               std::shared_ptr<hr::Array>, std::shared_ptr<hr::Object>>
      v_;
};

}  // namespace hr
