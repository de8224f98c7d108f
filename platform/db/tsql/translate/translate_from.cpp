#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

// FROM: tables, views, the system tables, derived tables, PIVOT, APPLY and
// table-valued functions as SQLite sources.

namespace {

const char* kHideInternal =
    " AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!' AND m.name NOT LIKE 'hr!_tsql!_%' ESCAPE '!'";

std::string masterOf(const std::string& schema) { return quoteIdent(schema) + ".sqlite_master"; }

ColumnInfo col(const char* name, Kind k) {
  ColumnInfo c;
  c.name = name;
  c.type = SqlType::of(k);
  return c;
}

}  // namespace

Translator::Target Translator::resolveTable(const std::vector<std::string>& parts, const Pos& pos,
                                            bool mustExist) {
  Target t;
  t.name = parts.back();
  if (!t.name.empty() && t.name[0] == '@') {
    std::string temp = tableVars_ ? tableVars_(foldCase(t.name)) : "";
    if (!functionParams_.empty()) {
      // A table-valued parameter of the inline function being expanded.
      auto bound = functionParams_.back().find(foldCase(t.name));
      if (bound != functionParams_.back().end() && bound->second.second.kind == Kind::Unknown &&
          bound->second.second.name.rfind('#', 0) == 0)
        temp = bound->second.second.name;
    }
    if (temp.empty()) {
      throw DbError(1087, "Must declare the table variable \"" + t.name + "\"." + at(pos));
    }
    t.schema = "temp";
    t.info = catalog_.table("temp", temp);
    t.name = temp;
    if (mustExist && !t.info) {
      throw DbError(err::kInvalidObject, "Invalid object name '" + parts.back() + "'." + at(pos));
    }
    return t;
  }
  if (parts.size() == 1 && tableVars_) {
    // A trigger's inserted and deleted rows are tables of its own.
    std::string f = foldCase(t.name);
    std::string rows = f == "INSERTED" || f == "DELETED" ? tableVars_(f) : "";
    if (!rows.empty()) {
      t.schema = "temp";
      t.info = catalog_.table("temp", rows);
      t.name = rows;
      return t;
    }
  }
  std::string db = parts.size() >= 3 ? parts[parts.size() - 3] : "";
  t.schema = !t.name.empty() && t.name[0] == '#' ? "temp" : catalog_.schemaFor(db);
  t.info = catalog_.table(t.schema, t.name);
  if (t.info) t.name = t.info->name;
  if (mustExist && !t.info) {
    throw DbError(err::kInvalidObject, "Invalid object name '" + parts.back() + "'." + at(pos));
  }
  return t;
}

