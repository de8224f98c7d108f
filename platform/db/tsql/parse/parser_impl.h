// The parser's shared state; its grammar is split over parser_*.cpp by
// statement family.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/tsql/parse/ast.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/lexer.h"

namespace hr::db::tsql {

inline StmtPtr makeStmt(StmtKind k, const Pos& p) {
  auto s = std::make_shared<Stmt>();
  s->kind = k;
  s->pos = p;
  return s;
}

bool isReserved(const Token& t);

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text), toks_(lex(text)) {}

  // Literal expressions remember their token (Expr::literal).
  bool markLiterals = false;

  std::vector<StmtPtr> statements(bool batchStart);

  // tokens
  const Token& cur() const { return toks_[i_]; }
  const Token& ahead(size_t k) const { return toks_[std::min(i_ + k, toks_.size() - 1)]; }
  bool atEnd() const { return cur().kind == Tok::End; }
  bool word(std::string_view upper) const { return cur().isWord(upper); }
  bool symbol(std::string_view s) const { return cur().isSymbol(s); }
  bool acceptWord(std::string_view upper);
  bool acceptSymbol(std::string_view s);
  void expectWord(std::string_view upper);
  void expectSymbol(std::string_view s);
  [[noreturn]] void fail() const;
  const Token& next() { return toks_[i_ < toks_.size() - 1 ? i_++ : i_]; }
  bool isNameToken(const Token& t) const {
    return t.kind == Tok::Quoted || (t.kind == Tok::Word && !isReserved(t));
  }

  // names and types
  std::vector<std::string> name();  // a.b.c with empty parts allowed
  std::string simpleName();         // one part
  std::string optionalAlias();      // [AS] alias, or ""
  SqlType dataType();
  SqlType declaredType();  // a column, variable or parameter: char means char(1)
  void skipParens();       // a balanced ( ... ) group

  // expressions (parser_expr.cpp)
  ExprPtr expr();
  ExprPtr orExpr();
  ExprPtr andExpr();
  ExprPtr notExpr();
  ExprPtr predicate();
  ExprPtr additive();
  ExprPtr multiplicative();
  ExprPtr unary();
  ExprPtr primary();
  ExprPtr functionCall(std::vector<std::string> parts, const Pos& pos);
  ExprPtr caseExpr(const Pos& pos);
  ExprPtr updatedColumn();  // UPDATE(column) in a trigger (parser_trigger.cpp)
  // ROWS|RANGE [BETWEEN] bounds of an OVER clause (parser_terms.cpp)
  void windowFrame(Expr& e);

  // queries (parser_select.cpp)
  SelectPtr select();  // at SELECT
  SelectPtr selectCore();
  // A SELECT or a parenthesized query as one term of a query (parser_terms.cpp)
  SelectPtr queryTerm(bool first);
  // At "(": whether a parenthesized query starts here (and, inside a FROM,
  // is one rather than a parenthesized join).
  bool queryInParens(bool inFrom) const;
  void offsetFetch(Select& s);  // OFFSET ... ROWS [FETCH ...] after ORDER BY
  std::vector<TableRefPtr> fromList();
  TableRefPtr tableSource();
  TableRefPtr tablePrimary();

  // statements (parser_stmt.cpp, parser_ddl.cpp)
  StmtPtr statement(bool batchStart);
  StmtPtr insertStmt();
  StmtPtr updateStmt();
  StmtPtr deleteStmt();
  void outputClause(Stmt& s);
  void setList(std::vector<Assignment>& out);  // SET a = x, b += y of UPDATE and MERGE
  StmtPtr mergeStmt();                          // parser_merge.cpp
  StmtPtr execStmt(bool keyword);
  StmtPtr declareStmt();
  StmtPtr cursorStmt();
  // After a cursor's query: FOR READ ONLY / FOR UPDATE [OF ...], and the
  // query's rowids for positioned changes (parser_cursor.cpp).
  void cursorUse(Stmt& declaration);
  void currentOf(Stmt& change);  // WHERE CURRENT OF cursor
  // FETCH's direction: none or NEXT, PRIOR, FIRST, LAST (s.option), or
  // ABSOLUTE/RELATIVE with its count in s.expr; then FROM when written.
  void fetchDirection(Stmt& s);
  // From [INSENSITIVE] [SCROLL] CURSOR on: the options, the query and what
  // it may change, of DECLARE c CURSOR ... and SET @c = CURSOR ...
  void cursorDeclaration(Stmt& declaration);
  // SET @c = CURSOR ... FOR select | @other | cursor_name, where @c was
  // declared a cursor variable (or parameter) earlier in the text.
  StmtPtr cursorAssignment(const Pos& p, const std::string& variable);
  // [GLOBAL] name or @variable after OPEN, FETCH ... FROM, CLOSE,
  // DEALLOCATE, CURRENT OF: folded, a GLOBAL name after kGlobalCursor.
  std::string cursorReference();
  void noteCursorVariable(const std::string& name);
  // ENABLE | DISABLE TRIGGER names | ALL ON table, and ALTER TABLE t
  // ENABLE | DISABLE TRIGGER names | ALL (trigger_state.cpp).
  StmtPtr triggerStateStmt();
  void triggerStateOf(Stmt& alterTable);
  StmtPtr setStmt();
  StmtPtr ifStmt();
  StmtPtr whileStmt();
  StmtPtr beginStmt();
  // The name after BEGIN/COMMIT/ROLLBACK/SAVE TRAN: a word in variable, or
  // an @variable in expr (parser_terms.cpp).
  void transactionName(Stmt& s);
  StmtPtr createStmt(bool alter);
  StmtPtr createTable(const Pos& pos);
  void tableElements(Stmt& s);
  StmtPtr createProcedure(const Pos& pos, size_t begin, bool alter);
  void restOfBatch(Stmt& routine);  // a procedure's or trigger's body
  void routineOptions();            // [WITH option, ...] before AS
  StmtPtr createFunction(const Pos& pos, size_t begin, bool alter);
  StmtPtr createTrigger(const Pos& pos, size_t begin, bool alter);  // parser_trigger.cpp
  StmtPtr alterTable(const Pos& pos);
  StmtPtr dropStmt();
  StmtPtr createType(const Pos& pos);  // CREATE TYPE name FROM base (parser_terms.cpp)
  // Table types (table_types.cpp): a type name that is one fills the
  // variable's tableType and table; a parameter of one must be READONLY
  // (352) without a default (206); READONLY on any other is 346.
  bool tableTypeName(ProcParam& v);
  bool tableParameter(ProcParam& p);
  void scalarReadOnly(const ProcParam& p);
  bool columnDef(ColumnDef& c);
  bool tableConstraint(TableConstraint& k);
  void references(TableConstraint& k);
  void groupBy(Select& s);
  void derivedAlias(TableRef& r);
  void checkCondition(TableConstraint& k);

  // Nesting: each recursive descent (parentheses, subqueries, CASE, NOT,
  // signs, nested blocks and joins) and each operator of a chain (a + b + c
  // builds a tree as deep as its terms) counts one level. Past kMaxNesting
  // the batch is refused with SQL Server's error 191, long before the parser
  // or the walks over the tree could run out of stack.
  static constexpr int kMaxNesting = 256;
  [[noreturn]] void tooDeep() const;
  class Nest {
   public:
    // counted: the descent itself is a level; a chain starts at none.
    explicit Nest(Parser& p, bool counted = true) : p_(p) {
      if (counted) deeper();
    }
    ~Nest() { p_.depth_ -= levels_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    // One more level for the rest of this descent (an operator of a chain).
    void deeper() {
      ++levels_;
      if (++p_.depth_ > kMaxNesting) p_.tooDeep();
    }

   private:
    Parser& p_;
    int levels_ = 0;
  };

  std::string_view text_;
  std::vector<Token> toks_;
  size_t i_ = 0;
  int depth_ = 0;
  bool scalarFunctionBody_ = false;  // RETURN always has a value there
  // The alias type the last dataType() read ("" for a system type).
  std::string aliasType_;
  bool aliasNotNull_ = false;
  std::set<std::string> cursorVariables_;  // folded names of cursor variables seen
};

ExprPtr makeExpr(ExprKind k, const Pos& p);

}  // namespace hr::db::tsql
