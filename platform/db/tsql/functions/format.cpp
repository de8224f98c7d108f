// FORMAT(value, format[, culture]): numbers and dates written with .NET's
// standard and custom format strings, as SQL Server's CLR writes them.
// The cultures carried are en-US, es-MX and es-ES (the culture of the
// Spanish session language); their patterns and separators are .NET
// Framework's, the month and day names Qt's. Another culture .NET knows
// fails with the engine's unsupported error, one it does not with 9818.
// A format .NET refuses gives NULL, as on the server.
#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/functions/functions.h"
#include "platform/db/tsql/parse/lexer.h"
#include "platform/db/tsql/values/decimal.h"

namespace hr::db::tsql {

namespace {

using namespace fnsupport;

struct Culture {
  const char* name;
  QLocale::Language language;
  QLocale::Territory territory;
  const char* decimal;
  const char* group;
  const char* currency;
  const char* currencyPositive;  // n stands for the number
  const char* currencyNegative;
  const char* percentPositive;
  const char* percentNegative;
  const char* shortDate;
  const char* longDate;
  const char* shortTime;
  const char* longTime;
  const char* monthDay;
  const char* yearMonth;
  const char* am;
  const char* pm;
  const char* era;
};

const Culture kCultures[] = {
    {"en-US", QLocale::English, QLocale::UnitedStates, ".", ",", "$", "$n", "($n)", "n %", "-n %",
     "M/d/yyyy", "dddd, MMMM d, yyyy", "h:mm tt", "h:mm:ss tt", "MMMM d", "MMMM yyyy", "AM", "PM",
     "A.D."},
    {"es-MX", QLocale::Spanish, QLocale::Mexico, ".", ",", "$", "$n", "-$n", "n %", "-n %",
     "dd/MM/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "hh:mm tt", "hh:mm:ss tt", "d' de 'MMMM",
     "MMMM' de 'yyyy", "a. m.", "p. m.", "d. C."},
    {"es-ES", QLocale::Spanish, QLocale::Spain, ",", ".", "€", "n €", "-n €", "n %", "-n %",
     "dd/MM/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "H:mm", "H:mm:ss", "d' de 'MMMM",
     "MMMM' de 'yyyy", "a. m.", "p. m.", "d. C."},
};

const Culture& sessionCulture() {
  // Each session language's culture: Español is es-ES, us_english en-US.
  return foldCase(dateSettings().language) == foldCase("Español") ? kCultures[2] : kCultures[0];
}

const Culture& cultureNamed(const std::string& name) {
  std::string n = foldCase(name);
  for (const Culture& c : kCultures)
    if (foldCase(c.name) == n) return c;
  QLocale known(QString::fromStdString(name));
  std::string lang = n.substr(0, n.find('-'));
  if (known.language() != QLocale::C &&
      foldCase(QLocale::languageToCode(known.language()).toStdString()) == lang)
    throw DbError(err::kUnsupported, "FORMAT: the embedded engine carries the cultures en-US, "
                                     "es-MX and es-ES, not '" + name + "'.");
  throw DbError(9818, "The culture parameter '" + name +
                          "' provided in the function call is not supported.");
}

struct Refused {};  // a format .NET throws FormatException for: NULL

// ---- numbers ---------------------------------------------------------------

// A number as its digits: value = 0.digits x 10^point, no leading zeros.
struct Digits {
  bool negative = false;
  std::string digits;
  int point = 0;
  bool whole = false;    // an integer type (D and X allowed)
  bool isDouble = false;
  int typeBytes = 4;

  bool zero() const { return digits.find_first_not_of('0') == std::string::npos; }
  void trimZeros() {
    size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
      digits.clear();
      point = 0;
      return;
    }
    digits.erase(0, lead);
    point -= static_cast<int>(lead);
  }
  // Rounds half away from zero to `places` after the point.
  void roundTo(int places) {
    int keep = point + places;
    if (keep < 0) {
      digits.clear();
      point = 0;
      return;
    }
    if (static_cast<int>(digits.size()) <= keep) return;
    bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    for (int k = keep - 1; up && k >= 0; --k) {
      if (digits[static_cast<size_t>(k)] == '9') {
        digits[static_cast<size_t>(k)] = '0';
      } else {
        ++digits[static_cast<size_t>(k)];
        up = false;
      }
    }
    if (up) {
      digits.insert(digits.begin(), '1');
      ++point;
    }
    trimZeros();
  }
  void roundSignificant(int n) { roundTo(n - point); }
  // Digits before the point, without leading zeros ("" for less than 1).
  std::string integral() const {
    if (point <= 0) return "";
    std::string s = digits.substr(0, std::min<size_t>(digits.size(), static_cast<size_t>(point)));
    s.append(static_cast<size_t>(point) - s.size(), '0');
    return s;
  }
  // Exactly `places` digits after the point.
  std::string fraction(int places) const {
    std::string s;
    for (int k = 0; k < places; ++k) {
      int at = point + k;
      s += at >= 0 && at < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(at)] : '0';
    }
    return s;
  }
  // Places written after the point (a decimal keeps its scale).
  int places() const { return std::max(0, static_cast<int>(digits.size()) - point); }
};

