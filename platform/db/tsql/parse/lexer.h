// Splits one batch of T-SQL into tokens. Keywords are not told apart here:
// the parser decides what a word means where it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hr::db::tsql {

struct Pos {
  int line = 1;
  int column = 1;
};

enum class Tok {
  Word,      // plain identifier or keyword
  Quoted,    // [bracketed] or "double-quoted" identifier
  Variable,  // @name or @@name
  String,    // '...' or N'...'
  Number,    // 12, 12.5, .5, 1e3
  Binary,    // 0x1F
  Symbol,    // operators and punctuation
  End,
  Money,     // $1.56: the digits after the currency sign
};

struct Token {
  Tok kind = Tok::End;
  std::string text;  // identifiers without brackets, strings without quotes
  Pos pos;
  size_t offset = 0;      // byte offset in the batch
  bool national = false;  // N'...'

  bool isWord(std::string_view upper) const;  // case-insensitive keyword test
  bool isSymbol(std::string_view s) const { return kind == Tok::Symbol && text == s; }
};

// Throws DbError (102) on an unterminated string, comment or bracket.
std::vector<Token> lex(std::string_view batch);

// Upper case of the ASCII letters and of the accented Latin-1 letters in UTF-8.
std::string foldCase(std::string_view s);

}  // namespace hr::db::tsql
