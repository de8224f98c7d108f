#include "platform/db/tsql/translate/identity_seed.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

namespace {

std::string qualified(const Translator::Target& t) {
  return quoteIdent(t.schema) + "." + quoteIdent(t.name);
}

const ColumnInfo& needColumn(const TableInfo& info, const std::string& name, const Pos& pos) {
  const ColumnInfo* c = info.column(name);
  if (!c) throw DbError(err::kInvalidColumn, "Invalid column name '" + name + "'." + at(pos));
  if (c->computed) {
    throw DbError(271, "The column \"" + c->name +
                           "\" cannot be modified because it is either a computed column or is "
                           "the result of a UNION operator." + at(pos));
  }
  return *c;
}

}  // namespace

// The other tables of `scope` for OUTPUT (see Translator::OutputJoin).
Translator::OutputJoin Translator::outputJoin(const Scope& scope, const std::string& target,
                                  const std::string& from) {
  OutputJoin join;
  join.from = from;
  join.target = target;
  for (const Source& src : scope.sources) {
    if (foldCase(src.alias) != foldCase(target)) join.sources.push_back(src);
  }
  return join;
}

Compiled Translator::insert(Stmt& s) {
  Target t = resolveTable(s.target, s.pos, true);
  if (t.info->view) changeOfView(t, 'I', s, "INSERT into a view");
  std::vector<const ColumnInfo*> cols;
  if (s.columns.empty()) {
    // Without a column list the values go by declared order, the IDENTITY
    // column left out, as SQL Server does.
    for (const ColumnInfo& c : t.info->columns) {
      if (!c.identity && !c.computed) cols.push_back(&c);
    }
  } else {
    for (const std::string& n : s.columns) cols.push_back(&needColumn(*t.info, n, s.pos));
  }
  // A counted IDENTITY (identity_seed.h) not given: its values come first,
  // numbered over the rows the statement inserts.
  const ColumnInfo* counted = nullptr;
  for (const ColumnInfo& ci : t.info->columns) {
    if (ci.identity && ci.identityCounted) counted = &ci;
  }
  for (const ColumnInfo* ci : cols) {
    if (ci == counted) counted = nullptr;
  }
  std::string head = "INSERT INTO " + qualified(t);
  if (s.defaultValues) {
    Compiled c;
    if (counted) {
      c.sql.push_back(head + " (" + quoteIdent(counted->name) + ") SELECT " +
                      identityNextSql(t.schema, t.name, *counted));
    } else {
      c.sql.push_back(head + " DEFAULT VALUES");
    }
    if (!s.output.empty()) outputSql(s, t, c, "");
    c.params = params_;
    if (t.schema == "main") {
      c.changedTable = t.name;
      c.changeKinds = "I";
    }
    return c;
  }
  head += " (";
  if (counted) head += quoteIdent(counted->name) + (cols.empty() ? "" : ", ");
  for (size_t k = 0; k < cols.size(); ++k) head += (k ? ", " : "") + quoteIdent(cols[k]->name);
  head += ") ";
  auto numbered = [&](const std::string& rows) {
    if (!counted) return rows;
    return "SELECT " + identityNextSql(t.schema, t.name, *counted) + ", * FROM (" + rows + ")";
  };
  Compiled c;
  if (s.select) {
    maxRecursion_ = s.select->maxRecursion >= 0 ? s.select->maxRecursion : 100;
    std::vector<SqlType> targets;
    for (const ColumnInfo* ci : cols) targets.push_back(ci->type);
    c.sql.push_back(head + numbered(selectSql(*s.select, nullptr, &targets)));
  } else {
    std::string sql = "VALUES ";
    scopes_.emplace_back();
    for (size_t r = 0; r < s.values.size(); ++r) {
      auto& row = s.values[r];
      if (row.size() != cols.size()) {
        throw DbError(row.size() < cols.size() ? 109 : 110,
                      std::string("There are ") + (row.size() < cols.size() ? "more" : "fewer") +
                          " columns in the INSERT statement than values specified in the VALUES "
                          "clause." +
                          at(s.pos));
      }
      sql += r ? ", (" : "(";
      for (size_t k = 0; k < row.size(); ++k) {
        std::string v = expr(*row[k]);
        sql += (k ? ", " : "") + storeAs(*row[k], v, cols[k]->type);
      }
      sql += ")";
    }
    scopes_.pop_back();
    c.sql.push_back(head + numbered(sql));
  }
  if (!s.output.empty()) outputSql(s, t, c, "");
  c.params = params_;
  c.needsDatabaseList = needsDatabases_;
  if (t.schema == "main") {
    c.changedTable = t.name;
    c.changeKinds = "I";
    for (const ColumnInfo* ci : cols) c.changedColumns.push_back(ci->name);
  }
  return c;
}

