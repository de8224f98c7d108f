#include "platform/db/tsql/values/decimal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/db/tsql/errors.h"

namespace hr::db::tsql {

namespace {

constexpr int kMaxDigits = 38;

// 10^0 .. 10^38, looked up rather than multiplied out on every call.
const Int128* powers() {
  static const auto table = [] {
    struct Table {
      Int128 p[kMaxDigits + 1];
    } t{};
    t.p[0] = 1;
    for (int k = 1; k <= kMaxDigits; ++k) t.p[k] = t.p[k - 1] * 10;
    return t;
  }();
  return table.p;
}

[[noreturn]] void tooWide() {
  throw DbError(8115, "Arithmetic overflow error converting expression to data type numeric.");
}

Int128 pow10(int n) {
  if (n < 0 || n > kMaxDigits) tooWide();
  return powers()[n];
}

Int128 absolute(Int128 v) { return v < 0 ? -v : v; }

int digitsOf(Int128 v) {
  v = absolute(v);
  int n = 0;
  while (n <= kMaxDigits && v >= powers()[n]) ++n;
  return n;
}

// Divides with the chosen rounding: half away from zero or toward zero.
Int128 divideRounded(Int128 n, Int128 d, bool truncate) {
  Int128 q = n / d, r = n % d;
  if (!truncate && absolute(r) * 2 >= absolute(d)) q += (n < 0) == (d < 0) ? 1 : -1;
  return q;
}

// Brings both to the larger scale; false when that leaves 38 digits.
bool align(Decimal& a, Decimal& b) {
  int s = std::max(a.scale, b.scale);
  for (Decimal* d : {&a, &b}) {
    int up = s - d->scale;
    if (up == 0) continue;
    if (digitsOf(d->units) + up > kMaxDigits) return false;
    d->units *= pow10(up);
    d->scale = s;
  }
  return true;
}

// |a| * |b| divided by 10^drop, rounded half away from zero, through a
// 256-bit product (four 64-bit limbs, lowest first): two 38-digit factors
// make up to 76 digits. False when the quotient passes 38 digits.
bool scaledProduct(Int128 a, Int128 b, int drop, Int128& out) {
  __extension__ using U128 = unsigned __int128;
  U128 x = static_cast<U128>(absolute(a)), y = static_cast<U128>(absolute(b));
  uint64_t xs[2] = {static_cast<uint64_t>(x), static_cast<uint64_t>(x >> 64)};
  uint64_t ys[2] = {static_cast<uint64_t>(y), static_cast<uint64_t>(y >> 64)};
  uint64_t limbs[4] = {0, 0, 0, 0};
  for (int i = 0; i < 2; ++i) {
    U128 carry = 0;
    for (int j = 0; j < 2; ++j) {
      U128 t = static_cast<U128>(xs[i]) * ys[j] + limbs[i + j] + carry;
      limbs[i + j] = static_cast<uint64_t>(t);
      carry = t >> 64;
    }
    limbs[i + 2] = static_cast<uint64_t>(carry);
  }
  auto divide = [&limbs](uint64_t d) {
    U128 rem = 0;
    for (int i = 3; i >= 0; --i) {
      U128 cur = (rem << 64) | limbs[i];
      limbs[i] = static_cast<uint64_t>(cur / d);
      rem = cur % d;
    }
    return static_cast<uint64_t>(rem);
  };
  if (drop > 0) {
    // All but the last dropped digit in steps of at most 10^19, then the
    // last, which decides the rounding.
    for (int left = drop - 1; left > 0;) {
      int step = std::min(left, 19);
      divide(static_cast<uint64_t>(powers()[step]));
      left -= step;
    }
    if (divide(10) >= 5) {
      for (int i = 0; i < 4 && ++limbs[i] == 0; ++i) {
      }
    }
  }
  if (limbs[2] != 0 || limbs[3] != 0) return false;
  U128 q = (static_cast<U128>(limbs[1]) << 64) | limbs[0];
  if (q >= static_cast<U128>(powers()[kMaxDigits])) return false;
  out = static_cast<Int128>(q);
  return true;
}

}  // namespace

[[noreturn]] void arithmeticOverflow(const std::string& typeName) {
  throw DbError(8115,
                "Arithmetic overflow error converting expression to data type " + typeName + ".");
}

void checkMoneyRange(const Decimal& d, const std::string& typeName) {
  // money is a 64-bit count of ten-thousandths, smallmoney a 32-bit one.
  bool small = typeName == "smallmoney";
  Int128 high = small ? 2147483647 : 9223372036854775807LL;
  Int128 low = -high - 1;
  Int128 units = d.units;
  if (d.scale != 4) {
    if (d.integralDigits() > 19) arithmeticOverflow(typeName);
    units = rescale(d, 4).units;
  }
  if (units > high || units < low) arithmeticOverflow(typeName);
}

int Decimal::integralDigits() const {
  return std::max(0, digitsOf(units) - scale);
}

std::optional<Decimal> decimalFromText(std::string_view text) {
  std::string_view s = text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  bool neg = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  Decimal d;
  bool digits = false, dot = false;
  int exponent = 0;
  size_t i = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
      if (d.units == 0 && c == '0') {
        if (dot) ++d.scale;
        continue;
      }
      if (digitsOf(d.units) >= kMaxDigits) {
        // Past 38 digits only the integral part counts; decimals are dropped.
        if (dot) continue;
        return std::nullopt;
      }
      d.units = d.units * 10 + (c - '0');
      if (dot) ++d.scale;
    } else if (c == '.' && !dot) {
      dot = true;
    } else if ((c == 'e' || c == 'E') && digits) {
      std::string ex(s.substr(i + 1));
      if (ex.empty()) return std::nullopt;
      char* end = nullptr;
      long e = std::strtol(ex.c_str(), &end, 10);
      if (*end || e > 400 || e < -400) return std::nullopt;
      exponent = static_cast<int>(e);
      break;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  if (exponent > 0) {
    int drop = std::min(exponent, d.scale);
    d.scale -= drop;
    exponent -= drop;
    if (digitsOf(d.units) + exponent > kMaxDigits) return std::nullopt;
    d.units *= pow10(exponent);
  } else if (exponent < 0) {
    d.scale -= exponent;
    if (d.scale > kMaxDigits) d = rescale(d, kMaxDigits);
  }
  if (neg) d.units = -d.units;
  return d;
}

std::optional<Decimal> decimalFromValue(const SqlValue& v) {
  switch (v.k) {
    case SqlValue::K::Int:
      return Decimal{v.i, 0};
    case SqlValue::K::Real: {
      if (!std::isfinite(v.r)) return std::nullopt;
      // The shortest decimal of at most 15 digits that reads back as this
      // double: found by scaling when the value is a plain amount (the
      // common case, cheap), else by printing it.
      static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
      double a = std::fabs(v.r);
      if (a < 1e15) {
        for (int k = 0; k < 16; ++k) {
          double scaled = v.r * kScales[k];
          if (std::fabs(scaled) >= 1e15) break;
          double whole = std::nearbyint(scaled);
          if (whole / kScales[k] == v.r) return Decimal{static_cast<long long>(whole), k};
        }
      }
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*g", kExactDigits, v.r);
      return decimalFromText(buf);
    }
    case SqlValue::K::Text:
    case SqlValue::K::Blob:  // the wide form
      return decimalFromText(v.s);
    default:
      return std::nullopt;
  }
}

Decimal rescale(const Decimal& d, int scale, bool truncate) {
  if (scale == d.scale) return d;
  if (scale > d.scale) {
    int up = scale - d.scale;
    if (digitsOf(d.units) + up > kMaxDigits) arithmeticOverflow("numeric");
    return Decimal{d.units * pow10(up), scale};
  }
  // More than 38 places down leaves nothing of a 38-digit value.
  if (d.scale - scale > kMaxDigits) return Decimal{0, scale};
  return Decimal{divideRounded(d.units, pow10(d.scale - scale), truncate), scale};
}

std::string decimalText(const Decimal& d) {
  Int128 v = absolute(d.units);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v > 0);
  if (d.scale > 0) {
    if (static_cast<int>(digits.size()) <= d.scale)
      digits.insert(0, static_cast<size_t>(d.scale - digits.size() + 1), '0');
    digits.insert(digits.size() - d.scale, ".");
  }
  return d.units < 0 ? "-" + digits : digits;
}

