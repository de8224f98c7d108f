#include <functional>
#include <optional>

#include "platform/db/tsql/run/duplicate_key.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/translate/identity_seed.h"
#include "platform/db/tsql/parse/schema_names.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

std::string Translator::columnDefSql(const ColumnDef& c, bool identityKey, bool inAlter) {
  std::string sql = quoteIdent(c.name) + " ";
  if (c.computed) unsupported("ALTER TABLE ADD of a computed column", c.pos);
  if (c.identity) {
    if (c.type.kind != Kind::Int && (c.type.kind != Kind::Decimal || c.type.scale != 0)) {
      throw DbError(2749, "Identity column '" + c.name +
                              "' must be of data type int, bigint, "
                              "smallint, tinyint, or decimal or numeric with a scale of 0." +
                              at(c.pos));
    }
    if (inAlter) unsupported("ALTER TABLE ADD of an IDENTITY column", c.pos);
    if (c.identityIncrement == 0) unsupported("IDENTITY increment of 0", c.pos);
    // The IDENTITY column becomes SQLite's rowid, known again by this exact
    // declared type; how it counts is in identity_seed.h.
    // A key declared on it keeps its kind and name (duplicate_key.h).
    std::string key = c.primaryKey || c.unique ? keyConstraintSql(c.primaryKey, c.keyName) : "";
    return sql + "INTEGER" + key + " PRIMARY KEY AUTOINCREMENT" +
           identitySeedMark(c.identitySeed, c.identityIncrement, c.type);
  }
  sql += sqliteDeclType(c.type);
  if (c.notNull) sql += " NOT NULL";
  if (c.primaryKey || c.unique) sql += keyConstraintSql(c.primaryKey, c.keyName);
  if (c.primaryKey && !identityKey) sql += " PRIMARY KEY";
  if (c.unique || (c.primaryKey && identityKey)) sql += " UNIQUE";
  if (c.defaultValue) {
    scopes_.emplace_back();
    Expr& d = *c.defaultValue;
    std::string v = expr(d);
    scopes_.pop_back();
    if (!params_.empty()) unsupported("variable in a DEFAULT", c.pos);
    if (d.kind == ExprKind::Literal) {
      sql += " DEFAULT " + coerceTo(d, v, c.type);
    } else {
      if (inAlter) unsupported("ALTER TABLE ADD with a DEFAULT that is not a constant", c.pos);
      sql += " DEFAULT (" + coerceTo(d, v, c.type) + ")";
    }
  }
  if (c.type.isText()) sql += " COLLATE TSQL";
  // The alias type, kept in the stored SQL for DROP TYPE to find its users.
  if (!c.aliasType.empty() && c.aliasType.find("*/") == std::string::npos)
    sql += " /*TYPE:" + c.aliasType + "*/";
  return sql;
}

std::string Translator::defaultSql(Expr& d, const SqlType& t) {
  scopes_.emplace_back();
  std::string v = expr(d);
  scopes_.pop_back();
  if (!params_.empty()) unsupported("variable in a DEFAULT", d.pos);
  if (d.kind == ExprKind::Literal) return " DEFAULT " + coerceTo(d, v, t);
  return " DEFAULT (" + coerceTo(d, v, t) + ")";
}

