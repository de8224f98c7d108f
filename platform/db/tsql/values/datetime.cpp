#include "platform/db/tsql/values/datetime.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/value.h"

namespace hr::db::tsql {

namespace {

constexpr int32_t kDayMs = 86400000;

int32_t julianOf(int y, int m, int d) {
  Date date = Date::fromYmd(y, m, d);
  return date.julian();
}

bool validYmd(int y, int m, int d) {
  return y >= 1 && y <= 9999 && !Date::fromYmd(y, m, d).empty();
}

const int32_t kJulian1900 = julianOf(1900, 1, 1);

// Reads digits [i, i+n) as a number; -1 when they are not all digits.
int digits(std::string_view s, size_t i, size_t n) {
  if (i + n > s.size()) return -1;
  int v = 0;
  for (size_t k = i; k < i + n; ++k) {
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return -1;
    v = v * 10 + (s[k] - '0');
  }
  return v;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// "hh:mm[:ss[.fffffff]]" with an optional AM/PM, as the time of day in
// 100 ns units; nullopt when malformed.
std::optional<int64_t> parseTime(std::string_view t) {
  t = trim(t);
  if (t.empty()) return 0;
  bool pm = false, am = false;
  if (t.size() >= 2) {
    std::string_view tail = t.substr(t.size() - 2);
    if (tail == "PM" || tail == "pm") pm = true;
    if (tail == "AM" || tail == "am") am = true;
    if (pm || am) t = trim(t.substr(0, t.size() - 2));
  }
  int parts[3] = {0, 0, 0};
  int ms = 0, sub = 0;
  size_t i = 0;
  for (int k = 0; k < 3; ++k) {
    size_t start = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    if (i == start || i - start > 2) return std::nullopt;
    parts[k] = std::stoi(std::string(t.substr(start, i - start)));
    if (i == t.size()) break;
    if (t[i] == ':' && k < 2) {
      ++i;
      continue;
    }
    if (t[i] == '.' && k == 2) {
      ++i;
      // Milliseconds, then up to four digits of 100 ns.
      int scale = 1000000, count = 0;
      while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
        sub += (t[i] - '0') * scale;
        scale /= 10;
        ++i;
        if (++count > 7) return std::nullopt;
      }
      ms = sub / 10000;
      sub %= 10000;
    }
    break;
  }
  if (i != t.size()) return std::nullopt;
  if (pm && parts[0] < 12) parts[0] += 12;
  if (am && parts[0] == 12) parts[0] = 0;
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return (((parts[0] * 60 + parts[1]) * 60 + parts[2]) * 1000 + ms) * int64_t{10000} + sub;
}

Stamp withTime(int32_t julian, int64_t time) {
  return Stamp{julian, static_cast<int32_t>(time / 10000), static_cast<int32_t>(time % 10000)};
}

// A year written with one or two digits is taken in 1950-2049.
std::optional<Stamp> make(int y, int m, int d, std::string_view time, bool shortYear) {
  if (shortYear) y += y < 50 ? 2000 : 1900;
  if (!validYmd(y, m, d)) return std::nullopt;
  auto ms = parseTime(time);
  if (!ms) return std::nullopt;
  return withTime(julianOf(y, m, d), *ms);
}

// Splits "a/b/c rest" on one separator; false when the shape differs.
bool splitDate(std::string_view s, char sep, int out[3], size_t lens[3], std::string_view& rest) {
  size_t i = 0;
  for (int k = 0; k < 3; ++k) {
    size_t start = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    lens[k] = i - start;
    if (lens[k] == 0 || lens[k] > 4) return false;
    out[k] = std::stoi(std::string(s.substr(start, i - start)));
    if (k < 2) {
      if (i >= s.size() || s[i] != sep) return false;
      ++i;
    }
  }
  rest = s.substr(i);
  if (!rest.empty() && rest.front() != ' ' && rest.front() != 'T') return false;
  if (!rest.empty()) rest.remove_prefix(1);
  return true;
}

void ymd(int32_t julian, int& y, int& m, int& d) {
  Date date = Date::fromJulian(julian);
  y = date.year();
  m = date.month();
  d = date.day();
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The form the engine stores, 'yyyy-mm-dd[ hh:mm:ss[.mmm]]', read without
// the general parser (a list of dates reads one per row); false for any
// other shape, which the general parser then reads as it always did.
bool storedForm(std::string_view s, std::optional<Stamp>& out) {
  if (s.size() != 10 && s.size() != 19 && s.size() != 23) return false;
  auto at = [&](size_t i) { return static_cast<unsigned>(s[i] - '0'); };
  static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd.ddd";
  for (size_t i = 0; i < s.size(); ++i) {
    if (kShape[i] == 'd' ? at(i) > 9 : s[i] != kShape[i]) return false;
  }
  int y = static_cast<int>(at(0) * 1000 + at(1) * 100 + at(2) * 10 + at(3));
  int m = static_cast<int>(at(5) * 10 + at(6)), d = static_cast<int>(at(8) * 10 + at(9));
  Date date = y >= 1 ? Date::fromYmd(y, m, d) : Date();
  if (date.empty()) {
    out = std::nullopt;
    return true;
  }
  int32_t ms = 0;
  if (s.size() > 10) {
    unsigned hh = at(11) * 10 + at(12), mm = at(14) * 10 + at(15), ss = at(17) * 10 + at(18);
    if (hh > 23 || mm > 59 || ss > 59) {
      out = std::nullopt;
      return true;
    }
    ms = static_cast<int32_t>(((hh * 60 + mm) * 60 + ss) * 1000);
    if (s.size() == 23) ms += static_cast<int32_t>(at(20) * 100 + at(21) * 10 + at(22));
  }
  out = Stamp{date.julian(), ms};
  return true;
}

}  // namespace

std::optional<Stamp> parseDateTime(std::string_view text, DateOrder order) {
  std::string_view s = trim(text);
  if (std::optional<Stamp> stored; storedForm(s, stored)) return stored;
  if (s.empty()) return Stamp{kJulian1900, 0};
  // yyyymmdd [time] and yymmdd
  size_t n = 0;
  while (n < s.size() && std::isdigit(static_cast<unsigned char>(s[n]))) ++n;
  if ((n == 8 || n == 6) && (n == s.size() || s[n] == ' ' || s[n] == 'T')) {
    std::string_view rest = n == s.size() ? std::string_view() : s.substr(n + 1);
    if (n == 8) return make(digits(s, 0, 4), digits(s, 4, 2), digits(s, 6, 2), rest, false);
    return make(digits(s, 0, 2), digits(s, 2, 2), digits(s, 4, 2), rest, true);
  }
  if (n <= 2 && n < s.size() && s[n] == ':') {
    auto ms = parseTime(s);
    if (!ms) return std::nullopt;
    return withTime(kJulian1900, *ms);
  }
  for (char sep : {'-', '/', '.'}) {
    int v[3];
    size_t lens[3];
    std::string_view rest;
    if (!splitDate(s, sep, v, lens, rest)) continue;
    if (lens[0] == 4) return make(v[0], v[1], v[2], rest, false);
    if (order == DateOrder::MDY) return make(v[2], v[0], v[1], rest, lens[2] <= 2);
    if (order == DateOrder::YMD) return make(v[0], v[1], v[2], rest, lens[0] <= 2);
    return make(v[2], v[1], v[0], rest, lens[2] <= 2);
  }
  return std::nullopt;
}

std::string formatCanonical(const Stamp& s) {
  int y, m, d;
  ymd(s.julian, y, m, d);
  int ms = s.msecs;
  if (y < 0 || y > 9999 || ms < 0 || ms >= 100 * 3600000) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, ms / 3600000,
                  ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return buf;
  }
  // Written digit by digit: every stored date passes through here.
  char buf[23];
  auto put = [&buf](int at, int value, int digits) {
    for (int k = digits - 1; k >= 0; --k, value /= 10) buf[at + k] = static_cast<char>('0' + value % 10);
  };
  put(0, y, 4);
  buf[4] = '-';
  put(5, m, 2);
  buf[7] = '-';
  put(8, d, 2);
  buf[10] = ' ';
  put(11, ms / 3600000, 2);
  buf[13] = ':';
  put(14, ms / 60000 % 60, 2);
  buf[16] = ':';
  put(17, ms / 1000 % 60, 2);
  buf[19] = '.';
  put(20, ms % 1000, 3);
  return std::string(buf, sizeof buf);
}

namespace {

constexpr int64_t kDayUnits = int64_t{kDayMs} * 10000;  // 100 ns units in a day
constexpr int64_t kDayTicks = 86400 * 300;             // datetime's 1/300 s

}  // namespace

std::optional<Stamp> fitStamp(const Stamp& in, int code) {
  using namespace datecode;
  Stamp s = in;
  int form = code / 10 * 10, digits = code % 10;
  int64_t units = int64_t{s.msecs} * 10000 + s.sub;
  switch (form) {
    case kDateTime:
    case kSmallDateTime: {
      int64_t ticks = (units * 3 + 50000) / 100000;
      // A minute is 18,000 ticks; from 30 s on it rounds up.
      if (form == kSmallDateTime) ticks = (ticks + 9000) / 18000 * 18000;
      if (ticks >= kDayTicks) {
        ticks -= kDayTicks;
        ++s.julian;
      }
      // Tick k is k * 3.33 ms, written .000, .003 or .007.
      s.msecs = static_cast<int32_t>((ticks * 10 + 1) / 3);
      s.sub = 0;
      break;
    }
    case kDate:
      s.msecs = s.sub = 0;
      break;
    default: {
      int64_t unit = 1;
      for (int k = digits; k < 7; ++k) unit *= 10;
      units = (units + unit / 2) / unit * unit;
      if (units >= kDayUnits) {
        units -= kDayUnits;
        if (form != kTime) ++s.julian;
      }
      s.msecs = static_cast<int32_t>(units / 10000);
      s.sub = static_cast<int32_t>(units % 10000);
      break;
    }
  }
  if (form == kTime) return s;
  static const int32_t kFirst = julianOf(1, 1, 1), kLast = julianOf(9999, 12, 31),
                       kFirstDateTime = julianOf(1753, 1, 1), kLastSmall = julianOf(2079, 6, 6);
  int32_t first = form == kDateTime ? kFirstDateTime : form == kSmallDateTime ? kJulian1900 : kFirst;
  int32_t last = form == kSmallDateTime ? kLastSmall : kLast;
  if (s.julian < first || s.julian > last) return std::nullopt;
  return s;
}

std::string formatAs(const Stamp& s, int code) {
  using namespace datecode;
  int form = code / 10 * 10, digits = code % 10;
  if (form != kDateTime2 && form != kTime) return formatCanonical(s);
  std::string c = formatCanonical(s);
  std::string out = form == kTime ? c.substr(11, 8) : c.substr(0, 19);
  if (digits > 0) {
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%07d", (s.msecs % 1000) * 10000 + s.sub);
    out += '.';
    out.append(fraction, static_cast<size_t>(digits));
  }
  return out;
}

const char* dateTypeName(int code) {
  static const char* const kNames[] = {"datetime", "smalldatetime", "datetime2", "date", "time"};
  int k = code / 10;
  return k >= 0 && k < 5 ? kNames[k] : "datetime";
}

Stamp stampFromDays(double days) {
  double whole = std::floor(days);
  double frac = days - whole;
  Stamp s{kJulian1900 + static_cast<int32_t>(whole),
          static_cast<int32_t>(std::llround(frac * kDayMs))};
  if (s.msecs >= kDayMs) {
    s.msecs -= kDayMs;
    ++s.julian;
  }
  return s;
}

double daysFromStamp(const Stamp& s) {
  return (s.julian - kJulian1900) + static_cast<double>(s.msecs) / kDayMs;
}

Stamp addDays(const Stamp& s, double days) { return stampFromDays(daysFromStamp(s) + days); }

namespace {

struct StyleFact {
  int style;
  const char* pattern;  // d=day m=month y=4-digit year Y=2-digit year; H M S f time
};

// CONVERT styles: 1xx with the century, the same number below 100 without.
constexpr StyleFact kStyles[] = {
    {101, "mm/dd/yyyy"},
    {1, "mm/dd/yy"},
    {102, "yyyy.mm.dd"},
    {2, "yy.mm.dd"},
    {103, "dd/mm/yyyy"},
    {3, "dd/mm/yy"},
    {104, "dd.mm.yyyy"},
    {4, "dd.mm.yy"},
    {105, "dd-mm-yyyy"},
    {5, "dd-mm-yy"},
    {106, "dd mon yyyy"},
    {6, "dd mon yy"},
    {107, "mon dd, yyyy"},
    {7, "mon dd, yy"},
    {108, "hh:mi:ss"},
    {8, "hh:mi:ss"},
    {110, "mm-dd-yyyy"},
    {10, "mm-dd-yy"},
    {111, "yyyy/mm/dd"},
    {11, "yy/mm/dd"},
    {112, "yyyymmdd"},
    {12, "yymmdd"},
    {120, "yyyy-mm-dd hh:mi:ss"},
    {20, "yyyy-mm-dd hh:mi:ss"},
    {121, "yyyy-mm-dd hh:mi:ss.mmm"},
    {21, "yyyy-mm-dd hh:mi:ss.mmm"},
    {23, "yyyy-mm-dd"},
    {126, "yyyy-mm-ddThh:mi:ss.mmm"},
    {114, "hh:mi:ss:mmm"},
    {14, "hh:mi:ss:mmm"},
};

const StyleFact* findStyle(int style) {
  for (const StyleFact& f : kStyles) {
    if (f.style == style) return &f;
  }
  return nullptr;
}

}  // namespace

bool knownStyle(int style) { return style == 0 || style == 100 || findStyle(style) != nullptr; }

std::optional<std::string> formatStyle(const Stamp& s, int style) {
  int y, m, d;
  ymd(s.julian, y, m, d);
  int hh = s.msecs / 3600000, mi = s.msecs / 60000 % 60, ss = s.msecs / 1000 % 60,
      ms = s.msecs % 1000;
  char buf[64];
  if (style == 0 || style == 100) {
    int h12 = hh % 12 == 0 ? 12 : hh % 12;
    std::snprintf(buf, sizeof buf, "%s %2d %04d %2d:%02d%s", kMonths[m - 1], d, y, h12, mi,
                  hh < 12 ? "AM" : "PM");
    return std::string(buf);
  }
  const StyleFact* f = findStyle(style);
  if (!f) return std::nullopt;
  std::string out;
  std::string_view p = f->pattern;
  for (size_t i = 0; i < p.size();) {
    auto take = [&](std::string_view tok) {
      if (p.substr(i, tok.size()) != tok) return false;
      i += tok.size();
      return true;
    };
    if (take("yyyy")) {
      std::snprintf(buf, sizeof buf, "%04d", y);
    } else if (take("yy")) {
      std::snprintf(buf, sizeof buf, "%02d", y % 100);
    } else if (take("mmm")) {
      std::snprintf(buf, sizeof buf, "%03d", ms);
    } else if (take("mm")) {
      std::snprintf(buf, sizeof buf, "%02d", m);
    } else if (take("mon")) {
      std::snprintf(buf, sizeof buf, "%s", kMonths[m - 1]);
    } else if (take("dd")) {
      std::snprintf(buf, sizeof buf, "%02d", d);
    } else if (take("hh")) {
      std::snprintf(buf, sizeof buf, "%02d", hh);
    } else if (take("mi")) {
      std::snprintf(buf, sizeof buf, "%02d", mi);
    } else if (take("ss")) {
      std::snprintf(buf, sizeof buf, "%02d", ss);
    } else {
      buf[0] = p[i++];
      buf[1] = '\0';
    }
    out += buf;
  }
  return out;
}

std::optional<Stamp> parseStyle(std::string_view text, int style) {
  switch (style) {
    case 1:
    case 101:
    case 10:
    case 110:
      return parseDateTime(text, DateOrder::MDY);
    case 3:
    case 103:
    case 4:
    case 104:
    case 5:
    case 105:
      return parseDateTime(text, DateOrder::DMY);
    case 2:
    case 102:
    case 11:
    case 111:
      return parseDateTime(text, DateOrder::YMD);
    default:
      return parseDateTime(text, DateOrder::DMY);
  }
}

namespace {

struct PartFact {
  const char* name;
  DatePart part;
};

constexpr PartFact kParts[] = {
    {"year", DatePart::Year},       {"yy", DatePart::Year},
    {"yyyy", DatePart::Year},       {"quarter", DatePart::Quarter},
    {"qq", DatePart::Quarter},      {"q", DatePart::Quarter},
    {"month", DatePart::Month},     {"mm", DatePart::Month},
    {"m", DatePart::Month},         {"dayofyear", DatePart::DayOfYear},
    {"dy", DatePart::DayOfYear},    {"y", DatePart::DayOfYear},
    {"day", DatePart::Day},         {"dd", DatePart::Day},
    {"d", DatePart::Day},           {"week", DatePart::Week},
    {"wk", DatePart::Week},         {"ww", DatePart::Week},
    {"weekday", DatePart::Weekday}, {"dw", DatePart::Weekday},
    {"w", DatePart::Weekday},       {"hour", DatePart::Hour},
    {"hh", DatePart::Hour},         {"minute", DatePart::Minute},
    {"mi", DatePart::Minute},       {"n", DatePart::Minute},
    {"second", DatePart::Second},   {"ss", DatePart::Second},
    {"s", DatePart::Second},        {"millisecond", DatePart::Millisecond},
    {"ms", DatePart::Millisecond},
};

}  // namespace

std::optional<DatePart> datePartFromName(std::string_view name) {
  std::string n(name);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const PartFact& f : kParts) {
    if (n == f.name) return f.part;
  }
  return std::nullopt;
}