namespace {

// The same value without trailing zeros after the point, and with a
// scale of at least 0.
Decimal stripped(const Decimal& d) {
  Decimal x = d;
  if (x.scale < 0) x = Decimal{x.units * pow10(-x.scale), 0};
  if (x.units == 0) return Decimal{0, 0};
  while (x.scale > 0 && x.units % 10 == 0) {
    x.units /= 10;
    --x.scale;
  }
  return x;
}

constexpr Int128 kInt64Min = -static_cast<Int128>(9223372036854775807LL) - 1;
constexpr Int128 kInt64Max = 9223372036854775807LL;

// The whole number nearest below (floor) or above (ceiling) d.
Int128 wholeBound(const Decimal& x, bool up) {
  Int128 p = pow10(x.scale);
  Int128 q = x.units / p, r = x.units % p;
  if (up && r > 0) ++q;
  if (!up && r < 0) --q;
  return q;
}

}  // namespace

SqlValue decimalValue(const Decimal& d, const std::string&) {
  Decimal x = stripped(d);
  if (x.scale == 0 && x.units >= kInt64Min && x.units <= kInt64Max)
    return SqlValue::integer(static_cast<long long>(x.units));
  std::string text = decimalText(x);
  if (digitsOf(x.units) <= kExactDigits) return SqlValue::real(std::strtod(text.c_str(), nullptr));
  return SqlValue::blob(std::move(text));
}

