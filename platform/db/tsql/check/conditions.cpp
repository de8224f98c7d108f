// SQL Server keeps conditions and values apart: `SELECT 1 = 1`, `SET @b =
// a > b`, `WHERE 1` and `IF @flag` do not compile there, while SQLite
// takes a comparison as a number and a number as a truth value. Checked
// once per parsed batch, so that code tested here runs on the server.
#include "platform/db/tsql/check/conditions.h"

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/lexer.h"
#include "platform/db/tsql/parse/merge.h"
#include "platform/db/tsql/values/sqlvalue.h"

namespace hr::db::tsql {

namespace {

bool isCondition(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Compare:
    case ExprKind::And:
    case ExprKind::Or:
    case ExprKind::Not:
    case ExprKind::IsNull:
    case ExprKind::Like:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InSelect:
    case ExprKind::Exists:
      return true;
    default:
      return false;
  }
}

// The keyword SQL Server names when a condition stands where a value must.
const char* keywordOf(const Expr& e) {
  switch (e.kind) {
    case ExprKind::And:
      return "AND";
    case ExprKind::Or:
      return "OR";
    case ExprKind::Not:
      return "NOT";
    case ExprKind::IsNull:
      return "IS";
    case ExprKind::Like:
      return "LIKE";
    case ExprKind::Between:
      return "BETWEEN";
    case ExprKind::InList:
    case ExprKind::InSelect:
      return "IN";
    default:
      return "EXISTS";
  }
}

// How a value is named in 4145's "near '...'".
std::string nameOf(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Column:
      return e.parts.empty() ? e.op : e.parts.back();
    case ExprKind::Variable:
    case ExprKind::Function:
      return e.op;
    case ExprKind::Literal:
      return e.value.isNull() ? "NULL" : toText(e.value);
    default:
      return ")";
  }
}

void value(const Expr& e);
void condition(const Expr& e);
void select(const Select& s);

void children(const Expr& e) {
  if (e.kind == ExprKind::Case && !e.hasOperand) {
    // WHEN c THEN v ... [ELSE v]
    size_t pairs = (e.args.size() - (e.hasElse ? 1 : 0)) / 2;
    for (size_t k = 0; k < e.args.size(); ++k) {
      if (k < pairs * 2 && k % 2 == 0)
        condition(*e.args[k]);
      else
        value(*e.args[k]);
    }
  } else if (e.kind == ExprKind::Function && e.parts.empty() && foldCase(e.op) == "IIF" &&
             !e.args.empty()) {
    condition(*e.args[0]);
    for (size_t k = 1; k < e.args.size(); ++k) value(*e.args[k]);
  } else {
    for (const ExprPtr& a : e.args) {
      if (a) value(*a);
    }
  }
  for (const ExprPtr& a : e.partitionBy) value(*a);
  for (const ExprPtr& a : e.windowOrder) value(*a);
  if (e.select) select(*e.select);
}

void value(const Expr& e) {
  if (e.kind == ExprKind::Compare)
    throw DbError(err::kSyntax, "Incorrect syntax near '" + e.op + "'." + at(e.pos));
  if (isCondition(e)) {
    throw DbError(156,
                  std::string("Incorrect syntax near the keyword '") + keywordOf(e) + "'." + at(e.pos));
  }
  children(e);
}

void condition(const Expr& e) {
  switch (e.kind) {
    case ExprKind::And:
    case ExprKind::Or:
    case ExprKind::Not:
      for (const ExprPtr& a : e.args) condition(*a);
      return;
    case ExprKind::Exists:
      select(*e.select);
      return;
    default:
      break;
  }
  // A trigger's IF UPDATE(column) is a condition of its own.
  bool updated = e.kind == ExprKind::Function && e.parts.empty() && foldCase(e.op) == "UPDATE";
  if (!isCondition(e) && !updated) {
    throw DbError(4145,
                  "An expression of non-boolean type specified in a context where a condition "
                  "is expected, near '" +
                      nameOf(e) + "'." + at(e.pos));
  }
  children(e);
}

void table(const TableRef& r) {
  if (r.kind == TableRef::Kind::Named && !r.name.empty() && r.name.back().size() > 7 &&
      foldCase(r.name.back().substr(0, 7)) == "SQLITE_") {
    throw DbError(err::kInvalidObject, "Invalid object name '" + r.name.back() + "'." + at(r.pos));
  }
  if (r.derived) select(*r.derived);
  if (r.left) table(*r.left);
  if (r.right) table(*r.right);
  if (r.on) condition(*r.on);
  if (r.pivotAggregate) value(*r.pivotAggregate);
  for (const ExprPtr& a : r.functionArgs) value(*a);
}

void select(const Select& s) {
  if (s.top) value(*s.top);
  for (const SelectItem& it : s.items) value(*it.expr);
  for (const TableRefPtr& r : s.from) table(*r);
  if (s.where) condition(*s.where);
  for (const ExprPtr& g : s.groupBy) value(*g);
  for (const auto& set : s.groupingSets) {
    for (const ExprPtr& g : set) value(*g);
  }
  if (s.having) condition(*s.having);
  for (const auto& u : s.unions) select(*u.second);
  for (const OrderItem& o : s.orderBy) value(*o.expr);
}

}  // namespace

void checkConditions(const Stmt& s) {
  if (s.select) select(*s.select);
  for (const CommonTable& c : s.ctes) select(*c.select);
  for (const auto& row : s.values) {
    for (const ExprPtr& v : row) value(*v);
  }
  for (const Assignment& a : s.sets) value(*a.value);
  for (const TableRefPtr& r : s.from) table(*r);
  if (s.where) condition(*s.where);
  if (s.top) value(*s.top);
  if (s.expr) {
    if (s.kind == StmtKind::If || s.kind == StmtKind::While)
      condition(*s.expr);
    else
      value(*s.expr);
  }
  for (const ExprPtr& x : s.exprs) value(*x);
  for (const ExecArg& a : s.args) {
    if (a.value) value(*a.value);
  }
  if (s.dynamicSql) value(*s.dynamicSql);
  for (const ProcParam& p : s.declares) {
    if (p.defaultValue) value(*p.defaultValue);
  }
  for (const ProcParam& p : s.params) {
    if (p.defaultValue) value(*p.defaultValue);
  }
  if (s.merge) {
    for (const MergeClause& m : s.merge->clauses) {
      if (m.condition) condition(*m.condition);
      for (const Assignment& a : m.sets) value(*a.value);
      for (const ExprPtr& v : m.values) value(*v);
    }
  }
  if (s.execSource) checkConditions(*s.execSource);
  if (s.thenStmt) checkConditions(*s.thenStmt);
  if (s.elseStmt) checkConditions(*s.elseStmt);
  for (const StmtPtr& b : s.body) checkConditions(*b);
  for (const StmtPtr& b : s.catchBody) checkConditions(*b);
}

}  // namespace hr::db::tsql