Compiled Translator::createTable(Stmt& s) {
  Target t = resolveTable(s.target, s.pos, false);
  if (t.info) {
    throw DbError(err::kObjectExists, "There is already an object named '" + localPart(s.target.back()) +
                                          "' in the database." + at(s.pos));
  }
  const IdentityUse identity = identityUse(s.columnDefs);
  const bool hasIdentity = identity.any, counted = identity.counted;
  std::string sql = "CREATE TABLE " + quoteIdent(t.schema) + "." + quoteIdent(t.name) + " (";
  for (size_t k = 0; k < s.columnDefs.size(); ++k) {
    ColumnDef d = s.columnDefs[k];
    // PRIMARY KEY (id) on the IDENTITY column: the key is the column's own.
    for (const TableConstraint& key : s.constraints) {
      if (d.identity && key.kind == TableConstraint::Kind::PrimaryKey && key.columns.size() == 1 &&
          foldCase(key.columns[0]) == foldCase(d.name)) {
        d.primaryKey = true;
        d.keyName = key.name;
      }
      // Every column of a PRIMARY KEY is NOT NULL, as SQL Server makes it.
      if (key.kind == TableConstraint::Kind::PrimaryKey) {
        for (const std::string& col : key.columns) {
          if (foldCase(col) == foldCase(d.name)) d.notNull = true;
        }
      }
    }
    if (d.primaryKey) d.notNull = true;
    if (d.computed) {
      sql += (k ? ", " : "") + computedColumnSql(d, s.columnDefs, t.name);
      continue;
    }
    sql += (k ? ", " : "") + columnDefSql(d, hasIdentity, false);
  }
  for (const TableConstraint& k : s.constraints) {
    if (k.columns.empty() || (k.kind != TableConstraint::Kind::PrimaryKey &&
                              k.kind != TableConstraint::Kind::Unique))
      continue;
    std::string cols;
    for (size_t i = 0; i < k.columns.size(); ++i)
      cols += (i ? ", " : "") + quoteIdent(k.columns[i]);
    bool identityKey = false;
    if (k.kind == TableConstraint::Kind::PrimaryKey && hasIdentity && k.columns.size() == 1) {
      for (const ColumnDef& c : s.columnDefs) {
        if (c.identity && foldCase(c.name) == foldCase(k.columns[0])) identityKey = true;
      }
    }
    if (identityKey) continue;
    bool pk = k.kind == TableConstraint::Kind::PrimaryKey && !hasIdentity;
    sql += "," + keyConstraintSql(k.kind == TableConstraint::Kind::PrimaryKey, k.name) +
           (pk ? " PRIMARY KEY (" : " UNIQUE (") + cols + ")";
  }
  sql += ")";
  Compiled c;
  c.sql.push_back(sql);
  if (hasIdentity) {
    for (std::string& q : identityRestartSql(t.schema, t.name, counted)) c.sql.push_back(std::move(q));
    for (const ColumnDef& d : s.columnDefs) {
      if (counted && d.identity) c.sql.push_back(identityTriggerSql(t.schema, t.name, d.name));
    }
  }
  c.changesSchema = true;
  std::vector<ColumnInfo> columns;
  for (const ColumnDef& d : s.columnDefs) columns.push_back(ColumnInfo{d.name, d.type});
  std::vector<const TableConstraint*> checks;
  for (const TableConstraint& k : s.constraints) checks.push_back(&k);
  for (const ColumnDef& d : s.columnDefs) {
    for (const TableConstraint& k : d.constraints) checks.push_back(&k);
  }
  for (const TableConstraint* k : checks) constraintTriggers(t, columns, *k, c.sql);
  // UNIQUE keys on nullable columns take one row whose key holds NULL.
  auto nullable = [&](const std::vector<std::string>& cols) {
    for (const std::string& col : cols) {
      for (const ColumnDef& d : s.columnDefs) {
        if (foldCase(d.name) == foldCase(col) && !d.notNull && !d.primaryKey && !d.identity)
          return true;
      }
    }
    return false;
  };
  auto nullKeys = [&](const std::vector<std::string>& cols, const std::string& name) {
    if (!nullable(cols)) return;
    for (std::string& q : nullKeyTriggersSql(t.schema, t.name, cols, false, name))
      c.sql.push_back(std::move(q));
  };
  for (const ColumnDef& d : s.columnDefs) {
    if (d.unique) nullKeys({d.name}, d.keyName);
  }
  for (const TableConstraint& k : s.constraints) {
    if (k.kind == TableConstraint::Kind::Unique && !k.columns.empty()) nullKeys(k.columns, k.name);
  }
  return c;
}

