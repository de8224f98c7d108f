// Expressions of report templates, parsed once when the template loads:
// data fields (Datos."campo.001" bare or in angle brackets, data set names
// with blanks and accents), report variables and system values by name
// (Page#, TotalPages#, Date, Time, Now), arithmetic, comparison, text
// concatenation with '+', IIF, the date, text and number functions of the
// designer's library (Format with a [list] of values, StringReplace with
// [rfReplaceAll, rfIgnoreCase]...), and the aggregates SUM, COUNT, AVG,
// MIN, MAX.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/rvalue.h"

namespace hr::report {

class ParseError : public std::runtime_error {
 public:
  ParseError(const std::string& what, size_t position)
      : std::runtime_error(what), position_(position) {}
  size_t position() const { return position_; }

 private:
  size_t position_;
};

// An expression past the nesting or length limits: not a slip of the pen
// but a template that cannot be printed, so it stops the load.
class LimitError : public ParseError {
 public:
  using ParseError::ParseError;
};

enum class SystemValue { None, Page, TotalPages, Date, Time, Line, Now };

struct Expr {
  enum class Kind { Literal, Field, Name, Unary, Binary, Call, Aggregate };
  enum class Op {
    None,
    Neg,
    Not,
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    And,
    Or
  };

  Kind kind = Kind::Literal;
  Op op = Op::None;
  RValue literal;
  std::string dataset, field;  // Field
  std::string name;            // Name; Call and Aggregate: upper-cased function
  std::string band;            // Aggregate: the data band named, if any
  std::vector<std::unique_ptr<Expr>> args;
  int height = 1;          // levels of the tree from this node down
  bool bracketed = false;  // Name: written <like this>

  // Filled when the report is bound to its data and variables.
  int dataSetIndex = -1, fieldIndex = -1;  // Field
  SystemValue system = SystemValue::None;  // Name
  int variable = -1;                       // Name
  int slot = -1;                           // Aggregate accumulator

  // True when the value depends on the page count, known only once the
  // whole report is laid out.
  bool needsTotalPages() const;
};

using ExprPtr = std::unique_ptr<Expr>;

// Limits that keep a hostile template from exhausting the stack: brackets
// and calls nested deeper than kMaxNesting, or a tree taller than
// kMaxHeight (a sum of thousands of terms), are parse errors.
constexpr int kMaxNesting = 200;
constexpr int kMaxHeight = 1000;

// Parses a whole expression; throws ParseError with the offset.
ExprPtr parseExpression(std::string_view text);

// The text of a memo: literal pieces and [..] expressions.
struct TextPiece {
  std::string literal;  // when expr is null
  ExprPtr expr;
  std::string source;  // the expression as written, for messages
};

struct TextTemplate {
  std::vector<TextPiece> pieces;
  bool needsTotalPages() const;
};

// Splits text at its [..] expressions. An expression that does not parse is
// kept as literal text and its error is added to errors; one past the
// limits throws LimitError.
// open and close are the memo's expression delimiters ("[" "]" unless the
// template says otherwise).
TextTemplate parseText(std::string_view text, std::vector<std::string>& errors,
                       std::string_view open = "[", std::string_view close = "]");

// What evaluation needs from the engine.
class EvalContext {
 public:
  virtual ~EvalContext() = default;
  virtual RValue field(const Expr& e) = 0;
  virtual RValue name(const Expr& e) = 0;
  virtual RValue aggregate(const Expr& e) = 0;
};

RValue evaluate(const Expr& e, EvalContext& ctx);

// Calls fn on every node of the tree, parents first.
template <class Fn>
void visit(Expr& e, Fn&& fn) {
  fn(e);
  for (auto& a : e.args) visit(*a, fn);
}

}  // namespace hr::report
