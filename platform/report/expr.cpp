/*
 * Parses report template expressions into Expr trees and evaluates them against an EvalContext.
 * Parser is a recursive-descent parser running from parseOr down to parsePrimary, one method per
 * precedence level. Each new node passes through grow(), which tracks tree height, and Nest counts
 * recursion depth; either limit raises LimitError. parseText cuts a memo into literal and
 * expression pieces, using closingBracket to match "[" "]". evaluate walks a tree, hands fields,
 * names and aggregates to the context, handles IIF, FORMAT, STRINGREPLACE and ARRAY itself, and
 * sends every other call through the functions() table.
 */
#include "platform/report/expr.h"

#include <algorithm>
#include <functional>
#include <map>

#include "platform/core/text.h"
#include "platform/report/format.h"

namespace hr::report {

namespace {

// Letters with accents arrive as UTF-8 bytes above 0x7F: they are name
// characters too.
bool isIdentStart(char c) {
  // The cast to unsigned char is needed because passing a negative char (a byte of 0x80 or more
  // where char is signed) to isalpha is undefined behaviour.
  auto u = static_cast<unsigned char>(c);
  return isalpha(u) || c == '_' || u >= 0x80;
}
bool isIdentChar(char c) {
  auto u = static_cast<unsigned char>(c);
  // '.' and '#' count as name characters, so Page#, TotalPages# and Nombre.Empresa each read as
  // one identifier. The trailing '.' of Datos. is what parsePrimary checks before a quoted field
  // name.
  return isalnum(u) || c == '_' || c == '.' || c == '#' || u >= 0x80;
}

bool isOperatorWord(std::string_view w) {
  std::string l;
  // Lower-cases a copy so that AND, And and and all match; spacedField uses this to reject a
  // blank-separated data set name that contains an operator word.
  for (char c : w) l += static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return l == "and" || l == "or" || l == "not" || l == "div" || l == "mod" || l == "xor";
}

// Expects the name already upper-cased; call() uses it to decide whether a call becomes an
// Aggregate node.
bool isAggregate(const std::string& upper) {
  return upper == "SUM" || upper == "COUNT" || upper == "AVG" || upper == "MIN" || upper == "MAX";
}

// Rounds to no decimals before dividing the units by kScale, so the result is the rounded whole
// number rather than the truncated one: 2.7 gives 3.
int64_t wholePart(const RValue& v) { return v.asNumber().rounded(0).units() / Decimal::kScale; }

Decimal truncated(Decimal d) { return Decimal::fromUnits(d.units() - d.units() % Decimal::kScale); }

hr::Date incMonth(hr::Date d, int64_t months) {
  // An empty date passes through unchanged.
  if (d.empty()) return d;
  // Counts months as one running number so that any positive or negative shift carries into years.
  // For example, 31/01/2024 plus 1 gives m = 2024*12 + 0 + 1, which is year 2024, month 2.
  int64_t m = d.year() * 12LL + (d.month() - 1) + months;
  int year = static_cast<int>(m / 12), month = static_cast<int>(m % 12) + 1;
  // A result outside years 1..9999 gives an empty date. This also covers shifts before year 1,
  // where m / 12 is 0 or negative.
  if (year < 1 || year > 9999) return {};
  hr::Date first = hr::Date::fromYmd(year, month, 1);
  int last = (month == 12 ? hr::Date::fromYmd(year + 1, 1, 1) : hr::Date::fromYmd(year, month + 1, 1)) - first;
  return hr::Date::fromYmd(year, month, std::min(d.day(), last));
}

// dd/mm/yyyy as the suite writes dates (also with '-' or '.'); two-digit
// years are read from 1950 on. A text that is not a date gives no value.
RValue strToDate(const std::string& text) {
  // part holds day, month and year; n is the index of the part being read; digits counts the
  // digits seen in each part.
  int part[3] = {0, 0, 0}, n = 0, digits[3] = {0, 0, 0};
  for (char c : hr::AllTrim(text)) {
    if (isdigit(static_cast<unsigned char>(c))) {
      // Any part longer than four digits rejects the text.
      if (++digits[n] > 4) return {};
      part[n] = part[n] * 10 + (c - '0');
    } else if ((c == '/' || c == '-' || c == '.') && n < 2 && digits[n]) {
      ++n;
    } else {
      return {};
    }
  }
  // Needs exactly three parts with a non-empty year.
  if (n != 2 || !digits[2]) return {};
  int day = part[0], month = part[1], year = part[2];
  // One- or two-digit years 0..49 go to the 2000s and 50..99 to the 1900s: "5/3/49" is 2049 and
  // "5/3/50" is 1950.
  if (digits[2] <= 2) year += year < 50 ? 2000 : 1900;
  if (month < 1 || month > 12 || day < 1 || year < 1 || year > 9999) return {};
  hr::Date d = hr::Date::fromYmd(year, month, day);
  // Rejects any date whose day or month does not come back unchanged from fromYmd, so a day past
  // the month's end cannot pass as another date.
  if (d.day() != day || d.month() != month) return {};
  return RValue(d);
}

// Each word with its first letter capital and the rest small.
std::string nameCase(const std::string& s) {
  std::string lower = hr::Lower(s), out;
  bool start = true;
  for (size_t i = 0; i < lower.size();) {
    unsigned char c = lower[i];
    // Gives the UTF-8 sequence length from the lead byte: one byte below 0x80, two for 110xxxxx,
    // three for 1110xxxx, four otherwise. Each character is upper-cased whole, so accented letters
    // map as units.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    std::string ch = lower.substr(i, n);
    out += start ? hr::Upper(ch) : ch;
    // The next character begins a word after a blank, hyphen, dot or apostrophe: "o'neil-smith"
    // becomes "O'Neil-Smith".
    start = ch == " " || ch == "-" || ch == "." || ch == "'";
    i += n;
  }
  return out;
}

std::string stringReplace(const std::string& s, const std::string& from, const std::string& to,
                          bool all, bool ignoreCase) {
  // An empty needle returns s unchanged; find would otherwise match an empty string at every
  // position without advancing.
  if (from.empty()) return s;
  std::string hay = ignoreCase ? hr::Upper(s) : s, needle = ignoreCase ? hr::Upper(from) : from;
  // Positions found in hay are used to copy from s, so both must have the same byte length. If
  // upper-casing changed the length, the search falls back to matching case.
  if (hay.size() != s.size()) hay = s, needle = from;  // case mapping changed the length
  std::string out;
  size_t at = 0;
  // The search resumes after the previous match, so inserted text is never searched again:
  // replacing "a" with "aa" in "aa" gives "aaaa".
  for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, at)) {
    out.append(s, at, p - at);
    out += to;
    at = p + needle.size();
    if (!all) break;
  }
  return out + s.substr(at);
}

