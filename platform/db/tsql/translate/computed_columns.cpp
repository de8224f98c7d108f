// Computed columns (name AS expr [PERSISTED]) as SQLite's generated
// columns: VIRTUAL, or STORED when persisted. The expression lives in the
// table's stored SQL, so every connection and every later open reads it.
#include <functional>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

std::string Translator::computedColumnSql(const ColumnDef& d, const std::vector<ColumnDef>& all,
                                          const std::string& table) {
  // Another computed column may not be named (1759); the others are read
  // bare, as a generated column's expression must name them.
  std::function<void(const Expr&)> walk = [&](const Expr& e) {
    if (e.kind == ExprKind::Column) {
      for (const ColumnDef& c : all) {
        if (c.computed && foldCase(c.name) == foldCase(e.parts.back())) {
          throw DbError(1759, "Computed column '" + c.name + "' in table '" + table +
                                  "' is not allowed to be used in another computed-column "
                                  "definition." + at(e.pos));
        }
      }
    }
    if (e.select) unsupported("a subquery in a computed column", e.pos);
    for (const ExprPtr& a : e.args) {
      if (a) walk(*a);
    }
  };
  walk(*d.computed);
  Source src;
  src.alias = table;
  src.table = table;
  for (const ColumnDef& c : all) {
    if (c.computed) continue;
    src.columns.push_back(ColumnInfo{c.name, c.identity ? SqlType::integer() : c.type});
    src.columnSql.push_back(quoteIdent(c.name));
  }
  scopes_.emplace_back();
  scopes_.back().sources.push_back(src);
  size_t params = params_.size();
  std::string x;
  try {
    InlineLiterals inlined(*this);
    x = expr(*d.computed);
  } catch (...) {
    scopes_.pop_back();
    throw;
  }
  scopes_.pop_back();
  if (params_.size() != params) unsupported("a variable in a computed column", d.pos);
  const SqlType& t = d.computed->type;
  std::string sql = quoteIdent(d.name) + " " + sqliteDeclType(t) + " GENERATED ALWAYS AS (" + x +
                    ") " + (d.persisted ? "STORED" : "VIRTUAL");
  if (d.notNull) sql += " NOT NULL";
  if (t.isText()) sql += " COLLATE TSQL";
  return sql;
}

}  // namespace hr::db::tsql
