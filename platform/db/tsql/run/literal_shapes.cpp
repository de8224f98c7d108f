#include "platform/db/tsql/run/literal_shapes.h"

#include <cstdint>
#include <cstring>

#include "platform/db/tsql/parse/parser.h"

namespace hr::db::tsql {

namespace {

// SQLite binds at most 32766 parameters; a batch with this many literals is
// a generated one that seldom repeats.
constexpr size_t kMostLiterals = 400;

int decimalDigits(long long v) {
  unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
  int d = 1;
  while (u >= 10) {
    u /= 10;
    ++d;
  }
  return d;
}

// What the type of a number literal depends on (see numberLiteral()).
enum class NumberForm { Int, WholeDecimal, Decimal, Float };
struct NumberShape {
  NumberForm form = NumberForm::Int;
  int integral = 0;  // digits before the point (Int: of the value)
  int scale = 0;
};

NumberShape numberShape(const std::string& txt, SqlValue* value = nullptr) {
  NumberShape n;
  SqlType type;
  SqlValue v = numberLiteral(txt, type);
  if (value) *value = v;
  if (type.kind == Kind::Float) {
    n.form = NumberForm::Float;
    return n;
  }
  size_t dot = txt.find('.');
  size_t lead = txt.find_first_not_of('0');
  if (dot != std::string::npos) {
    n.form = NumberForm::Decimal;
    n.scale = static_cast<int>(txt.size() - dot - 1);
    n.integral = lead == std::string::npos || lead >= dot ? 0 : static_cast<int>(dot - lead);
    return n;
  }
  if (type.kind == Kind::Int) {
    n.integral = decimalDigits(v.i);
  } else {
    n.form = NumberForm::WholeDecimal;
    n.integral = lead == std::string::npos ? 1 : static_cast<int>(txt.size() - lead);
  }
  return n;
}

// The shape and value of a plain number (digits, at most one point, no
// exponent) of at most 9 digits when whole and 15 significant digits
// otherwise, read here without numberLiteral's general parse: a whole one
// is an int, one with a point the double nearest to it (its digits and
// the power of ten are exact doubles, so one division rounds as strtod
// does). False for any other number.
bool plainNumberShape(std::string_view txt, NumberShape& n, SqlValue& value) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  long long units = 0;
  int digits = 0, integral = 0, scale = 0;
  bool dot = false;
  for (char c : txt) {
    if (c >= '0' && c <= '9') {
      if (units == 0 && c == '0') {
        if (dot) ++scale;  // zeros after the point count as places
        continue;
      }
      if (++digits > 15) return false;
      units = units * 10 + (c - '0');
      if (dot)
        ++scale;
      else
        ++integral;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      return false;
    }
  }
  if (!dot) {
    if (digits > 9) return false;
    n.form = NumberForm::Int;
    n.integral = decimalDigits(units);
    n.scale = 0;
    value = SqlValue::integer(units);
    return true;
  }
  if (scale > 15) return false;
  n.form = NumberForm::Decimal;
  n.integral = integral;
  n.scale = scale;
  value = SqlValue::real(static_cast<double>(units) / kTens[scale]);
  return true;
}

std::string repeat(char c, int n) { return std::string(static_cast<size_t>(std::max(0, n)), c); }

// Another number of the same shape; `ordinal` keeps two literals of a batch
// apart where the digits allow.
std::string otherNumber(const std::string& txt, int variant, size_t ordinal) {
  NumberShape n = numberShape(txt);
  int spread = static_cast<int>(ordinal % 5);
  switch (n.form) {
    case NumberForm::Float:
      return variant == 0 ? std::to_string(1 + spread) + "e1" : "9.5E" + std::to_string(3 + spread);
    case NumberForm::Decimal: {
      std::string whole = n.integral == 0 ? "0"
                          : variant == 0  ? std::to_string(1 + spread % 2) + repeat('0', n.integral - 1)
                                          : repeat('9', n.integral);
      return whole + "." + (variant == 0 ? repeat('0', n.scale) : repeat('9', n.scale));
    }
    case NumberForm::WholeDecimal:
      if (variant == 1) return repeat('9', n.integral);
      return n.integral == 10 ? "2147483648" : "1" + repeat('0', n.integral - 1);
    case NumberForm::Int: {
      long long low = 1;
      for (int k = 1; k < n.integral; ++k) low *= 10;
      long long high = n.integral >= 10 ? INT32_MAX : low * 10 - 1;
      if (n.integral == 1) low = 0;
      return std::to_string(variant == 0 ? low + spread : high - spread);
    }
  }
  return txt;
}

}  // namespace

