#include <cmath>
#include <cstdio>

#include "platform/db/tsql/values/decimal.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/values/text.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

int kindCode(const SqlType& t) { return static_cast<int>(t.kind); }

// SQL Server's collation names as the engine's SQLite collations: the
// case-insensitive, accent-sensitive default (TSQL) or a byte-for-byte one.
std::string sqliteCollation(const std::string& name, const Pos& pos) {
  std::string n = foldCase(name);
  if (n == "DATABASE_DEFAULT") return "TSQL";
  bool known = n.rfind("LATIN1_GENERAL", 0) == 0 || n.rfind("SQL_LATIN1_GENERAL", 0) == 0 ||
               n.rfind("MODERN_SPANISH", 0) == 0 || n.rfind("TRADITIONAL_SPANISH", 0) == 0;
  if (known) {
    if (n.find("_BIN") != std::string::npos || n.find("_CS") != std::string::npos)
      return "TSQL_BIN";
    if (n.find("_CI") != std::string::npos) return "TSQL";
  }
  throw DbError(448, "Invalid collation '" + name + "'." + at(pos));
}

int integerTypeCode(const SqlType& t) {
  if (t.name == "bigint") return 1;
  if (t.name == "smallint") return 2;
  if (t.name == "tinyint") return 3;
  return 0;
}

namespace {

int numericRank(const SqlType& t) {
  switch (t.kind) {
    case Kind::Float:
      return 4;
    case Kind::Money:
    case Kind::Decimal:
      return 3;
    case Kind::Int:
      return 2;
    case Kind::Bit:
      return 1;
    default:
      return 0;
  }
}

// Whole-number types by precedence; anything else counts as int.
int integerRank(const SqlType& t) {
  if (t.name == "bigint") return 3;
  if (t.name == "smallint") return 1;
  if (t.name == "tinyint") return 0;
  return 2;
}

bool isTextLiteral(const Expr& e) {
  return e.kind == ExprKind::Literal && e.value.k == SqlValue::K::Text;
}

}  // namespace

namespace {

// Text of both sides' sizes, as SQL Server declares a text result: nvarchar
// when either side is, (max) when either is; `joined` adds the lengths (+),
// otherwise the longer one is taken (CASE, COALESCE, UNION). A side of
// unknown size (0) leaves the size unknown; a NULL side counts for nothing.
SqlType textOfBoth(const SqlType& a, const SqlType& b, bool joined) {
  if (!a.isText() || !b.isText()) {
    if (a.isText() && b.kind == Kind::Null) return a;
    if (b.isText() && a.kind == Kind::Null) return b;
    return SqlType::text();
  }
  SqlType t = SqlType::text();
  bool national = (!a.name.empty() && a.name[0] == 'n') || (!b.name.empty() && b.name[0] == 'n');
  if (national) t.name = "nvarchar";
  if (a.length < 0 || b.length < 0) return t;
  if (a.length == 0 || b.length == 0) {
    t.length = 0;
    return t;
  }
  int limit = national ? 4000 : 8000;
  t.length = joined ? std::min(limit, a.length + b.length) : std::max(a.length, b.length);
  return t;
}

}  // namespace

SqlType commonText(const SqlType& a, const SqlType& b) { return textOfBoth(a, b, false); }

SqlType joinedText(const SqlType& a, const SqlType& b) { return textOfBoth(a, b, true); }