Compiled Translator::update(Stmt& s) {
  if (s.top) unsupported("UPDATE TOP", s.pos);
  Compiled c;
  std::string targetName = s.target.back();
  // The target names a reference of the FROM clause by its alias (or by
  // the table's name where it has none); failing that, a table referenced
  // once in FROM under an alias is that reference, and twice is ambiguous.
  std::vector<std::string> tableParts = s.target;
  bool targetInFrom = false;
  std::string boundAlias;
  std::vector<TableRef*> sameTable;
  std::function<void(TableRef&)> findAlias = [&](TableRef& r) {
    if (r.kind == TableRef::Kind::Join) {
      findAlias(*r.left);
      findAlias(*r.right);
    } else if (r.kind == TableRef::Kind::Named) {
      std::string f = foldCase(targetName);
      if (!targetInFrom && ((!r.alias.empty() && foldCase(r.alias) == f) ||
                            (r.alias.empty() && foldCase(r.name.back()) == f))) {
        tableParts = r.name;
        boundAlias = r.alias.empty() ? r.name.back() : r.alias;
        targetInFrom = true;
      }
      if (foldCase(r.name.back()) == f) sameTable.push_back(&r);
    }
  };
  for (auto& r : s.from) findAlias(*r);
  if (!targetInFrom && !sameTable.empty()) {
    if (sameTable.size() > 1) {
      throw DbError(8154, "The table '" + targetName + "' is ambiguous." + at(s.pos));
    }
    tableParts = sameTable[0]->name;
    boundAlias = sameTable[0]->alias;
    targetInFrom = true;
  }
  Target t = resolveTable(tableParts, s.pos, true);
  if (t.info->view) changeOfView(t, 'U', s, "UPDATE of a view");
  for (Assignment& a : s.sets) {
    if (!a.variable.empty()) unsupported("SET @variable inside UPDATE", s.pos);
  }
  std::vector<std::string> setCols;
  std::vector<std::string> values;
  auto buildSets = [&]() {
    for (Assignment& a : s.sets) {
      const ColumnInfo& ci = needColumn(*t.info, a.column.back(), s.pos);
      std::string v = expr(*a.value);
      std::string val;
      if (a.op != "=") {
        auto lhs = std::make_shared<Expr>();
        lhs->kind = ExprKind::Column;
        lhs->parts = {ci.name};
        lhs->pos = s.pos;
        auto bin = std::make_shared<Expr>();
        bin->kind = ExprKind::Binary;
        bin->op = a.op.substr(0, 1);
        bin->args = {lhs, a.value};
        bin->pos = s.pos;
        v = expr(*bin);
        val = storeAs(*bin, v, ci.type);
      } else {
        val = storeAs(*a.value, v, ci.type);
      }
      setCols.push_back(ci.name);
      values.push_back(val);
    }
  };
  if (s.from.empty()) {
    scopes_.emplace_back();
    Source src;
    src.alias = t.name;
    src.table = t.name;
    src.columns = t.info->columns;
    scopes_.back().sources.push_back(src);
    buildSets();
    std::string sql = "UPDATE " + qualified(t) + " AS " + quoteIdent(t.name) + " SET ";
    for (size_t k = 0; k < setCols.size(); ++k)
      sql += (k ? ", " : "") + quoteIdent(setCols[k]) + " = " + values[k];
    std::string where = s.where ? " WHERE " + expr(*s.where) : "";
    sql += where;
    scopes_.pop_back();
    c.sql.push_back(sql);
    if (!s.output.empty())
      outputSql(s, t, c, qualified(t) + " AS " + quoteIdent(t.name) + where);
  } else {
    // UPDATE ... FROM: the joined rows are found first, by rowid, so that
    // every join form of T-SQL keeps its meaning.
    scopes_.emplace_back();
    std::string from;
    if (!targetInFrom) {
      Source src;
      from = sourceFor(s.target, "", s.pos, src) + ", ";
      scopes_.back().sources.push_back(src);
    }
    for (size_t k = 0; k < s.from.size(); ++k)
      from += (k ? ", " : "") + fromSql(*s.from[k], scopes_.back());
    std::string targetAlias = boundAlias.empty() ? targetName : boundAlias;
    buildSets();
    std::string inner = "SELECT " + quoteIdent(targetAlias) + ".rowid AS hr_rid";
    for (size_t k = 0; k < values.size(); ++k)
      inner += ", " + values[k] + " AS v" + std::to_string(k);
    if (s.where) from += " WHERE " + expr(*s.where);
    inner += " FROM " + from;
    OutputJoin join = outputJoin(scopes_.back(), targetAlias, from);
    scopes_.pop_back();
    std::string sql = "UPDATE " + qualified(t) + " SET ";
    for (size_t k = 0; k < setCols.size(); ++k) {
      sql += (k ? ", " : "") + quoteIdent(setCols[k]) + " = hr_s.v" + std::to_string(k);
    }
    sql += " FROM (" + inner + ") AS hr_s WHERE " + qualified(t) + ".rowid = hr_s.hr_rid";
    c.sql.push_back(sql);
    if (!s.output.empty()) outputSql(s, t, c, "", &join);
  }
  c.params = params_;
  c.needsDatabaseList = needsDatabases_;
  if (t.schema == "main") {
    c.changedTable = t.name;
    c.changeKinds = "U";
    c.changedColumns = setCols;
  }
  return c;
}