const char* datePartName(DatePart p) {
  for (const PartFact& f : kParts) {
    if (f.part == p) return f.name;
  }
  return "day";
}

namespace {

Stamp addMonths(const Stamp& s, long long months) {
  int y, m, d;
  ymd(s.julian, y, m, d);
  long long total = static_cast<long long>(y) * 12 + (m - 1) + months;
  // Past the calendar: a day before any the types hold.
  if (total < 12 || total >= 10000LL * 12) return Stamp{INT32_MIN, s.msecs, s.sub};
  int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
  // The day is clipped to the last day of the new month, as T-SQL does.
  while (d > 28 && !validYmd(ny, nm, d)) --d;
  return Stamp{julianOf(ny, nm, d), s.msecs, s.sub};
}

long long msTotal(const Stamp& s) { return static_cast<long long>(s.julian) * kDayMs + s.msecs; }

Stamp fromMsTotal(long long t) {
  long long day = t >= 0 ? t / kDayMs : -((-t + kDayMs - 1) / kDayMs);
  return Stamp{static_cast<int32_t>(day), static_cast<int32_t>(t - day * kDayMs)};
}

// Weeks counted from a Sunday, so that DATEDIFF(week) counts Sundays crossed.
long long weekIndex(int32_t julian) {
  long long k = julian + 1;  // julian + 1 is 0 on a Sunday (mod 7)
  return k >= 0 ? k / 7 : -((-k + 6) / 7);
}

// Weeks counted from the DATEFIRST day (1 Monday ... 7 Sunday).
long long weekIndexFrom(int32_t julian, int first) {
  long long k = julian + 1 - first % 7;  // 0 (mod 7) on that day
  return k >= 0 ? k / 7 : -((-k + 6) / 7);
}

}  // namespace