// The system tables the programs query, built over SQLite's own schema.
std::string Translator::sourceFor(const std::vector<std::string>& parts, const std::string& alias,
                                  const Pos& pos, Source& src) {
  std::string last = foldCase(parts.back());
  std::string owner = parts.size() >= 2 ? foldCase(parts[parts.size() - 2]) : "";
  std::string db = parts.size() >= 3 ? parts[parts.size() - 3] : "";
  src.table = parts.back();
  src.alias = alias.empty() ? parts.back() : alias;
  std::string a = quoteIdent(src.alias);
  if (last == "SYSOBJECTS" || (owner == "SYS" && last == "OBJECTS")) {
    std::string s = catalog_.schemaFor(db);
    src.columns = {col("name", Kind::Text),      col("id", Kind::Int),
                   col("object_id", Kind::Int),  col("xtype", Kind::Text),
                   col("type", Kind::Text),      col("uid", Kind::Int),
                   col("parent_obj", Kind::Int), col("crdate", Kind::DateTime)};
    std::string kind = "CASE m.type WHEN 'table' THEN 'U' ELSE 'V' END COLLATE TSQL";
    std::string sql =
        "(SELECT m.name COLLATE TSQL AS name, hr_id(m.name) AS id, hr_id(m.name) AS "
        "object_id, " +
        kind + " AS xtype, " + kind +
        " AS type, 1 AS uid, 0 AS parent_obj, '1900-01-01 00:00:00.000' AS crdate FROM " +
        masterOf(s) + " m WHERE m.type IN ('table','view')" + kHideInternal;
    // Table variables (#@...) have no name a statement could look up.
    if (s == "temp") sql += " AND substr(m.name, 1, 2) <> '#@'";
    if (s != "temp") {
      sql +=
          " UNION ALL SELECT p.name, hr_id(p.name), hr_id(p.name), hr_routinetype(p.definition), "
          "hr_routinetype(p.definition), 1, 0, p.created "
          "FROM " +
          quoteIdent(s) + "." + kProcTable + " p";
    }
    return sql + ") AS " + a;
  }
  if (owner == "SYS" && (last == "TYPES" || last == "TABLE_TYPES"))
    return typesSource(db, last == "TABLE_TYPES", src.alias, src);
  if (last == "SYSDATABASES" || (owner == "SYS" && last == "DATABASES")) {
    needsDatabases_ = true;
    src.columns = {col("name", Kind::Text), col("dbid", Kind::Int), col("database_id", Kind::Int),
                   col("filename", Kind::Text), col("crdate", Kind::DateTime)};
    return std::string(
               "(SELECT name COLLATE TSQL AS name, dbid, dbid AS database_id, filename, crdate "
               "FROM temp.") +
           kDatabasesTable + ") AS " + a;
  }
  if (owner == "INFORMATION_SCHEMA" && (last == "TABLES" || last == "COLUMNS")) {
    std::string s = catalog_.schemaFor(db);
    std::string head =
        "(SELECT " + quoteText(catalog_.database()) +
        " AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, m.name COLLATE TSQL AS TABLE_NAME";
    if (last == "TABLES") {
      src.columns = {col("TABLE_CATALOG", Kind::Text), col("TABLE_SCHEMA", Kind::Text),
                     col("TABLE_NAME", Kind::Text), col("TABLE_TYPE", Kind::Text)};
      return head +
             ", CASE m.type WHEN 'table' THEN 'BASE TABLE' ELSE 'VIEW' END AS TABLE_TYPE FROM " +
             masterOf(s) + " m WHERE m.type IN ('table','view')" + kHideInternal + ") AS " + a;
    }
    src.columns = {col("TABLE_CATALOG", Kind::Text),   col("TABLE_SCHEMA", Kind::Text),
                   col("TABLE_NAME", Kind::Text),      col("COLUMN_NAME", Kind::Text),
                   col("ORDINAL_POSITION", Kind::Int), col("DATA_TYPE", Kind::Text),
                   col("IS_NULLABLE", Kind::Text)};
    return head +
           ", c.name COLLATE TSQL AS COLUMN_NAME, c.cid + 1 AS ORDINAL_POSITION, "
           "hr_typename(c.type) AS DATA_TYPE, CASE c.\"notnull\" WHEN 0 THEN 'YES' ELSE 'NO' "
           "END AS IS_NULLABLE FROM " +
           masterOf(s) + " m, pragma_table_info(m.name, " + quoteText(s) +
           ") c WHERE m.type IN ('table','view')" + kHideInternal + ") AS " + a;
  }
  if (last == "SYSCOLUMNS" || (owner == "SYS" && last == "COLUMNS")) {
    std::string s = catalog_.schemaFor(db);
    src.columns = {col("name", Kind::Text), col("id", Kind::Int), col("object_id", Kind::Int),
                   col("colid", Kind::Int)};
    return "(SELECT c.name COLLATE TSQL AS name, hr_id(m.name) AS id, hr_id(m.name) AS object_id, "
           "c.cid + 1 AS colid FROM " +
           masterOf(s) + " m, pragma_table_info(m.name, " + quoteText(s) +
           ") c WHERE m.type IN ('table','view')" + kHideInternal + ") AS " + a;
  }
  if (ctes_ && parts.size() == 1) {
    for (CommonTable& c : *ctes_) {
      if (foldCase(c.name) != last) continue;
      for (const std::string& open : cteStack_) {
        if (foldCase(open) != last) continue;
        // The recursive member reads the rows of the level before.
        auto r = recursive_.find(last);
        if (r == recursive_.end() || r->second.anchorOnly) {
          throw DbError(246, "No anchor member was specified for recursive query '" + c.name +
                                 "'." + at(pos));
        }
        r->second.alias = src.alias;
        r->second.used = true;
        src.columns = r->second.columns;
        src.table = c.name;
        return quoteIdent(c.name) + " AS " + a;
      }
      cteStack_.push_back(c.name);
      std::vector<OutColumn> cols;
      std::string sub;
      bool isRecursive = false;
      if (!c.select->unions.empty()) {
        // The anchor (first part) gives the columns the recursive part reads.
        RecursiveCte& rc = recursive_[last];
        rc = RecursiveCte{};
        rc.anchorOnly = true;
        std::vector<OutColumn> anchorCols;
        std::string anchor = coreSql(*c.select, &anchorCols, nullptr, nullptr);
        for (size_t k = 0; k < anchorCols.size(); ++k) {
          ColumnInfo ci;
          ci.name = k < c.columns.size() ? c.columns[k] : anchorCols[k].name;
          ci.type = anchorCols[k].type;
          rc.columns.push_back(ci);
        }
        rc.anchorOnly = false;
        std::string rest;
        for (auto& [kind, part] : c.select->unions) {
          std::vector<OutColumn> more;
          rc.used = false;
          std::string core = coreSql(*part, &more, nullptr, nullptr);
          if (rc.used) {
            if (kind != "UNION ALL") {
              throw DbError(252, "Recursive common table expression '" + c.name +
                                     "' does not contain a top-level UNION ALL operator." +
                                     at(pos));
            }
            isRecursive = true;
            size_t at = core.rfind("SELECT DISTINCT ", 0) == 0 ? 16 : 7;
            core.insert(at, "hr_level(" + quoteIdent(rc.alias) + "._hr_level + 1, " +
                                std::to_string(maxRecursion_) + ") AS _hr_level, ");
          }
          rest += " " + kind + " " + core;
          for (size_t k = 0; k < anchorCols.size() && k < more.size(); ++k)
            anchorCols[k].type = commonType(anchorCols[k].type, more[k].type);
        }
        recursive_.erase(last);
        if (isRecursive) {
          size_t at = anchor.rfind("SELECT DISTINCT ", 0) == 0 ? 16 : 7;
          anchor.insert(at, "0 AS _hr_level, ");
        }
        sub = anchor + rest;
        cols = anchorCols;
      } else {
        sub = selectSql(*c.select, &cols);
      }
      cteStack_.pop_back();
      if (!c.columns.empty() && c.columns.size() != cols.size()) {
        throw DbError(8158,
                      "'" + c.name +
                          "' has more or fewer columns than were specified in the column list." +
                          at(pos));
      }
      std::string names;
      src.columns.clear();
      for (size_t k = 0; k < cols.size(); ++k) {
        ColumnInfo ci;
        ci.name = c.columns.empty() ? cols[k].name : c.columns[k];
        if (ci.name.empty()) {
          throw DbError(8155, "No column name was specified for column " + std::to_string(k + 1) +
                                  " of '" + c.name + "'." + at(pos));
        }
        ci.type = cols[k].type;
        src.columns.push_back(ci);
        names += (k ? ", " : "") + quoteIdent(ci.name);
      }
      src.table = c.name;
      if (isRecursive) {
        return "(WITH RECURSIVE " + quoteIdent(c.name) + " (_hr_level, " + names + ") AS (" + sub +
               ") SELECT " + names + " FROM " + quoteIdent(c.name) + ") AS " + a;
      }
      return "(WITH " + quoteIdent(c.name) + " (" + names + ") AS (" + sub + ") SELECT * FROM " +
             quoteIdent(c.name) + ") AS " + a;
    }
  }
  Target t = resolveTable(parts, pos, true);
  // A table variable or a trigger's rows: named as written, not as stored.
  bool stand = t.schema == "temp" && foldCase(t.name) != foldCase(parts.back());
  src.table = parts.back()[0] == '@' || stand ? parts.back() : t.name;
  if (alias.empty()) src.alias = src.table;
  src.columns = t.info->columns;
  src.collated = !t.info->view;  // a view's columns may not carry the collation
  if (inViewBody_) {
    if (t.schema != "main") unsupported("a view over another database or a temporary table", pos);
    return quoteIdent(t.name) + " AS " + quoteIdent(src.alias);
  }
  return quoteIdent(t.schema) + "." + quoteIdent(t.name) + " AS " + quoteIdent(src.alias);
}