bool literalShape(const std::vector<Token>& tokens, LiteralShape& out) {
  out.key.clear();
  out.literals.clear();
  out.values.clear();
  if (tokens.empty()) return false;
  // Written into a buffer long enough for any token: a number's shape
  // takes three numbers of at most 11 characters and three marks.
  size_t length = 24, literals = 0;
  for (const Token& t : tokens) {
    length += t.text.size() + 2;
    if (t.kind == Tok::Number || t.kind == Tok::String) {
      length += 40;
      ++literals;
    }
  }
  if (literals == 0 || literals > kMostLiterals) return false;
  out.literals.reserve(literals);
  out.values.reserve(literals);
  out.key.resize(length);
  char* p = out.key.data();
  auto number = [&p](int n) {
    if (n < 0) {
      *p++ = '-';
      n = -n;
    }
    char digits[12];
    int k = 0;
    do {
      digits[k++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0);
    while (k > 0) *p++ = digits[--k];
  };
  // Errors name the place of the batch's first word.
  number(tokens[0].pos.line);
  *p++ = ':';
  number(tokens[0].pos.column);
  for (size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    *p++ = '\x1f';
    switch (t.kind) {
      case Tok::Number: {
        SqlValue v;
        NumberShape n;
        if (!plainNumberShape(t.text, n, v)) n = numberShape(t.text, &v);
        *p++ = '#';
        number(static_cast<int>(n.form));
        *p++ = '.';
        number(n.integral);
        *p++ = '.';
        number(n.scale);
        out.literals.push_back(k);
        out.values.push_back(std::move(v));
        break;
      }
      case Tok::String:
        *p++ = '#';
        *p++ = t.national ? 'N' : 's';
        out.literals.push_back(k);
        out.values.push_back(SqlValue::text(t.text));
        break;
      default:
        *p++ = static_cast<char>('a' + static_cast<int>(t.kind));
        std::memcpy(p, t.text.data(), t.text.size());
        p += t.text.size();
        break;
    }
  }
  out.key.resize(static_cast<size_t>(p - out.key.data()));
  return true;
}

namespace {

bool isDigitChar(unsigned char c) { return c >= '0' && c <= '9'; }

// What each byte may start in textShape(): as the lexer reads it.
enum CharClass : unsigned char { kRefused, kPlain, kDigit, kName, kQuote, kLookAhead };
struct CharClasses {
  CharClass start[256];
  bool namePart[256];
  CharClasses() {
    for (int c = 0; c < 256; ++c) {
      bool letter = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c == '#' || c == '@' ||
                    c >= 0x80;
      namePart[c] = letter || isDigitChar(static_cast<unsigned char>(c)) || c == '$';
      start[c] = letter ? kName : isDigitChar(static_cast<unsigned char>(c)) ? kDigit : kRefused;
    }
    for (unsigned char c : std::string_view(" \t\n\v\f\r(),;:+*%=<>&|^~!")) start[c] = kPlain;
    for (unsigned char c : std::string_view("-/.")) start[c] = kLookAhead;
    start[static_cast<unsigned char>('\'')] = kQuote;
  }
};
const CharClasses kChars;

}  // namespace

bool textShape(std::string_view s, TextShape& out) {
  out.key.clear();
  out.values.clear();
  out.spans.clear();
  out.key.reserve(s.size() + 64);
  out.values.reserve(16);
  out.spans.reserve(16);
  const size_t n = s.size();
  size_t i = 0, written = 0;  // the text before `written` is in the key
  auto at = [&](size_t k) { return k < n ? static_cast<unsigned char>(s[k]) : 0; };
  while (i < n) {
    const unsigned char c = at(i), next = at(i + 1);
    CharClass kind = kChars.start[c];
    if (kind == kName && (c == 'N' || c == 'n') && next == '\'') kind = kQuote;
    switch (kind) {
      case kPlain:
        ++i;
        break;
      case kLookAhead:
        // A comment, or a number starting with its point.
        if ((c == '-' && next == '-') || (c == '/' && next == '*') || (c == '.' && isDigitChar(next)))
          return false;
        ++i;
        break;
      case kName:
        // A name (or variable) with the digits it holds.
        while (i < n && kChars.namePart[at(i)]) ++i;
        break;
      case kQuote: {
        const size_t start = i;
        const bool national = c != '\'';
        i += national ? 2 : 1;
        std::string value;
        for (;;) {
          size_t quote = s.find('\'', i);
          if (quote == std::string_view::npos) return false;  // the lexer's error
          value.append(s.substr(i, quote - i));
          if (at(quote + 1) == '\'') {
            value += '\'';
            i = quote + 2;
            continue;
          }
          i = quote + 1;
          break;
        }
        out.key.append(s.substr(written, start - written));
        out.key += '\x01';
        out.key += national ? 'N' : 's';
        out.values.push_back(SqlValue::text(std::move(value)));
        out.spans.emplace_back(start, i - start);
        written = i;
        break;
      }
      case kDigit: {
        const size_t start = i;
        while (isDigitChar(at(i))) ++i;
        if (at(i) == '.') {
          ++i;
          while (isDigitChar(at(i))) ++i;
        }
        // An exponent, a binary literal, a second point.
        if (i < n && std::string_view(".eExX").find(s[i]) != std::string_view::npos) return false;
        NumberShape shape;
        SqlValue value;
        if (!plainNumberShape(s.substr(start, i - start), shape, value)) return false;
        out.key.append(s.substr(written, start - written));
        // A plain number's form, digits and places are at most 15: a letter each.
        const char mark[] = {'\x01', '#', static_cast<char>('a' + static_cast<int>(shape.form)),
                             static_cast<char>('a' + shape.integral),
                             static_cast<char>('a' + shape.scale)};
        out.key.append(mark, sizeof mark);
        out.values.push_back(std::move(value));
        out.spans.emplace_back(start, i - start);
        written = i;
        break;
      }
      default:
        return false;  // quoted names, money, and what the lexer refuses
    }
  }
  out.key.append(s.substr(written));
  return !out.values.empty() && out.values.size() <= kMostLiterals;
}

SqlValue literalTokenValue(const Token& t) {
  if (t.kind == Tok::String) return SqlValue::text(t.text);
  SqlType type;
  return numberLiteral(t.text, type);
}

std::string literalSource(const Token& t) {
  if (t.kind != Tok::String) return t.text;
  std::string out = t.national ? "N'" : "'";
  for (char c : t.text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string withOtherLiterals(const std::string& text, const std::vector<Token>& tokens,
                              const LiteralShape& shape, const std::vector<size_t>& which,
                              int variant) {
  std::vector<bool> change(shape.literals.size(), which.empty());
  for (size_t w : which) change[w] = true;
  std::string out;
  size_t from = 0;
  for (size_t k = 0; k < shape.literals.size(); ++k) {
    if (!change[k]) continue;
    size_t at = shape.literals[k];
    const Token& t = tokens[at];
    std::string other;
    if (t.kind == Tok::String) {
      other = std::string(t.national ? "N'" : "'") + (variant == 0 ? "p" : "Q r") +
              std::to_string(k) + "'";
    } else {
      other = otherNumber(t.text, variant, k);
    }
    // The literal runs up to the next token; a blank keeps them apart.
    size_t end = at + 1 < tokens.size() ? tokens[at + 1].offset : text.size();
    out.append(text, from, t.offset - from);
    out += other + " ";
    from = end;
  }
  out.append(text, from, std::string::npos);
  return out;
}

bool sameTranslation(const Compiled& a, const Compiled& b) {
  if (a.sql != b.sql || a.params != b.params || a.assignTo != b.assignTo ||
      a.needsDatabaseList != b.needsDatabaseList || a.changesSchema != b.changesSchema ||
      a.output != b.output || a.outputOld != b.outputOld || a.outputFinal != b.outputFinal ||
      a.columns.size() != b.columns.size())
    return false;
  for (size_t k = 0; k < a.columns.size(); ++k) {
    const SqlType& x = a.columns[k].type;
    const SqlType& y = b.columns[k].type;
    if (a.columns[k].name != b.columns[k].name || x.kind != y.kind || x.name != y.name ||
        x.length != y.length || x.precision != y.precision || x.scale != y.scale)
      return false;
  }
  return true;
}

std::string literalParam(int token, bool negated) {
  return std::string("\x02") + (negated ? "-" : "") + std::to_string(token);
}

bool literalOfParam(const std::string& name, int& token, bool& negated) {
  if (name.empty() || name[0] != '\x02') return false;
  negated = name.size() > 1 && name[1] == '-';
  token = 0;
  for (size_t k = negated ? 2 : 1; k < name.size() && name[k] >= '0' && name[k] <= '9'; ++k)
    token = token * 10 + (name[k] - '0');
  return true;
}

std::string Translator::literalParameter(const Expr& e) {
  std::string name = literalParam(e.literal, e.negatedLiteral);
  for (size_t k = 0; k < params_.size(); ++k) {
    if (params_[k] == name) return "?" + std::to_string(k + 1);
  }
  params_.push_back(name);
  return "?" + std::to_string(params_.size());
}

}  // namespace hr::db::tsql