bool isWide(const Decimal& d) { return decimalValue(d).k == SqlValue::K::Blob; }

Decimal narrowBound(const Decimal& d, bool up) {
  Decimal x = stripped(d);
  if (!isWide(x)) return x;
  // 15 significant digits, rounded toward the bound's side.
  int drop = digitsOf(x.units) - kExactDigits;
  Int128 p = pow10(drop);
  Int128 q = x.units / p, r = x.units % p;
  if (up && r > 0) ++q;
  if (!up && r < 0) --q;
  Decimal best = x.scale >= drop ? Decimal{q, x.scale - drop} : Decimal{q * pow10(drop - x.scale), 0};
  // A whole number within 64 bits is narrow too and may lie nearer.
  Int128 whole = wholeBound(x, up);
  if (whole >= kInt64Min && whole <= kInt64Max) {
    Decimal w{whole, 0};
    if (up ? compare(w, best) < 0 : compare(w, best) > 0) best = w;
  }
  return best;
}

std::string orderKey(const Decimal& d) {
  Decimal x = stripped(d);
  if (x.units == 0) return std::string(1, '\x01');
  bool neg = x.units < 0;
  std::string digits = decimalText(Decimal{absolute(x.units), 0});
  // The value is 0.<digits> times 10^exponent.
  int exponent = static_cast<int>(digits.size()) - x.scale;
  std::string key(1, neg ? '\x00' : '\x02');
  unsigned char e = static_cast<unsigned char>(exponent + 128);
  key += static_cast<char>(neg ? 255 - e : e);
  for (char c : digits) key += neg ? static_cast<char>('9' - c + '0') : c;
  // A shorter negative mantissa is the larger value.
  if (neg) key += '\xff';
  return key;
}

int compare(const Decimal& a, const Decimal& b) {
  Decimal x = a, y = b;
  if (!align(x, y)) {
    // One side has more than 38 digits at the common scale: compare the
    // integral parts, which then differ.
    long double l = static_cast<long double>(a.units) / static_cast<long double>(pow10(a.scale));
    long double r = static_cast<long double>(b.units) / static_cast<long double>(pow10(b.scale));
    return l < r ? -1 : l > r ? 1 : 0;
  }
  return x.units < y.units ? -1 : x.units > y.units ? 1 : 0;
}