// T-SQL's data type precedence, reduced to the families the engine keeps.
SqlType commonType(const SqlType& a, const SqlType& b) {
  if (a.isTemporal() || b.isTemporal()) {
    if (a.kind == Kind::DateTime || b.kind == Kind::DateTime) return SqlType::dateTime();
    return SqlType::of(Kind::Date);
  }
  if (a.isNumeric() || b.isNumeric()) {
    if (a.kind == Kind::Int && b.kind == Kind::Int) return integerRank(a) >= integerRank(b) ? a : b;
    const SqlType& w = numericRank(a) >= numericRank(b) ? a : b;
    if (w.kind == Kind::Decimal && a.isNumeric() && b.isNumeric()) {
      // Enough integral digits and places for either side.
      SqlType da = asDecimalType(a), db = asDecimalType(b);
      SqlType t = SqlType::of(Kind::Decimal);
      t.scale = std::max(da.scale, db.scale);
      t.precision = std::min(38, std::max(da.precision - da.scale, db.precision - db.scale) + t.scale);
      return t;
    }
    return w;
  }
  if (a.isText() || b.isText()) return commonText(a, b);
  if (a.kind == Kind::Binary || b.kind == Kind::Binary) return SqlType::of(Kind::Binary);
  if (a.kind == Kind::Time || b.kind == Kind::Time) return SqlType::of(Kind::Time);
  return a.known() ? a : b;
}

std::string Translator::literal(const SqlValue& v) {
  switch (v.k) {
    case SqlValue::K::Null:
      return "NULL";
    case SqlValue::K::Int:
      return std::to_string(v.i);
    case SqlValue::K::Real: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", v.r);
      std::string s = buf;
      if (s.find_first_of(".en") == std::string::npos) s += ".0";
      return s;
    }
    case SqlValue::K::Text:
      return quoteText(v.s);
    case SqlValue::K::Blob: {
      static const char* hex = "0123456789ABCDEF";
      std::string out = "X'";
      for (unsigned char c : v.s) {
        out += hex[c >> 4];
        out += hex[c & 15];
      }
      return out + "'";
    }
  }
  return "NULL";
}

std::string Translator::coerceTo(Expr& e, const std::string& sql, const SqlType& target) {
  if (!target.known()) return sql;
  if (e.kind == ExprKind::Literal && !boundLiteral(e)) {
    if (e.value.isNull()) return sql;
    if (target.kind == Kind::Text && !target.isFixedText() && e.value.k == SqlValue::K::Text) {
      return sql;
    }
    try {
      return literal(coerce(e.value, target));
    } catch (const DbError& x) {
      throw DbError(x.number(), x.description() + at(e.pos));
    }
  }
  const SqlType& from = e.type;
  bool needed = false;
  switch (target.kind) {
    case Kind::DateTime:
    case Kind::Date:
      needed = !from.isTemporal() || from.kind != target.kind ||
               dateTypeCode(from) != dateTypeCode(target);
      break;
    case Kind::Int:
    case Kind::Bit:
    case Kind::Decimal:
    case Kind::Money:
    case Kind::Float:
      // A wide decimal is a blob SQLite would not read as a number.
      if (target.kind == Kind::Float && mayBeWide(e)) return "CAST(" + sql + " AS REAL)";
      needed = !from.isNumeric();
      break;
    case Kind::Text:
      needed = !from.isText() || target.isFixedText();
      break;
    case Kind::Time:
      needed = from.kind != Kind::Time || dateTypeCode(from) != dateTypeCode(target);
      break;
    default:
      break;
  }
  if (!needed) return sql;
  int p1 = target.kind == Kind::Decimal || target.kind == Kind::Money ? target.scale : 0;
  int p2 = target.kind == Kind::Text && target.length > 0
               ? (target.isFixedText() ? -target.length : 0)
               : 0;
  if (target.kind == Kind::Decimal || target.kind == Kind::Money) p2 = target.precision;
  if (target.kind == Kind::DateTime || target.kind == Kind::Time) p2 = dateTypeCode(target);
  if (target.kind == Kind::Int) p1 = integerTypeCode(target);
  return "hr_cast(" + sql + "," + std::to_string(kindCode(target)) + "," + std::to_string(p1) +
         "," + std::to_string(p2) + "," + std::to_string(kindCode(from)) + ")";
}

