// Query terms in parentheses, OFFSET/FETCH and window frames.
#include <string>

#include "platform/db/tsql/parse/parser_impl.h"

namespace hr::db::tsql {

namespace {

bool endsTerm(const Token& t) {
  return t.isWord("UNION") || t.isWord("EXCEPT") || t.isWord("INTERSECT");
}

// A query whose parentheses change nothing: a bare SELECT.
bool plainCore(const Select& s) {
  return !s.term && s.unions.empty() && s.orderBy.empty() && !s.top && !s.offset &&
         !s.forXmlPath && s.maxRecursion < 0;
}

}  // namespace

bool Parser::queryInParens(bool inFrom) const {
  size_t k = 0;
  while (ahead(k).isSymbol("(")) ++k;
  if (k == 0 || !ahead(k).isWord("SELECT")) return false;
  if (!inFrom) return true;
  // FROM ((SELECT ...) x JOIN y ON ...) is a join whose first table is
  // derived: the query is one when a set operator or the closing
  // parenthesis follows its own.
  int depth = 0;
  for (size_t j = 0; ahead(j).kind != Tok::End; ++j) {
    if (ahead(j).isSymbol("(")) ++depth;
    if (ahead(j).isSymbol(")") && --depth == 0) {
      const Token& after = ahead(j + 1);
      return endsTerm(after) || after.isSymbol(")") || after.isWord("ORDER");
    }
  }
  return false;
}

SelectPtr Parser::queryTerm(bool first) {
  if (symbol("(")) {
    Nest nest(*this);
    Pos p = next().pos;
    SelectPtr inner = select();
    expectSymbol(")");
    if (plainCore(*inner)) return inner;
    auto w = std::make_shared<Select>();
    w->pos = p;
    w->term = inner;
    return w;
  }
  if (!word("SELECT")) fail();
  SelectPtr core = selectCore();
  // TOP belongs to its own SELECT, not to the UNION it starts.
  if (core->top && (!first || endsTerm(cur()))) {
    auto w = std::make_shared<Select>();
    w->pos = core->pos;
    w->term = core;
    return w;
  }
  return core;
}

void Parser::offsetFetch(Select& s) {
  if (word("FETCH") && (ahead(1).isWord("NEXT") || ahead(1).isWord("FIRST")) &&
      (ahead(3).isWord("ROW") || ahead(3).isWord("ROWS"))) {
    // FETCH without OFFSET.
    throw DbError(153, "Invalid usage of the option " + ahead(1).text +
                           " in the FETCH statement." + at(cur().pos));
  }
  if (!word("OFFSET") || s.orderBy.empty()) return;
  next();
  s.offset = expr();
  if (!acceptWord("ROWS")) expectWord("ROW");
  if (word("FETCH") && (ahead(1).isWord("NEXT") || ahead(1).isWord("FIRST"))) {
    next();
    next();
    s.fetch = expr();
    if (!acceptWord("ROWS")) expectWord("ROW");
    expectWord("ONLY");
  }
}

void Parser::windowFrame(Expr& e) {
  Pos p = cur().pos;
  bool range = next().isWord("RANGE");
  // One bound as SQLite writes it; offset tells n PRECEDING/FOLLOWING.
  enum Where { Before, Current, After };
  auto bound = [&](bool start, Where& where, bool& offset) {
    offset = false;
    if (acceptWord("UNBOUNDED")) {
      if (start ? !word("PRECEDING") : !word("FOLLOWING")) fail();
      where = start ? Before : After;
      return std::string("UNBOUNDED ") + (next().isWord("PRECEDING") ? "PRECEDING" : "FOLLOWING");
    }
    if (acceptWord("CURRENT")) {
      expectWord("ROW");
      where = Current;
      return std::string("CURRENT ROW");
    }
    if (cur().kind != Tok::Number || cur().text.find_first_not_of("0123456789") != std::string::npos)
      fail();
    std::string n = next().text;
    offset = true;
    if (!word("PRECEDING") && !word("FOLLOWING")) fail();
    where = next().isWord("PRECEDING") ? Before : After;
    return n + (where == Before ? " PRECEDING" : " FOLLOWING");
  };
  std::string frame = range ? "RANGE " : "ROWS ";
  Where from = Before, to = Current;
  bool fromOffset = false, toOffset = false;
  if (acceptWord("BETWEEN")) {
    std::string a = bound(true, from, fromOffset);
    expectWord("AND");
    std::string b = bound(false, to, toOffset);
    frame += "BETWEEN " + a + " AND " + b;
  } else {
    // The short form names the start; the end is the current row.
    frame += bound(true, from, fromOffset);
    if (from == After) fail();
  }
  if (range && (fromOffset || toOffset)) {
    throw DbError(4194,
                  "RANGE is only supported with UNBOUNDED and CURRENT ROW window frame "
                  "delimiters." + at(p));
  }
  if (from == After && to != After) {
    throw DbError(4193,
                  "'BETWEEN ... FOLLOWING AND ... PRECEDING' is not a valid window frame and "
                  "cannot be used with the OVER clause." + at(p));
  }
  e.windowFrame = frame;
}

}  // namespace hr::db::tsql

namespace hr::db::tsql {

void Parser::transactionName(Stmt& s) {
  if (cur().kind == Tok::Variable) {
    s.expr = primary();
  } else if ((cur().kind == Tok::Word && !isReserved(cur()) && !word("WITH")) ||
             cur().kind == Tok::Quoted) {
    s.variable = next().text;
  }
}

}  // namespace hr::db::tsql

namespace hr::db::tsql {

StmtPtr Parser::createType(const Pos& pos) {
  auto s = makeStmt(StmtKind::CreateTable, pos);
  s->objectType = "TYPE";
  s->target = name();
  if (word("AS") && ahead(1).isWord("TABLE")) {
    // Kept as written: each DECLARE and parameter of the type reads it again.
    next();
    next();
    s->objectType = "TABLETYPE";
    size_t begin = cur().offset;
    tableElements(*s);
    s->definition = std::string(text_.substr(begin, toks_[i_ - 1].offset + 1 - begin));
    return s;
  }
  expectWord("FROM");
  ColumnDef base;
  base.pos = cur().pos;
  base.name = s->target.back();
  base.type = declaredType();
  if (!aliasType_.empty()) unsupported("an alias type of an alias type", base.pos);
  if (acceptWord("NULL")) {
    base.notNull = false;
  } else if (word("NOT") && ahead(1).isWord("NULL")) {
    next();
    next();
    base.notNull = true;
  }
  s->columnDefs.push_back(base);
  return s;
}

}  // namespace hr::db::tsql
