/*
 * Implements xBase number and text formatting over one decimal routine, toFixed, which turns a
 * double into rounded whole-part and fraction digit strings. Round and Str print those digits with
 * plain and then read them back or pad them; Transform parses the picture and sends numbers to
 * formatNumber, text to formatText and dates to DtoC. formatNumber fills the template from its
 * right end leftward, so digits, the sign and thousands marks land in one pass. Picture's members
 * classify template characters with the same digit-place set formatNumber uses.
 */
#include "platform/core/format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/dates.h"
#include "platform/core/text.h"

namespace hr {

namespace {

// A number rounded to a fixed count of decimals, as digit text.
struct Fixed {
  // Set only when the rounded digits are not all zero, so -0.001 at 2 decimals prints as "0.00"
  // with no sign.
  bool negative = false;
  bool valid = true;  // false for infinities and NaN
  std::string whole = "0";
  std::string frac;  // exactly dec digits
};

// Rounds |x| half away from zero at dec decimals, reading x at 15
// significant digits first so that binary noise does not decide the rounding.
Fixed toFixed(double x, int dec) {
  Fixed f;
  if (!std::isfinite(x)) {
    f.valid = false;
    return f;
  }
  // A negative count of decimals is read as none.
  if (dec < 0) dec = 0;
  f.frac.assign(static_cast<size_t>(dec), '0');
  // Zero skips the scientific path and keeps whole "0" with dec zeros.
  if (x == 0) return f;
  char buf[64];
  // One digit before the point and 14 after gives 15 significant digits: 2.675 becomes
  // "2.67500000000000e+00".
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // d.dddddddddddddde+XX
  size_t epos = sci.find('e');
  std::string digits;
  digits += sci[0];
  // The mantissa without its point, e.g. "267500000000000".
  digits.append(sci.substr(2, epos - 2));
  int exp = 0;
  // The exponent is read past its sign character when that is '+', since from_chars takes no
  // leading plus; a '-' is kept and parsed.
  std::from_chars(sci.data() + epos + (sci[epos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
  // value = 0.<digits> * 10^(exp + 1); make the integer part at least one digit.
  int intCount = exp + 1;
  // A value below 1 gets leading zeros so the first digit is the units digit: 0.05 has exp -2, so
  // intCount is -1, two zeros go in front and intCount becomes 1.
  if (intCount <= 0) {
    digits.insert(0, static_cast<size_t>(1 - intCount), '0');
    intCount = 1;
  }
  size_t keep = static_cast<size_t>(intCount + dec);
  if (digits.size() < keep) digits.append(keep - digits.size(), '0');
  // Only the first dropped digit decides, on the magnitude: at 2 decimals "267500..." keeps "267",
  // sees 5 and rounds up to "268".
  bool up = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  // The carry runs left through nines; when it passes the first digit a 1 goes in front and the
  // whole part grows: 9.995 at 2 decimals becomes "1000", read as 10.00.
  if (up) {
    size_t i = keep;
    while (i > 0) {
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
      if (i == 0) {
        digits.insert(0, "1");
        ++intCount;
      }
    }
  }
  f.whole = digits.substr(0, static_cast<size_t>(intCount));
  f.frac = digits.substr(static_cast<size_t>(intCount));
  // Drops the leading zeros added for small values, leaving "0" when the whole part is zero.
  size_t nz = f.whole.find_first_not_of('0');
  f.whole = nz == std::string::npos ? "0" : f.whole.substr(nz);
  f.negative = x < 0 && (f.whole != "0" || f.frac.find_first_not_of('0') != std::string::npos);
  return f;
}

std::string plain(const Fixed& f) {
  std::string s = f.negative ? "-" : "";
  s += f.whole;
  if (!f.frac.empty()) s += "." + f.frac;
  return s;
}

bool isDigitPlace(char c) { return c == '9' || c == '#' || c == '0' || c == '$' || c == '*'; }

// Template letters count in either case, as in xBase ("@! !lkm!" has an L).
bool isTextPlace(char c) {
  c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
  return c == 'A' || c == 'N' || c == 'X' || c == '9' || c == '#' || c == 'L' || c == 'Y' ||
         c == '!';
}

// The only picture functions parse accepts; any other letter after '@' throws.
constexpr std::string_view kKnownFunctions = "!ZBERK";

std::string formatNumber(double n, const Picture& pic) {
  const std::string& mask = pic.mask;
  int dec = pic.decimals();
  Fixed f = toFixed(n, dec);
  std::string stars(mask.size(), '*');
  if (!f.valid) return stars;
  // Z blanks any value that rounds to zero at the template's decimals, not only an exact zero.
  bool zero = f.whole == "0" && f.frac.find_first_not_of('0') == std::string::npos;
  if (pic.has('Z') && zero) return std::string(mask.size(), ' ');

  size_t point = mask.find('.');
  if (point == std::string::npos) point = mask.size();
  int intPlaces = 0;
  // Counts the digit places left of the point; for example -0.5 under "9.9" has one, which the
  // sign needs, so the output is "-.5".
  for (size_t i = 0; i < point; ++i) intPlaces += isDigitPlace(mask[i]) ? 1 : 0;
  std::string whole = f.whole;
  // A lone zero before the point gives way when there is no room for it.
  if (whole == "0" && (intPlaces == 0 || (f.negative && intPlaces == 1))) whole.clear();

  std::string out = mask;
  long long next = static_cast<long long>(whole.size()) - 1;  // next digit from the right
  bool signPending = f.negative;
  char fill = ' ';
  // Right to left: each digit place takes the next digit, then the minus sign once digits run out,
  // then a blank or its own '$' or '*'. A ',' shows only while digits remain to its left,
  // otherwise it takes the sign or the '$' or '*' most recently passed. 1234.5 under "9,999.99"
  // gives "1,234.50".
  for (size_t i = point; i-- > 0;) {
    char c = mask[i];
    if (isDigitPlace(c)) {
      if (c == '$' || c == '*') fill = c;
      if (next >= 0) {
        out[i] = whole[static_cast<size_t>(next--)];
      } else if (signPending) {
        out[i] = '-';
        signPending = false;
      } else {
        out[i] = c == '$' || c == '*' ? c : ' ';
      }
    } else if (c == ',') {
      if (next >= 0) {
        out[i] = ',';
      } else if (signPending) {
        out[i] = '-';
        signPending = false;
      } else {
        out[i] = fill;
      }
    }
  }
  // Digits left over, or a sign with no place, mean the number does not fit: 12345 under "999"
  // shows "***".
  if (next >= 0 || signPending) return stars;

  size_t fi = 0;
  // toFixed gave as many fraction digits as decimals() counts places after the point, so they fill
  // those places in order.
  for (size_t i = point + 1; i < mask.size(); ++i)
    if (isDigitPlace(mask[i])) out[i] = fi < f.frac.size() ? f.frac[fi++] : '0';

  if (pic.has('E')) {
    // Swaps both marks in one pass, so "1,234.50" becomes "1.234,50".
    for (char& c : out) c = c == '.' ? ',' : c == ',' ? '.' : c;
  }
  // Trims the leading blanks and pads on the right back to the same width.
  if (pic.has('B')) out = PadR(LTrim(out), out.size());
  return out;
}

std::string formatText(std::string_view text, const Picture& pic) {
  bool upperAll = pic.has('!');
  std::string out;
  if (pic.mask.empty()) {
    out = upperAll ? Upper(text) : std::string(text);
  } else {
    // Without R the template stops where the text ends; with R it is shown
    // whole, its literals inserted and blanks in the places left empty.
    bool insert = pic.has('R');
    size_t pos = 0;
    for (char m : pic.mask) {
      // Without R each template position consumes one UTF-8 character of the text, literal or not,
      // so a literal replaces the text's character: "ab" under "X-X" gives "a-", and with R gives
      // "a-b".
      if (!insert && pos >= text.size()) break;
      if (isTextPlace(m)) {
        std::string one = " ";
        if (pos < text.size()) {
          size_t start = pos;
          decodeUtf8(text, pos);
          one = std::string(text.substr(start, pos - start));
        }
        // Only the one character taken is upper-cased, so a template '!' affects its own position
        // unless function ! is on.
        out += upperAll || m == '!' ? Upper(one) : one;
      } else {
        out += m;
        if (!insert) decodeUtf8(text, pos);
      }
    }
  }
  // Widths are counted in characters, so a multi-byte letter counts once.
  if (pic.has('Z')) return std::string(CharCount(out), ' ');
  if (pic.has('B')) return PadR(LTrim(out), CharCount(out));
  return out;
}

}  // namespace

// For dec >= 0 the value goes through toFixed's decimal text and back, so 2.675 gives 2.68. A
// negative dec scales down, rounds to an integer and scales back: Round(1250, -2) is Round(12.5,
// 0) * 100 = 1300.
double Round(double n, int dec) {
  if (dec >= 0) {
    double r = 0;
    std::string s = plain(toFixed(n, dec));
    std::from_chars(s.data(), s.data() + s.size(), r);
    return r;
  }
  double scale = std::pow(10.0, -dec);
  return Round(n / scale, 0) * scale;
}

std::string Str(double n) {
  // Integral values take 10 places; others take 13, of which the point and 2 decimals use 3.
  if (std::isfinite(n) && n == std::trunc(n)) return Str(n, 10, 0);
  return Str(n, 13, 2);
}

std::string Str(double n, int len) { return Str(n, len, 0); }

std::string Str(double n, int len, int dec) {
  if (len < 1) len = 10;
  if (dec < 0) dec = 0;
  // A fraction needs its point and at least one place before it, dec + 2 in all; when len is
  // smaller the decimals shrink to len - 2, or to none below 3: Str(1.5, 2, 1) prints " 2".
  if (dec > 0 && len < dec + 2) dec = len >= 3 ? len - 2 : 0;
  Fixed f = toFixed(n, dec);
  std::string s = plain(f);
  if (!f.valid || s.size() > static_cast<size_t>(len))
    return std::string(static_cast<size_t>(len), '*');
  return std::string(static_cast<size_t>(len) - s.size(), ' ') + s;
}

// Turns the padding blanks into zeros and moves a minus to the front: Str(-5, 4) is "  -5", which
// becomes "0005" and then "-005".
std::string StrZero(double n, int len, int dec) {
  std::string s = Str(n, len, dec);
  // An overflow of asterisks comes back untouched.
  if (s.find('*') != std::string::npos) return s;
  bool negative = false;
  for (char& c : s) {
    if (c == ' ')
      c = '0';
    else if (c == '-') {
      c = '0';
      negative = true;
    }
  }
  if (negative) s[0] = '-';
  return s;
}

// Copies only the leading number (an optional minus, digits and the first point) and pads a bare
// point with a zero before from_chars reads it; a '+' is dropped because from_chars takes none.
double Val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() &&
         (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
    ++i;
  std::string num;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') num += '-';
    ++i;
  }
  bool point = false, digits = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      num += c;
      digits = true;
    } else if (c == '.' && !point) {
      num += c;
      point = true;
    } else {
      break;
    }
  }
  // No digit at all, as in "", "-" or ".", reads as 0.
  if (!digits) return 0;
  if (num.back() == '.') num.pop_back();
  if (num.size() > 1 && num[0] == '-' && num[1] == '.') num.insert(1, "0");
  if (num[0] == '.') num.insert(0, "0");
  double r = 0;
  std::from_chars(num.data(), num.data() + num.size(), r);
  return r;
}

// After '@' every character up to the first blank is a function, upper-cased and checked against
// kKnownFunctions; what follows that blank is the template. "@!" has no blank and so no template,
// and text not starting with '@' is all template.
Picture Picture::parse(std::string_view picture) {
  Picture p;
  if (!picture.empty() && picture[0] == '@') {
    size_t blank = picture.find(' ');
    std::string_view fn =
        picture.substr(1, blank == std::string_view::npos ? picture.npos : blank - 1);
    for (char c : fn) {
      char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
      if (kKnownFunctions.find(u) == std::string_view::npos)
        throw std::invalid_argument("unsupported picture function '" + std::string(1, c) +
                                    "' in \"" + std::string(picture) + "\"");
      p.functions += u;
    }
    if (blank != std::string_view::npos) p.mask = std::string(picture.substr(blank + 1));
  } else {
    p.mask = std::string(picture);
  }
  return p;
}

bool Picture::has(char function) const { return functions.find(function) != std::string::npos; }

// Any text-only letter makes the template non-numeric, even after digit places.
bool Picture::numeric() const {
  bool digit = false;
  for (char c : mask) {
    if (isDigitPlace(c))
      digit = true;
    else if (c == 'A' || c == 'N' || c == 'X' || c == 'L' || c == 'Y' || c == '!')
      return false;
  }
  return digit;
}

int Picture::decimals() const {
  size_t point = mask.find('.');
  if (point == std::string::npos) return 0;
  int n = 0;
  for (size_t i = point + 1; i < mask.size(); ++i) n += isDigitPlace(mask[i]) ? 1 : 0;
  return n;
}

bool Picture::accepts(size_t pos, char32_t c) const {
  // Past the template's end a character is accepted only when there is no template at all.
  if (pos >= mask.size()) return mask.empty();
  bool digit = c >= '0' && c <= '9';
  // Besides ASCII, code points from 0xC0 to 0xFF count as letters with two exceptions, so accented
  // Spanish letters pass an A or N place.
  bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
  char m = mask[pos];
  switch (m >= 'a' && m <= 'z' ? static_cast<char>(m - 0x20) : m) {
    case '9':
      // '9' takes a sign only in a numeric template, while '#' always takes blanks and signs.
      return digit || (numeric() && (c == '-' || c == '+'));
    case '#':
      return digit || c == ' ' || c == '-' || c == '+';
    case 'A':
      return letter;
    case 'N':
      return letter || digit;
    case 'L':
      return c == 'T' || c == 'F' || c == 't' || c == 'f' || c == 'Y' || c == 'N' || c == 'y' ||
             c == 'n';
    case 'Y':
      return c == 'Y' || c == 'N' || c == 'y' || c == 'n';
    case 'X':
    case '!':
      return true;
    default:
      // The remaining digit places, '0', '$' and '*', take digits only; literals take nothing.
      return isDigitPlace(mask[pos]) && digit;
  }
}

std::string Transform(const Value& value, std::string_view picture) {
  Picture pic = Picture::parse(picture);
  switch (value.type()) {
    case Value::Type::Number:
      if (pic.mask.empty()) {
        std::string s = Str(value.asNumber());
        // Without a template Z blanks only an exact zero, whereas formatNumber blanks whatever
        // rounds to zero.
        if (pic.has('Z') && value.asNumber() == 0) return std::string(s.size(), ' ');
        return pic.has('B') ? PadR(LTrim(s), s.size()) : s;
      }
      return formatNumber(value.asNumber(), pic);
    case Value::Type::Text:
    case Value::Type::Binary:
      return formatText(value.asText(), pic);
    case Value::Type::Date:
      return DtoC(value.asDate());
    case Value::Type::DateTime:
      return DtoC(value.asDate()) + " " + TimeOf(value.asDateTime());
    case Value::Type::Logical:
      // Only the template's first character decides between Y/N and T/F.
      if (!pic.mask.empty() && (pic.mask[0] == 'Y' || pic.mask[0] == 'y'))
        return value.asBool() ? "Y" : "N";
      return value.asBool() ? "T" : "F";
    case Value::Type::Nil:
      return {};
    case Value::Type::Array:
    case Value::Type::Object:
      break;
  }
  // Reached only for arrays and objects, whose cases break out of the switch.
  throw std::invalid_argument("Transform: an array or object has no picture form");
}

// Keeps the digits, turns the decimal mark into '.' and moves any '-' to the front; under E the
// ',' is the mark and '.' is dropped: "1.234,50" under "@E" reads 1234.5.
double UnTransform(std::string_view shown, std::string_view picture) {
  Picture pic = Picture::parse(picture);
  char point = pic.has('E') ? ',' : '.';
  std::string clean;
  for (char c : shown) {
    if (c >= '0' && c <= '9')
      clean += c;
    else if (c == '-')
      clean.insert(0, "-");
    else if (c == point)
      clean += '.';
  }
  return Val(clean);
}

}  // namespace hr