std::string Translator::storeAs(Expr& e, const std::string& sql, const SqlType& target,
                                bool column) {
  if (!target.known()) return sql;
  bool exact = target.kind == Kind::Decimal || target.kind == Kind::Money;
  if (e.kind == ExprKind::Literal && !boundLiteral(e)) {
    if (e.value.isNull()) return sql;
    if (exact && column) {
      // A table keeps only narrow decimals (see decimal.h).
      SqlValue v;
      try {
        v = coerce(e.value, target);
      } catch (const DbError& x) {
        throw DbError(x.number(), x.description() + at(e.pos));
      }
      if (isWideForm(v)) {
        throw DbError(8115, "Arithmetic overflow error converting numeric to data type " +
                                std::string(target.kind == Kind::Money ? "money" : "numeric") +
                                "." + at(e.pos));
      }
    }
    if (target.kind == Kind::Text && target.length > 0 && e.value.k == SqlValue::K::Text) {
      size_t n = charCount(e.value.s);
      if (n > static_cast<size_t>(target.length) &&
          !trimRight(substring(e.value.s, target.length + 1, n)).empty()) {
        throw DbError(8152, "String or binary data would be truncated." + at(e.pos));
      }
      return literal(coerce(e.value, target));
    }
    if (target.kind == Kind::Binary && target.length > 0 && e.value.k == SqlValue::K::Blob &&
        e.value.s.size() > static_cast<size_t>(target.length)) {
      throw DbError(8152, "String or binary data would be truncated." + at(e.pos));
    }
    return coerceTo(e, sql, target);
  }
  const SqlType& from = e.type;
  bool needed = false;
  switch (target.kind) {
    case Kind::Int:
      // Whole-number arithmetic runs in 64 bits: its result is checked
      // against the column's range when stored.
      needed = !(from.kind == Kind::Bit ||
                 (from.kind == Kind::Int && from.name == target.name &&
                  (e.kind == ExprKind::Column || e.kind == ExprKind::Variable)) ||
                 // A bound literal typed int is within int's range.
                 (boundLiteral(e) && from.kind == Kind::Int &&
                  (target.name == "int" || target.name == "bigint")));
      break;
    case Kind::Decimal: {
      if (from.kind == Kind::Decimal || from.kind == Kind::Int || from.kind == Kind::Bit) {
        SqlType d = asDecimalType(from);
        needed = d.scale > target.scale || d.precision - d.scale > target.precision - target.scale;
      } else {
        needed = true;
      }
      break;
    }
    case Kind::Money:
      needed = !(from.kind == Kind::Int || from.kind == Kind::Bit ||
                 (from.kind == Kind::Money && from.name == target.name));
      break;
    case Kind::Text:
      if (target.length <= 0) return coerceTo(e, sql, target);
      // A bound literal's length is the first text's: others share the
      // translation, so their length is checked as they are stored.
      needed = !from.isText() || from.length <= 0 || boundLiteral(e) || from.length > target.length ||
               (target.isFixedText() && !(from.isFixedText() && from.length == target.length));
      if (needed) {
        int p1 = from.kind == Kind::Money ? 102 : from.kind == Kind::Decimal ? 100 + from.scale : 0;
        int p2 = target.isFixedText() ? -target.length : target.length;
        return "hr_cast(" + sql + "," + std::to_string(kindCode(target)) + "," +
               std::to_string(p1) + "," + std::to_string(p2) + "," + std::to_string(kindCode(from)) +
               ",1)";
      }
      return sql;
    default:
      return coerceTo(e, sql, target);
  }
  std::string typeWord = target.kind == Kind::Money ? "money" : "numeric";
  if (!needed) {
    if (exact && column && mayBeWide(e)) return "hr_dcol(" + sql + ",'" + typeWord + "')";
    return sql;
  }
  int p1 = target.kind == Kind::Int ? integerTypeCode(target) : target.scale;
  int p2 = target.kind == Kind::Int ? 0 : target.precision;
  return "hr_cast(" + sql + "," + std::to_string(kindCode(target)) + "," + std::to_string(p1) +
         "," + std::to_string(p2) + "," + std::to_string(kindCode(from)) +
         (exact && column ? ",1)" : ")");
}