// CHECK and FOREIGN KEY constraints become triggers that refuse a row with
// error 547 before it is written, as SQL Server refuses the statement.
void Translator::constraintTriggers(const Target& t, const std::vector<ColumnInfo>& columns,
                                    const TableConstraint& k, std::vector<std::string>& out) {
  if (k.kind != TableConstraint::Kind::Check && k.kind != TableConstraint::Kind::ForeignKey)
    return;
  // SQL Server does not enforce foreign keys on #tables either; CHECK it
  // does, on table variables too.
  if (t.schema != "main" && k.kind == TableConstraint::Kind::ForeignKey) return;
  std::string table = qualifiedName(t.name);
  std::string db = catalog_.database();
  if (t.schema == "temp") {
    db = "tempdb";
    // A table variable's table is "#@name#...": the message names @name.
    table = t.name.rfind("#@", 0) == 0 ? t.name.substr(1, t.name.find('#', 1) - 1) : t.name;
  }
  auto raise = [&](const std::string& statement, const std::string& what, const std::string& name,
                   const std::string& where, const std::string& column) {
    std::string m = "#547 The " + statement + " statement conflicted with the " + what +
                    " constraint \"" + name + "\". The conflict occurred in database \"" + db +
                    "\", table \"" + where + "\"" +
                    (column.empty() ? std::string() : ", column '" + column + "'") + ".";
    return "SELECT RAISE(ABORT, " + quoteText(m) + ");";
  };
  auto trigger = [&](const std::string& name, const std::string& when, const std::string& on,
                     const std::string& condition, const std::string& action) {
    out.push_back("CREATE TRIGGER " + quoteIdent(t.schema) + "." + quoteIdent(name) + " BEFORE " +
                  when + " ON " + quoteIdent(on) + " WHEN " + condition + " BEGIN " + action +
                  " END");
  };
  if (k.kind == TableConstraint::Kind::Check) {
    std::string name = k.name.empty() ? "CK__" + t.name + "__" + std::to_string(k.pos.line) + "_" +
                                            std::to_string(k.pos.column)
                                      : k.name;
    scopes_.emplace_back();
    Source src;
    src.alias = "new";
    src.table = t.name;
    src.columns = columns;
    scopes_.back().sources.push_back(src);
    size_t params = params_.size();
    std::string cond;
    try {
      cond = expr(*k.check);
    } catch (...) {
      scopes_.pop_back();
      throw;
    }
    scopes_.pop_back();
    if (params_.size() != params) unsupported("a variable in a CHECK constraint", k.pos);
    std::string column = k.columns.empty() ? "" : k.columns[0];
    for (const char* op : {"INSERT", "UPDATE"}) {
      trigger("hr_ck$" + t.name + "$" + name + "$" + op, op, t.name, "NOT (" + cond + ")",
              raise(op, "CHECK", name, table, column));
    }
    return;
  }
  // FOREIGN KEY (columns) REFERENCES parent (refColumns)
  Target p = resolveTable(k.refTable, k.pos, false);
  if (!p.info || p.info->view || p.schema != t.schema) {
    throw DbError(1767, "Foreign key '" + (k.name.empty() ? t.name : k.name) +
                            "' references invalid table '" + k.refTable.back() + "'." + at(k.pos));
  }
  if (k.refColumns.size() != k.columns.size()) {
    if (k.refColumns.empty()) unsupported("REFERENCES without the referenced columns", k.pos);
    throw DbError(8139, "Number of referencing columns in foreign key differs from number of "
                        "referenced columns." + at(k.pos));
  }
  std::string name = k.name.empty() ? "FK__" + localPart(t.name) + "__" + localPart(p.name) + "__" + k.columns[0] : k.name;
  std::string childHas, parentHas, anyNull, changed;
  for (size_t i = 0; i < k.columns.size(); ++i) {
    const ColumnInfo* pc = p.info->column(k.refColumns[i]);
    if (!pc) {
      throw DbError(1770, "Foreign key '" + name + "' references invalid column '" +
                              k.refColumns[i] + "' in referenced table '" + p.name + "'." +
                              at(k.pos));
    }
    std::string coll = pc->type.isText() ? " COLLATE TSQL" : "";
    std::string own = quoteIdent(k.columns[i]), ref = quoteIdent(pc->name);
    std::string sep = i ? " AND " : "";
    parentHas += sep + ref + " = new." + own + coll;
    childHas += sep + own + " = old." + ref + coll;
    anyNull += (i ? " OR " : "") + std::string("new.") + own + " IS NULL";
    changed += (i ? " OR " : "") + std::string("old.") + ref + " IS NOT new." + ref;
  }
  std::string missing = "NOT (" + anyNull + ") AND NOT EXISTS (SELECT 1 FROM " +
                        quoteIdent(p.name) + " WHERE " + parentHas + ")";
  std::string parentTable = qualifiedName(p.name);
  for (const char* op : {"INSERT", "UPDATE"}) {
    trigger("hr_fk$" + t.name + "$" + name + "$" + op, op, t.name, missing,
            raise(op, "FOREIGN KEY", name, parentTable, k.refColumns[0]));
  }
  // The parent side: a referenced row may not go away or change its key.
  std::string referenced =
      "EXISTS (SELECT 1 FROM " + quoteIdent(t.name) + " WHERE " + childHas + ")";
  trigger("hr_fkp$" + t.name + "$" + name + "$DELETE", "DELETE", p.name, referenced,
          raise("DELETE", "REFERENCE", name, table, k.columns[0]));
  trigger("hr_fkp$" + t.name + "$" + name + "$UPDATE", "UPDATE", p.name,
          "(" + changed + ") AND " + referenced,
          raise("UPDATE", "REFERENCE", name, table, k.columns[0]));
}

