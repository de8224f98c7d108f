// Cursors as written: DECLARE c CURSOR [options] FOR select, SET @c =
// CURSOR ... | @other | name, the [GLOBAL] name or @variable a statement
// names. What a cursor may change: FOR READ ONLY / FOR UPDATE [OF columns] after
// its query, and UPDATE/DELETE ... WHERE CURRENT OF cursor. A cursor whose
// query could be changed row by row carries each of its tables' rowids
// after its own columns, so that a positioned change reaches the very row
// the last FETCH returned.
#include "platform/db/tsql/parse/parser_impl.h"

namespace hr::db::tsql {

namespace {

bool aggregateOrWindow(const Expr& e) {
  if (e.kind == ExprKind::Function && e.parts.empty()) {
    static const char* const kAggregates[] = {"COUNT", "COUNT_BIG", "SUM",   "AVG",  "MIN",
                                              "MAX",   "STRING_AGG", "STDEV", "VAR", "GROUPING"};
    if (e.window) return true;
    for (const char* a : kAggregates) {
      if (e.op == a) return true;
    }
  }
  for (const ExprPtr& a : e.args) {
    if (a && aggregateOrWindow(*a)) return true;
  }
  return false;
}

// Tables joined by inner joins only; each named table found goes to `out`.
bool innerJoinsOfTables(const TableRef& r, std::vector<const TableRef*>& out) {
  if (r.kind == TableRef::Kind::Named) {
    out.push_back(&r);
    return true;
  }
  if (r.kind != TableRef::Kind::Join) return false;
  if (r.joinType != "INNER" && r.joinType != "CROSS") return false;
  return innerJoinsOfTables(*r.left, out) && innerJoinsOfTables(*r.right, out);
}

}  // namespace

void Parser::cursorUse(Stmt& d) {
  CursorSpec& spec = *d.cursor;
  if (word("FOR") && ahead(1).isWord("READ")) {
    next();
    next();
    expectWord("ONLY");
    spec.readOnly = true;
  } else if (word("FOR") && ahead(1).isWord("UPDATE")) {
    next();
    next();
    spec.forUpdate = true;
    if (acceptWord("OF")) {
      do {
        spec.updateColumns.push_back(name().back());
      } while (acceptSymbol(","));
    }
    if (word("OPTION") && ahead(1).isSymbol("(")) {
      next();
      skipParens();
    }
  }
  const Select& s = *d.select;
  std::vector<const TableRef*> tables;
  bool shaped = !s.distinct && s.groupBy.empty() && s.groupingSets.empty() && !s.having &&
                s.unions.empty() && !s.forXmlPath && s.into.empty() && !s.from.empty();
  for (const SelectItem& it : s.items) {
    shaped = shaped && it.assignTo.empty() && !aggregateOrWindow(*it.expr);
  }
  for (const TableRefPtr& r : s.from) shaped = shaped && innerJoinsOfTables(*r, tables);
  spec.updatable = shaped;
  if (!shaped || spec.readOnly) return;
  auto withRowids = std::make_shared<Select>(s);
  for (const TableRef* t : tables) {
    auto rowid = makeExpr(ExprKind::Column, t->pos);
    rowid->parts = {t->alias.empty() ? localPart(t->name.back()) : t->alias, kRowidColumn};
    withRowids->items.push_back(SelectItem{rowid, "", ""});
    spec.tables.push_back(t->name);
  }
  spec.withRowids = withRowids;
}

void Parser::currentOf(Stmt& s) {
  Pos p = cur().pos;
  expectWord("CURRENT");
  expectWord("OF");
  s.currentOf = cursorReference();
  // The target's row whose rowid the session binds (kCurrentRow).
  auto rowid = makeExpr(ExprKind::Column, p);
  rowid->parts = {localPart(s.target.back()), kRowidColumn};
  auto current = makeExpr(ExprKind::Variable, p);
  current->op = kCurrentRow;
  auto same = makeExpr(ExprKind::Compare, p);
  same->op = "=";
  same->args = {rowid, current};
  s.where = same;
}

void Parser::cursorDeclaration(Stmt& c) {
  c.cursor = std::make_shared<CursorSpec>();
  CursorSpec& spec = *c.cursor;
  spec.readOnly = acceptWord("INSENSITIVE");
  // Rows are read when the cursor opens; one that scrolls (SCROLL, or
  // STATIC, KEYSET or DYNAMIC without FORWARD_ONLY or FAST_FORWARD) is
  // marked by the declaration's option "SCROLL" and may be fetched in any
  // direction.
  bool scroll = acceptWord("SCROLL");
  bool forwardOnly = false;
  expectWord("CURSOR");
  while (word("LOCAL") || word("GLOBAL") || word("FORWARD_ONLY") || word("SCROLL") ||
         word("STATIC") || word("KEYSET") || word("DYNAMIC") || word("FAST_FORWARD") ||
         word("READ_ONLY") || word("SCROLL_LOCKS") || word("OPTIMISTIC") ||
         word("TYPE_WARNING")) {
    if (word("SCROLL") || word("STATIC") || word("KEYSET") || word("DYNAMIC")) scroll = true;
    if (word("FORWARD_ONLY") || word("FAST_FORWARD")) forwardOnly = true;
    if (word("STATIC") || word("FAST_FORWARD") || word("READ_ONLY")) spec.readOnly = true;
    if (word("GLOBAL")) spec.global = true;
    if (word("LOCAL")) spec.global = false;
    next();
  }
  if (scroll && !forwardOnly) c.option = "SCROLL";
  expectWord("FOR");
  if (!word("SELECT")) fail();
  c.select = select();
  cursorUse(c);
}

void Parser::fetchDirection(Stmt& s) {
  // A direction word names the direction unless it is the cursor's own
  // name (FETCH last INTO @x).
  bool direction = (word("PRIOR") || word("FIRST") || word("LAST") || word("ABSOLUTE") ||
                    word("RELATIVE")) &&
                   !ahead(1).isWord("INTO") && ahead(1).kind != Tok::End &&
                   !(ahead(1).kind == Tok::Symbol && ahead(1).text == ";");
  if (direction) {
    for (const char* w : {"PRIOR", "FIRST", "LAST", "ABSOLUTE", "RELATIVE"}) {
      if (word(w)) s.option = w;
    }
    next();
    if (s.option == "ABSOLUTE" || s.option == "RELATIVE") s.expr = expr();
  } else {
    acceptWord("NEXT");
  }
  acceptWord("FROM");
}

StmtPtr Parser::cursorAssignment(const Pos& p, const std::string& variable) {
  auto c = makeStmt(StmtKind::DeclareCursor, p);
  c->variable = foldCase(variable);
  if (word("CURSOR") || word("INSENSITIVE") || word("SCROLL")) {
    cursorDeclaration(*c);
    return c;
  }
  // Another cursor variable, or a cursor's name: the same cursor.
  Pos at = cur().pos;
  if (cur().kind == Tok::Variable) {
    c->expr = makeExpr(ExprKind::Variable, at);
    c->expr->op = foldCase(next().text);
  } else {
    c->expr = makeExpr(ExprKind::Column, at);
    c->expr->parts = {cursorReference()};
  }
  return c;
}

std::string Parser::cursorReference() {
  if (cur().kind == Tok::Variable) return foldCase(next().text);
  if (word("GLOBAL") && (isNameToken(ahead(1)))) {
    next();
    return std::string(1, kGlobalCursor) + foldCase(simpleName());
  }
  return foldCase(simpleName());
}

void Parser::noteCursorVariable(const std::string& name) {
  cursorVariables_.insert(foldCase(name));
}

}  // namespace hr::db::tsql