std::string Translator::textCollation(const Expr& e) {
  return e.collation.empty() ? " COLLATE TSQL" : "";
}

std::string Translator::expr(Expr& e) {
  if (nulledByGrouping(e)) {
    collatedExpr(e);  // for its type
    return "NULL";
  }
  if (!e.collation.empty()) {
    std::string name = sqliteCollation(e.collation, e.pos);
    std::string inner = collatedExpr(e);
    if (!e.type.isText() && e.type.known()) {
      throw DbError(447, "Expression type " + typeText(e.type) +
                             " is invalid for COLLATE clause." + at(e.pos));
    }
    return "(" + inner + " COLLATE " + name + ")";
  }
  return collatedExpr(e);
}

std::string Translator::collatedExpr(Expr& e) {
  switch (e.kind) {
    case ExprKind::Literal:
      if (e.value.isNull()) e.type = SqlType::of(Kind::Null);
      if (boundLiteral(e)) return literalParameter(e);
      return literal(e.value);
    case ExprKind::Variable:
      return variable(e);
    case ExprKind::Column:
      return column(e);
    case ExprKind::Star:
      unsupported("* outside a select list or COUNT(*)", e.pos);
    case ExprKind::Unary: {
      std::string a = expr(*e.args[0]);
      e.type = e.args[0]->type;
      if (!e.type.isNumeric()) {
        a = coerceTo(*e.args[0], a, SqlType::of(Kind::Decimal));
        e.type = SqlType::of(Kind::Float);
      }
      if (e.op == "-" && mayBeWide(*e.args[0])) {
        // SQLite would negate a wide decimal's blob as a double.
        SqlType d = asDecimalType(e.type);
        return "hr_dec('-',0," + a + "," + std::to_string(d.precision) + "," +
               std::to_string(d.scale) + ")";
      }
      return "(" + e.op + " " + a + ")";
    }
    case ExprKind::Binary:
      return binary(e);
    case ExprKind::Compare:
      return compare(e);
    case ExprKind::And:
    case ExprKind::Or: {
      std::string a = expr(*e.args[0]), b = expr(*e.args[1]);
      e.type = SqlType::of(Kind::Bit);
      return "(" + a + (e.kind == ExprKind::And ? " AND " : " OR ") + b + ")";
    }
    case ExprKind::Not:
      e.type = SqlType::of(Kind::Bit);
      return "(NOT " + expr(*e.args[0]) + ")";
    case ExprKind::IsNull:
      e.type = SqlType::of(Kind::Bit);
      return "(" + expr(*e.args[0]) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
    case ExprKind::Like: {
      std::string a = expr(*e.args[0]);
      std::string b = expr(*e.args[1]);
      std::string out = "(" + a + (e.negated ? " NOT LIKE " : " LIKE ") + b;
      if (e.args.size() > 2) out += " ESCAPE " + expr(*e.args[2]);
      e.type = SqlType::of(Kind::Bit);
      return out + ")";
    }
    case ExprKind::Between: {
      std::string v = expr(*e.args[0]), lo = expr(*e.args[1]), hi = expr(*e.args[2]);
      SqlType t = commonType(commonType(e.args[0]->type, e.args[1]->type), e.args[2]->type);
      std::string coll;
      e.type = SqlType::of(Kind::Bit);
      if ((t.kind == Kind::Decimal || t.kind == Kind::Money) &&
          (mayBeWide(*e.args[0]) || mayBeWide(*e.args[1]) || mayBeWide(*e.args[2]))) {
        std::string both = "(" + compareSql(*e.args[0], v, *e.args[1], lo, ">=") + " AND " +
                           compareSql(*e.args[0], v, *e.args[2], hi, "<=") + ")";
        return e.negated ? "(NOT " + both + ")" : both;
      }
      if (t.isText() || !t.known()) {
        coll = textCollation(*e.args[0]);
      } else {
        v = coerceTo(*e.args[0], v, t);
        lo = coerceTo(*e.args[1], lo, t);
        hi = coerceTo(*e.args[2], hi, t);
      }
      return "(" + v + coll + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + lo + " AND " + hi + ")";
    }
    case ExprKind::InList: {
      std::string v = expr(*e.args[0]);
      std::vector<std::string> items;
      SqlType t = e.args[0]->type;
      for (size_t k = 1; k < e.args.size(); ++k) {
        items.push_back(expr(*e.args[k]));
        t = commonType(t, e.args[k]->type);
      }
      e.type = SqlType::of(Kind::Bit);
      if (t.isText() || !t.known()) {
        v += textCollation(*e.args[0]);
      } else {
        v = coerceTo(*e.args[0], v, t);
        for (size_t k = 1; k < e.args.size(); ++k)
          items[k - 1] = coerceTo(*e.args[k], items[k - 1], t);
      }
      return inListSql(e, v, items, t);
    }
    case ExprKind::InSelect: {
      std::string v = expr(*e.args[0]);
      std::vector<OutColumn> cols;
      std::string sub = selectSql(*e.select, &cols);
      if (cols.size() != 1) {
        throw DbError(116,
                      "Only one expression can be specified in the select list when the "
                      "subquery is not introduced with EXISTS." +
                          at(e.pos));
      }
      SqlType t = commonType(e.args[0]->type, cols[0].type);
      if (t.isText() || !t.known())
        v += textCollation(*e.args[0]);
      else
        v = coerceTo(*e.args[0], v, t);
      e.type = SqlType::of(Kind::Bit);
      return "(" + v + (e.negated ? " NOT IN (" : " IN (") + sub + "))";
    }
    case ExprKind::Exists: {
      e.type = SqlType::of(Kind::Bit);
      return "(EXISTS (" + selectSql(*e.select, nullptr) + "))";
    }
    case ExprKind::Subquery: {
      std::vector<OutColumn> cols;
      std::string sub = selectSql(*e.select, &cols);
      if (cols.size() != 1) {
        throw DbError(116,
                      "Only one expression can be specified in the select list when the "
                      "subquery is not introduced with EXISTS." +
                          at(e.pos));
      }
      e.type = cols[0].type;
      return "(" + sub + ")";
    }
    case ExprKind::Function:
      return function(e);
    case ExprKind::Case:
      return caseExpr(e);
    case ExprKind::Cast:
      return cast(e);
    case ExprKind::DatePartWord:
      unsupported("date part outside DATEADD/DATEDIFF/DATEPART", e.pos);
  }
  return "NULL";
}

