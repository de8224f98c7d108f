#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/schema_names.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

namespace {
constexpr const char* kRowOrder = "\x01order\x01";
}  // namespace

std::string Translator::groupCollation(const Expr& e) const {
  if (e.kind == ExprKind::Column && collatedColumns_.count(&e)) return "";
  return textCollation(e);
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
      // ventas.t.a and t.a name a column of ventas.t.
      if (!qualifier.empty() && foldCase(src.alias) != qualifier &&
          foldCase(localPart(src.table)) != qualifier) {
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
  if (s.term) return termSql(s, out, targets);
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
        if (!q.empty() && foldCase(src.alias) != q && foldCase(localPart(src.table)) != q)
          continue;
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
      // Money into a whole-number variable rounds, which the value alone
      // does not tell hr_assign.
      auto target = vars_(foldCase(it.assignTo));
      if (target && target->kind == Kind::Int && it.expr->type.kind == Kind::Money)
        sql = storeAs(*it.expr, sql, *target, false);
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
  if (s.offset) sql += offsetFetchSql(s);
  if (s.top) {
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
