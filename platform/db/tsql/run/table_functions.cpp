// Multi-statement table-valued functions (RETURNS @t TABLE (...) AS BEGIN
// ... RETURN END). A call in FROM becomes hr_tvf(name, arguments...): the
// body runs in a frame of its own with @t as its table variable, and the
// rows of @t come back as one JSON array that json_each hands out again,
// each column read as the type @t declares. Being an ordinary SQL function,
// the call may take the columns of the tables before it (CROSS and OUTER
// APPLY, correlated subqueries).
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

// float and real go through JSON as text of 17 digits, which reads back as
// the same double; every other stored value is a JSON number or text.
std::string jsonColumn(const ColumnDef& c) {
  std::string col = quoteIdent(c.name);
  if (c.type.kind == Kind::Float)
    return "CASE WHEN " + col + " IS NULL THEN NULL ELSE printf('%.17g', " + col + ") END";
  return col;
}

}  // namespace

std::string Translator::multiStatementFunctionSql(
    Stmt& def, std::map<std::string, std::pair<std::string, SqlType>>& bound, TableRef& r,
    Scope& scope) {
  std::string call = "hr_tvf(" + quoteText(def.target.back());
  for (const ProcParam& p : def.params) call += "," + bound[foldCase(p.name)].first;
  call += ")";
  Source src;
  src.alias = r.alias;
  src.table = r.alias;
  std::string items;
  for (size_t k = 0; k < def.columnDefs.size(); ++k) {
    const ColumnDef& c = def.columnDefs[k];
    std::string v = "json_extract(value,'$[" + std::to_string(k) + "]')";
    if (c.type.kind == Kind::Float) v = "CAST(" + v + " AS REAL)";
    if (c.type.isText()) v += " COLLATE TSQL";
    items += (k ? ", " : "") + v + " AS " + quoteIdent(c.name);
    ColumnInfo ci;
    ci.name = c.name;
    ci.type = c.type;
    ci.notNull = c.notNull;
    src.columns.push_back(ci);
  }
  scope.sources.push_back(std::move(src));
  // LIMIT keeps SQLite from flattening the call into a join, where it would
  // run once per row of the other side: it is made once per statement (or
  // once per outer row when its arguments read one).
  return "(SELECT " + items + " FROM json_each(" + call + ") LIMIT -1) AS " + quoteIdent(r.alias);
}

std::string Session::callTableFunction(const std::string& name, std::vector<SqlValue> args) {
  std::string json;
  inFunctionFrame(name, "TF", args, [&](Stmt& def, Frame& inner) {
    Stmt table;
    table.kind = StmtKind::CreateTable;
    table.objectType = "TABLEVAR";
    table.pos = def.pos;
    table.target = {def.returnVariable};
    table.columnDefs = def.columnDefs;
    table.constraints = def.constraints;
    declareTableVariable(table, &def, inner);
    execBody(def.body, inner);
    // Kept with the function's other statements, prepared once.
    CompiledStmt& read = compiled(&def.columnDefs, inner, [&](Translator&) {
      std::string values;
      for (size_t k = 0; k < def.columnDefs.size(); ++k)
        values += (k ? "," : "") + jsonColumn(def.columnDefs[k]);
      Compiled c;
      c.sql = {"SELECT json_group_array(json_array(" + values + ")) FROM (SELECT * FROM temp." +
               quoteIdent(inner.tableVars.at(foldCase(def.returnVariable))) + " ORDER BY rowid)"};
      c.columns = {OutColumn{"", SqlType::text()}};
      return c;
    });
    Rows out;
    run(read, inner, &out);
    json = out.rows.empty() || out.rows[0][0].isNull() ? "[]" : out.rows[0][0].s;
  });
  return json;
}

void Session::registerTableFunctions() {
  auto tvf = [](sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* self = static_cast<Session*>(sqlite3_user_data(ctx));
    try {
      std::vector<SqlValue> args;
      for (int k = 1; k < argc; ++k) args.push_back(fnsupport::arg(argv[k]));
      std::string json = self->callTableFunction(fnsupport::text(argv[0]), std::move(args));
      sqlite3_result_text(ctx, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
    } catch (const DbError& e) {
      fnsupport::fail(ctx, e);
    }
  };
  int rc = sqlite3_create_function(db_, "hr_tvf", -1, SQLITE_UTF8, this, tvf, nullptr, nullptr);
  if (rc != SQLITE_OK) sqliteError(rc, "functions");
}

}  // namespace hr::db::tsql
