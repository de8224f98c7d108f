#include "platform/report/rvalue.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <string>

namespace hr::report {

namespace {

// Products of two six-decimal numbers need more than 64 bits.
__extension__ typedef __int128 Wide;

// The largest magnitude a Decimal holds, kept symmetric so negation fits.
constexpr int64_t kMaxUnits = INT64_MAX;

[[noreturn]] void overflow(const std::string& what) {
  throw OverflowError("El resultado de " + what +
                      " no cabe en los números del reporte (hasta 9,223,372,036,854.775807)");
}

bool fits(Wide v) { return v <= kMaxUnits && v >= -kMaxUnits; }

// The result of a op b, or the stop naming them.
Decimal checked(Wide v, const Decimal& a, const char* op, const Decimal& b) {
  if (!fits(v)) overflow(a.toString() + op + b.toString());
  return Decimal::fromUnits(static_cast<int64_t>(v));
}

Wide roundDivWide(Wide num, Wide den) {
  if (den == 0) return 0;
  bool neg = (num < 0) != (den < 0);
  if (num < 0) num = -num;
  if (den < 0) den = -den;
  Wide q = (num + den / 2) / den;
  return neg ? -q : q;
}

int64_t roundDiv(Wide num, Wide den) { return static_cast<int64_t>(roundDivWide(num, den)); }

std::string two(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

}  // namespace

Decimal Decimal::fromDouble(double v) {
  if (!std::isfinite(v)) return {};
  const double units = std::round(v * kScale);
  // 2^63 is the first double past the range.
  if (std::fabs(units) >= 9223372036854775808.0) overflow(std::to_string(v));
  return fromUnits(static_cast<int64_t>(units));
}

Decimal Decimal::fromInt(int64_t n) {
  const Wide units = static_cast<Wide>(n) * kScale;
  if (!fits(units)) overflow(std::to_string(n));
  return fromUnits(static_cast<int64_t>(units));
}

Decimal Decimal::operator+(Decimal o) const {
  return checked(static_cast<Wide>(units_) + o.units_, *this, " + ", o);
}

Decimal Decimal::operator-(Decimal o) const {
  return checked(static_cast<Wide>(units_) - o.units_, *this, " - ", o);
}

bool Decimal::parse(std::string_view text, Decimal& out) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  int64_t whole = 0, frac = 0;
  int fracDigits = 0, extra = 0;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (!point) {
        whole = whole * 10 + (c - '0');
        if (whole > 9000000000000LL) return false;
      } else if (fracDigits < 6) {
        frac = frac * 10 + (c - '0');
        ++fracDigits;
      } else if (fracDigits == 6) {
        extra = c - '0';  // the seventh decimal decides the rounding
        ++fracDigits;
      }
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
    } else {
      break;
    }
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (!digits || i != text.size()) return false;
  for (int k = std::min(fracDigits, 6); k < 6; ++k) frac *= 10;
  int64_t units = whole * kScale + frac + (extra >= 5 ? 1 : 0);
  out = fromUnits(neg ? -units : units);
  return true;
}

Decimal Decimal::rounded(int decimals) const {
  if (decimals >= 6) return *this;
  if (decimals < 0) decimals = 0;
  int64_t step = 1;
  for (int k = decimals; k < 6; ++k) step *= 10;
  return fromUnits(roundDiv(units_, step) * step);
}

std::string Decimal::toFixed(int decimals) const {
  decimals = std::clamp(decimals, 0, 6);
  Decimal r = rounded(decimals);
  int64_t u = r.units_ < 0 ? -r.units_ : r.units_;
  std::string s = std::to_string(u / kScale);
  if (decimals > 0) s += "." + std::to_string(u % kScale + kScale).substr(1, decimals);
  if (r.units_ < 0) s = "-" + s;
  return s;
}

std::string Decimal::toString() const {
  std::string s = toFixed(6);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

Decimal Decimal::operator*(Decimal o) const {
  return checked(roundDivWide((Wide)units_ * o.units_, kScale), *this, " * ", o);
}

Decimal Decimal::operator/(Decimal o) const {
  if (o.units_ == 0) return {};
  return checked(roundDivWide((Wide)units_ * kScale, o.units_), *this, " / ", o);
}

RValue RValue::fromValue(const hr::Value& v) {
  switch (v.type()) {
    case hr::Value::Type::Logical:
      return RValue(v.asBool());
    case hr::Value::Type::Number:
      return RValue(Decimal::fromDouble(v.asNumber()));
    case hr::Value::Type::Text:
    case hr::Value::Type::Binary:
      return RValue(v.asText());
    case hr::Value::Type::Date:
      return RValue(v.asDate());
    case hr::Value::Type::DateTime:
      return RValue(v.asDateTime());
    default:
      return {};
  }
}

bool RValue::asBool() const {
  switch (type()) {
    case Type::Logical:
      return std::get<bool>(v_);
    case Type::Number:
      return !std::get<Decimal>(v_).isZero();
    case Type::Text:
      return !std::get<std::string>(v_).empty();
    default:
      return false;
  }
}

Decimal RValue::asNumber() const {
  switch (type()) {
    case Type::Number:
      return std::get<Decimal>(v_);
    case Type::Logical:
      return Decimal::fromInt(std::get<bool>(v_) ? 1 : 0);
    case Type::Text: {
      Decimal d;
      return Decimal::parse(std::get<std::string>(v_), d) ? d : Decimal();
    }
    default:
      return {};
  }
}

const std::string& RValue::textRef() const {
  static const std::string empty;
  return isText() ? std::get<std::string>(v_) : empty;
}

hr::Date RValue::asDate() const {
  if (type() == Type::Date) return std::get<hr::Date>(v_);
  if (type() == Type::DateTime) return std::get<hr::DateTime>(v_).date;
  return {};
}

hr::DateTime RValue::asDateTime() const {
  if (type() == Type::DateTime) return std::get<hr::DateTime>(v_);
  if (type() == Type::Date) return {std::get<hr::Date>(v_), 0};
  return {};
}

std::string RValue::toText() const {
  switch (type()) {
    case Type::Nil:
      return "";
    case Type::Logical:
      return std::get<bool>(v_) ? "True" : "False";
    case Type::Number:
      return std::get<Decimal>(v_).toString();
    case Type::Text:
      return std::get<std::string>(v_);
    case Type::Date: {
      hr::Date d = std::get<hr::Date>(v_);
      if (d.empty()) return "";
      return two(d.day()) + "/" + two(d.month()) + "/" + std::to_string(d.year());
    }
    case Type::DateTime: {
      hr::DateTime t = std::get<hr::DateTime>(v_);
      if (t.date.empty()) return "";
      std::string s = RValue(t.date).toText();
      if (t.msecs) s += " " + two(t.hour()) + ":" + two(t.minute()) + ":" + two(t.second());
      return s;
    }
  }
  return "";
}

int compare(const RValue& a, const RValue& b) {
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if ((a.isNumber() || a.isNil()) && (b.isNumber() || b.isNil()) && (a.isNumber() || b.isNumber()))
    return sign(a.asNumber(), b.asNumber());
  if (a.isDate() && b.isDate()) return sign(a.asDateTime(), b.asDateTime());
  int c = a.toText().compare(b.toText());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace hr::report