// PIVOT: the source grouped by its other columns, one aggregate of the
// value per listed column value. UNPIVOT: one row per listed column whose
// value is not NULL.
std::string Translator::pivotSql(TableRef& r, Scope& scope) {
  Scope probe;
  fromSql(*r.left, probe);
  std::vector<ColumnInfo> columns;
  for (const Source& s : probe.sources) {
    for (const ColumnInfo& c : s.columns) columns.push_back(c);
  }
  auto column = [&](const std::string& name) {
    auto e = std::make_shared<Expr>();
    e->kind = ExprKind::Column;
    e->pos = r.pos;
    e->parts = {name};
    return e;
  };
  auto named = [&](const std::string& n, const std::vector<std::string>& except) {
    for (const std::string& x : except) {
      if (foldCase(x) == foldCase(n)) return false;
    }
    return true;
  };
  auto select = std::make_shared<Select>();
  select->pos = r.pos;
  select->from = {r.left};
  if (r.kind == TableRef::Kind::Pivot) {
    Expr& agg = *r.pivotAggregate;
    if (agg.kind != ExprKind::Function || agg.args.size() != 1 ||
        agg.args[0]->kind != ExprKind::Column) {
      unsupported("PIVOT of other than an aggregate of one column", r.pos);
    }
    std::string value = agg.args[0]->parts.back();
    for (const ColumnInfo& c : columns) {
      if (!named(c.name, {value, r.pivotColumn})) continue;
      SelectItem it;
      it.expr = column(c.name);
      select->items.push_back(it);
      select->groupBy.push_back(column(c.name));
    }
    for (const std::string& in : r.pivotIn) {
      auto when = std::make_shared<Expr>();
      when->kind = ExprKind::Compare;
      when->op = "=";
      when->pos = r.pos;
      auto lit = std::make_shared<Expr>();
      lit->kind = ExprKind::Literal;
      lit->pos = r.pos;
      lit->value = SqlValue::text(in);
      lit->type = SqlType::text();
      when->args = {column(r.pivotColumn), lit};
      auto pick = std::make_shared<Expr>();
      pick->kind = ExprKind::Case;
      pick->pos = r.pos;
      pick->args = {when, column(value)};
      auto call = std::make_shared<Expr>(agg);
      call->args = {pick};
      SelectItem it;
      it.expr = call;
      it.alias = in;
      select->items.push_back(it);
    }
  } else {
    std::vector<std::string> except = r.pivotIn;
    SelectPtr last;
    for (const std::string& in : r.pivotIn) {
      auto part = std::make_shared<Select>();
      part->pos = r.pos;
      part->from = {r.left};
      for (const ColumnInfo& c : columns) {
        if (!named(c.name, except)) continue;
        SelectItem it;
        it.expr = column(c.name);
        part->items.push_back(it);
      }
      auto lit = std::make_shared<Expr>();
      lit->kind = ExprKind::Literal;
      lit->pos = r.pos;
      lit->value = SqlValue::text(in);
      lit->type = SqlType::text();
      SelectItem name;
      name.expr = lit;
      name.alias = r.pivotColumn;
      part->items.push_back(name);
      SelectItem value;
      value.expr = column(in);
      value.alias = r.pivotValue;
      part->items.push_back(value);
      auto notNull = std::make_shared<Expr>();
      notNull->kind = ExprKind::IsNull;
      notNull->negated = true;
      notNull->pos = r.pos;
      notNull->args = {column(in)};
      part->where = notNull;
      if (!last) {
        select = part;
        last = part;
      } else {
        select->unions.emplace_back("UNION ALL", part);
      }
    }
  }
  TableRef derived;
  derived.kind = TableRef::Kind::Derived;
  derived.pos = r.pos;
  derived.alias = r.alias;
  derived.derived = select;
  return fromSql(derived, scope);
}