Digits fromText(const std::string& t) {
  Digits d;
  size_t i = 0;
  if (i < t.size() && t[i] == '-') {
    d.negative = true;
    ++i;
  }
  int before = 0;
  bool dot = false;
  for (; i < t.size(); ++i) {
    if (t[i] == '.') {
      dot = true;
      continue;
    }
    d.digits += t[i];
    if (!dot) ++before;
  }
  d.point = before;
  size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) lead = d.digits.size();
  d.digits.erase(0, lead);
  d.point -= static_cast<int>(lead);
  if (d.digits.empty()) d.point = 0;
  return d;
}

// A double as .NET Framework reads it for formatting: 15 significant digits.
Digits fromDouble(double v, int significant = 15) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, v);
  std::string s = buf;
  size_t e = s.find('e');
  int exponent = std::atoi(s.c_str() + e + 1);
  Digits d = fromText(s.substr(0, e));
  d.point += exponent;
  d.isDouble = true;
  if (d.zero()) d.negative = false;
  // Trailing zeros of a double are not digits of its value.
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
  return d;
}

std::string replaceN(std::string pattern, const std::string& number, const std::string& symbol) {
  std::string out;
  for (char c : pattern) {
    if (c == 'n')
      out += number;
    else if (c == '$' && symbol != "$")
      out += symbol;
    else
      out += c;
  }
  return out;
}

std::string grouped(const std::string& integral, const Culture& c) {
  std::string s = integral.empty() ? "0" : integral;
  std::string out;
  for (size_t k = 0; k < s.size(); ++k) {
    out += s[k];
    size_t left = s.size() - k - 1;
    if (left > 0 && left % 3 == 0) out += c.group;
  }
  return out;
}

std::string fixed(Digits d, int places, const Culture& c, bool group) {
  d.roundTo(places);
  std::string out = group ? grouped(d.integral(), c) : (d.integral().empty() ? "0" : d.integral());
  if (places > 0) out += c.decimal + d.fraction(places);
  return out;
}

std::string exponential(Digits d, int places, char e, int minExponent, bool plus, const Culture& c) {
  int exponent = 0;
  if (!d.zero()) {
    d.roundSignificant(places + 1);
    exponent = d.point - 1;
  }
  std::string mantissa(1, d.digits.empty() ? '0' : d.digits[0]);
  std::string rest = d.digits.size() > 1 ? d.digits.substr(1) : "";
  rest.resize(static_cast<size_t>(places), '0');
  if (places > 0) mantissa += c.decimal + rest;
  std::string ex = std::to_string(std::abs(exponent));
  if (static_cast<int>(ex.size()) < minExponent) ex.insert(0, static_cast<size_t>(minExponent) - ex.size(), '0');
  return mantissa + e + (exponent < 0 ? "-" : plus ? "+" : "") + ex;
}

std::string general(Digits d, int precision, char e, const Culture& c) {
  int digits = precision > 0 ? precision : d.isDouble ? 15 : 0;
  if (digits > 0) d.roundSignificant(digits);
  else if (!d.isDouble) {
    // A decimal without precision keeps its places; a whole number is itself.
    std::string out = d.integral().empty() ? "0" : d.integral();
    if (d.places() > 0) out += c.decimal + d.fraction(d.places());
    return out;
  }
  int exponent = d.point - 1;
  if (!d.zero() && (exponent >= digits || exponent < -5)) {
    std::string out = exponential(d, static_cast<int>(d.digits.size()) - 1, e, 2, true, c);
    return out;
  }
  std::string out = d.integral().empty() ? "0" : d.integral();
  if (d.places() > 0) out += c.decimal + d.fraction(d.places());
  return out;
}