std::string Translator::variable(Expr& e) {
  std::string name = foldCase(e.op);
  if (name == "@@IDENTITY") {
    e.type = SqlType::integer();
    return "last_insert_rowid()";
  }
  if (!functionParams_.empty()) {
    // Inside an inline function only its parameters are variables.
    auto bound = functionParams_.back().find(name);
    if (bound == functionParams_.back().end()) {
      throw DbError(err::kMustDeclare,
                    "Must declare the scalar variable \"" + e.op + "\"." + at(e.pos));
    }
    e.type = bound->second.second;
    return "(" + bound->second.first + ")";
  }
  auto t = vars_(name);
  if (!t) {
    throw DbError(err::kMustDeclare,
                  "Must declare the scalar variable \"" + e.op + "\"." + at(e.pos));
  }
  e.type = *t;
  if (liveVars_.count(name)) return "hr_var(" + quoteText(name) + ")";
  for (size_t k = 0; k < params_.size(); ++k) {
    if (params_[k] == name) return "?" + std::to_string(k + 1);
  }
  params_.push_back(name);
  return "?" + std::to_string(params_.size());
}

// The date types that are no count of days: only datetime and
// smalldatetime take or give a number of days.
static bool noDayCount(const SqlType& t) {
  return t.kind == Kind::Date || t.kind == Kind::Time || t.name == "datetime2" ||
         t.name == "datetimeoffset";
}