Compiled Translator::remove(Stmt& s) {
  Compiled c;
  std::string targetName = s.target.back();
  scopes_.emplace_back();
  if (s.from.empty()) {
    Target t = resolveTable(s.target, s.pos, true);
    if (t.info->view) changeOfView(t, 'D', s, "DELETE from a view");
    Source src;
    src.alias = t.name;
    src.table = t.name;
    src.columns = t.info->columns;
    scopes_.back().sources.push_back(src);
    std::string where = s.where ? expr(*s.where) : "";
    std::string sql = "DELETE FROM " + qualified(t);
    if (s.top) {
      sql += " WHERE rowid IN (SELECT rowid FROM " + qualified(t) + " AS " + quoteIdent(t.name) +
             (where.empty() ? "" : " WHERE " + where) + " LIMIT " + expr(*s.top) + ")";
    } else if (!where.empty()) {
      sql = "DELETE FROM " + qualified(t) + " AS " + quoteIdent(t.name) + " WHERE " + where;
    }
    c.sql.push_back(sql);
    if (!s.output.empty()) outputSql(s, t, c, "");
    if (t.schema == "main") {
      c.changedTable = t.name;
      c.changeKinds = "D";
    }
  } else {
    std::string from;
    for (size_t k = 0; k < s.from.size(); ++k)
      from += (k ? ", " : "") + fromSql(*s.from[k], scopes_.back());
    const Source* target = nullptr;
    for (const Source& src : scopes_.back().sources) {
      if (foldCase(src.alias) == foldCase(targetName)) target = &src;
    }
    if (!target) {
      for (const Source& src : scopes_.back().sources) {
        if (foldCase(src.table) != foldCase(targetName)) continue;
        if (target) throw DbError(8154, "The table '" + targetName + "' is ambiguous." + at(s.pos));
        target = &src;
      }
    }
    if (!target) {
      throw DbError(err::kInvalidObject, "Invalid object name '" + targetName + "'." + at(s.pos));
    }
    std::vector<std::string> parts = {target->table};
    if (s.target.size() >= 3) parts = s.target;
    Target t = resolveTable(parts, s.pos, true);
    if (t.info->view) changeOfView(t, 'D', s, "DELETE from a view");
    if (s.where) from += " WHERE " + expr(*s.where);
    std::string inner = "SELECT " + quoteIdent(target->alias) + ".rowid FROM " + from;
    if (s.top) inner += " LIMIT " + expr(*s.top);
    c.sql.push_back("DELETE FROM " + qualified(t) + " WHERE rowid IN (" + inner + ")");
    if (!s.output.empty()) {
      OutputJoin join = outputJoin(scopes_.back(), target->alias, from);
      outputSql(s, t, c, "", &join);
    }
    if (t.schema == "main") {
      c.changedTable = t.name;
      c.changeKinds = "D";
    }
  }
  scopes_.pop_back();
  c.params = params_;
  c.needsDatabaseList = needsDatabases_;
  return c;
}

