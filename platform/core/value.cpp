/*
 * Implements dates as Julian day numbers, the clock, and Value's lenient readers and 1-based array
 * access. Date stores only the day number; year, month and day are rebuilt from it on each call,
 * and fromYmd validates before converting. Value's readers return empty defaults for other types,
 * and the non-const array accessors convert and unshare the held array before any write.
 */
#include "platform/core/value.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

namespace hr {

namespace {

// Fliegel & Van Flandern, proleptic Gregorian.
int32_t toJulian(int y, int m, int d) {
  // Integer division truncates toward zero, and the formula relies on it: for 2000-01-01, (m - 14)
  // / 12 is -1 and the result is 2451545.
  return (1461 * (y + 4800 + (m - 14) / 12)) / 4 + (367 * (m - 2 - 12 * ((m - 14) / 12))) / 12 -
         (3 * ((y + 4900 + (m - 14) / 12) / 100)) / 4 + d - 32075;
}

void fromJulian(int32_t jd, int& y, int& m, int& d) {
  int64_t l = jd + 68569;
  int64_t n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  int64_t j = 80 * l / 2447;
  d = static_cast<int>(l - 2447 * j / 80);
  l = j / 11;
  m = static_cast<int>(j + 2 - 12 * l);
  y = static_cast<int>(100 * (n - 49) + i + l);
}

// Static defaults, so the references returned for a missing element, bytes or array stay valid.
const Value kNil;
const Bytes kNoBytes;
const Array kNoArray;

}  // namespace

Date Date::fromYmd(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return Date();
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > last) return Date();
  // This resolves to the static Date::fromJulian, which wraps the day number; the getters reach
  // the three-output helper as hr::fromJulian. Year 1 already gives a day number far above 0, so
  // no valid date is empty.
  return fromJulian(toJulian(year, month, day));
}

Date Date::today() { return DateTime::now().date; }

int Date::year() const {
  if (empty()) return 0;
  int y, m, d;
  hr::fromJulian(jd_, y, m, d);
  return y;
}
int Date::month() const {
  if (empty()) return 0;
  int y, m, d;
  hr::fromJulian(jd_, y, m, d);
  return m;
}
int Date::day() const {
  if (empty()) return 0;
  int y, m, d;
  hr::fromJulian(jd_, y, m, d);
  return d;
}
// For 2000-01-01, day 2451545, (2451545 + 1) % 7 is 6, giving 7, a Saturday.
int Date::dayOfWeek() const { return empty() ? 0 : static_cast<int>((jd_ + 1) % 7) + 1; }

namespace {
std::atomic<bool> clockFixed{false};
DateTime fixedAt;
}  // namespace

void FixClock(DateTime at) {
  // The moment is stored before the flag is raised.
  fixedAt = at;
  clockFixed = true;
}

void ReleaseClock() { clockFixed = false; }

DateTime DateTime::now() {
  if (clockFixed) return fixedAt;
  using namespace std::chrono;
  auto t = system_clock::now();
  std::time_t secs = system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&secs, &local);
  // Milliseconds within the second, taken from the same reading as the seconds.
  auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
  DateTime dt;
  dt.date = Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  dt.msecs = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + static_cast<int32_t>(ms);
  return dt;
}

char Value::typeLetter() const {
  switch (type()) {
    case Type::Nil: return 'U';
    case Type::Logical: return 'L';
    case Type::Number: return 'N';
    case Type::Text: return 'C';
    case Type::Date: return 'D';
    case Type::DateTime: return 'T';
    case Type::Binary: return 'C';
    case Type::Array: return 'A';
    case Type::Object: return 'O';
  }
  return 'U';
}

bool Value::asBool() const { return isLogical() ? std::get<bool>(v_) : false; }
double Value::asNumber() const { return isNumber() ? std::get<double>(v_) : 0.0; }
long long Value::asInt() const { return std::llround(asNumber()); }
std::string Value::asText() const {
  if (isText()) return std::get<std::string>(v_);
  if (isBinary()) return std::get<Bytes>(v_).data;
  return {};
}
Date Value::asDate() const {
  if (isDate()) return std::get<Date>(v_);
  if (isDateTime()) return std::get<DateTime>(v_).date;
  return {};
}
DateTime Value::asDateTime() const {
  if (isDateTime()) return std::get<DateTime>(v_);
  if (isDate()) return DateTime{std::get<Date>(v_), 0};
  return {};
}
const Bytes& Value::asBytes() const { return isBinary() ? std::get<Bytes>(v_) : kNoBytes; }
const Array& Value::asArray() const {
  return isArray() ? *std::get<std::shared_ptr<Array>>(v_) : kNoArray;
}
Array& Value::asArray() {
  if (!isArray()) v_ = std::make_shared<Array>();
  auto& p = std::get<std::shared_ptr<Array>>(v_);
  // Copy on write: when another Value shares the array, this one gets its own copy before the
  // caller can change it.
  if (p.use_count() > 1) p = std::make_shared<Array>(*p);  // copy on write
  return *p;
}

const Value& Value::at(size_t oneBased) const {
  const Array& a = asArray();
  if (oneBased == 0 || oneBased > a.size()) return kNil;
  return a[oneBased - 1];
}
Value& Value::at(size_t oneBased) {
  Array& a = asArray();
  // Index 0 writes the first element, and a larger index grows the array with nil up to it.
  if (oneBased == 0) oneBased = 1;
  if (oneBased > a.size()) a.resize(oneBased);
  return a[oneBased - 1];
}

size_t Value::len() const {
  // Text length is in bytes, not characters; CharCount gives the character count.
  if (isText()) return std::get<std::string>(v_).size();
  if (isBinary()) return std::get<Bytes>(v_).data.size();
  if (isArray()) return asArray().size();
  return 0;
}

bool Value::operator==(const Value& o) const {
  if (type() != o.type()) return false;
  // Arrays compare by contents, because comparing v_ would compare the shared pointers. Objects
  // still compare by pointer.
  if (isArray()) return asArray() == o.asArray();
  return v_ == o.v_;
}

}  // namespace hr