std::string Translator::binary(Expr& e) {
  Expr& a = *e.args[0];
  Expr& b = *e.args[1];
  std::string as = expr(a), bs = expr(b);
  const SqlType &ta = a.type, &tb = b.type;
  const std::string& op = e.op;
  if (op == "+" || op == "-") {
    // Only datetime and smalldatetime take a number of days.
    const SqlType* clash = noDayCount(ta) && tb.isNumeric()                ? &ta
                           : op == "+" && noDayCount(tb) && ta.isNumeric() ? &tb
                                                                           : nullptr;
    if (clash) {
      const SqlType& number = clash == &ta ? tb : ta;
      throw DbError(206, "Operand type clash: " + clash->name + " is incompatible with " +
                             number.name + at(e.pos));
    }
    if (ta.isTemporal() && (tb.isNumeric() || (op == "+" && tb.kind == Kind::Null))) {
      e.type = SqlType::dateTime();
      return "hr_dtadd(" + as + "," + (op == "-" ? "-(" + bs + ")" : bs) + ")";
    }
    if (op == "+" && tb.isTemporal() && ta.isNumeric()) {
      e.type = SqlType::dateTime();
      return "hr_dtadd(" + bs + "," + as + ")";
    }
    if (op == "-" && ta.isTemporal() && tb.isTemporal()) {
      e.type = SqlType::dateTime();
      return "hr_dtsub(" + as + "," + bs + ")";
    }
    if (op == "+" && ta.kind == Kind::Binary && tb.kind == Kind::Binary) {
      e.type = SqlType::of(Kind::Binary);  // bytes joined
      return "hr_binconcat(" + as + "," + bs + ")";
    }
    if (op == "+" && (ta.isText() || tb.isText()) && !ta.isNumeric() && !tb.isNumeric() &&
        !ta.isTemporal() && !tb.isTemporal()) {
      e.type = joinedText(ta, tb);
      return "(" + as + " || " + bs + ")";
    }
    if (op == "+" && (!ta.known() || !tb.known()) && !ta.isNumeric() && !tb.isNumeric()) {
      // Neither side says what it is (NULL, an untyped value): decided per row.
      e.type = ta.known() ? ta : tb;
      return "hr_add(" + as + "," + bs + ")";
    }
  }
  if (op == "&" || op == "|" || op == "^") {
    e.type = SqlType::integer();
    // A binary operand (COLUMNS_UPDATED()) is the number its bytes spell.
    if (ta.kind == Kind::Binary) as = "hr_binint(" + as + ")";
    if (tb.kind == Kind::Binary) bs = "hr_binint(" + bs + ")";
    if (op == "^") return "((" + as + " | " + bs + ") - (" + as + " & " + bs + "))";
    return "(" + as + " " + op + " " + bs + ")";
  }
  SqlType t = commonType(ta, tb);
  if (!t.isNumeric())
    t = SqlType::of(ta.isTemporal() || tb.isTemporal() ? Kind::Float : Kind::Decimal);
  if (t.kind == Kind::Decimal && (ta.kind == Kind::Text || tb.kind == Kind::Text)) t.scale = 4;
  as = coerceTo(a, as, t);
  bs = coerceTo(b, bs, t);
  e.type = t;
  if ((t.kind == Kind::Decimal || t.kind == Kind::Money) && op.size() == 1 &&
      std::string("+-*/%").find(op) != std::string::npos) {
    // Exact arithmetic at the precision and scale SQL Server gives the result.
    SqlType r;
    if (t.kind == Kind::Money) {
      r = SqlType::of(Kind::Money);
      r.precision = 19;
    } else {
      auto operand = [&](Expr& x) {
        if (!x.type.isNumeric()) return t;
        return asDecimalType(x.type, x.kind == ExprKind::Literal ? &x.value : nullptr);
      };
      r = decimalResultType(op[0], operand(a), operand(b));
    }
    e.type = r;
    return "hr_dec('" + op + "'," + as + "," + bs + "," + std::to_string(r.precision) + "," +
           std::to_string(r.scale) + (r.kind == Kind::Money ? ",1)" : ")");
  }
  if (t.kind == Kind::Int && op.size() == 1 && std::string("+-*/%").find(op) != std::string::npos) {
    // Whole numbers keep the wider operand's type (tinyint < smallint <
    // int < bigint) and overflow it as SQL Server does.
    e.type = ta.kind == Kind::Int ? ta : SqlType::integer();
    if (tb.kind == Kind::Int && (ta.kind != Kind::Int || integerRank(tb) > integerRank(ta)))
      e.type = tb;
    std::string step = ",'" + op + std::to_string(integerTypeCode(e.type)) + "'," + bs + ")";
    // a + b + c is one call while it has room for SQLite's argument limit
    auto chain = intChains_.find(&a);
    if (chain != intChains_.end() && chain->second < 60 && as.rfind("hr_iop(", 0) == 0 &&
        as.back() == ')') {
      intChains_[&e] = chain->second + 1;
      return as.substr(0, as.size() - 1) + step;
    }
    intChains_[&e] = 1;
    return "hr_iop(" + as + step;
  }
  if (op == "/") return "hr_div(" + as + "," + bs + ")";
  if (op == "%") return "hr_mod(" + as + "," + bs + ")";
  return "(" + as + " " + op + " " + bs + ")";
}

