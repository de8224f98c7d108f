#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

namespace {
constexpr const char* kRowOrder = "\x01order\x01";
}  // namespace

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

std::string Translator::groupCollation(const Expr& e) const {
  if (e.kind == ExprKind::Column && collatedColumns_.count(&e)) return "";
  return textCollation(e);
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

std::string Translator::column(Expr& e) {
  const std::string& name = e.parts.back();
  std::string qualifier = e.parts.size() >= 2 ? foldCase(e.parts[e.parts.size() - 2]) : "";
  std::string fname = foldCase(name);
  if (name == kRowidColumn) return rowidColumn(e, qualifier);
  for (auto s = scopes_.rbegin(); s != scopes_.rend(); ++s) {
    if (s->orderBy && qualifier.empty() && s->items) {
      for (size_t k = 0; k < s->items->size(); ++k) {
        const SelectItem& it = (*s->items)[k];
        if (!it.alias.empty() && foldCase(it.alias) == fname) {
          e.type = it.expr->type;
          if (!mayBeWide(*it.expr)) narrowColumns_.insert(&e);
          return quoteIdent(it.alias);
        }
      }
    }
    const Source* hit = nullptr;
    const ColumnInfo* hitCol = nullptr;
    bool qualifierSeen = false;
    for (const Source& src : s->sources) {
      if (!qualifier.empty() && foldCase(src.alias) != qualifier &&
          foldCase(src.table) != qualifier) {
        continue;
      }
      // An unqualified name not found here may be an outer query's column.
      qualifierSeen = !qualifier.empty();
      for (const ColumnInfo& c : src.columns) {
        if (foldCase(c.name) == fname) {
          if (hit && qualifier.empty()) {
            throw DbError(err::kAmbiguousColumn,
                          "Ambiguous column name '" + name + "'." + at(e.pos));
          }
          if (!hit) {
            hit = &src;
            hitCol = &c;
          }
          break;
        }
      }
      if (!qualifier.empty() && hit) break;
    }
    if (hit) {
      e.type = hitCol->type;
      if (hit->collated && e.type.isText() && e.collation.empty()) collatedColumns_.insert(&e);
      if (hit->collated) narrowColumns_.insert(&e);
      return columnOf(*hit, static_cast<size_t>(hitCol - hit->columns.data()));
    }
    if (qualifierSeen) {
      throw DbError(err::kInvalidColumn, "Invalid column name '" + name + "'." + at(e.pos));
    }
  }
  if (!qualifier.empty()) {
    std::string full;
    for (size_t k = 0; k < e.parts.size(); ++k) full += (k ? "." : "") + e.parts[k];
    throw DbError(4104,
                  "The multi-part identifier \"" + full + "\" could not be bound." + at(e.pos));
  }
  throw DbError(err::kInvalidColumn, "Invalid column name '" + name + "'." + at(e.pos));
}

std::string Translator::coreSql(Select& s, std::vector<OutColumn>* out,
                                const std::vector<SqlType>* targets,
                                std::vector<std::string>* assign) {
  scopes_.emplace_back();
  std::string from;
  for (size_t k = 0; k < s.from.size(); ++k) {
    from += (k ? ", " : "") + fromSql(*s.from[k], scopes_.back());
  }
  // SELECT @s = @s + x: a variable assigned here and read here too is read
  // and written row by row while SQLite steps (hr_var, hr_assign).
  std::set<std::string> live;
  if (assign) {
    std::set<std::string> targets;
    for (SelectItem& it : s.items) {
      if (!it.assignTo.empty()) targets.insert(foldCase(it.assignTo));
    }
    std::function<void(const Expr&)> walk = [&](const Expr& x) {
      if (x.kind == ExprKind::Variable && targets.count(foldCase(x.op))) live.insert(foldCase(x.op));
      for (const ExprPtr& a : x.args) {
        if (a) walk(*a);
      }
    };
    for (SelectItem& it : s.items) {
      if (!it.assignTo.empty()) walk(*it.expr);
    }
    if (!live.empty()) live = targets;
  }
  if (assign) liveVars_ = live;
  std::string where = s.where ? expr(*s.where) : "";
  std::vector<std::string> items;
  std::vector<OutColumn> cols;
  bool collateText = s.distinct || !s.unions.empty();
  for (SelectItem& it : s.items) {
    if (it.expr->kind == ExprKind::Star) {
      std::string q = it.expr->parts.empty() ? "" : foldCase(it.expr->parts.back());
      bool any = false;
      for (const Source& src : scopes_.back().sources) {
        if (!q.empty() && foldCase(src.alias) != q && foldCase(src.table) != q) continue;
        any = true;
        for (const ColumnInfo& c : src.columns) {
          items.push_back(columnOf(src, static_cast<size_t>(&c - src.columns.data())));
          cols.push_back({c.name, c.type});
          if (assign) assign->push_back("");
        }
      }
      if (!any) {
        if (q.empty()) throw DbError(263, "Must specify table to select from." + at(it.expr->pos));
        throw DbError(4104, "The multi-part identifier \"" + it.expr->parts.back() +
                                "\" could not be bound." + at(it.expr->pos));
      }
      continue;
    }
    std::string sql = expr(*it.expr);
    std::string name = it.alias;
    if (name.empty() && it.expr->kind == ExprKind::Column) name = it.expr->parts.back();
    if (collateText && it.expr->type.isText() && it.expr->kind != ExprKind::Column) {
      sql += " COLLATE TSQL";
    }
    if (!live.empty() && !it.assignTo.empty()) {
      // The third argument orders the calls as the rows are ordered.
      sql = "hr_assign(" + quoteText(foldCase(it.assignTo)) + "," + sql + "," + kRowOrder + ")";
    }
    items.push_back(sql);
    cols.push_back({name, it.expr->type});
    if (assign) assign->push_back(it.assignTo.empty() ? "" : foldCase(it.assignTo));
  }
  if (targets) {
    if (targets->size() != items.size()) {
      throw DbError(120, "The select list for the INSERT statement contains " +
                             std::string(items.size() < targets->size() ? "fewer" : "more") +
                             " items than the insert list." + at(s.pos));
    }
    for (size_t k = 0; k < items.size(); ++k) {
      Expr probe;
      probe.kind = ExprKind::Function;
      probe.type = cols[k].type;
      items[k] = storeAs(probe, items[k], (*targets)[k]);
    }
  }
  if (s.forXmlPath) {
    // FOR XML PATH: each row becomes one text, a named column as an
    // element, an unnamed one as its bare text; NULLs are left out.
    std::string row;
    for (size_t k = 0; k < items.size(); ++k) {
      std::string name = cols[k].name;
      bool bare = name.empty() || name == "*" || name == "data()" || name == "text()" ||
                  (s.items[k].expr->kind != ExprKind::Column && s.items[k].alias.empty());
      std::string v = s.xmlValue ? "ifnull(hr_cast(" + items[k] + "," +
                                       std::to_string(kindCode(SqlType::text())) + "," +
                                       std::to_string(cols[k].type.kind == Kind::Money ? 102
                                                      : cols[k].type.kind == Kind::Decimal
                                                          ? 100 + cols[k].type.scale
                                                          : 0) +
                                       ",0," + std::to_string(kindCode(cols[k].type)) + "),'')"
                                 : "hr_xmltext(" + decimalAsText(cols[k].type, items[k]) + ")";
      if (bare) {
        row += (row.empty() ? "" : " || ") + v;
      } else {
        row += std::string(row.empty() ? "" : " || ") + "CASE WHEN (" + items[k] +
               ") IS NULL THEN '' ELSE " + quoteText("<" + name + ">") + " || " + v + " || " +
               quoteText("</" + name + ">") + " END";
      }
    }
    if (row.empty()) row = "''";
    if (!s.xmlRow.empty())
      row = quoteText("<" + s.xmlRow + ">") + " || " + row + " || " + quoteText("</" + s.xmlRow + ">");
    items = {row};
    cols = {OutColumn{"_xml", SqlType::text()}};
  }
  std::string sql = "SELECT ";
  if (s.distinct) sql += "DISTINCT ";
  for (size_t k = 0; k < items.size(); ++k) {
    sql += (k ? ", " : "") + items[k];
    if (!cols[k].name.empty()) sql += " AS " + quoteIdent(cols[k].name);
  }
  size_t listEnd = sql.size();
  if (!from.empty()) sql += " FROM " + from;
  if (!where.empty()) sql += " WHERE " + where;
  if (!s.groupBy.empty()) {
    InlineLiterals inlined(*this);
    sql += " GROUP BY ";
    for (size_t k = 0; k < s.groupBy.size(); ++k) {
      std::string g = expr(*s.groupBy[k]);
      if (s.groupBy[k]->type.isText()) g += groupCollation(*s.groupBy[k]);
      sql += (k ? ", " : "") + g;
    }
  }
  if (s.having) sql += " HAVING " + expr(*s.having);
  std::string order;
  if (s.unions.empty() && !s.orderBy.empty()) {
    scopes_.back().items = &s.items;
    scopes_.back().orderBy = true;
    order = orderSql(s, scopes_.back());
    lastTail_ = sql.substr(listEnd);
    lastOrder_ = order;
    sql += order;
  }
  if (!live.empty()) {
    // SQLite computes result columns before it sorts; a window function
    // over the same order makes the assignments run in the rows' order.
    std::string by = order.empty() ? "0" : "row_number() OVER (" + order.substr(1) + ")";
    for (size_t at = sql.find(kRowOrder); at != std::string::npos; at = sql.find(kRowOrder, at))
      sql.replace(at, std::strlen(kRowOrder), by);
  }
  if (assign) liveVars_.clear();
  scopes_.pop_back();
  if (out) *out = std::move(cols);
  return sql;
}

std::string Translator::orderSql(Select& s, Scope& scope) {
  InlineLiterals inlined(*this);
  std::string sql = " ORDER BY ";
  for (size_t k = 0; k < s.orderBy.size(); ++k) {
    OrderItem& o = s.orderBy[k];
    std::string x = expr(*o.expr);
    if (o.expr->kind == ExprKind::Literal && o.expr->value.k != SqlValue::K::Int) {
      throw DbError(
          408, "A constant expression was encountered in the ORDER BY list." + at(o.expr->pos));
    }
    if (o.expr->kind == ExprKind::Literal && scope.items && o.expr->value.i >= 1 &&
        o.expr->value.i <= static_cast<long long>(scope.items->size())) {
      // ORDER BY n of a decimal that may be wide: by its key.
      Expr& item = *(*scope.items)[static_cast<size_t>(o.expr->value.i - 1)].expr;
      if (item.kind != ExprKind::Star && mayBeWide(item)) x = "hr_dkey(" + expr(item) + ")";
    }
    if (o.expr->type.isText()) x += groupCollation(*o.expr);
    // A decimal that may be wide sorts by a key SQLite orders rightly.
    if (mayBeWide(*o.expr)) x = "hr_dkey(" + x + ")";
    sql += (k ? ", " : "") + x + (o.desc ? " DESC" : "");
  }
  (void)scope;
  return sql;
}

namespace {

// The same expression written twice (a grouping column in the select list):
// columns match by name, qualified or not.
bool sameExpr(const Expr& a, const Expr& b) {
  if (a.kind != b.kind || foldCase(a.op) != foldCase(b.op) || a.args.size() != b.args.size())
    return false;
  if (a.kind == ExprKind::Column) {
    if (foldCase(a.parts.back()) != foldCase(b.parts.back())) return false;
    if (a.parts.size() > 1 && b.parts.size() > 1 &&
        foldCase(a.parts[a.parts.size() - 2]) != foldCase(b.parts[b.parts.size() - 2]))
      return false;
    return true;
  }
  if (a.kind == ExprKind::Literal) {
    return a.value.k == b.value.k && a.value.i == b.value.i && a.value.r == b.value.r &&
           a.value.s == b.value.s;
  }
  if (a.select || b.select) return false;
  for (size_t k = 0; k < a.args.size(); ++k) {
    if (!a.args[k] != !b.args[k]) return false;
    if (a.args[k] && !sameExpr(*a.args[k], *b.args[k])) return false;
  }
  return true;
}

}  // namespace

// ORDER BY over combined queries: the position of the result column an
// item names (by number or name), "" when it names none.
std::string resultColumn(const OrderItem& o, const std::vector<OutColumn>& cols) {
  std::string x;
  if (o.expr->kind == ExprKind::Literal && o.expr->value.k == SqlValue::K::Int) {
    x = std::to_string(o.expr->value.i);
  } else if (o.expr->kind == ExprKind::Column) {
    std::string f = foldCase(o.expr->parts.back());
    for (size_t c = 0; c < cols.size(); ++c) {
      if (foldCase(cols[c].name) == f) x = std::to_string(c + 1);
    }
  }
  return x;
}

bool Translator::nulledByGrouping(const Expr& e) const {
  if (nulledGroups_.empty() || aggregateDepth_ > 0) return false;
  for (const Expr* g : nulledGroups_) {
    if (sameExpr(e, *g)) return true;
  }
  return false;
}

// ROLLUP, CUBE and GROUPING SETS: one grouped query per grouping, the
// columns it does not group by NULL, put together with UNION ALL.
std::string Translator::groupingSetsSql(Select& s, std::vector<OutColumn>* out,
                                        const std::vector<SqlType>* targets) {
  if (!s.unions.empty()) unsupported("ROLLUP, CUBE or GROUPING SETS with UNION", s.pos);
  std::vector<ExprPtr> all = s.groupBy;
  std::vector<std::vector<ExprPtr>> sets = s.groupingSets;
  std::vector<OrderItem> order = s.orderBy;
  ExprPtr top = s.top;
  auto restore = [&]() {
    s.groupBy = all;
    s.groupingSets = sets;
    s.orderBy = order;
    s.top = top;
    nulledGroups_.clear();
  };
  std::vector<std::string>* assign = assign_;
  assign_ = nullptr;
  std::string sql;
  std::vector<OutColumn> cols;
  try {
    s.groupingSets.clear();
    s.orderBy.clear();
    s.top = nullptr;
    for (size_t k = 0; k < sets.size(); ++k) {
      nulledGroups_.clear();
      for (const ExprPtr& g : all) {
        if (std::find(sets[k].begin(), sets[k].end(), g) == sets[k].end())
          nulledGroups_.push_back(g.get());
      }
      s.groupBy = sets[k];
      std::vector<OutColumn> more;
      std::string core = coreSql(s, &more, targets, k == 0 ? assign : nullptr);
      sql += (k ? " UNION ALL " : "") + core;
      if (k == 0) {
        cols = more;
      } else {
        for (size_t c = 0; c < cols.size() && c < more.size(); ++c) {
          if (!cols[c].type.known()) cols[c].type = more[c].type;
        }
      }
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  if (!order.empty()) {
    sql = "SELECT * FROM (" + sql + ") ORDER BY ";
    for (size_t k = 0; k < order.size(); ++k) {
      OrderItem& o = order[k];
      std::string x = resultColumn(o, cols);
      if (x.empty()) {
        unsupported("ORDER BY of ROLLUP, CUBE or GROUPING SETS by other than a result column",
                    o.expr->pos);
      }
      if (k < cols.size() && cols[std::stoul(x) - 1].type.isText()) x += " COLLATE TSQL";
      sql += (k ? ", " : "") + x + (o.desc ? " DESC" : "");
    }
  }
  if (top) sql += " LIMIT " + expr(*top);
  if (out) *out = std::move(cols);
  return sql;
}

std::string Translator::selectSql(Select& s, std::vector<OutColumn>* out,
                                  const std::vector<SqlType>* targets) {
  if (!s.groupingSets.empty()) return groupingSetsSql(s, out, targets);
  std::vector<OutColumn> cols;
  std::vector<std::string>* assign = assign_;
  assign_ = nullptr;
  std::string sql = coreSql(s, &cols, targets, assign);
  for (auto& [kind, part] : s.unions) {
    std::vector<OutColumn> more;
    sql += " " + kind + " " + coreSql(*part, &more, targets, nullptr);
    if (more.size() != cols.size()) {
      throw DbError(205,
                    "All queries combined using a UNION, INTERSECT or EXCEPT operator must "
                    "have an equal number of expressions in their target lists." +
                        at(part->pos));
    }
    for (size_t k = 0; k < cols.size(); ++k) cols[k].type = commonType(cols[k].type, more[k].type);
  }
  if (!s.unions.empty() && !s.orderBy.empty()) {
    std::string items;
    bool keyed = false;
    for (size_t k = 0; k < s.orderBy.size(); ++k) {
      OrderItem& o = s.orderBy[k];
      std::string x = resultColumn(o, cols);
      if (x.empty()) {
        throw DbError(104,
                      "ORDER BY items must appear in the select list if the statement "
                      "contains a UNION, INTERSECT or EXCEPT operator." +
                          at(o.expr->pos));
      }
      // A decimal column that may be wide sorts by its key, named.
      size_t c = std::stoul(x) - 1;
      if (c < cols.size() && !cols[c].name.empty()) {
        Expr probe;
        probe.kind = ExprKind::Function;
        probe.type = cols[c].type;
        if (mayBeWide(probe)) {
          keyed = true;
          x = "hr_dkey(" + quoteIdent(cols[c].name) + ")";
        }
      }
      items += (k ? ", " : "") + x + (o.desc ? " DESC" : "");
    }
    if (keyed) sql = "SELECT * FROM (" + sql + ")";
    sql += " ORDER BY " + items;
  }
  if (s.top) {
    if (!s.unions.empty()) unsupported("TOP with UNION", s.pos);
    std::string n = expr(*s.top);
    if (s.withTies) {
      if (s.orderBy.empty()) {
        throw DbError(1062, "The TOP N WITH TIES clause is not allowed without a corresponding "
                            "ORDER BY clause." + at(s.pos));
      }
      // Rows tied with the n-th come too: they are the rows ranked n or
      // better, counted over the same FROM, WHERE and GROUP BY.
      sql += " LIMIT (SELECT count(*) FROM (SELECT rank() OVER (" + lastOrder_.substr(1) +
             ") AS _r" + lastTail_ + ") WHERE _r <= (" + n + "))";
      if (out) *out = std::move(cols);
      return sql;
    }
    if (s.topPercent) {
      std::string body = sql;
      sql += " LIMIT (SELECT CAST(ceil(count(*) * (" + n + ") / 100.0) AS INTEGER) FROM (" + body + "))";
    } else {
      sql += " LIMIT " + n;
    }
  }
  if (s.forXmlPath) sql = "SELECT group_concat(_xml, '') FROM (" + sql + ")";
  if (out) *out = std::move(cols);
  return sql;
}

Compiled Translator::query(Select& s) {
  Compiled c;
  maxRecursion_ = s.maxRecursion >= 0 ? s.maxRecursion : 100;
  std::vector<std::string> assign;
  assign_ = &assign;
  c.sql.push_back(selectSql(s, &c.columns));
  bool any = false;
  for (const std::string& a : assign) any = any || !a.empty();
  if (any) {
    for (const std::string& a : assign) {
      if (a.empty()) {
        throw DbError(141,
                      "A SELECT statement that assigns a value to a variable must not be "
                      "combined with data-retrieval operations." +
                          at(s.pos));
      }
    }
    c.assignTo = assign;
  }
  c.params = params_;
  c.needsDatabaseList = needsDatabases_;
  return c;
}

Compiled Translator::scalar(Expr& e) {
  Compiled c;
  scopes_.emplace_back();
  c.sql.push_back("SELECT " + expr(e));
  scopes_.pop_back();
  c.columns.push_back({"", e.type});
  c.params = params_;
  c.needsDatabaseList = needsDatabases_;
  return c;
}

Compiled Translator::condition(Expr& e) {
  Compiled c;
  scopes_.emplace_back();
  c.sql.push_back("SELECT CASE WHEN " + expr(e) + " THEN 1 ELSE 0 END");
  scopes_.pop_back();
  c.columns.push_back({"", SqlType::integer()});
  c.params = params_;
  c.needsDatabaseList = needsDatabases_;
  return c;
}

}  // namespace hr::db::tsql