std::optional<Stamp> endOfMonth(const Stamp& s, long long months) {
  int y, m, d;
  ymd(s.julian, y, m, d);
  long long total = static_cast<long long>(y) * 12 + (m - 1) + months;
  if (total < 12 || total >= 10000LL * 12) return std::nullopt;
  int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
  int last = 31;
  while (!validYmd(ny, nm, last)) --last;
  return Stamp{julianOf(ny, nm, last), 0};
}

namespace {

// A day n days after s's; past what a day number holds, a day before any
// the types hold.
Stamp addDayCount(const Stamp& s, long long n) {
  long long j = s.julian + n;
  if (j < INT32_MIN + 1 || j > INT32_MAX) return Stamp{INT32_MIN, s.msecs};
  return Stamp{static_cast<int32_t>(j), s.msecs};
}

Stamp addPart(DatePart p, long long n, const Stamp& s) {
  switch (p) {
    case DatePart::Year:
      return addMonths(s, n * 12);
    case DatePart::Quarter:
      return addMonths(s, n * 3);
    case DatePart::Month:
      return addMonths(s, n);
    case DatePart::Week:
      return addDayCount(s, n * 7);
    case DatePart::DayOfYear:
    case DatePart::Day:
    case DatePart::Weekday:
      return addDayCount(s, n);
    case DatePart::Hour:
      return fromMsTotal(msTotal(s) + n * 3600000);
    case DatePart::Minute:
      return fromMsTotal(msTotal(s) + n * 60000);
    case DatePart::Second:
      return fromMsTotal(msTotal(s) + n * 1000);
    case DatePart::Millisecond:
      return fromMsTotal(msTotal(s) + n);
  }
  return s;
}

}  // namespace

