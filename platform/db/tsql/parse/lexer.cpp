#include "platform/db/tsql/parse/lexer.h"

#include <cctype>
#include <cstring>

#include "platform/db/tsql/errors.h"

namespace hr::db::tsql {

std::string foldCase(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // U+00E0..U+00FE are the lower-case twins of U+00C0..U+00DE, except the
      // division sign.
      unsigned char d = static_cast<unsigned char>(out[i + 1]);
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = static_cast<char>(d - 0x20);
      ++i;
    }
  }
  return out;
}

bool Token::isWord(std::string_view upper) const {
  if (kind != Tok::Word || text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != upper[i]) return false;
  }
  return true;
}

namespace {

// ASCII classes written out: the same in every locale, and inline.
bool isAsciiAlpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isIdentStart(unsigned char c) { return isAsciiAlpha(c) || c == '_' || c == '#' || c >= 0x80; }
bool isIdentPart(unsigned char c) {
  return isAsciiAlpha(c) || isDigit(c) || c == '_' || c == '#' || c == '@' || c == '$' || c >= 0x80;
}

class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    out.reserve(s_.size() / 4 + 4);
    for (;;) {
      skipBlanksAndComments();
      Token t;
      t.pos = pos_;
      t.offset = i_;
      if (i_ >= s_.size()) {
        out.push_back(t);
        return out;
      }
      unsigned char c = s_[i_];
      if ((c == 'N' || c == 'n') && peek(1) == '\'') {
        advance(1);
        t.kind = Tok::String;
        t.national = true;
        t.text = readString();
      } else if (c == '\'') {
        t.kind = Tok::String;
        t.text = readString();
      } else if (c == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
        advance(2);
        t.kind = Tok::Binary;
        while (i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
          t.text += s_[i_];
          advance(1);
        }
      } else if (isDigit(c) || (c == '.' && isDigit(static_cast<unsigned char>(peek(1))))) {
        t.kind = Tok::Number;
        t.text = readNumber();
      } else if (c == '$' && (isDigit(static_cast<unsigned char>(peek(1))) ||
                              (peek(1) == '.' && isDigit(static_cast<unsigned char>(peek(2)))))) {
        // A money literal: the currency sign, then a number without exponent.
        advance(1);
        t.kind = Tok::Money;
        t.text = readNumber();
        if (t.text.find_first_of("eE") != std::string::npos) syntaxError("$" + t.text, t.pos);
      } else if (c == '[') {
        t.kind = Tok::Quoted;
        t.text = readDelimited(']', "bracketed name");
      } else if (c == '"') {
        t.kind = Tok::Quoted;
        t.text = readDelimited('"', "quoted name");
      } else if (c == '@') {
        t.kind = Tok::Variable;
        size_t start = i_;
        advance(1);
        if (peek(0) == '@') advance(1);
        skipName();
        t.text = std::string(s_.substr(start, i_ - start));
      } else if (isIdentStart(c) || (c == '$' && isAsciiAlpha(static_cast<unsigned char>(peek(1))))) {
        // $action of a MERGE's OUTPUT is a name too.
        t.kind = Tok::Word;
        size_t start = i_;
        skipName();
        t.text = std::string(s_.substr(start, i_ - start));
      } else {
        t.kind = Tok::Symbol;
        // Two-character operators: <> != <= >= !< !> += -= *= /=.
        char d = peek(1);
        bool pair = (c == '<' && d == '>') || (d == '=' && c != 0 && std::strchr("!<>+-*/", c)) ||
                    (c == '!' && (d == '<' || d == '>'));
        if (pair) {
          t.text.assign(s_.substr(i_, 2));
        } else {
          if (c == 0)
            throw DbError(err::kSyntax,
                          "Incorrect syntax: a NUL character outside a text value." + at(pos_));
          if (std::string_view("(),.;:+-*/%=<>&|^~").find(static_cast<char>(c)) ==
              std::string_view::npos) {
            syntaxError(std::string(1, static_cast<char>(c)), pos_);
          }
          t.text = std::string(1, static_cast<char>(c));
        }
        advance(t.text.size());
      }
      out.push_back(std::move(t));
    }
  }

 private:
  char peek(size_t k) const { return i_ + k < s_.size() ? s_[i_ + k] : '\0'; }

  void advance(size_t n) {
    for (size_t k = 0; k < n && i_ < s_.size(); ++k, ++i_) {
      if (s_[i_] == '\n') {
        ++pos_.line;
        pos_.column = 1;
      } else if ((static_cast<unsigned char>(s_[i_]) & 0xC0) != 0x80) {
        ++pos_.column;
      }
    }
  }

  // The rest of a name: no line break in it, so only the column moves
  // (by characters: UTF-8 continuation bytes are no column of their own).
  void skipName() {
    size_t start = i_;
    int columns = 0;
    while (i_ < s_.size() && isIdentPart(static_cast<unsigned char>(s_[i_]))) {
      if ((static_cast<unsigned char>(s_[i_]) & 0xC0) != 0x80) ++columns;
      ++i_;
    }
    if (i_ > start) pos_.column += columns;
  }

  // ASCII digits: one column each.
  void skipDigits() {
    size_t start = i_;
    while (i_ < s_.size() && isDigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    pos_.column += static_cast<int>(i_ - start);
  }

  void skipBlanksAndComments() {
    for (;;) {
      for (; i_ < s_.size() && isBlank(static_cast<unsigned char>(s_[i_])); ++i_) {
        if (s_[i_] == '\n') {
          ++pos_.line;
          pos_.column = 1;
        } else {
          ++pos_.column;
        }
      }
      if (peek(0) == '-' && peek(1) == '-') {
        while (i_ < s_.size() && s_[i_] != '\n') advance(1);
      } else if (peek(0) == '/' && peek(1) == '*') {
        Pos start = pos_;
        advance(2);
        int depth = 1;  // T-SQL block comments nest
        while (depth > 0) {
          if (i_ >= s_.size()) {
            throw DbError(113, "Missing end comment mark '*/'." + at(start));
          }
          if (peek(0) == '/' && peek(1) == '*') {
            ++depth;
            advance(2);
          } else if (peek(0) == '*' && peek(1) == '/') {
            --depth;
            advance(2);
          } else {
            advance(1);
          }
        }
      } else {
        return;
      }
    }
  }

  std::string readString() {
    Pos start = pos_;
    advance(1);
    std::string out;
    for (;;) {
      if (i_ >= s_.size()) {
        throw DbError(
            105, "Unclosed quotation mark after the character string '" + out + "'." + at(start));
      }
      if (s_[i_] == '\'') {
        if (peek(1) == '\'') {
          out += '\'';
          advance(2);
          continue;
        }
        advance(1);
        return out;
      }
      // Up to the next quote at once.
      size_t end = s_.find('\'', i_);
      if (end == std::string_view::npos) end = s_.size();
      out.append(s_.substr(i_, end - i_));
      advance(end - i_);
    }
  }

  std::string readDelimited(char close, const char* what) {
    Pos start = pos_;
    advance(1);
    std::string out;
    for (;;) {
      if (i_ >= s_.size()) {
        throw DbError(err::kSyntax, std::string("Unclosed ") + what + at(start));
      }
      if (s_[i_] == close) {
        if (peek(1) == close) {
          out += close;
          advance(2);
          continue;
        }
        advance(1);
        return out;
      }
      if (s_[i_] == '\0')
        throw DbError(err::kSyntax,
                      std::string("A NUL character cannot be part of a ") + what + at(pos_));
      out += s_[i_];
      advance(1);
    }
  }

  std::string readNumber() {
    size_t start = i_;
    skipDigits();
    if (peek(0) == '.') {
      advance(1);
      skipDigits();
    }
    if ((peek(0) == 'e' || peek(0) == 'E') &&
        (isDigit(static_cast<unsigned char>(peek(1))) ||
         ((peek(1) == '-' || peek(1) == '+') && isDigit(static_cast<unsigned char>(peek(2)))))) {
      advance(2);
      skipDigits();
    }
    return std::string(s_.substr(start, i_ - start));
  }

  std::string_view s_;
  size_t i_ = 0;
  Pos pos_;
};

}  // namespace

std::vector<Token> lex(std::string_view batch) { return Lexer(batch).run(); }

}  // namespace hr::db::tsql
