// Comparisons of decimals that may take the wide form (see decimal.h).
//
// A table column holds only narrow values, which SQLite compares exactly;
// an expression of a decimal type past 15 digits (arithmetic, SUM, a
// variable, a derived table's column) may yield a wide value, a blob
// SQLite would misplace. Such a comparison goes through the engine:
// against a narrow side by hr_dbound (one call per statement when the
// wide side is a variable, so the column's index still serves), between
// two possibly wide sides by hr_dcmp.
#include "platform/db/tsql/values/decimal.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

namespace {

bool typeMayBeWide(const SqlType& t) {
  if (t.kind != Kind::Decimal && t.kind != Kind::Money) return false;
  int p = t.precision > 0 ? t.precision
          : t.kind == Kind::Money ? (t.name == "smallmoney" ? 10 : 19)
                                  : 18;
  return p > kExactDigits;
}

// b op a for a op b.
std::string flipped(const std::string& op) {
  if (op == "<") return ">";
  if (op == ">") return "<";
  if (op == "<=") return ">=";
  if (op == ">=") return "<=";
  if (op == "!<") return "!>";
  if (op == "!>") return "!<";
  return op;
}

}  // namespace

bool Translator::mayBeWide(const Expr& e) const {
  if (!typeMayBeWide(e.type)) return false;
  if (e.kind == ExprKind::Column && narrowColumns_.count(&e)) return false;
  if (e.kind == ExprKind::Literal && !boundLiteral(e)) return isWideForm(e.value);
  return true;
}

std::string Translator::compareSql(Expr& a, const std::string& as, Expr& b, const std::string& bs,
                                   const std::string& op) {
  std::string bo;
  std::string ao = compareOperands(a, as, b, bs, bo);
  SqlType t = commonType(a.type, b.type);
  if (t.kind == Kind::Decimal || t.kind == Kind::Money) {
    // A side converted from another type takes the common one.
    auto wide = [&](const Expr& x) { return x.type.isNumeric() ? mayBeWide(x) : typeMayBeWide(t); };
    bool wa = wide(a), wb = wide(b);
    if (wa && wb) return "(hr_dcmp(" + ao + "," + bo + ") " + op + " 0)";
    if (wb) return "(" + ao + " " + op + " hr_dbound(" + bo + ",'" + op + "'))";
    if (wa) {
      std::string f = flipped(op);
      return "(" + bo + " " + f + " hr_dbound(" + ao + ",'" + f + "'))";
    }
  }
  return "(" + ao + " " + op + " " + bo + ")";
}

// v [NOT] IN (items), the items already coerced to t.
std::string Translator::inListSql(Expr& e, std::string v, std::vector<std::string> items,
                                  const SqlType& t) {
  std::string in = e.negated ? " NOT IN (" : " IN (";
  if (t.kind == Kind::Decimal || t.kind == Kind::Money) {
    auto wide = [&](const Expr& x) { return x.type.isNumeric() ? mayBeWide(x) : typeMayBeWide(t); };
    bool anyItem = false;
    for (size_t k = 1; k < e.args.size(); ++k) anyItem = anyItem || wide(*e.args[k]);
    if (wide(*e.args[0]) && anyItem) {
      std::string any;
      for (size_t k = 0; k < items.size(); ++k)
        any += (k ? " OR " : "") + std::string("hr_dcmp(") + v + "," + items[k] + ") = 0";
      return e.negated ? "(NOT (" + any + "))" : "(" + any + ")";
    }
    // A wide value equals no narrow one: hr_dbound makes it a blob no
    // number equals.
    if (wide(*e.args[0])) v = "hr_dbound(" + v + ",'=')";
    for (size_t k = 1; k < e.args.size(); ++k) {
      if (wide(*e.args[k])) items[k - 1] = "hr_dbound(" + items[k - 1] + ",'=')";
    }
  }
  std::string out = "(" + v + in;
  for (size_t k = 0; k < items.size(); ++k) out += (k ? ", " : "") + items[k];
  return out + "))";
}

}  // namespace hr::db::tsql
