// Statements that differ only in their literals: the shape of a batch's
// tokens with each number and text literal reduced to what its type depends
// on, the values to bind, and texts with other literals of the same types
// (to learn which literals a translation reads beyond their type).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/tsql/parse/lexer.h"
#include "platform/db/tsql/values/sqlvalue.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

struct LiteralShape {
  std::string key;                // the tokens, literals by their type only
  std::vector<size_t> literals;  // indexes of the literal tokens
  std::vector<SqlValue> values;  // their values (see literalTokenValue)
};

// False when the batch has no literal to share or too many to bind.
bool literalShape(const std::vector<Token>& tokens, LiteralShape& out);

// A batch's text read in one pass without the lexer: the text as written
// with each text literal and plain number reduced to its shape as
// literalShape() reduces it, so texts alike here are alike there; the
// literals' values and where each is written. False for a text this pass
// does not read as the lexer does (comments, quoted names, money, binary,
// exponents, a number starting with its point) or with no literal.
struct TextShape {
  std::string key;
  std::vector<SqlValue> values;
  std::vector<std::pair<size_t, size_t>> spans;  // offset and length of each literal
};
bool textShape(std::string_view text, TextShape& out);

// A literal token's value as the parser gives it (before a sign in front).
SqlValue literalTokenValue(const Token& t);

// The literal's own text as written, quotes included.
std::string literalSource(const Token& t);

// `text` with the literals of `which` (indexes into shape.literals; all when
// empty) replaced by other values of the same type; variant 0 or 1 picks
// the low or the high end of the type's digits.
std::string withOtherLiterals(const std::string& text, const std::vector<Token>& tokens,
                              const LiteralShape& shape, const std::vector<size_t>& which,
                              int variant);

// Whether two translations are the same statement with the same result.
bool sameTranslation(const Compiled& a, const Compiled& b);

}  // namespace hr::db::tsql