std::string Translator::fromSql(TableRef& r, Scope& scope) {
  switch (r.kind) {
    case TableRef::Kind::Named: {
      Source src;
      std::string sql = sourceFor(r.name, r.alias, r.pos, src);
      scope.sources.push_back(std::move(src));
      return sql;
    }
    case TableRef::Kind::Function: {
      if (r.name.size() != 1 || foldCase(r.name[0]) != "STRING_SPLIT")
        return tableFunctionSql(r, scope);
      // STRING_SPLIT(text, separator): one row per piece, column value.
      if (r.functionArgs.size() != 2)
        throw DbError(174, "The STRING_SPLIT function requires 2 argument(s)." + at(r.pos));
      std::string text = expr(*r.functionArgs[0]), sep = expr(*r.functionArgs[1]);
      Source src;
      src.alias = r.alias;
      src.table = r.alias;
      src.columns = {ColumnInfo{"value", SqlType::text()}};
      scope.sources.push_back(std::move(src));
      return "(WITH RECURSIVE _hr_split(value, rest, sep) AS (SELECT NULL, " + text + " || " + sep +
             ", " + sep +
             " UNION ALL SELECT substr(rest, 1, instr(rest, sep) - 1), substr(rest, instr(rest, "
             "sep) + length(sep)), sep FROM _hr_split WHERE rest <> '' AND length(sep) > 0) "
             "SELECT value FROM _hr_split WHERE value IS NOT NULL) AS " +
             quoteIdent(r.alias);
    }
    case TableRef::Kind::Pivot:
    case TableRef::Kind::Unpivot:
      return pivotSql(r, scope);
    case TableRef::Kind::Derived: {
      std::vector<OutColumn> cols;
      std::string sub = selectSql(*r.derived, &cols);
      Source src;
      src.alias = r.alias;
      src.table = r.alias;
      if (!r.columnAliases.empty()) {
        if (r.columnAliases.size() != cols.size()) {
          throw DbError(8158, "'" + r.alias +
                                  "' has more or fewer columns than were specified in the "
                                  "column list." +
                                  at(r.pos));
        }
        std::string names;
        for (size_t k = 0; k < cols.size(); ++k) {
          cols[k].name = r.columnAliases[k];
          names += (k ? ", " : "") + quoteIdent(cols[k].name);
        }
        sub = "WITH _hr_cols (" + names + ") AS (" + sub + ") SELECT * FROM _hr_cols";
      }
      for (const OutColumn& c : cols) {
        if (c.name.empty()) {
          throw DbError(
              8155, "No column name was specified for a column of '" + r.alias + "'." + at(r.pos));
        }
        ColumnInfo ci;
        ci.name = c.name;
        ci.type = c.type;
        src.columns.push_back(ci);
      }
      scope.sources.push_back(std::move(src));
      return "(" + sub + ") AS " + quoteIdent(r.alias);
    }
    case TableRef::Kind::Join: {
      if (r.joinType == "CROSS APPLY" || r.joinType == "OUTER APPLY") return applySql(r, scope);
      std::string left = fromSql(*r.left, scope);
      std::string right = fromSql(*r.right, scope);
      if (r.right->kind == TableRef::Kind::Join) right = "(" + right + ")";
      std::string out = left + " " + r.joinType + " JOIN " + right;
      if (r.on) out += " ON " + expr(*r.on);
      return out;
    }
  }
  return "";
}

