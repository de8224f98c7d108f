// A parenthesized query as one term of a query, and OFFSET/FETCH.
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

// SQLite's compound SELECT takes neither ORDER BY nor LIMIT in its parts:
// the term's own query runs as a subquery whose columns, named by
// position, are listed again (text collated, as a UNION compares it).
std::string Translator::termSql(Select& s, std::vector<OutColumn>* out,
                                const std::vector<SqlType>* targets) {
  std::vector<OutColumn> cols;
  std::string sub = selectSql(*s.term, &cols, targets);
  std::string names, list;
  for (size_t k = 0; k < cols.size(); ++k) {
    std::string c = "c" + std::to_string(k + 1);
    names += (k ? ", " : "") + c;
    list += (k ? ", " : "") + c;
    if (cols[k].type.isText()) list += " COLLATE TSQL";
    if (!cols[k].name.empty()) list += " AS " + quoteIdent(cols[k].name);
  }
  if (out) *out = std::move(cols);
  return "SELECT " + list + " FROM (WITH _hr_term (" + names + ") AS (" + sub +
         ") SELECT * FROM _hr_term)";
}

// LIMIT/OFFSET for OFFSET n ROWS [FETCH NEXT m ROWS ONLY]: a constant is
// checked here, anything else as the query runs (hr_rowlimit).
std::string Translator::offsetFetchSql(Select& s) {
  if (s.top) {
    throw DbError(10741, "A TOP can not be used in the same query or sub-query as a OFFSET." +
                             at(s.pos));
  }
  InlineLiterals inlined(*this);
  auto count = [&](Expr& e, bool fetch) {
    std::string x = expr(e);
    if (e.type.kind != Kind::Int && e.type.kind != Kind::Bit && e.type.kind != Kind::Null) {
      if (fetch) return "CAST(" + x + " AS INTEGER)";
      throw DbError(10743, "The number of rows provided for a OFFSET clause must be an integer." +
                               at(e.pos));
    }
    if (e.kind == ExprKind::Literal && e.value.k == SqlValue::K::Int) {
      if (!fetch && e.value.i < 0) {
        throw DbError(10742,
                      "The offset specified in a OFFSET clause may not be negative." + at(e.pos));
      }
      if (fetch && e.value.i <= 0) {
        throw DbError(10744,
                      "The number of rows provided for a FETCH clause must be greater then zero." +
                          at(e.pos));
      }
      return x;
    }
    return "hr_rowlimit(" + x + "," + (fetch ? "1" : "0") + ")";
  };
  std::string offset = count(*s.offset, false);
  std::string limit = s.fetch ? count(*s.fetch, true) : "-1";
  return " LIMIT " + limit + " OFFSET " + offset;
}

}  // namespace hr::db::tsql

namespace hr::db::tsql {

// Only aggregates and FIRST_VALUE/LAST_VALUE take a frame. Without one,
// SQLite's default frame is SQL Server's: RANGE BETWEEN UNBOUNDED
// PRECEDING AND CURRENT ROW under ORDER BY (peers included), the whole
// partition without it.
std::string Translator::windowFrameSql(const Expr& e) {
  if (e.windowFrame.empty()) return "";
  const std::string& fn = e.op;
  if (fn == "ROW_NUMBER" || fn == "RANK" || fn == "DENSE_RANK" || fn == "NTILE" || fn == "LAG" ||
      fn == "LEAD") {
    std::string name = fn;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    throw DbError(10752, "The function '" + name + "' may not have a window frame." + at(e.pos));
  }
  if (e.windowOrder.empty()) {
    throw DbError(10756, "Window frame with ROWS or RANGE must have an ORDER BY clause." + at(e.pos));
  }
  return " " + e.windowFrame;
}

}  // namespace hr::db::tsql