Stamp dateAdd(DatePart p, long long n, const Stamp& s) {
  Stamp r = addPart(p, n, s);
  r.sub = s.sub;
  return r;
}

long long dateDiff(DatePart p, const Stamp& a, const Stamp& b) {
  int ya, ma, da, yb, mb, db;
  ymd(a.julian, ya, ma, da);
  ymd(b.julian, yb, mb, db);
  switch (p) {
    case DatePart::Year:
      return yb - ya;
    case DatePart::Quarter:
      return (yb * 4 + (mb - 1) / 3) - (ya * 4 + (ma - 1) / 3);
    case DatePart::Month:
      return (yb * 12LL + mb) - (ya * 12LL + ma);
    case DatePart::Week:
      return weekIndex(b.julian) - weekIndex(a.julian);
    case DatePart::DayOfYear:
    case DatePart::Day:
    case DatePart::Weekday:
      return static_cast<long long>(b.julian) - a.julian;
    case DatePart::Hour:
      return msTotal(b) / 3600000 - msTotal(a) / 3600000;
    case DatePart::Minute:
      return msTotal(b) / 60000 - msTotal(a) / 60000;
    case DatePart::Second:
      return msTotal(b) / 1000 - msTotal(a) / 1000;
    case DatePart::Millisecond:
      return msTotal(b) - msTotal(a);
  }
  return 0;
}