// Format('%s tiene %d piezas por %2.2m', [...]): each % takes the next
// value; %s prints it as text, the number forms as the display formats do.
std::string formatList(const std::string& fmt, const std::vector<RValue>& values) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') {
      out += fmt[i];
      continue;
    }
    // "%%" prints one percent sign and consumes no value.
    if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    // Skips width, precision and index characters up to the kind letter; in "%2.2m" j stops at
    // 'm'.
    while (j < fmt.size() && (isdigit(static_cast<unsigned char>(fmt[j])) || fmt[j] == '.' ||
                              fmt[j] == '-' || fmt[j] == ':'))
      ++j;
    // A trailing '%' with no kind letter is copied out as text.
    if (j >= fmt.size()) {
      out += fmt.substr(i);
      break;
    }
    // Once the values run out, an empty RValue is formatted instead.
    RValue v = next < values.size() ? values[next++] : RValue();
    char kind = static_cast<char>(tolower(fmt[j]));
    if (kind == 's')
      out += v.toText();
    else
      out += formatNumber(fmt.substr(i, j - i + 1), v.asNumber());
    i = j;
  }
  return out;
}

// Functions a template may call, by upper-cased name, with their argument
// count range.
struct FunctionEntry {
  size_t minArgs, maxArgs;
  std::function<RValue(const std::vector<RValue>&)> fn;
};