// SELECT ... INTO keeps the IDENTITY of a column selected plainly, once,
// from one table, in a query without a join, grouping, aggregate or UNION;
// `at` is its place among the new table's columns.
std::optional<ColumnInfo> Translator::copiedIdentity(Select& s, size_t& at) {
  if (!s.unions.empty() || s.term || !s.groupBy.empty() || !s.groupingSets.empty() ||
      s.from.size() != 1 || s.from[0]->kind != TableRef::Kind::Named)
    return std::nullopt;
  std::function<bool(const Expr&)> aggregated = [&](const Expr& e) {
    if (e.kind == ExprKind::Function && !e.window &&
        (e.op == "COUNT" || e.op == "COUNT_BIG" || e.op == "SUM" || e.op == "AVG" ||
         e.op == "MIN" || e.op == "MAX" || e.op == "STDEV" || e.op == "VAR" ||
         e.op == "STRING_AGG"))
      return true;
    for (const ExprPtr& a : e.args) {
      if (a && aggregated(*a)) return true;
    }
    return false;
  };
  Target source = resolveTable(s.from[0]->name, s.pos, false);
  if (!source.info || source.info->view) return std::nullopt;
  const ColumnInfo* identity = nullptr;
  size_t identityIndex = 0;
  for (size_t k = 0; k < source.info->columns.size(); ++k) {
    if (source.info->columns[k].identity) {
      identity = &source.info->columns[k];
      identityIndex = k;
    }
  }
  if (!identity) return std::nullopt;
  size_t next = 0, found = 0;
  for (const SelectItem& item : s.items) {
    if (!item.assignTo.empty() || !item.expr) return std::nullopt;
    const Expr& e = *item.expr;
    if (aggregated(e)) return std::nullopt;
    if (e.kind == ExprKind::Star) {
      at = next + identityIndex;
      ++found;
      next += source.info->columns.size();
      continue;
    }
    if (e.kind == ExprKind::Column && !e.parts.empty() &&
        foldCase(e.parts.back()) == foldCase(identity->name)) {
      at = next;
      ++found;
    }
    ++next;
  }
  // A copy: the catalogue may read its tables again before it is used.
  if (found != 1) return std::nullopt;
  return *identity;
}

Compiled Translator::selectInto(Select& s) {
  std::vector<std::string> into = s.into;
  s.into.clear();
  std::vector<OutColumn> cols;
  std::string query;
  try {
    query = selectSql(s, &cols);
  } catch (...) {
    s.into = into;
    throw;
  }
  s.into = into;
  Target t = resolveTable(into, s.pos, false);
  if (t.info) {
    throw DbError(err::kObjectExists, "There is already an object named '" + into.back() +
                                          "' in the database." + at(s.pos));
  }
  size_t identityAt = cols.size();
  std::optional<ColumnInfo> identity = copiedIdentity(s, identityAt);
  std::string create = "CREATE TABLE " + quoteIdent(t.schema) + "." + quoteIdent(t.name) + " (";
  for (size_t k = 0; k < cols.size(); ++k) {
    if (identity && k == identityAt && !cols[k].name.empty()) {
      create += (k ? ", " : "") + quoteIdent(cols[k].name) + " INTEGER PRIMARY KEY AUTOINCREMENT" +
                identitySeedMark(identity->identitySeed, identity->identityIncrement,
                                 identity->type);
      continue;
    }
    if (cols[k].name.empty()) {
      throw DbError(1038,
                    "An object or column name is missing or empty. Give every computed "
                    "column of SELECT INTO a name." +
                        at(s.pos));
    }
    SqlType ty = cols[k].type.known() ? cols[k].type : SqlType::text();
    create += (k ? ", " : "") + quoteIdent(cols[k].name) + " " + sqliteDeclType(ty);
    if (ty.isText()) create += " COLLATE TSQL";
  }
  create += ")";
  // A table keeps only narrow decimals: a wide one is 8115 (see decimal.h).
  std::string checked;
  bool anyWide = false;
  for (size_t k = 0; k < cols.size(); ++k) {
    Expr probe;
    probe.kind = ExprKind::Function;
    probe.type = cols[k].type;
    std::string c = quoteIdent(cols[k].name);
    if (mayBeWide(probe)) {
      anyWide = true;
      c = "hr_dcol(" + c + ",'" + (probe.type.kind == Kind::Money ? "money" : "numeric") + "')";
    }
    checked += (k ? ", " : "") + c;
  }
  if (anyWide) query = "SELECT " + checked + " FROM (" + query + ")";
  Compiled c;
  c.sql = {create};
  if (identity) {
    bool counted = countedIdentity(identity->identitySeed, identity->identityIncrement, identity->type);
    for (std::string& q : identityRestartSql(t.schema, t.name, counted)) c.sql.push_back(std::move(q));
    if (counted) c.sql.push_back(identityTriggerSql(t.schema, t.name, cols[identityAt].name));
  }
  c.sql.push_back("INSERT INTO " + quoteIdent(t.schema) + "." + quoteIdent(t.name) + " " + query);
  c.params = params_;
  c.needsDatabaseList = needsDatabases_;
  c.changesSchema = true;
  return c;
}