std::string Translator::columnOf(const Source& src, size_t k) {
  if (k < src.columnSql.size()) return src.columnSql[k];
  return quoteIdent(src.alias) + "." + quoteIdent(src.columns[k].name);
}

// left CROSS|OUTER APPLY right. SQLite has no lateral join, but the
// arguments of a table-valued function may name the tables before it: the
// right side runs as a subquery per left row that packs its rows (hr_pack,
// every value exactly as it was) into a JSON array, and json_each hands
// them out again (OUTER APPLY keeps a left row without any as a row of
// NULLs).
std::string Translator::applySql(TableRef& r, Scope& scope) {
  std::string left = fromSql(*r.left, scope);
  scopes_.emplace_back();
  std::string right;
  Scope inner;
  try {
    right = fromSql(*r.right, scopes_.back());
    inner = scopes_.back();
  } catch (...) {
    scopes_.pop_back();
    throw;
  }
  scopes_.pop_back();
  if (inner.sources.size() != 1) unsupported("APPLY of a join", r.right->pos);
  const Source& in = inner.sources[0];
  std::string alias = in.alias.empty() ? "_hr_apply" : in.alias;
  std::string values;
  for (size_t k = 0; k < in.columns.size(); ++k) values += (k ? "," : "") + columnOf(in, k);
  std::string rows =
      "json_each((SELECT json_group_array(hr_pack(" + values + ")) FROM " + right + "))";
  Source src;
  src.alias = alias;
  src.table = alias;
  src.columns = in.columns;
  std::string a = quoteIdent(alias);
  for (size_t k = 0; k < in.columns.size(); ++k) {
    std::string v = "hr_unpack(" + a + ".value," + std::to_string(k) + ")";
    if (in.columns[k].type.isText()) v = "(" + v + " COLLATE TSQL)";
    src.columnSql.push_back(v);
  }
  scope.sources.push_back(std::move(src));
  if (r.joinType == "CROSS APPLY") return left + " JOIN " + rows + " AS " + a;
  return left + " LEFT JOIN " + rows + " AS " + a + " ON 1";
}

// An inline table-valued function of the database in FROM: its query as a
// derived table, the parameters standing for the arguments.
std::string Translator::tableFunctionSql(TableRef& r, Scope& scope) {
  StmtPtr def = functionDefinition(r.name, r.pos, true);
  auto bound = bindArguments(*def, r.functionArgs, r.pos);
  if (def->objectType == "TF") return multiStatementFunctionSql(*def, bound, r, scope);
  functionParams_.push_back(std::move(bound));
  std::vector<OutColumn> cols;
  std::string sub;
  try {
    sub = selectSql(*def->select, &cols);
  } catch (...) {
    functionParams_.pop_back();
    throw;
  }
  functionParams_.pop_back();
  Source src;
  src.alias = r.alias;
  src.table = r.alias;
  for (const OutColumn& c : cols) {
    if (c.name.empty()) {
      throw DbError(4514, "CREATE FUNCTION failed because a column name is not specified for "
                          "column " + std::to_string(src.columns.size() + 1) + "." + at(r.pos));
    }
    src.columns.push_back(ColumnInfo{c.name, c.type});
  }
  scope.sources.push_back(std::move(src));
  return "(" + sub + ") AS " + quoteIdent(r.alias);
}

}  // namespace hr::db::tsql