int datePart(DatePart p, const Stamp& s) {
  int y, m, d;
  ymd(s.julian, y, m, d);
  switch (p) {
    case DatePart::Year:
      return y;
    case DatePart::Quarter:
      return (m - 1) / 3 + 1;
    case DatePart::Month:
      return m;
    case DatePart::DayOfYear:
      return s.julian - julianOf(y, 1, 1) + 1;
    case DatePart::Day:
      return d;
    case DatePart::Week: {
      int first = dateSettings().dateFirst;
      return static_cast<int>(weekIndexFrom(s.julian, first) -
                              weekIndexFrom(julianOf(y, 1, 1), first)) + 1;
    }
    case DatePart::Weekday: {
      // Monday 1 ... Sunday 7, then counted from the DATEFIRST day.
      int iso = (Date::fromJulian(s.julian).dayOfWeek() + 5) % 7 + 1;
      return (iso - dateSettings().dateFirst + 7) % 7 + 1;
    }
    case DatePart::Hour:
      return s.msecs / 3600000;
    case DatePart::Minute:
      return s.msecs / 60000 % 60;
    case DatePart::Second:
      return s.msecs / 1000 % 60;
    case DatePart::Millisecond:
      return s.msecs % 1000;
  }
  return 0;
}

DateSettings& dateSettings() {
  thread_local DateSettings settings;
  return settings;
}

std::optional<Stamp> parseDateTime(std::string_view text) {
  return parseDateTime(text, dateSettings().order);
}

std::string dateName(DatePart p, const Stamp& s) {
  static const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  static const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  // As sys.syslanguages gives them for Español: in lower case.
  static const char* const kMeses[] = {"enero",      "febrero", "marzo",     "abril",
                                       "mayo",       "junio",   "julio",     "agosto",
                                       "septiembre", "octubre", "noviembre", "diciembre"};
  static const char* const kDias[] = {"domingo", "lunes",   "martes", "miércoles",
                                      "jueves",  "viernes", "sábado"};
  bool es = dateSettings().spanish;
  if (p == DatePart::Month) return (es ? kMeses : kMonthNames)[datePart(p, s) - 1];
  if (p == DatePart::Weekday) {
    int sundayFirst = Date::fromJulian(s.julian).dayOfWeek();  // 1 = Sunday
    return (es ? kDias : kDayNames)[sundayFirst - 1];
  }
  return std::to_string(datePart(p, s));
}

}  // namespace hr::db::tsql