Compiled Translator::createView(Stmt& s) {
  Target t = resolveTable(s.target, s.pos, false);
  if (t.info) {
    throw DbError(err::kObjectExists, "There is already an object named '" + localPart(s.target.back()) +
                                          "' in the database." + at(s.pos));
  }
  inViewBody_ = true;
  std::string body;
  try {
    body = selectSql(*s.select, nullptr);
  } catch (...) {
    inViewBody_ = false;
    throw;
  }
  inViewBody_ = false;
  if (!params_.empty()) unsupported("variable in a view", s.pos);
  Compiled c;
  c.sql.push_back("CREATE VIEW " + quoteIdent(t.schema) + "." + quoteIdent(t.name) + " AS " + body);
  c.changesSchema = true;
  return c;
}

Compiled Translator::createIndex(Stmt& s) {
  Target t = resolveTable(s.from[0]->name, s.pos, true);
  std::string cols;
  for (size_t i = 0; i < s.columns.size(); ++i) {
    if (!t.info->column(s.columns[i])) {
      throw DbError(1911, "Column name '" + s.columns[i] + "' does not exist in the target table." +
                              at(s.pos));
    }
    cols += (i ? ", " : "") + quoteIdent(s.columns[i]);
  }
  // Index names belong to a table in T-SQL and to the schema in SQLite.
  Compiled c;
  c.sql.push_back(std::string("CREATE ") + (s.unique ? "UNIQUE " : "") + "INDEX " +
                  quoteIdent(t.schema) + "." + quoteIdent(t.name + "$" + s.target.back()) + " ON " +
                  quoteIdent(t.name) + " (" + cols + ")");
  bool nullable = false;
  for (const std::string& col : s.columns) nullable = nullable || !t.info->column(col)->notNull;
  if (s.unique && nullable) {
    for (std::string& q : nullKeyTriggersSql(t.schema, t.name, s.columns, true, s.target.back()))
      c.sql.push_back(std::move(q));
  }
  c.changesSchema = true;
  return c;
}

// A PRIMARY KEY added to a table stands only on columns that refuse NULL
// (8111); the table's columns keep their nullability.
void Translator::requireKeyColumnsNotNull(const Target& t, const Stmt& s,
                                          const TableConstraint& k) {
  for (const std::string& col : k.columns) {
    bool notNull = false;
    if (const ColumnInfo* c = t.info->column(col)) notNull = c->notNull || c->identity;
    for (const ColumnDef& d : s.columnDefs) {
      if (foldCase(d.name) == foldCase(col)) notNull = d.notNull;
    }
    if (!notNull) {
      throw DbError(8111, "Cannot define PRIMARY KEY constraint on nullable column in table '" +
                              t.name + "'." + at(k.pos));
    }
  }
}