Compiled Translator::truncate(Stmt& s) {
  Target t = resolveTable(s.target, s.pos, true);
  Compiled c;
  c.sql.push_back("DELETE FROM " + qualified(t));
  // TRUNCATE restarts the IDENTITY count.
  bool identity = false, counted = false;
  for (const ColumnInfo& ci : t.info->columns) {
    identity = identity || ci.identity;
    counted = counted || (ci.identity && ci.identityCounted);
  }
  if (identity) {
    c.sql.push_back("DELETE FROM " + quoteIdent(t.schema) +
                    ".sqlite_sequence WHERE name = " + quoteText(t.name));
    for (std::string& q : identityRestartSql(t.schema, t.name, counted)) c.sql.push_back(std::move(q));
  }
  return c;
}

// OUTPUT inserted.x, deleted.y [INTO table]: SQLite's RETURNING hands back
// the rows an INSERT made or a DELETE removed, and an UPDATE's new rows;
// the old rows of an UPDATE are read before it runs (`oldFrom`: the
// target and the condition that picks its rows), and so are the other
// tables' columns of UPDATE/DELETE ... FROM (`join`). Each row travels as
// one hr_pack text, so its values come back exactly; the OUTPUT list is
// then a query over those rows (json_each), matched by rowid.
void Translator::outputSql(Stmt& s, const Target& t, Compiled& c, const std::string& oldFrom,
                           const OutputJoin* join) {
  std::string packed = "hr_pack(rowid";
  for (const ColumnInfo& ci : t.info->columns) packed += ", " + quoteIdent(ci.name);
  packed += ")";
  c.output = true;
  c.sql.back() += " RETURNING " + packed;
  bool update = s.kind == StmtKind::Update;
  auto unpack = [](const char* json, size_t k) {
    return "hr_unpack(" + std::string(json) + ".value," + std::to_string(k) + ")";
  };
  auto rowsOf = [&](const char* alias, const char* json) {
    Source src;
    src.alias = alias;
    src.table = alias;
    src.columns = t.info->columns;
    for (size_t k = 0; k < t.info->columns.size(); ++k) src.columnSql.push_back(unpack(json, k + 1));
    return src;
  };
  std::vector<Source> joined;
  if (join) {
    // One row per changed row, as SQL Server's OUTPUT gives it.
    std::string a = quoteIdent(join->target);
    std::string row = "hr_pack(" + a + ".rowid";
    if (update) {
      for (const ColumnInfo& ci : t.info->columns) row += ", " + a + "." + quoteIdent(ci.name);
    }
    size_t next = update ? t.info->columns.size() + 1 : 1;
    for (const Source& other : join->sources) {
      Source src = other;
      src.columnSql.clear();
      src.collated = false;
      for (size_t k = 0; k < other.columns.size(); ++k) {
        row += ", " + columnOf(other, k);
        std::string v = unpack("hr_o", next++);
        if (other.columns[k].type.isText()) v = "(" + v + " COLLATE TSQL)";
        src.columnSql.push_back(v);
      }
      joined.push_back(std::move(src));
    }
    c.outputOld = "SELECT json_group_array(hr_p) FROM (SELECT " + row + ") AS hr_p FROM " +
                  join->from + " GROUP BY " + a + ".rowid)";
  } else if (update) {
    c.outputOld = "SELECT json_group_array(" + packed + ") FROM " + oldFrom;
  }
  scopes_.emplace_back();
  if (s.kind != StmtKind::Delete) scopes_.back().sources.push_back(rowsOf("inserted", "hr_r"));
  if (s.kind == StmtKind::Delete) scopes_.back().sources.push_back(rowsOf("deleted", "hr_r"));
  if (update) scopes_.back().sources.push_back(rowsOf("deleted", "hr_o"));
  for (Source& src : joined) scopes_.back().sources.push_back(std::move(src));
  std::vector<std::string> items;
  std::vector<OutColumn> cols;
  try {
    outputItems(s, items, cols);
  } catch (...) {
    scopes_.pop_back();
    throw;
  }
  scopes_.pop_back();
  // The rows come as two parameters the session fills (kOutputRows, kOutputOld).
  auto parameter = [&](const char* name) {
    for (size_t k = 0; k < params_.size(); ++k) {
      if (params_[k] == name) return "?" + std::to_string(k + 1);
    }
    params_.push_back(name);
    return "?" + std::to_string(params_.size());
  };
  std::string from = " FROM json_each(" + parameter(kOutputRows) + ") AS hr_r";
  if (!c.outputOld.empty()) {
    from += " LEFT JOIN json_each(" + parameter(kOutputOld) + ") AS hr_o ON " +
            unpack("hr_o", 0) + " = " + unpack("hr_r", 0);
  }
  from += " ORDER BY hr_r.key";
  outputTarget(s, items, cols, from, c);
}

