#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/translator.h"

namespace hr::db::tsql {

namespace {

std::string qualified(const Translator::Target& t) {
  return quoteIdent(t.schema) + "." + quoteIdent(t.name);
}

const ColumnInfo& needColumn(const TableInfo& info, const std::string& name, const Pos& pos) {
  const ColumnInfo* c = info.column(name);
  if (!c) throw DbError(err::kInvalidColumn, "Invalid column name '" + name + "'." + at(pos));
  return *c;
}

}  // namespace

Compiled Translator::insert(Stmt& s) {
  Target t = resolveTable(s.target, s.pos, true);
  if (t.info->view) unsupported("INSERT into a view", s.pos);
  std::vector<const ColumnInfo*> cols;
  if (s.columns.empty()) {
    // Without a column list the values go by declared order, the IDENTITY
    // column left out, as SQL Server does.
    for (const ColumnInfo& c : t.info->columns) {
      if (!c.identity) cols.push_back(&c);
    }
  } else {
    for (const std::string& n : s.columns) cols.push_back(&needColumn(*t.info, n, s.pos));
  }
  std::string head = "INSERT INTO " + qualified(t);
  if (s.defaultValues) {
    Compiled c;
    c.sql.push_back(head + " DEFAULT VALUES");
    return c;
  }
  head += " (";
  for (size_t k = 0; k < cols.size(); ++k) head += (k ? ", " : "") + quoteIdent(cols[k]->name);
  head += ") ";
  Compiled c;
  if (s.select) {
    std::vector<SqlType> targets;
    for (const ColumnInfo* ci : cols) targets.push_back(ci->type);
    c.sql.push_back(head + selectSql(*s.select, nullptr, &targets));
  } else {
    std::string sql = head + "VALUES ";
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
    c.sql.push_back(sql);
  }
  c.params = params_;
  c.needsDatabaseList = needsDatabases_;
  return c;
}

Compiled Translator::update(Stmt& s) {
  if (s.top) unsupported("UPDATE TOP", s.pos);
  Compiled c;
  std::string targetName = s.target.back();
  // The target may name an alias of the FROM clause.
  std::vector<std::string> tableParts = s.target;
  bool targetInFrom = false;
  std::function<void(TableRef&)> findAlias = [&](TableRef& r) {
    if (r.kind == TableRef::Kind::Join) {
      findAlias(*r.left);
      findAlias(*r.right);
    } else if (r.kind == TableRef::Kind::Named && !targetInFrom) {
      std::string f = foldCase(targetName);
      if ((!r.alias.empty() && foldCase(r.alias) == f) ||
          (r.alias.empty() && foldCase(r.name.back()) == f) ||
          (s.target.size() > 1 && foldCase(r.name.back()) == f)) {
        tableParts = r.name;
        targetInFrom = true;
      }
    }
  };
  for (auto& r : s.from) findAlias(*r);
  Target t = resolveTable(tableParts, s.pos, true);
  if (t.info->view) unsupported("UPDATE of a view", s.pos);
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
    if (s.where) sql += " WHERE " + expr(*s.where);
    scopes_.pop_back();
    c.sql.push_back(sql);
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
    std::string targetAlias;
    for (const Source& src : scopes_.back().sources) {
      std::string f = foldCase(targetName);
      if (foldCase(src.alias) == f ||
          (targetAlias.empty() && foldCase(src.table) == foldCase(t.name))) {
        targetAlias = src.alias;
        if (foldCase(src.alias) == f) break;
      }
    }
    buildSets();
    std::string inner = "SELECT " + quoteIdent(targetAlias) + ".rowid AS hr_rid";
    for (size_t k = 0; k < values.size(); ++k)
      inner += ", " + values[k] + " AS v" + std::to_string(k);
    inner += " FROM " + from;
    if (s.where) inner += " WHERE " + expr(*s.where);
    scopes_.pop_back();
    std::string sql = "UPDATE " + qualified(t) + " SET ";
    for (size_t k = 0; k < setCols.size(); ++k) {
      sql += (k ? ", " : "") + quoteIdent(setCols[k]) + " = hr_s.v" + std::to_string(k);
    }
    sql += " FROM (" + inner + ") AS hr_s WHERE " + qualified(t) + ".rowid = hr_s.hr_rid";
    c.sql.push_back(sql);
  }
  c.params = params_;
  c.needsDatabaseList = needsDatabases_;
  return c;
}

Compiled Translator::remove(Stmt& s) {
  Compiled c;
  std::string targetName = s.target.back();
  scopes_.emplace_back();
  if (s.from.empty()) {
    Target t = resolveTable(s.target, s.pos, true);
    if (t.info->view) unsupported("DELETE from a view", s.pos);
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
        if (foldCase(src.table) == foldCase(targetName)) target = &src;
      }
    }
    if (!target) {
      throw DbError(err::kInvalidObject, "Invalid object name '" + targetName + "'." + at(s.pos));
    }
    std::vector<std::string> parts = {target->table};
    if (s.target.size() >= 3) parts = s.target;
    Target t = resolveTable(parts, s.pos, true);
    std::string inner = "SELECT " + quoteIdent(target->alias) + ".rowid FROM " + from;
    if (s.where) inner += " WHERE " + expr(*s.where);
    if (s.top) inner += " LIMIT " + expr(*s.top);
    c.sql.push_back("DELETE FROM " + qualified(t) + " WHERE rowid IN (" + inner + ")");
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
  bool identity = false;
  for (const ColumnInfo& ci : t.info->columns) identity = identity || ci.identity;
  if (identity) {
    c.sql.push_back("DELETE FROM " + quoteIdent(t.schema) +
                    ".sqlite_sequence WHERE name = " + quoteText(t.name));
  }
  return c;
}

}  // namespace hr::db::tsql
