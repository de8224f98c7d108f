/*
 * Turns Decimal values and dates into text the way report templates write their formats.
 * formatFloat splits a FormatFloat pattern into its sections and hands one section to
 * applySection, which reads the '0', '#', ',' and '.' placeholders to choose rounding, padding and
 * grouping. formatNumber handles '%' specs and passes any format without '%' to formatFloat.
 * formatDateTime reads a pattern one letter run at a time and uses Spanish month and day names.
 * DisplayFormat::apply picks one of these by kind, and only at the end does it swap the '.' and
 * ',' that all of them produce for the memo's own separators.
 */
#include "platform/report/format.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace hr::report {

namespace {

// Puts a ',' before each digit whose count of remaining digits is a multiple of three, never
// before the first one: "1234567" has n=7, and at i=1 the remainder is 6, so the result is
// "1,234,567". The input must hold digits only, because a sign would be counted as a digit.
std::string groupThousands(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The ';' sections of a FormatFloat pattern (positive;negative;zero).
std::vector<std::string> sections(std::string_view p) {
  // Starts with one empty section, so an empty pattern still gives one section. A ';' inside
  // quotes stays in its section, and the quote marks are kept for literalText to strip later.
  std::vector<std::string> out(1);
  char quote = 0;
  for (char c : p) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

// Drops the quote marks and keeps everything else as it is, both inside and outside quotes. An
// unclosed quote makes the rest of the text literal.
std::string literalText(std::string_view s) {
  std::string out;
  char q = 0;
  for (char c : s) {
    if (q) {
      if (c == q)
        q = 0;
      else
        out += c;
    } else if (c == '\'' || c == '"') {
      q = c;
    } else {
      out += c;
    }
  }
  return out;
}

// Text before the first unquoted placeholder and after the last one is a literal prefix and
// suffix. Everything between them, as in "#,##0.00", is the number area.
std::string applySection(const std::string& p, Decimal absValue) {
  int first = -1, last = -1;
  char quote = 0;
  for (int i = 0; i < static_cast<int>(p.size()); ++i) {
    char c = p[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '0' || c == '#' || c == ',' || c == '.') {
      if (first < 0) first = i;
      last = i;
    }
  }
  // A section with no placeholder prints only its literal text, and the value is ignored.
  if (first < 0) return literalText(p);
  std::string area = p.substr(first, last - first + 1);
  size_t dot = area.find('.');
  std::string intPart = area.substr(0, dot);
  std::string fracPart = dot == std::string::npos ? "" : area.substr(dot + 1);
  // A ',' anywhere in the integer part turns grouping on, whatever its position.
  bool thousands = intPart.find(',') != std::string::npos;
  int minInt = 0, maxFrac = 0, minFrac = 0;
  for (char c : intPart) minInt += c == '0';
  for (char c : fracPart) {
    // maxFrac counts every '0' and '#', and minFrac stops at the last '0': for ".0#0#" maxFrac is
    // 4 and minFrac is 3.
    if (c == '0') minFrac = ++maxFrac;
    if (c == '#') ++maxFrac;
  }
  // The value is rounded to maxFrac digits, and then trailing zeros are dropped down to minFrac.
  // With "#,##0.0#" and 1234.5, if toFixed(2) gives "1234.50", frac "50" is trimmed to "5", and
  // the result is "1,234.5".
  std::string fixed = absValue.toFixed(maxFrac);
  size_t pt = fixed.find('.');
  std::string whole = fixed.substr(0, pt);
  std::string frac = pt == std::string::npos ? "" : fixed.substr(pt + 1);
  while (static_cast<int>(frac.size()) > minFrac && frac.back() == '0') frac.pop_back();
  // When the integer part is only '#', a lone zero is dropped, so "#.##" prints 0.5 as ".5". If
  // the fraction is also empty, the check below restores "0".
  if (whole == "0" && minInt == 0) whole.clear();
  while (static_cast<int>(whole.size()) < minInt) whole = "0" + whole;
  if (thousands) whole = groupThousands(whole);
  std::string number = whole;
  if (!frac.empty()) number += "." + frac;
  if (number.empty()) number = "0";
  return literalText(p.substr(0, first)) + number + literalText(p.substr(last + 1));
}

std::string pad2(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// Indexed by month()-1, while kDays is indexed by dayOfWeek()-1, so the code expects dayOfWeek()
// to give 1 for "domingo".
const char* const kMonths[] = {"enero",      "febrero", "marzo",     "abril",
                               "mayo",       "junio",   "julio",     "agosto",
                               "septiembre", "octubre", "noviembre", "diciembre"};
const char* const kDays[] = {"domingo", "lunes",   "martes", "miércoles",
                             "jueves",  "viernes", "sábado"};

// The first n characters (not bytes) of a UTF-8 word: "mié".
std::string firstChars(const char* word, size_t n) {
  std::string s(word);
  size_t pos = 0, count = 0;
  while (pos < s.size() && count < n) {
    unsigned char c = s[pos];
    pos += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    ++count;
  }
  return s.substr(0, pos);
}

// Keeps a value that rounds to zero from printing as "-0": -0.001 with "0.00" gives "0.00", which
// has no nonzero digit and so gets no sign.
bool hasNonZeroDigit(const std::string& s) {
  return s.find_first_of("123456789") != std::string::npos;
}

}  // namespace

// The zero section is used only for a zero value when that section is non-empty. The negative
// section gets the absolute value and supplies any sign through its own text. Otherwise the first
// section gets the absolute value and a '-' in front. For example, "#,##0;(#,##0)" prints -1500 as
// "(1,500)".
std::string formatFloat(std::string_view pattern, Decimal value) {
  auto secs = sections(pattern);
  bool neg = value < Decimal();
  if (value.isZero() && secs.size() >= 3 && !secs[2].empty()) return applySection(secs[2], value);
  if (neg && secs.size() >= 2 && !secs[1].empty()) return applySection(secs[1], -value);
  std::string s = applySection(secs[0], neg ? -value : value);
  return neg && hasNonZeroDigit(s) ? "-" + s : s;
}

// Text before the first '%' is a prefix. The digits, '.' and '-' after it form the spec, the next
// character is the conversion letter, and whatever follows that letter is a suffix. Only the
// precision after '.' is used: the width and '-' are skipped over.
std::string formatNumber(std::string_view format, Decimal value) {
  size_t pc = format.find('%');
  if (pc == std::string_view::npos) return formatFloat(format, value);
  size_t i = pc + 1;
  while (i < format.size() &&
         (isdigit(static_cast<unsigned char>(format[i])) || format[i] == '.' || format[i] == '-'))
    ++i;
  // A spec with no letter after it prints the bare value, without the prefix.
  if (i >= format.size()) return value.toString();
  std::string spec(format.substr(pc + 1, i - pc - 1));
  int prec = -1;
  size_t dot = spec.find('.');
  // "%2.2n" gives 2. "%.f" gives 0, because atoi reads nothing after the dot.
  if (dot != std::string::npos) prec = std::atoi(spec.c_str() + dot + 1);
  std::string prefix(format.substr(0, pc)), suffix(format.substr(i + 1));
  bool neg = value < Decimal();
  Decimal a = neg ? -value : value;
  std::string body;
  // 'd' rounds to a whole number. 'f' and 'e' both print fixed decimals, 2 by default. 'n' and 'm'
  // also group the integer digits, and 'm' adds "$". Any other letter prints toString().
  switch (tolower(format[i])) {
    case 'd':
      body = a.toFixed(0);
      break;
    case 'f':
    case 'e':
      body = a.toFixed(prec < 0 ? 2 : prec);
      break;
    case 'n':
    case 'm': {
      std::string f = a.toFixed(prec < 0 ? 2 : prec);
      size_t p = f.find('.');
      body = groupThousands(f.substr(0, p)) + (p == std::string::npos ? "" : f.substr(p));
      if (tolower(format[i]) == 'm') body = "$" + body;
      break;
    }
    default:
      body = a.toString();
      break;
  }
  // The minus goes after the prefix and before any "$": "%.2m" with -1234.567 gives "-$1,234.57"
  // when toFixed(2) gives "1234.57".
  return prefix + (neg && hasNonZeroDigit(body) ? "-" : "") + body + suffix;
}

// An empty date prints as "". Quoted text is copied without its quotes. Each run of one letter, in
// either case, is a single token, and the run's length picks the form. 'n' always means minutes.
std::string formatDateTime(std::string_view p, hr::DateTime v) {
  if (v.date.empty()) return "";
  std::string out;
  size_t i = 0;
  bool afterHour = false;  // "hh:mm": m means minutes after an hour
  while (i < p.size()) {
    if (p[i] == '\'' || p[i] == '"') {
      char q = p[i++];
      while (i < p.size() && p[i] != q) out += p[i++];
      ++i;
      continue;
    }
    char c = static_cast<char>(tolower(p[i]));
    size_t n = 0;
    while (i + n < p.size() && tolower(p[i + n]) == c) ++n;
    switch (c) {
      case 'd':
        if (n == 1)
          out += std::to_string(v.date.day());
        else if (n == 2)
          out += pad2(v.date.day());
        else if (n == 3)
          out += firstChars(kDays[v.date.dayOfWeek() - 1], 3);
        else
          out += kDays[v.date.dayOfWeek() - 1];
        break;
      case 'm':
        if (afterHour && n <= 2)
          out += n == 1 ? std::to_string(v.minute()) : pad2(v.minute());
        else if (n == 1)
          out += std::to_string(v.date.month());
        else if (n == 2)
          out += pad2(v.date.month());
        else if (n == 3)
          out += firstChars(kMonths[v.date.month() - 1], 3);
        else
          out += kMonths[v.date.month() - 1];
        break;
      case 'y':
        // "y" and "yy" give two digits (2024 gives "24"), and three or more y give the full year.
        out += n <= 2 ? pad2(v.date.year() % 100) : std::to_string(v.date.year());
        break;
      case 'h':
        out += n == 1 ? std::to_string(v.hour()) : pad2(v.hour());
        break;
      case 'n':
        out += n == 1 ? std::to_string(v.minute()) : pad2(v.minute());
        break;
      case 's':
        out += n == 1 ? std::to_string(v.second()) : pad2(v.second());
        break;
      default:
        // Any other run is copied n times, in the case of its first character.
        out.append(n, p[i]);
        break;
    }
    // Only ':' and ' ' keep afterHour set, so "hh:mm" and "hh mm" read minutes, while "dd/mm" and
    // "hh.mm" read the month.
    if (c == 'h')
      afterHour = true;
    else if (c != ':' && c != ' ')
      afterHour = false;
    i += n;
  }
  return out;
}

// A value that does not fit its kind prints with toText(). Text returns at once. DateTime formats
// only date values. Numeric takes numbers, or text that Decimal::parse accepts. Only the Numeric
// path goes on to the separator swap.
std::string DisplayFormat::apply(const RValue& v) const {
  std::string s;
  switch (kind) {
    case Kind::Text:
      return v.toText();
    case Kind::DateTime:
      if (!v.isDate()) return v.toText();
      return formatDateTime(format, v.asDateTime());
    case Kind::Boolean: {
      size_t comma = format.find(',');
      if (comma == std::string::npos) return v.toText();
      // The part before the comma is for false and the part after it is for true: "No,Sí" prints
      // "No" or "Sí".
      return v.asBool() ? format.substr(comma + 1) : format.substr(0, comma);
    }
    case Kind::Numeric: {
      Decimal parsed;
      if (!v.isNumber() && !(v.isText() && Decimal::parse(v.textRef(), parsed))) return v.toText();
      s = formatNumber(format, v.asNumber());
      break;
    }
  }
  // Every '.' and ',' in s is rewritten, including any that came from literal pattern text. A zero
  // thousandSeparator drops the grouping marks altogether.
  if (decimalSeparator == '.' && thousandSeparator == ',') return s;
  std::string out;
  for (char c : s) {
    if (c == '.')
      out += decimalSeparator;
    else if (c == ',') {
      if (thousandSeparator) out += thousandSeparator;
    } else
      out += c;
  }
  return out;
}

}  // namespace hr::report