void Translator::outputItems(Stmt& s, std::vector<std::string>& items,
                             std::vector<OutColumn>& cols) {
  for (SelectItem& it : s.output) {
    Expr& x = *it.expr;
    if (x.kind == ExprKind::Star) {
      std::string q = x.parts.empty() ? "" : foldCase(x.parts.back());
      bool any = false;
      for (const Source& src : scopes_.back().sources) {
        if (!q.empty() && foldCase(src.alias) != q) continue;
        any = true;
        for (size_t k = 0; k < src.columns.size(); ++k) {
          items.push_back(columnOf(src, k));
          cols.push_back({src.columns[k].name, src.columns[k].type});
        }
      }
      if (!any) {
        throw DbError(4104, "The multi-part identifier \"" +
                                (x.parts.empty() ? std::string("*") : x.parts.back()) +
                                "\" could not be bound." + at(x.pos));
      }
      continue;
    }
    items.push_back(expr(x));
    std::string name = it.alias;
    if (name.empty() && x.kind == ExprKind::Column) name = x.parts.back();
    cols.push_back({name, x.type});
  }
}

void Translator::outputTarget(Stmt& s, const std::vector<std::string>& items,
                              const std::vector<OutColumn>& cols, const std::string& from,
                              Compiled& c) {
  if (s.outputInto.empty()) {
    std::string sql = "SELECT ";
    for (size_t k = 0; k < items.size(); ++k) {
      sql += (k ? ", " : "") + items[k];
      if (!cols[k].name.empty()) sql += " AS " + quoteIdent(cols[k].name);
    }
    c.outputFinal = sql + from;
    c.columns = cols;
    c.outputToClient = true;
    return;
  }
  Target into = resolveTable(s.outputInto, s.pos, true);
  if (into.schema == "main") c.outputIntoTable = into.name;
  std::vector<const ColumnInfo*> targets;
  for (const ColumnInfo& ci : into.info->columns) {
    // SQLite numbers only the identities it counts itself.
    bool given = false;
    for (const std::string& n : s.outputColumns) given = given || foldCase(n) == foldCase(ci.name);
    if (ci.identity && ci.identityCounted && !given)
      unsupported("OUTPUT INTO a table whose IDENTITY counts down, starts below 1, steps by other "
                  "than 1 or is not int or bigint",
                  s.pos);
  }
  if (s.outputColumns.empty()) {
    for (const ColumnInfo& ci : into.info->columns) {
      if (!ci.identity && !ci.computed) targets.push_back(&ci);
    }
  } else {
    for (const std::string& n : s.outputColumns) {
      const ColumnInfo* ci = into.info->column(n);
      if (!ci) throw DbError(err::kInvalidColumn, "Invalid column name '" + n + "'." + at(s.pos));
      targets.push_back(ci);
    }
  }
  if (targets.size() != items.size()) {
    throw DbError(targets.size() < items.size() ? 121 : 120,
                  "The select list for the INSERT statement contains " +
                      std::string(items.size() < targets.size() ? "fewer" : "more") +
                      " items than the insert list." + at(s.pos));
  }
  std::string sql = "INSERT INTO " + qualified(into) + " (";
  for (size_t k = 0; k < targets.size(); ++k) sql += (k ? ", " : "") + quoteIdent(targets[k]->name);
  sql += ") SELECT ";
  for (size_t k = 0; k < items.size(); ++k) {
    Expr probe;
    probe.kind = ExprKind::Function;
    probe.type = cols[k].type;
    sql += (k ? ", " : "") + storeAs(probe, items[k], targets[k]->type);
  }
  c.outputFinal = sql + from;
}

}  // namespace hr::db::tsql