Decimal decimalArithmetic(char op, const Decimal& a, const Decimal& b, int precision, int scale) {
  Decimal r;
  switch (op) {
    case '+':
    case '-': {
      Decimal x = a, y = b;
      if (!align(x, y)) arithmeticOverflow("numeric");
      r = Decimal{op == '+' ? x.units + y.units : x.units - y.units, x.scale};
      r = rescale(r, scale);
      break;
    }
    case '*': {
      if (a.units == 0 || b.units == 0 || digitsOf(a.units) + digitsOf(b.units) <= kMaxDigits) {
        r = rescale(Decimal{a.units * b.units, a.scale + b.scale}, scale);
        break;
      }
      // Past 38 digits the exact product is rounded to the result's scale
      // before its digits are counted.
      Int128 m = 0;
      int drop = std::max(0, a.scale + b.scale - scale);
      if (!scaledProduct(a.units, b.units, drop, m)) arithmeticOverflow("numeric");
      r = rescale(Decimal{a.negative() != b.negative() ? -m : m, a.scale + b.scale - drop}, scale);
      break;
    }
    case '/':
    case '%': {
      if (b.units == 0) throw DbError(err::kDivideByZero, "Divide by zero error encountered.");
      if (op == '%') {
        Decimal x = a, y = b;
        if (!align(x, y)) arithmeticOverflow("numeric");
        r = rescale(Decimal{x.units % y.units, x.scale}, scale);
        break;
      }
      // a / b at `scale` places: (a.units * 10^k) / b.units with
      // k = scale + b.scale - a.scale, truncated.
      int k = scale + b.scale - a.scale;
      Int128 n = a.units, dv = b.units;
      if (k >= 0) {
        if (digitsOf(n) + k > kMaxDigits) {
          // Too wide for one step: divide, then carry the remainder down.
          Int128 q = n / dv, rem = n % dv;
          for (int i = 0; i < k; ++i) {
            if (digitsOf(q) >= kMaxDigits) arithmeticOverflow("numeric");
            rem *= 10;
            q = q * 10 + rem / dv;
            rem %= dv;
          }
          r = Decimal{q, scale};
          break;
        }
        n *= pow10(k);
      } else {
        dv *= pow10(-k);
      }
      r = Decimal{n / dv, scale};
      break;
    }
    default:
      arithmeticOverflow("numeric");
  }
  if (digitsOf(r.units) > precision) arithmeticOverflow("numeric");
  return r;
}

SqlType asDecimalType(const SqlType& t, const SqlValue* literal) {
  if (t.kind == Kind::Decimal) {
    SqlType d = t;
    if (d.precision <= 0) d.precision = 18;
    if (d.precision < d.scale) d.precision = d.scale;
    return d;
  }
  SqlType d = SqlType::of(Kind::Decimal);
  d.name = "numeric";
  d.scale = 0;
  if (t.kind == Kind::Money) {
    d.precision = t.name == "smallmoney" ? 10 : 19;
    d.scale = 4;
  } else if (t.kind == Kind::Bit) {
    d.precision = 1;
  } else if (literal && literal->k == SqlValue::K::Int) {
    d.precision = std::max(1, digitsOf(literal->i));
  } else if (t.name == "bigint") {
    d.precision = 19;
  } else if (t.name == "smallint") {
    d.precision = 5;
  } else if (t.name == "tinyint") {
    d.precision = 3;
  } else {
    d.precision = 10;
  }
  return d;
}

SqlType decimalResultType(char op, const SqlType& a, const SqlType& b) {
  int p1 = a.precision, s1 = a.scale, p2 = b.precision, s2 = b.scale;
  int p = 0, s = 0;
  switch (op) {
    case '+':
    case '-':
      s = std::max(s1, s2);
      p = s + std::max(p1 - s1, p2 - s2) + 1;
      break;
    case '*':
      p = p1 + p2 + 1;
      s = s1 + s2;
      break;
    case '/':
      s = std::max(6, s1 + p2 + 1);
      p = p1 - s1 + s2 + s;
      break;
    default:  // %
      s = std::max(s1, s2);
      p = std::min(p1 - s1, p2 - s2) + s;
      break;
  }
  if (p > kMaxDigits) {
    int integral = p - s;
    if (integral < 32)
      s = std::min(s, kMaxDigits - integral);
    else if (s > 6)
      s = 6;
    p = kMaxDigits;
  }
  SqlType t = SqlType::of(Kind::Decimal);
  t.precision = std::max(p, 1);
  t.scale = s;
  return t;
}

}  // namespace hr::db::tsql