std::string hex(Digits d, int width, bool upper) {
  if (!d.whole) throw Refused{};
  unsigned long long v = std::stoull(d.integral().empty() ? "0" : d.integral());
  if (d.negative) {
    v = ~v + 1;
    if (d.typeBytes < 8) v &= (1ULL << (8 * d.typeBytes)) - 1;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, upper ? "%llX" : "%llx", v);
  std::string s = buf;
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

std::optional<std::string> standardNumber(const Digits& v, const std::string& f, const Culture& c) {
  if (f.empty() || f.size() > 3) return std::nullopt;
  char kind = f[0];
  int precision = -1;
  if (f.size() > 1) {
    for (size_t k = 1; k < f.size(); ++k)
      if (f[k] < '0' || f[k] > '9') return std::nullopt;
    precision = std::stoi(f.substr(1));
  }
  if (!std::isalpha(static_cast<unsigned char>(kind))) return std::nullopt;
  auto sign = [&](const std::string& s, const Digits& rounded) {
    return rounded.negative && !rounded.zero() ? "-" + s : s;
  };
  auto roundedTo = [&](int places) {
    Digits r = v;
    r.roundTo(places);
    return r;
  };
  switch (std::toupper(static_cast<unsigned char>(kind))) {
    case 'C': {
      int p = precision < 0 ? 2 : precision;
      Digits r = roundedTo(p);
      std::string n = fixed(v, p, c, true);
      return replaceN(r.negative && !r.zero() ? c.currencyNegative : c.currencyPositive, n, c.currency);
    }
    case 'D': {
      if (!v.whole) throw Refused{};
      std::string s = v.integral().empty() ? "0" : v.integral();
      if (static_cast<int>(s.size()) < precision) s.insert(0, static_cast<size_t>(precision) - s.size(), '0');
      return sign(s, v);
    }
    case 'E': {
      int p = precision < 0 ? 6 : precision;
      Digits r = v;
      if (!r.zero()) r.roundSignificant(p + 1);
      return sign(exponential(v, p, kind, 3, true, c), r);
    }
    case 'F':
    case 'N': {
      int p = precision < 0 ? 2 : precision;
      return sign(fixed(v, p, c, std::toupper(kind) == 'N'), roundedTo(p));
    }
    case 'G': {
      Digits r = v;
      int digits = precision > 0 ? precision : v.isDouble ? 15 : 0;
      if (digits > 0) r.roundSignificant(digits);
      return sign(general(v, precision, kind == 'g' ? 'e' : 'E', c), r);
    }
    case 'P': {
      int p = precision < 0 ? 2 : precision;
      Digits x = v;
      x.point += 2;
      Digits r = x;
      r.roundTo(p);
      std::string n = fixed(x, p, c, true);
      return replaceN(r.negative && !r.zero() ? c.percentNegative : c.percentPositive, n, "%");
    }
    case 'R': {
      if (v.whole) return sign(v.integral().empty() ? "0" : v.integral(), v);
      return general(v, 0, 'E', c);
    }
    case 'X':
      return hex(v, precision, kind == 'X');
    default:
      throw Refused{};
  }
}

std::vector<std::string> sections(const std::string& f) {
  std::vector<std::string> out(1);
  char quote = 0;
  for (size_t k = 0; k < f.size(); ++k) {
    char ch = f[k];
    if (quote) {
      if (ch == quote) quote = 0;
    } else if (ch == '\'' || ch == '"') {
      quote = ch;
    } else if (ch == '\\' && k + 1 < f.size()) {
      out.back() += ch;
      ch = f[++k];
    } else if (ch == ';') {
      out.emplace_back();
      continue;
    }
    out.back() += ch;
  }
  return out;
}

std::string customNumber(Digits v, const std::string& f, const Culture& c) {
  std::vector<std::string> parts = sections(f);
  std::string s = parts[0];
  bool signWritten = true;
  if (parts.size() >= 2 && v.negative && !v.zero() && !parts[1].empty()) {
    s = parts[1];
    signWritten = false;
  }
  // Reads the section's placeholders.
  int intPlaces = 0, firstZero = -1, fracPlaces = 0, lastFracZero = 0, scaleBy = 0;
  bool dot = false, group = false, sci = false;
  for (size_t k = 0; k < s.size(); ++k) {
    char ch = s[k];
    if (ch == '\\') {
      ++k;
    } else if (ch == '\'' || ch == '"') {
      size_t end = s.find(ch, k + 1);
      k = end == std::string::npos ? s.size() : end;
    } else if (ch == '0' || ch == '#') {
      if (dot) {
        ++fracPlaces;
        if (ch == '0') lastFracZero = fracPlaces;
      } else {
        if (ch == '0' && firstZero < 0) firstZero = intPlaces;
        ++intPlaces;
      }
    } else if (ch == '.' && !dot) {
      dot = true;
    } else if (ch == ',' && !dot) {
      // Before the point and after a placeholder: grouping, unless only
      // commas follow up to the point (each scales by 1000).
      size_t next = k + 1;
      while (next < s.size() && s[next] == ',') ++next;
      bool atPoint = next >= s.size() || s[next] == '.' || (s[next] != '0' && s[next] != '#');
      if (intPlaces > 0 && atPoint)
        scaleBy += static_cast<int>(next - k), k = next - 1;
      else if (intPlaces > 0)
        group = true;
    } else if (ch == '%') {
      v.point += 2;
    } else if ((ch == 'E' || ch == 'e') && k + 1 < s.size() &&
               (s[k + 1] == '0' || ((s[k + 1] == '+' || s[k + 1] == '-') && k + 2 < s.size() && s[k + 2] == '0'))) {
      sci = true;
      k = s.find_first_not_of("+-0", k + 1) - 1;
    }
  }
  if (sci) throw Refused{};  // scientific custom formats are not carried
  v.point -= 3 * scaleBy;
  v.roundTo(fracPlaces);
  if (parts.size() >= 3 && v.zero() && !parts[2].empty()) {
    return customNumber(Digits{}, parts[2], c);
  }
  std::string integral = v.integral();
  int minInt = firstZero < 0 ? 0 : intPlaces - firstZero;
  if (static_cast<int>(integral.size()) < minInt)
    integral.insert(0, static_cast<size_t>(minInt) - integral.size(), '0');
  std::string frac = v.fraction(fracPlaces);
  while (static_cast<int>(frac.size()) > lastFracZero && !frac.empty() && frac.back() == '0') frac.pop_back();
  std::string out;
  if (signWritten && v.negative && !v.zero()) out += '-';
  int seen = 0, fracSeen = 0;
  dot = false;
  auto digitAt = [&](int fromRight) -> std::string {
    std::string d;
    if (fromRight < static_cast<int>(integral.size())) d = integral[integral.size() - 1 - static_cast<size_t>(fromRight)];
    if (!d.empty() && group && fromRight > 0 && fromRight % 3 == 0) d += c.group;
    return d;
  };
  for (size_t k = 0; k < s.size(); ++k) {
    char ch = s[k];
    if (ch == '\\') {
      if (k + 1 < s.size()) out += s[++k];
    } else if (ch == '\'' || ch == '"') {
      size_t end = s.find(ch, k + 1);
      out += s.substr(k + 1, (end == std::string::npos ? s.size() : end) - k - 1);
      k = end == std::string::npos ? s.size() : end;
    } else if (ch == '0' || ch == '#') {
      if (!dot) {
        int fromRight = intPlaces - 1 - seen;
        if (seen == 0)
          for (int extra = static_cast<int>(integral.size()) - 1; extra > fromRight; --extra) out += digitAt(extra);
        out += digitAt(fromRight);
        ++seen;
      } else {
        if (fracSeen < static_cast<int>(frac.size())) out += frac[static_cast<size_t>(fracSeen)];
        ++fracSeen;
      }
    } else if (ch == '.' && !dot) {
      dot = true;
      if (!frac.empty()) out += c.decimal;
    } else if (ch == ',') {
      // grouping or scaling, read above
    } else if (ch == '%') {
      out += '%';
    } else {
      out += ch;
    }
  }
  return out;
}

// ---- dates -----------------------------------------------------------------

struct When {
  int year, month, day, hour, minute, second, ms, weekday;  // weekday 0 Sunday
};

When whenOf(const Stamp& st) {
  hr::Date d = hr::Date::fromJulian(st.julian);
  int ms = st.msecs;
  return When{d.year(), d.month(), d.day(), ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000,
              static_cast<int>((st.julian + 1) % 7)};
}

std::string pad(long long v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

QLocale localeOf(const Culture& c) { return QLocale(c.language, c.territory); }

std::string monthName(const Culture& c, int m, bool full) {
  return localeOf(c).monthName(m, full ? QLocale::LongFormat : QLocale::ShortFormat).toStdString();
}
std::string dayName(const Culture& c, int weekday, bool full) {
  return localeOf(c)
      .dayName(weekday == 0 ? 7 : weekday, full ? QLocale::LongFormat : QLocale::ShortFormat)
      .toStdString();
}

// Tenths of a microsecond: the engine keeps milliseconds.
std::string fractionDigits(int ms, int n, bool trim) {
  std::string s = pad(ms, 3) + "0000";
  s.resize(static_cast<size_t>(n));
  if (trim)
    while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

// A quoted text, an escaped character or the '%' before a lone specifier,
// at f[k]: written (the '%' writes nothing) and k moved past it.
void literalPart(const std::string& f, size_t& k, std::string& out) {
  char ch = f[k];
  if (ch == '%') {
    ++k;
  } else if (ch == '\\') {
    if (k + 1 >= f.size()) throw Refused{};
    out += f[k + 1];
    k += 2;
  } else {
    size_t end = f.find(ch, k + 1);
    if (end == std::string::npos) throw Refused{};
    out += f.substr(k + 1, end - k - 1);
    k = end + 1;
  }
}

std::string customDate(const When& w, const std::string& f, const Culture& c) {
  std::string out;
  for (size_t k = 0; k < f.size();) {
    char ch = f[k];
    size_t n = 1;
    while (k + n < f.size() && f[k + n] == ch) ++n;
    auto take = [&](size_t most) {
      n = std::min(n, most);
      k += n;
      return static_cast<int>(n);
    };
    switch (ch) {
      case 'd': {
        int r = take(4);
        out += r == 1 ? std::to_string(w.day) : r == 2 ? pad(w.day, 2) : dayName(c, w.weekday, r == 4);
        break;
      }
      case 'M': {
        int r = take(4);
        out += r == 1 ? std::to_string(w.month) : r == 2 ? pad(w.month, 2) : monthName(c, w.month, r == 4);
        break;
      }
      case 'y': {
        int r = static_cast<int>(n);
        k += n;
        out += r == 1 ? std::to_string(w.year % 100) : r == 2 ? pad(w.year % 100, 2) : pad(w.year, r);
        break;
      }
      case 'h': {
        int r = take(2), h = w.hour % 12 == 0 ? 12 : w.hour % 12;
        out += r == 1 ? std::to_string(h) : pad(h, 2);
        break;
      }
      case 'H':
        out += take(2) == 1 ? std::to_string(w.hour) : pad(w.hour, 2);
        break;
      case 'm':
        out += take(2) == 1 ? std::to_string(w.minute) : pad(w.minute, 2);
        break;
      case 's':
        out += take(2) == 1 ? std::to_string(w.second) : pad(w.second, 2);
        break;
      case 'f':
      case 'F': {
        if (n > 7) throw Refused{};
        k += n;
        out += fractionDigits(w.ms, static_cast<int>(n), ch == 'F');
        break;
      }
      case 't': {
        std::string d = w.hour < 12 ? c.am : c.pm;
        out += take(2) == 1 ? d.substr(0, 1) : d;
        break;
      }
      case 'g':
        k += n;
        out += c.era;
        break;
      case 'K':
        k += n;  // a value without a time zone writes none
        break;
      case 'z':
        throw Refused{};  // no time zone to write
      case ':':
        ++k;
        out += ':';
        break;
      case '/':
        ++k;
        out += '/';
        break;
      case '\'':
      case '"':
      case '\\':
      case '%':
        literalPart(f, k, out);
        break;
      default:
        out += ch;
        ++k;
    }
  }
  return out;
}

std::string standardDate(const When& w, char f, const Culture& c) {
  std::string pattern;
  switch (f) {
    case 'd': pattern = c.shortDate; break;
    case 'D': pattern = c.longDate; break;
    case 'f': pattern = std::string(c.longDate) + " " + c.shortTime; break;
    case 'F': pattern = std::string(c.longDate) + " " + c.longTime; break;
    case 'g': pattern = std::string(c.shortDate) + " " + c.shortTime; break;
    case 'G': pattern = std::string(c.shortDate) + " " + c.longTime; break;
    case 'm': case 'M': pattern = c.monthDay; break;
    case 'y': case 'Y': pattern = c.yearMonth; break;
    case 't': pattern = c.shortTime; break;
    case 'T': pattern = c.longTime; break;
    case 'o': case 'O': return customDate(w, "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff", c);
    case 's': return customDate(w, "yyyy'-'MM'-'dd'T'HH':'mm':'ss", c);
    case 'u': return customDate(w, "yyyy'-'MM'-'dd HH':'mm':'ss'Z'", c);
    case 'r': case 'R': return customDate(w, "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'", kCultures[0]);
    default: throw Refused{};
  }
  return customDate(w, pattern, c);
}

// A time is .NET's TimeSpan: only its own specifiers, every other
// character quoted or escaped.
std::string formatTime(const When& w, const std::string& f) {
  if (f == "c" || f == "t" || f == "T")
    return pad(w.hour, 2) + ":" + pad(w.minute, 2) + ":" + pad(w.second, 2) +
           (w.ms ? "." + fractionDigits(w.ms, 7, false) : "");
  if (f == "g")
    return std::to_string(w.hour) + ":" + pad(w.minute, 2) + ":" + pad(w.second, 2) +
           (w.ms ? "." + fractionDigits(w.ms, 7, true) : "");
  if (f == "G")
    return "0:" + pad(w.hour, 2) + ":" + pad(w.minute, 2) + ":" + pad(w.second, 2) + "." +
           fractionDigits(w.ms, 7, false);
  if (f.size() == 1) throw Refused{};
  std::string out;
  for (size_t k = 0; k < f.size();) {
    char ch = f[k];
    size_t n = 1;
    while (k + n < f.size() && f[k + n] == ch) ++n;
    switch (ch) {
      case 'd':
        out += pad(0, static_cast<int>(n));
        k += n;
        break;
      case 'h':
      case 'm':
      case 's': {
        if (n > 2) throw Refused{};
        int v = ch == 'h' ? w.hour : ch == 'm' ? w.minute : w.second;
        out += n == 1 ? std::to_string(v) : pad(v, 2);
        k += n;
        break;
      }
      case 'f':
      case 'F':
        if (n > 7) throw Refused{};
        out += fractionDigits(w.ms, static_cast<int>(n), ch == 'F');
        k += n;
        break;
      case '\'':
      case '"':
      case '\\':
      case '%':
        literalPart(f, k, out);
        break;
      default:
        throw Refused{};
    }
  }
  return out;
}

// hr_format(value, format, type, scale[, culture]): `type` the value's
// T-SQL type name, `scale` a decimal's places.
void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL ||
      (argc > 4 && sqlite3_value_type(argv[4]) == SQLITE_NULL))
    return sqlite3_result_null(ctx);
  guarded(
      ctx, argc, argv,
      [&] {
        const Culture& c = argc > 4 ? cultureNamed(text(argv[4])) : sessionCulture();
        std::string f = text(argv[1]), type = text(argv[2]);
        int scale = sqlite3_value_int(argv[3]);
        SqlValue v = arg(argv[0]);
        std::string out;
        try {
          if (type == "date" || type == "datetime" || type == "smalldatetime" || type == "datetime2") {
            When w = whenOf(toStamp(v));
            out = f.size() == 1 ? standardDate(w, f[0], c) : customDate(w, f, c);
          } else if (type == "time") {
            std::string t = toText(v);
            auto st = parseDateTime(t);
            if (!st) throw Refused{};
            out = formatTime(whenOf(*st), f);
          } else {
            Digits d;
            bool whole = type == "int" || type == "bigint" || type == "smallint" || type == "tinyint";
            if (whole && v.k == SqlValue::K::Int) {
              d = fromText(std::to_string(v.i));
              d.whole = true;
              d.typeBytes = type == "bigint" ? 8 : type == "smallint" ? 2 : type == "tinyint" ? 1 : 4;
            } else if ((type == "numeric" || type == "decimal" || type == "money" || type == "smallmoney")) {
              auto x = decimalFromValue(v);
              if (!x) throw Refused{};
              d = fromText(decimalText(rescale(*x, scale)));
            } else {
              d = fromDouble(number(argv[0]).number(), type == "real" ? 7 : 15);
            }
            auto standard = standardNumber(d, f, c);
            out = standard ? *standard : customNumber(d, f, c);
          }
        } catch (const Refused&) {
          return sqlite3_result_null(ctx);
        }
        textResult(ctx, out);
      },
      false);
}

}  // namespace

int registerFormatFunctions(sqlite3* db) {
  for (int args : {4, 5}) {
    int rc = sqlite3_create_function(db, "hr_format", args, SQLITE_UTF8, nullptr, fnFormat, nullptr,
                                     nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace hr::db::tsql
