// What a cursor may change: FOR READ ONLY / FOR UPDATE [OF columns] after
// its query, and UPDATE/DELETE ... WHERE CURRENT OF cursor. A cursor whose
// query could be changed row by row carries each of its tables' rowids
// after its own columns, so that a positioned change reaches the very row
// the last FETCH returned.
#include "platform/db/tsql/parser_impl.h"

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
    rowid->parts = {t->alias.empty() ? t->name.back() : t->alias, kRowidColumn};
    withRowids->items.push_back(SelectItem{rowid, "", ""});
    spec.tables.push_back(t->name);
  }
  spec.withRowids = withRowids;
}

void Parser::currentOf(Stmt& s) {
  Pos p = cur().pos;
  expectWord("CURRENT");
  expectWord("OF");
  acceptWord("GLOBAL");
  if (cur().kind == Tok::Variable) unsupported("cursor variable", cur().pos);
  s.currentOf = foldCase(simpleName());
  // The target's row whose rowid the session binds (kCurrentRow).
  auto rowid = makeExpr(ExprKind::Column, p);
  rowid->parts = {s.target.back(), kRowidColumn};
  auto current = makeExpr(ExprKind::Variable, p);
  current->op = kCurrentRow;
  auto same = makeExpr(ExprKind::Compare, p);
  same->op = "=";
  same->args = {rowid, current};
  s.where = same;
}

}  // namespace hr::db::tsql
