#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/translator.h"

namespace hr::db::tsql {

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
    if (s != "temp") {
      sql +=
          " UNION ALL SELECT p.name, hr_id(p.name), hr_id(p.name), 'P', 'P', 1, 0, p.created "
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
        if (foldCase(open) == last)
          unsupported("recursive common table expression '" + c.name + "'", pos);
      }
      cteStack_.push_back(c.name);
      std::vector<OutColumn> cols;
      std::string sub = selectSql(*c.select, &cols);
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
      return "(WITH " + quoteIdent(c.name) + " (" + names + ") AS (" + sub + ") SELECT * FROM " +
             quoteIdent(c.name) + ") AS " + a;
    }
  }
  Target t = resolveTable(parts, pos, true);
  src.table = parts.back()[0] == '@' ? parts.back() : t.name;
  if (alias.empty()) src.alias = src.table;
  src.columns = t.info->columns;
  if (inViewBody_) {
    if (t.schema != "main") unsupported("a view over another database or a temporary table", pos);
    return quoteIdent(t.name) + " AS " + quoteIdent(src.alias);
  }
  return quoteIdent(t.schema) + "." + quoteIdent(t.name) + " AS " + quoteIdent(src.alias);
}

std::string Translator::fromSql(TableRef& r, Scope& scope) {
  switch (r.kind) {
    case TableRef::Kind::Named: {
      Source src;
      std::string sql = sourceFor(r.name, r.alias, r.pos, src);
      scope.sources.push_back(std::move(src));
      return sql;
    }
    case TableRef::Kind::Derived: {
      std::vector<OutColumn> cols;
      std::string sub = selectSql(*r.derived, &cols);
      Source src;
      src.alias = r.alias;
      src.table = r.alias;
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

std::string Translator::column(Expr& e) {
  const std::string& name = e.parts.back();
  std::string qualifier = e.parts.size() >= 2 ? foldCase(e.parts[e.parts.size() - 2]) : "";
  std::string fname = foldCase(name);
  for (auto s = scopes_.rbegin(); s != scopes_.rend(); ++s) {
    if (s->orderBy && qualifier.empty() && s->items) {
      for (size_t k = 0; k < s->items->size(); ++k) {
        const SelectItem& it = (*s->items)[k];
        if (!it.alias.empty() && foldCase(it.alias) == fname) {
          e.type = it.expr->type;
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
      qualifierSeen = true;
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
      return quoteIdent(hit->alias) + "." + quoteIdent(hitCol->name);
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
          items.push_back(quoteIdent(src.alias) + "." + quoteIdent(c.name));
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
      items[k] = coerceTo(probe, items[k], (*targets)[k]);
    }
  }
  std::string sql = "SELECT ";
  if (s.distinct) sql += "DISTINCT ";
  for (size_t k = 0; k < items.size(); ++k) {
    sql += (k ? ", " : "") + items[k];
    if (!cols[k].name.empty()) sql += " AS " + quoteIdent(cols[k].name);
  }
  if (!from.empty()) sql += " FROM " + from;
  if (!where.empty()) sql += " WHERE " + where;
  if (!s.groupBy.empty()) {
    sql += " GROUP BY ";
    for (size_t k = 0; k < s.groupBy.size(); ++k) {
      std::string g = expr(*s.groupBy[k]);
      if (s.groupBy[k]->type.isText()) g += " COLLATE TSQL";
      sql += (k ? ", " : "") + g;
    }
  }
  if (s.having) sql += " HAVING " + expr(*s.having);
  if (s.unions.empty() && !s.orderBy.empty()) {
    scopes_.back().items = &s.items;
    scopes_.back().orderBy = true;
    sql += orderSql(s, scopes_.back());
  }
  scopes_.pop_back();
  if (out) *out = std::move(cols);
  return sql;
}

std::string Translator::orderSql(Select& s, Scope& scope) {
  std::string sql = " ORDER BY ";
  for (size_t k = 0; k < s.orderBy.size(); ++k) {
    OrderItem& o = s.orderBy[k];
    std::string x = expr(*o.expr);
    if (o.expr->kind == ExprKind::Literal && o.expr->value.k != SqlValue::K::Int) {
      throw DbError(
          408, "A constant expression was encountered in the ORDER BY list." + at(o.expr->pos));
    }
    if (o.expr->type.isText()) x += " COLLATE TSQL";
    sql += (k ? ", " : "") + x + (o.desc ? " DESC" : "");
  }
  (void)scope;
  return sql;
}

std::string Translator::selectSql(Select& s, std::vector<OutColumn>* out,
                                  const std::vector<SqlType>* targets) {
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
    sql += " ORDER BY ";
    for (size_t k = 0; k < s.orderBy.size(); ++k) {
      OrderItem& o = s.orderBy[k];
      std::string x;
      if (o.expr->kind == ExprKind::Literal && o.expr->value.k == SqlValue::K::Int) {
        x = std::to_string(o.expr->value.i);
      } else if (o.expr->kind == ExprKind::Column) {
        std::string f = foldCase(o.expr->parts.back());
        for (size_t c = 0; c < cols.size(); ++c) {
          if (foldCase(cols[c].name) == f) x = std::to_string(c + 1);
        }
      }
      if (x.empty()) {
        throw DbError(104,
                      "ORDER BY items must appear in the select list if the statement "
                      "contains a UNION, INTERSECT or EXCEPT operator." +
                          at(o.expr->pos));
      }
      sql += (k ? ", " : "") + x + (o.desc ? " DESC" : "");
    }
  }
  if (s.top) {
    if (s.topPercent) unsupported("TOP ... PERCENT", s.pos);
    if (!s.unions.empty()) unsupported("TOP with UNION", s.pos);
    sql += " LIMIT " + expr(*s.top);
  }
  if (out) *out = std::move(cols);
  return sql;
}

Compiled Translator::query(Select& s) {
  Compiled c;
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