const std::map<std::string, FunctionEntry>& functions() {
  // This is a static local built on first use. The four entries with a null fn are never called
  // through the table, because evaluate handles them before the lookup. They are listed so that
  // call() accepts their names and checks their argument counts.
  static const std::map<std::string, FunctionEntry> table = {
      {"IIF", {3, 3, nullptr}},             // evaluated lazily in evaluate()
      {"FORMAT", {1, 2, nullptr}},          // takes a [list] of values
      {"STRINGREPLACE", {3, 4, nullptr}},  // takes a [list] of flags
      {"ARRAY", {0, 1000, nullptr}},        // [a, b]: only as an argument of those two
      {"DATE", {0, 0, [](auto&) { return RValue(hr::Date::today()); }}},
      {"NOW", {0, 0, [](auto&) { return RValue(hr::DateTime::now()); }}},
      {"TIME",
       {0, 0,
        [](auto&) {
          return RValue(formatDateTime("hh:nn:ss", hr::DateTime::now()));
        }}},
      {"YEAROF", {1, 1, [](auto& a) { return RValue(Decimal::fromInt(a[0].asDate().year())); }}},
      {"MONTHOF", {1, 1, [](auto& a) { return RValue(Decimal::fromInt(a[0].asDate().month())); }}},
      {"DAYOF", {1, 1, [](auto& a) { return RValue(Decimal::fromInt(a[0].asDate().day())); }}},
      {"DAYOFWEEK",
       {1, 1, [](auto& a) { return RValue(Decimal::fromInt(a[0].asDate().dayOfWeek())); }}},
      {"INCMONTH",
       {1, 2,
        [](auto& a) {
          // With no second argument the date moves one month ahead.
          return RValue(incMonth(a[0].asDate(), a.size() > 1 ? wholePart(a[1]) : 1));
        }}},
      {"STRTODATE", {1, 1, [](auto& a) { return strToDate(a[0].toText()); }}},
      {"POS",
       {2, 2,
        [](auto& a) {
          return RValue(Decimal::fromInt(static_cast<int64_t>(hr::At(a[0].toText(), a[1].toText()))));
        }}},
      {"NAMECASE", {1, 1, [](auto& a) { return RValue(nameCase(a[0].toText())); }}},
      {"STRTOINT", {1, 1, [](auto& a) { return RValue(truncated(a[0].asNumber())); }}},
      {"TRUNC", {1, 1, [](auto& a) { return RValue(truncated(a[0].asNumber())); }}},
      {"FRAC",
       {1, 1, [](auto& a) { return RValue(a[0].asNumber() - truncated(a[0].asNumber())); }}},
      {"MIN", {2, 2, [](auto& a) { return compare(a[0], a[1]) <= 0 ? a[0] : a[1]; }}},
      {"MAX", {2, 2, [](auto& a) { return compare(a[0], a[1]) >= 0 ? a[0] : a[1]; }}},
      {"FORMATFLOAT",
       {2, 2, [](auto& a) { return RValue(formatFloat(a[0].toText(), a[1].asNumber())); }}},
      {"FORMATDATETIME",
       {2, 2, [](auto& a) { return RValue(formatDateTime(a[0].toText(), a[1].asDateTime())); }}},
      {"DATETOSTR", {1, 1, [](auto& a) { return RValue(RValue(a[0].asDate()).toText()); }}},
      {"INTTOSTR", {1, 1, [](auto& a) { return RValue(a[0].asNumber().toFixed(0)); }}},
      {"FLOATTOSTR", {1, 1, [](auto& a) { return RValue(a[0].asNumber().toString()); }}},
      {"STRTOFLOAT", {1, 1, [](auto& a) { return RValue(a[0].asNumber()); }}},
      {"TRIM", {1, 1, [](auto& a) { return RValue(hr::AllTrim(a[0].toText())); }}},
      {"UPPERCASE", {1, 1, [](auto& a) { return RValue(hr::Upper(a[0].toText())); }}},
      {"LOWERCASE", {1, 1, [](auto& a) { return RValue(hr::Lower(a[0].toText())); }}},
      {"LENGTH",
       {1, 1,
        [](auto& a) {
          return RValue(Decimal::fromInt(static_cast<int64_t>(hr::CharCount(a[0].toText()))));
        }}},
      {"COPY",
       {3, 3,
        [](auto& a) {
          int64_t start = wholePart(a[1]);
          // Start and count are rounded to whole numbers, and a start below 1 is raised to 1.
          return RValue(hr::SubStr(a[0].toText(), start < 1 ? 1 : start, wholePart(a[2])));
        }}},
      {"ROUND",
       {1, 2,
        [](auto& a) {
          return RValue(
              a[0].asNumber().rounded(a.size() > 1 ? static_cast<int>(wholePart(a[1])) : 0));
        }}},
      {"INT",
       {1, 1,
        [](auto& a) {
          // Drops decimals toward zero, the same as truncated().
          int64_t u = a[0].asNumber().units();
          return RValue(Decimal::fromUnits(u - u % Decimal::kScale));
        }}},
      {"ABS",
       {1, 1,
        [](auto& a) {
          Decimal d = a[0].asNumber();
          return RValue(d < Decimal() ? -d : d);
        }}},
  };
  return table;
}

class Parser {
 public:
  // Holds a view, not a copy: the text must outlive the parser, which parseExpression guarantees
  // by parsing within one call.
  explicit Parser(std::string_view s) : s_(s) {}