Compiled Translator::alterTable(Stmt& s) {
  Target t = resolveTable(s.target, s.pos, true);
  std::string head = "ALTER TABLE " + quoteIdent(t.schema) + "." + quoteIdent(t.name) + " ";
  Compiled c;
  c.changesSchema = true;
  if (s.objectType == "ADD") {
    for (const ColumnDef& d : s.columnDefs) {
      if (t.info->column(d.name)) {
        throw DbError(2705, "Column names in each table must be unique. Column name '" + d.name +
                                "' in table '" + t.name + "' is specified more than once." +
                                at(d.pos));
      }
      if (d.primaryKey || d.unique) unsupported("ALTER TABLE ADD of a key column", d.pos);
      c.sql.push_back(head + "ADD COLUMN " + columnDefSql(d, false, true));
    }
    std::vector<ColumnInfo> columns = t.info->columns;
    for (const ColumnDef& d : s.columnDefs) columns.push_back(ColumnInfo{d.name, d.type});
    for (const TableConstraint& k : s.constraints) constraintTriggers(t, columns, k, c.sql);
    for (const ColumnDef& d : s.columnDefs) {
      for (const TableConstraint& k : d.constraints) constraintTriggers(t, columns, k, c.sql);
    }
    int n = 0;
    for (const TableConstraint& k : s.constraints) {
      if (k.columns.empty() || (k.kind != TableConstraint::Kind::PrimaryKey &&
                                k.kind != TableConstraint::Kind::Unique))
        continue;
      std::string cols;
      for (size_t i = 0; i < k.columns.size(); ++i)
        cols += (i ? ", " : "") + quoteIdent(k.columns[i]);
      if (k.kind == TableConstraint::Kind::PrimaryKey) requireKeyColumnsNotNull(t, s, k);
      c.sql.push_back(
          "CREATE UNIQUE INDEX " + quoteIdent(t.schema) + "." +
          quoteIdent(keyIndexName(t.name, k.kind == TableConstraint::Kind::PrimaryKey, k.name, ++n)) +
          " ON " + quoteIdent(t.name) + " (" + cols + ")");
      bool nullable = false;
      for (const std::string& col : k.columns) {
        const ColumnInfo* ci = t.info->column(col);
        bool notNull = ci && ci->notNull;
        for (const ColumnDef& d : s.columnDefs) {
          if (foldCase(d.name) == foldCase(col)) notNull = d.notNull;
        }
        nullable = nullable || !notNull;
      }
      if (k.kind == TableConstraint::Kind::Unique && nullable) {
        for (std::string& q : nullKeyTriggersSql(t.schema, t.name, k.columns, false, k.name))
          c.sql.push_back(std::move(q));
      }
    }
  } else if (s.objectType == "DROP") {
    for (const std::string& col : s.columns) {
      if (!t.info->column(col)) {
        throw DbError(4924, "ALTER TABLE DROP COLUMN failed because column '" + col +
                                "' does not exist in table '" + t.name + "'." + at(s.pos));
      }
      c.sql.push_back(head + "DROP COLUMN " + quoteIdent(col));
    }
  } else {
    unsupported("this form of ALTER TABLE", s.pos);
  }
  return c;
}

Compiled Translator::drop(Stmt& s, const std::vector<std::string>& name) {
  Compiled c;
  c.changesSchema = true;
  if (s.objectType == "INDEX") {
    std::string table = s.alias, index = name.back();
    if (table.empty()) {
      if (name.size() < 2) unsupported("DROP INDEX without its table", s.pos);
      table = name[name.size() - 2];
    }
    Target t = resolveTable({table}, s.pos, true);
    c.sql.push_back(std::string("DROP INDEX ") + (s.ifExists ? "IF EXISTS " : "") +
                    quoteIdent(t.schema) + "." + quoteIdent(t.name + "$" + index));
    for (std::string& q : dropNullKeyTriggersSql(t.schema, t.name, index))
      c.sql.push_back(std::move(q));
    return c;
  }
  Target t = resolveTable(name, s.pos, false);
  bool view = s.objectType == "VIEW";
  if (!t.info || t.info->view != view) {
    if (s.ifExists) return c;
    std::string what = view ? "view" : "table";
    throw DbError(3701, "Cannot drop the " + what + " '" + name.back() +
                            "', because it does not exist or you do not have permission." +
                            at(s.pos));
  }
  c.sql.push_back(std::string(view ? "DROP VIEW " : "DROP TABLE ") + quoteIdent(t.schema) + "." +
                  quoteIdent(t.name));
  return c;
}

}  // namespace hr::db::tsql