std::string Translator::compareOperands(Expr& a, const std::string& as, Expr& b,
                                        const std::string& bs, std::string& bOut) {
  SqlType t = commonType(a.type, b.type);
  if (t.isText() || !t.known()) {
    // An explicit COLLATE on either side decides; SQLite lets the left
    // operand's win, as SQL Server does when only one side has one.
    bOut = a.collation.empty() ? bs + textCollation(b) : bs;
    return as;
  }
  bOut = coerceTo(b, bs, t);
  return coerceTo(a, as, t);
}

std::string Translator::compare(Expr& e) {
  std::string as = expr(*e.args[0]), bs = expr(*e.args[1]);
  e.type = SqlType::of(Kind::Bit);
  (void)isTextLiteral;
  return compareSql(*e.args[0], as, *e.args[1], bs, e.op);
}

std::string Translator::caseExpr(Expr& e) {
  std::string out = "CASE";
  size_t k = 0;
  SqlType operandType;
  std::string operand;
  if (e.hasOperand) {
    operand = expr(*e.args[0]);
    operandType = e.args[0]->type;
    k = 1;
  }
  size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
  std::vector<std::string> whens, thens;
  SqlType result;
  for (size_t i = k; i + 1 < pairsEnd + 1 && i < pairsEnd; i += 2) {
    std::string w = expr(*e.args[i]);
    if (e.hasOperand) w = compareSql(*e.args[0], operand, *e.args[i], w, "=");
    whens.push_back(w);
    thens.push_back(expr(*e.args[i + 1]));
    result = result.known() ? commonType(result, e.args[i + 1]->type) : e.args[i + 1]->type;
  }
  std::string elseSql;
  if (e.hasElse) {
    elseSql = expr(*e.args.back());
    result = result.known() ? commonType(result, e.args.back()->type) : e.args.back()->type;
  }
  for (size_t i = 0; i < whens.size(); ++i) {
    std::string t = thens[i];
    if (result.known() && !result.isText()) t = coerceTo(*e.args[k + 2 * i + 1], t, result);
    out += " WHEN " + whens[i] + " THEN " + t;
  }
  if (e.hasElse) {
    if (result.known() && !result.isText()) elseSql = coerceTo(*e.args.back(), elseSql, result);
    out += " ELSE " + elseSql;
  }
  e.type = result;
  return out + " END";
}