  ExprPtr parseAll() {
    auto e = parseOr();
    skipBlanks();
    // Text left over after a complete expression is an error: "1 2" fails at the "2".
    if (pos_ < s_.size()) fail("texto de más: '" + std::string(s_.substr(pos_)) + "'");
    return e;
  }

 private:
  // The position reported is the byte offset where parsing stood when it failed.
  [[noreturn]] void fail(const std::string& what) { throw ParseError(what, pos_); }
  [[noreturn]] void tooBig(const std::string& what) { throw LimitError(what, pos_); }

  void skipBlanks() {
    while (pos_ < s_.size() && isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  // Matches exact bytes after blanks, so callers must try longer tokens before their prefixes.
  bool eat(std::string_view tok) {
    skipBlanks();
    if (s_.substr(pos_, tok.size()) != tok) return false;
    pos_ += tok.size();
    return true;
  }
  // A word operator (and, or, not, div, mod) not followed by a name character.
  bool eatWord(std::string_view word) {
    skipBlanks();
    if (pos_ + word.size() > s_.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (tolower(s_[pos_ + i]) != word[i]) return false;
    // The word must not be the start of a longer name: "andar" is not read as "and" followed by
    // "ar".
    if (pos_ + word.size() < s_.size() && isIdentChar(s_[pos_ + word.size()])) return false;
    pos_ += word.size();
    return true;
  }

  ExprPtr node(Expr::Kind kind, Expr::Op op, ExprPtr a, ExprPtr b = nullptr) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->op = op;
    // The first argument is always pushed and the second only when given, so Unary nodes have
    // exactly one argument.
    e->args.push_back(std::move(a));
    if (b) e->args.push_back(std::move(b));
    grow(*e);
    return e;
  }
  ExprPtr binary(Expr::Op op, ExprPtr l, ExprPtr r) {
    return node(Expr::Kind::Binary, op, std::move(l), std::move(r));
  }
  // Sets the height of a new node from its arguments; a tree taller than
  // the limit would overflow the stack when evaluated or freed.
  void grow(Expr& e) {
    // Height is one more than the tallest child. Chained operators build left-leaning trees, so
    // "1+2+3" has height 3, and about a thousand chained terms reach kMaxHeight.
    for (auto& a : e.args) e.height = std::max(e.height, a->height + 1);
    if (e.height > kMaxHeight)
      tooBig("expresión demasiado larga: más de " + std::to_string(kMaxHeight) +
           " operaciones encadenadas");
  }

  // Counts one level of recursion for as long as it lives.
  class Nest {
   public:
    explicit Nest(Parser& p) : p_(p) {
      // If tooBig throws here, the destructor does not run and nesting_ stays raised; the
      // exception ends the whole parse, so the parser is not reused.
      if (++p_.nesting_ > kMaxNesting)
        p_.tooBig("expresión anidada a más de " + std::to_string(kMaxNesting) + " niveles");
    }
    ~Nest() { --p_.nesting_; }

   private:
    Parser& p_;
  };

  ExprPtr parseOr() {
    // Only parseOr, parseNot and parseUnary count nesting. Parentheses, lists and call arguments
    // recurse through parseOr, while "not not" and "- -" chains recurse into themselves.
    Nest nest(*this);
    auto l = parseAnd();
    while (eatWord("or")) l = binary(Expr::Op::Or, std::move(l), parseAnd());
    return l;
  }
  ExprPtr parseAnd() {
    auto l = parseNot();
    while (eatWord("and")) l = binary(Expr::Op::And, std::move(l), parseNot());
    return l;
  }
  ExprPtr parseNot() {
    Nest nest(*this);
    // not covers a whole comparison: "not a = b" is not (a = b).
    if (eatWord("not")) return node(Expr::Kind::Unary, Expr::Op::Not, parseNot());
    return parseComparison();
  }
  ExprPtr parseComparison() {
    auto l = parseAdditive();
    for (;;) {
      Expr::Op op;
      // Two-character operators are tried first. Otherwise "<=" would be read as "<" and the "="
      // would then fail as a missing value.
      if (eat("<>"))
        op = Expr::Op::Ne;
      else if (eat("<="))
        op = Expr::Op::Le;
      else if (eat(">="))
        op = Expr::Op::Ge;
      else if (eat("<"))
        op = Expr::Op::Lt;
      else if (eat(">"))
        op = Expr::Op::Gt;
      else if (eat("="))
        op = Expr::Op::Eq;
      else
        return l;
      // Comparisons chain left to right: "a < b < c" compares the boolean result of a < b with c.
      l = binary(op, std::move(l), parseAdditive());
    }
  }
  ExprPtr parseAdditive() {
    auto l = parseTerm();
    for (;;) {
      if (eat("+"))
        l = binary(Expr::Op::Add, std::move(l), parseTerm());
      else if (eat("-"))
        l = binary(Expr::Op::Sub, std::move(l), parseTerm());
      else
        return l;
    }
  }
  ExprPtr parseTerm() {
    auto l = parseUnary();
    for (;;) {
      if (eat("*"))
        l = binary(Expr::Op::Mul, std::move(l), parseUnary());
      else if (eat("/"))
        l = binary(Expr::Op::Div, std::move(l), parseUnary());
      else if (eatWord("div"))
        l = binary(Expr::Op::IntDiv, std::move(l), parseUnary());
      else if (eatWord("mod"))
        l = binary(Expr::Op::Mod, std::move(l), parseUnary());
      else
        return l;
    }
  }
  ExprPtr parseUnary() {
    Nest nest(*this);
    // Unary minus binds tighter than multiplication: "-2*3" is (-2)*3.
    if (eat("-")) return node(Expr::Kind::Unary, Expr::Op::Neg, parseUnary());
    // A unary plus adds no node.
    if (eat("+")) return parseUnary();
    return parsePrimary();
  }

  std::string quoted(char q) {
    std::string out;
    // Steps over the opening quote, which pos_ points at on entry.
    ++pos_;
    for (;;) {
      if (pos_ >= s_.size()) fail("falta la comilla de cierre");
      char c = s_[pos_++];
      if (c == q) {
        // Inside text, a doubled quote stands for one quote character: 'it''s' reads as it's.
        if (pos_ < s_.size() && s_[pos_] == q) {  // doubled quote
          out += q;
          ++pos_;
          continue;
        }
        return out;
      }
      out += c;
    }
  }

  static ExprPtr literal(RValue v) {
    auto e = std::make_unique<Expr>();
    e->literal = std::move(v);
    return e;
  }
  static ExprPtr fieldRef(const std::string& ds, std::string field) {
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Kind::Field;
    // The data set name is trimmed; the field name is kept exactly as quoted.
    e->dataset = hr::AllTrim(ds);
    e->field = std::move(field);
    return e;
  }
  static ExprPtr nameRef(std::string name) {
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Kind::Name;
    e->name = std::move(name);
    return e;
  }

  ExprPtr parsePrimary() {
    skipBlanks();
    if (pos_ >= s_.size()) fail("falta un valor");
    char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      auto e = parseOr();
      if (!eat(")")) fail("falta ')'");
      return e;
    }
    if (c == '\'' || c == '"') return literal(RValue(quoted(c)));
    if (c == '[') return list();
    // Digits and dots are taken greedily and Decimal::parse decides validity, so "1.2.3" is taken
    // whole and rejected. A number cannot start with '.'.
    if (isdigit(static_cast<unsigned char>(c))) {
      size_t start = pos_;
      while (pos_ < s_.size() && (isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.'))
        ++pos_;
      Decimal d;
      if (!Decimal::parse(s_.substr(start, pos_ - start), d)) fail("número mal escrito");
      return literal(RValue(d));
    }
    // Comparison operators are consumed before parsePrimary is reached, so a '<' here always
    // begins a reference. It ends at the first '>', so the inner text cannot contain one.
    if (c == '<') {  // <Datos."campo.001">, <Page#>, <Nombre.Empresa>
      size_t close = s_.find('>', pos_);
      if (close == std::string_view::npos) fail("falta '>'");
      std::string inner(s_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close + 1;
      size_t dq = inner.find(".\"");
      // The split is at the first .": <Datos."campo.001"> gives data set Datos and field
      // campo.001. Anything else becomes a bracketed Name.
      if (dq != std::string::npos && inner.size() > dq + 2 && inner.back() == '"')
        return fieldRef(inner.substr(0, dq), inner.substr(dq + 2, inner.size() - dq - 3));
      if (hr::AllTrim(inner).empty()) fail("referencia vacía");
      auto e = nameRef(hr::AllTrim(inner));
      // call() uses this flag to read a bracketed second argument of MIN or MAX as a value rather
      // than a band.
      e->bracketed = true;
      return e;
    }
    if (isIdentStart(c)) {
      // Tried first because the plain identifier scan would stop at the first blank of a name such
      // as SQL Mestre.
      if (auto field = spacedField()) return field;
      size_t start = pos_;
      while (pos_ < s_.size() && isIdentChar(s_[pos_])) ++pos_;
      std::string ident(s_.substr(start, pos_ - start));
      // Datos."campo": '.' is a name character, so the identifier ends with it right before the
      // quote.
      if (ident.back() == '.' && pos_ < s_.size() && s_[pos_] == '"') {
        std::string field = quoted('"');
        return fieldRef(ident.substr(0, ident.size() - 1), field);
      }
      std::string upper = hr::Upper(ident);
      if (upper == "TRUE") return literal(RValue(true));
      if (upper == "FALSE") return literal(RValue(false));
      skipBlanks();
      // A name followed by '(' (blanks allowed) is a call. start is passed so that call errors
      // point at the name.
      if (pos_ < s_.size() && s_[pos_] == '(') return call(upper, start);
      return nameRef(ident);
    }
    // fail never returns, so no value is needed after it.
    fail(std::string("carácter inesperado '") + c + "'");
  }

  // [a, b, ...]: the values of Format, the flags of StringReplace. A bare
  // name in it (rfReplaceAll) is its own text.
  ExprPtr list() {
    ++pos_;
    auto e = std::make_unique<Expr>();
    // Built here, not through call(), so a list is never checked against ARRAY's argument counts.
    e->kind = Expr::Kind::Call;
    e->name = "ARRAY";
    if (!eat("]")) {
      do {
        auto x = parseOr();
        // Any Name element, bracketed or not, becomes its own text: [rfReplaceAll] holds the text
        // "rfReplaceAll", which evaluate compares upper-cased.
        if (x->kind == Expr::Kind::Name) x = literal(RValue(x->name));
        e->args.push_back(std::move(x));
      } while (eat(","));
      if (!eat("]")) fail("falta ']'");
    }
    grow(*e);
    return e;
  }

  // A field of a data set whose name holds blanks, as users name them:
  // SQL Mestre."CAMPO". The words before ." are the name unless one of them
  // is an operator (a and Datos."x" is not a data set called "a and Datos").
  ExprPtr spacedField() {
    size_t i = pos_;
    bool blank = false;
    // Scans name characters and blanks, stopping at the first .", and notes whether any blank was
    // seen.
    while (i < s_.size() && (isIdentChar(s_[i]) || s_[i] == ' ')) {
      if (s_[i] == '.' && i + 1 < s_.size() && s_[i + 1] == '"') break;
      blank = blank || s_[i] == ' ';
      ++i;
    }
    // Applies only to a name with a blank that ends right at ."; a name without blanks is left to
    // the ordinary identifier path.
    if (!blank || i + 1 >= s_.size() || s_[i] != '.' || s_[i + 1] != '"') return nullptr;
    std::string name(s_.substr(pos_, i - pos_));
    for (size_t w = 0; w < name.size();) {
      size_t e = name.find(' ', w);
      if (e == std::string::npos) e = name.size();
      // "SQL Mestre" splits into SQL and Mestre and passes. "a and Datos" contains and, so the
      // text is parsed normally as an expression.
      if (isOperatorWord(std::string_view(name).substr(w, e - w))) return nullptr;
      w = e + 1;
    }
    // Leaves pos_ on the opening quote so that quoted() reads the field name.
    pos_ = i + 1;
    std::string field = quoted('"');
    return fieldRef(name, field);
  }

  ExprPtr call(const std::string& upper, size_t start) {
    ++pos_;  // (
    auto e = std::make_unique<Expr>();
    e->name = upper;
    if (!eat(")")) {
      // Each argument is a full expression; commas separate them.
      do e->args.push_back(parseOr());
      while (eat(","));
      if (!eat(")")) fail("falta ')' en " + upper);
    }
    grow(*e);
    // Min(a, b) and Max(a, b) compare two values; with a band name second
    // (or alone, or with flags) they are the aggregates.
    bool twoValues = (upper == "MIN" || upper == "MAX") && e->args.size() == 2 &&
                     (e->args[1]->kind != Expr::Kind::Name || e->args[1]->bracketed);
    if (isAggregate(upper) && !twoValues) {
      // SUM(expr, Band[, flags]); COUNT(Band[, flags]) counts rows.
      e->kind = Expr::Kind::Aggregate;
      // COUNT names its band first; the others take the expression first and the band second.
      size_t bandArg = upper == "COUNT" ? 0 : 1;
      if (upper != "COUNT" && e->args.empty()) throw ParseError(upper + " sin argumento", start);
      if (e->args.size() > bandArg) {
        if (e->args[bandArg]->kind == Expr::Kind::Name) e->band = e->args[bandArg]->name;
        e->args.resize(bandArg);
      }
      return e;
    }
    auto it = functions().find(upper);
    // Unknown names fail at parse time, which is why the functions().at lookup in evaluate always
    // finds its entry.
    if (it == functions().end()) throw ParseError("función desconocida " + upper, start);
    if (e->args.size() < it->second.minArgs || e->args.size() > it->second.maxArgs)
      throw ParseError("número de argumentos incorrecto en " + upper, start);
    e->kind = Expr::Kind::Call;
    return e;
  }

  std::string_view s_;
  size_t pos_ = 0;
  int nesting_ = 0;
};

// Offset of the ']' closing the '[' at open, or npos; nested brackets and
// quoted text are skipped.
size_t closingBracket(std::string_view s, size_t open) {
  // open points at a '[', so the first step raises depth to 1 and the matching ']' brings it back
  // to 0.
  int depth = 0;
  char quote = 0;
  for (size_t i = open; i < s.size(); ++i) {
    char c = s[i];
    // Brackets inside quoted text are ignored: [Format('[%s]', [x])] closes at its last ']'. A
    // doubled quote closes and reopens at once, so it still stays quoted.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

RValue arithmetic(Expr::Op op, const RValue& a, const RValue& b) {
  // '+' with text on either side concatenates: 1 + 'a' gives "1a". Other operators on text fall
  // through to numbers.
  if (op == Expr::Op::Add && (a.isText() || b.isText())) return RValue(a.toText() + b.toText());
  if (a.isDate() && b.isNumber() && (op == Expr::Op::Add || op == Expr::Op::Sub)) {
    // The number of days is rounded to a whole number before shifting the date.
    int days = static_cast<int>(wholePart(b));
    return RValue(op == Expr::Op::Add ? a.asDate() + days : a.asDate() - days);
  }
  if (a.isDate() && b.isDate() && op == Expr::Op::Sub)
    return RValue(Decimal::fromInt(a.asDate() - b.asDate()));
  Decimal x = a.asNumber(), y = b.asNumber();
  switch (op) {
    case Expr::Op::Add:
      return RValue(x + y);
    case Expr::Op::Sub:
      return RValue(x - y);
    case Expr::Op::Mul:
      return RValue(x * y);
    case Expr::Op::Div:
      return RValue(x / y);
    case Expr::Op::IntDiv:
    case Expr::Op::Mod: {
      // Both operands lose their decimals toward zero: 7.9 div 2.5 is 7 div 2 = 3, and -7 mod 2 is
      // -1. A divisor of zero gives 0.
      int64_t n = x.units() / Decimal::kScale, d = y.units() / Decimal::kScale;
      if (!d) return RValue(Decimal());
      return RValue(Decimal::fromInt(op == Expr::Op::IntDiv ? n / d : n % d));
    }
    default:
      // Only reached for operators that are not arithmetic; yields an empty value.
      return {};
  }
}

}  // namespace

bool Expr::needsTotalPages() const {
  // Checks both the value bound to the name and the name as written, upper-cased, so the answer
  // holds before and after binding.
  if (kind == Kind::Name && (system == SystemValue::TotalPages || hr::Upper(name) == "TOTALPAGES#"))
    return true;
  for (auto& a : args)
    if (a->needsTotalPages()) return true;
  return false;
}

bool TextTemplate::needsTotalPages() const {
  for (auto& p : pieces)
    if (p.expr && p.expr->needsTotalPages()) return true;
  return false;
}

ExprPtr parseExpression(std::string_view text) { return Parser(text).parseAll(); }

TextTemplate parseText(std::string_view text, std::vector<std::string>& errors,
                       std::string_view openDelim, std::string_view closeDelim) {
  TextTemplate t;
  std::string literal;
  // Only the "[" "]" pair gets nesting- and quote-aware matching; other delimiters close at the
  // first closeDelim after the opening.
  bool brackets = openDelim == "[" && closeDelim == "]";
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find(openDelim, i);
    size_t close = std::string_view::npos;
    if (open != std::string_view::npos)
      close = brackets ? closingBracket(text, open) : text.find(closeDelim, open + openDelim.size());
    // With no complete expression left, the rest of the text is literal.
    if (close == std::string_view::npos) {
      literal += text.substr(i);
      break;
    }
    size_t inner = open + openDelim.size();
    size_t end = close + closeDelim.size();
    literal += text.substr(i, open - i);
    std::string source(text.substr(inner, close - inner));
    try {
      ExprPtr e = parseExpression(source);
      // Pending literal text is stored before each expression, so adjacent literal runs, including
      // failed expressions, merge into one piece.
      if (!literal.empty()) t.pieces.push_back({std::move(literal), nullptr, {}});
      literal.clear();
      t.pieces.push_back({{}, std::move(e), source});
    } catch (const LimitError&) {
      // LimitError derives from ParseError, so it must be caught first to propagate instead of
      // being recorded.
      throw;
    } catch (const ParseError& err) {
      // A long expression is shown by its beginning.
      std::string shown = hr::CharCount(source) > 60 ? hr::SubStr(source, 1, 57) + "..." : source;
      errors.push_back(std::string(openDelim) + shown + std::string(closeDelim) + ": " +
                       err.what() + " (posición " + std::to_string(err.position() + 1) + ")");
      // The failed expression, with its delimiters, stays in the output as literal text.
      literal += text.substr(open, end - open);
    }
    i = end;
  }
  if (!literal.empty()) t.pieces.push_back({std::move(literal), nullptr, {}});
  return t;
}

RValue evaluate(const Expr& e, EvalContext& ctx) {
  switch (e.kind) {
    case Expr::Kind::Literal:
      return e.literal;
    case Expr::Kind::Field:
      return ctx.field(e);
    case Expr::Kind::Name:
      return ctx.name(e);
    case Expr::Kind::Aggregate:
      return ctx.aggregate(e);
    case Expr::Kind::Unary: {
      RValue v = evaluate(*e.args[0], ctx);
      // Unary nodes are only Not or Neg.
      if (e.op == Expr::Op::Not) return RValue(!v.asBool());
      return RValue(-v.asNumber());
    }
    case Expr::Kind::Binary: {
      if (e.op == Expr::Op::And)
        return RValue(evaluate(*e.args[0], ctx).asBool() && evaluate(*e.args[1], ctx).asBool());
      if (e.op == Expr::Op::Or)
        return RValue(evaluate(*e.args[0], ctx).asBool() || evaluate(*e.args[1], ctx).asBool());
      // Both sides are evaluated, left first.
      RValue a = evaluate(*e.args[0], ctx), b = evaluate(*e.args[1], ctx);
      switch (e.op) {
        case Expr::Op::Eq:
          return RValue(compare(a, b) == 0);
        case Expr::Op::Ne:
          return RValue(compare(a, b) != 0);
        case Expr::Op::Lt:
          return RValue(compare(a, b) < 0);
        case Expr::Op::Le:
          return RValue(compare(a, b) <= 0);
        case Expr::Op::Gt:
          return RValue(compare(a, b) > 0);
        case Expr::Op::Ge:
          return RValue(compare(a, b) >= 0);
        default:
          return arithmetic(e.op, a, b);
      }
    }
    case Expr::Kind::Call: {
      if (e.name == "IIF")
        return evaluate(*e.args[evaluate(*e.args[0], ctx).asBool() ? 1 : 2], ctx);
      // A [list] argument is a list of values, one per element.
      auto listOf = [&](const Expr& arg) {
        std::vector<RValue> out;
        // A non-list argument becomes a one-element list, so Format('%d', 5) works without
        // brackets.
        if (arg.kind == Expr::Kind::Call && arg.name == "ARRAY")
          for (auto& x : arg.args) out.push_back(evaluate(*x, ctx));
        else
          out.push_back(evaluate(arg, ctx));
        return out;
      };
      if (e.name == "FORMAT") {
        std::string fmt = evaluate(*e.args[0], ctx).toText();
        return RValue(formatList(fmt, e.args.size() > 1 ? listOf(*e.args[1]) : std::vector<RValue>{}));
      }
      if (e.name == "STRINGREPLACE") {
        bool all = false, ignoreCase = false;
        if (e.args.size() > 3)
          for (auto& f : listOf(*e.args[3])) {
            std::string u = hr::Upper(f.toText());
            // Flags match in any case; any other flag text is ignored.
            all = all || u == "RFREPLACEALL";
            ignoreCase = ignoreCase || u == "RFIGNORECASE";
          }
        return RValue(stringReplace(evaluate(*e.args[0], ctx).toText(),
                                    evaluate(*e.args[1], ctx).toText(),
                                    evaluate(*e.args[2], ctx).toText(), all, ignoreCase));
      }
      // Outside Format and StringReplace, a list yields its first element, or empty if it has
      // none.
      if (e.name == "ARRAY") return e.args.empty() ? RValue() : evaluate(*e.args[0], ctx);
      std::vector<RValue> args;
      args.reserve(e.args.size());
      // All arguments are evaluated left to right before the table function runs.
      for (auto& a : e.args) args.push_back(evaluate(*a, ctx));
      return functions().at(e.name).fn(args);
    }
  }
  // Reached only for a kind outside the switch.
  return {};
}

}  // namespace hr::report
