// What CREATE PROCEDURE and CREATE VIEW check before they store a body:
// every function it calls is one the engine runs, so that a script stops
// on the CREATE instead of the first call. Tables may still be missing
// (they are resolved when a statement runs, as on SQL Server).
#include "platform/db/tsql/check/body_check.h"

#include <functional>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/merge.h"
#include "platform/db/tsql/check/routine_check.h"

namespace hr::db::tsql {

namespace {

void checkSelect(const Select& s);

void checkExpr(const Expr& e) {
  if (e.kind == ExprKind::Function && e.parts.empty()) {
    if (e.window ? !isWindowFunction(e.op) : !isBuiltinFunction(e.op)) {
      if (e.window && isBuiltinFunction(e.op)) {
        throw DbError(4109, "The function '" + e.op + "' is not a valid windowing function." +
                                at(e.pos));
      }
      throw DbError(195,
                    "'" + e.op + "' is not a recognized built-in function name." + at(e.pos));
    }
  }
  for (const ExprPtr& a : e.args) {
    if (a) checkExpr(*a);
  }
  for (const ExprPtr& a : e.partitionBy) checkExpr(*a);
  for (const ExprPtr& a : e.windowOrder) checkExpr(*a);
  if (e.select) checkSelect(*e.select);
}

void checkTable(const TableRef& r) {
  if (r.derived) checkSelect(*r.derived);
  if (r.left) checkTable(*r.left);
  if (r.right) checkTable(*r.right);
  if (r.on) checkExpr(*r.on);
}

void checkSelect(const Select& s) {
  if (s.top) checkExpr(*s.top);
  for (const SelectItem& it : s.items) checkExpr(*it.expr);
  for (const TableRefPtr& r : s.from) checkTable(*r);
  if (s.where) checkExpr(*s.where);
  for (const ExprPtr& g : s.groupBy) checkExpr(*g);
  if (s.having) checkExpr(*s.having);
  for (const auto& u : s.unions) checkSelect(*u.second);
  for (const OrderItem& o : s.orderBy) checkExpr(*o.expr);
  if (s.term) checkSelect(*s.term);
}

}  // namespace

void checkBody(const Stmt& s) {
  if (s.kind == StmtKind::CreateProcedure || s.kind == StmtKind::CreateFunction ||
      s.kind == StmtKind::CreateTrigger)
    checkDeclared(s);
  if (s.kind == StmtKind::CreateFunction) checkFunctionEffects(s);
  if (s.select) checkSelect(*s.select);
  for (const CommonTable& c : s.ctes) checkSelect(*c.select);
  for (const auto& row : s.values) {
    for (const ExprPtr& v : row) checkExpr(*v);
  }
  for (const Assignment& a : s.sets) checkExpr(*a.value);
  for (const TableRefPtr& r : s.from) checkTable(*r);
  if (s.where) checkExpr(*s.where);
  if (s.top) checkExpr(*s.top);
  if (s.expr) checkExpr(*s.expr);
  for (const ExprPtr& x : s.exprs) checkExpr(*x);
  for (const ExecArg& a : s.args) {
    if (a.value) checkExpr(*a.value);
  }
  if (s.dynamicSql) checkExpr(*s.dynamicSql);
  for (const ProcParam& p : s.declares) {
    if (p.defaultValue) checkExpr(*p.defaultValue);
  }
  for (const ProcParam& p : s.params) {
    if (p.defaultValue) checkExpr(*p.defaultValue);
  }
  if (s.merge) {
    for (const MergeClause& m : s.merge->clauses) {
      if (m.condition) checkExpr(*m.condition);
      for (const Assignment& a : m.sets) checkExpr(*a.value);
      for (const ExprPtr& v : m.values) checkExpr(*v);
    }
  }
  if (s.execSource) checkBody(*s.execSource);
  if (s.thenStmt) checkBody(*s.thenStmt);
  if (s.elseStmt) checkBody(*s.elseStmt);
  for (const StmtPtr& b : s.body) checkBody(*b);
  for (const StmtPtr& b : s.catchBody) checkBody(*b);
}

}  // namespace hr::db::tsql