// What SQL Server does not convert even when asked to (529): numbers to
// text or ntext and to the date types that are no count of days; those to
// numbers; date and time into each other.
static void refuseForbiddenConversion(const SqlType& from, const SqlType& to, Pos pos) {
  bool forbidden =
      (from.isNumeric() && to.kind == Kind::Text && (to.name == "text" || to.name == "ntext")) ||
      (from.isNumeric() && noDayCount(to)) || (noDayCount(from) && to.isNumeric()) ||
      (from.kind == Kind::Date && to.kind == Kind::Time) ||
      (from.kind == Kind::Time && to.kind == Kind::Date);
  if (forbidden && !from.name.empty() && !to.name.empty()) {
    throw DbError(529, "Explicit conversion from data type " + from.name + " to " + to.name +
                           " is not allowed." + at(pos));
  }
}

std::string Translator::cast(Expr& e) {
  Expr& x = *e.args[0];
  std::string xs = expr(x);
  SqlType t = e.castType;
  int style = 0;
  if (e.args.size() > 1) {
    Expr& s = *e.args[1];
    if (s.kind != ExprKind::Literal || s.value.k != SqlValue::K::Int) {
      unsupported("CONVERT style that is not a number", s.pos);
    }
    style = static_cast<int>(s.value.i);
    bool moneyStyle = (x.type.kind == Kind::Money || x.type.kind == Kind::Decimal) &&
                      (style == 0 || style == 1 || style == 2);
    if (!moneyStyle && !knownStyle(style)) {
      throw DbError(
          281, std::to_string(style) + " is not a valid style number when converting." + at(s.pos));
    }
  }
  // CAST(x AS varchar) without a length means 30 characters.
  if ((t.kind == Kind::Text || t.kind == Kind::Binary) && t.length == 0) t.length = 30;
  e.type = t;
  if (x.kind == ExprKind::Literal && x.value.isNull()) return "NULL";
  refuseForbiddenConversion(x.type, t, e.pos);
  int p1 = 0, p2 = 0;
  switch (t.kind) {
    case Kind::Decimal:
    case Kind::Money:
      p1 = t.scale;
      p2 = t.precision;
      break;
    case Kind::Int:
      p1 = integerTypeCode(t);
      break;
    case Kind::Text:
      if (x.type.isTemporal())
        p1 = style;
      else if (x.type.kind == Kind::Money)
        // money becomes text with two decimals; style 1 adds thousands
        // separators, style 2 keeps four decimals
        p1 = style == 1 ? 302 : style == 2 ? 104 : 102;
      else if (x.type.kind == Kind::Decimal)
        p1 = 100 + x.type.scale;
      else if ((x.type.kind == Kind::Binary || x.type.kind == Kind::Float) && (style == 1 || style == 2))
        p1 = style;
      if (t.length > 0) p2 = t.isFixedText() ? -t.length : t.length;
      break;
    case Kind::Binary:
      // A number keeps the bytes of its own type; text may be hexadecimal.
      if (x.type.kind == Kind::Int) p1 = integerTypeCode(x.type) + 1;
      if (x.type.kind == Kind::Text && (style == 1 || style == 2)) p1 = style;
      if (t.length > 0) p2 = t.name == "binary" ? -t.length : t.length;
      break;
    case Kind::DateTime:
    case Kind::Date:
    case Kind::Time:
      p1 = style;
      p2 = dateTypeCode(t);
      break;
    default:
      break;
  }
  // datetime2 and time are stored in the text style 0 writes; a date
  // without a style reads yyyy-mm-dd.
  Kind from = x.type.kind;
  if (t.kind == Kind::Text && style == 0 && x.type.name == "datetime2") from = Kind::Text;
  if (t.kind == Kind::Text && e.args.size() == 1 && x.type.kind == Kind::Date) p1 = 23;
  return std::string(e.tryCast ? "hr_trycast(" : "hr_cast(") + xs + "," +
         std::to_string(kindCode(t)) + "," + std::to_string(p1) + "," + std::to_string(p2) + "," +
         std::to_string(static_cast<int>(from)) + ")";
}

}  // namespace hr::db::tsql
