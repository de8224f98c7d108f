// MERGE as SQL Server runs it, over SQLite, which has no MERGE.
//
// One query decides every action first, against the target as it was
// before the statement, and keeps one row per action in a work table: the
// clause that fires (act), the target row (tid, its rowid), the values the
// action writes (already in their columns' types, so 8152 and 8115 come
// before anything is written) and, for OUTPUT, the target row as it was and
// the source row. Then a target row that two source rows would change is
// 8672, and the deletes, updates and inserts run from the work table; OUTPUT
// reads it back with the target rows as they are afterwards. The whole
// statement runs under a savepoint, so an error undoes all of it.
#include "platform/db/tsql/parse/merge.h"

#include <sqlite3.h>

#include <set>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

// What each statement of a MERGE's translation is for (Compiled::mergeSteps).
enum MergeStep : int {
  kWork,    // builds, trims or drops the work table
  kCheck,   // a row back: a target row would be changed twice (8672)
  kChange,  // deletes or updates target rows; counted in @@ROWCOUNT
  kInsert,  // inserts target rows; counted, and SCOPE_IDENTITY follows it
  kOutput,  // the OUTPUT rows, to the caller or INTO a table
};

constexpr const char* kWorkName = "hr_tsql_merge";
const std::string kWorkTable = std::string("temp.") + kWorkName;

std::string work(size_t k) { return "hr_w.v" + std::to_string(k); }

// A NOT MATCHED clause has no row of the other side to name: 5334.
void refuseOtherSide(const Expr& e, const std::set<std::string>& other, MergeClause::When w) {
  if (e.kind == ExprKind::Column && e.parts.size() >= 2 &&
      other.count(foldCase(e.parts[e.parts.size() - 2]))) {
    std::string full;
    for (size_t k = 0; k < e.parts.size(); ++k) full += (k ? "." : "") + e.parts[k];
    bool bySource = w == MergeClause::When::NotMatchedBySource;
    throw DbError(5334, "The identifier '" + full + "' cannot be bound. Only " +
                            (bySource ? "target" : "source") +
                            " columns and columns in the clause scope are allowed in the '" +
                            mergeClauseName(w) + "' clause of a MERGE statement." + at(e.pos));
  }
  for (const ExprPtr& a : e.args) {
    if (a) refuseOtherSide(*a, other, w);
  }
}

}  // namespace

Compiled Translator::merge(Stmt& s) {
  MergeSpec& spec = *s.merge;
  if (ctes_ && s.target.size() == 1) {
    for (const CommonTable& c : *ctes_) {
      if (foldCase(c.name) == foldCase(s.target.back()))
        unsupported("MERGE into a common table expression", s.pos);
    }
  }
  Target t = resolveTable(s.target, s.pos, true);
  if (t.info->view) unsupported("MERGE into a view", s.pos);
  const std::string table = quoteIdent(t.schema) + "." + quoteIdent(t.name);
  const std::vector<ColumnInfo>& tcols = t.info->columns;

  scopes_.emplace_back();
  struct PopScope {
    std::deque<Scope>& scopes;
    ~PopScope() { scopes.pop_back(); }
  } popScope{scopes_};
  Source target;
  std::string targetSql = sourceFor(s.target, s.alias, s.pos, target);
  scopes_.back().sources.push_back(target);
  std::string sourceSql = fromSql(*s.from[0], scopes_.back());
  const std::vector<Source> both = scopes_.back().sources;
  const std::vector<Source> sources(both.begin() + 1, both.end());
  const std::vector<Source> targetOnly = {both[0]};
  const std::string ta = quoteIdent(both[0].alias);
  const std::string on = expr(*s.where);

  // A clause sees the target and the source when matched, the source alone
  // when not matched by the target, the target alone when not matched by
  // the source.
  std::set<std::string> targetNames = {foldCase(both[0].alias), foldCase(both[0].table)};
  std::set<std::string> sourceNames;
  for (const Source& src : sources) sourceNames.insert(foldCase(src.alias));
  auto inScope = [&](MergeClause::When w, const std::function<void()>& fn) {
    std::vector<Source> saved = scopes_.back().sources;
    scopes_.back().sources = w == MergeClause::When::Matched              ? both
                             : w == MergeClause::When::NotMatchedByTarget ? sources
                                                                          : targetOnly;
    try {
      fn();
    } catch (...) {
      scopes_.back().sources = saved;
      throw;
    }
    scopes_.back().sources = saved;
  };
  auto needColumn = [&](const std::string& name, const Pos& pos) -> const ColumnInfo& {
    const ColumnInfo* c = t.info->column(name);
    if (!c) throw DbError(err::kInvalidColumn, "Invalid column name '" + name + "'." + at(pos));
    return *c;
  };

  // Each clause: its condition, the values it writes (work columns from
  // `first` on) and the target columns they go to.
  struct Translated {
    std::string condition;
    std::vector<std::string> values;
    std::vector<const ColumnInfo*> columns;
    size_t first = 0;
  };
  std::vector<Translated> done(spec.clauses.size());
  size_t width = 0;
  for (size_t i = 0; i < spec.clauses.size(); ++i) {
    MergeClause& c = spec.clauses[i];
    Translated& d = done[i];
    if (c.when != MergeClause::When::Matched) {
      const std::set<std::string>& other =
          c.when == MergeClause::When::NotMatchedByTarget ? targetNames : sourceNames;
      if (c.condition) refuseOtherSide(*c.condition, other, c.when);
      for (const Assignment& a : c.sets) refuseOtherSide(*a.value, other, c.when);
      for (const ExprPtr& v : c.values) refuseOtherSide(*v, other, c.when);
    }
    if (c.action == MergeClause::Action::Insert) {
      // SQLite numbers only the identities it counts itself.
      bool given = false;
      for (const std::string& n : c.columns) given = given || needColumn(n, c.pos).identity;
      for (const ColumnInfo& ci : t.info->columns) {
        if (ci.identity && ci.identityCounted && !given)
          unsupported("MERGE inserting into a table whose IDENTITY counts down, starts below 1, "
                      "steps by other than 1 or is not int or bigint",
                      c.pos);
      }
    }
    inScope(c.when, [&] {
      if (c.condition) d.condition = expr(*c.condition);
      if (c.action == MergeClause::Action::Update) {
        for (Assignment& a : c.sets) {
          const ColumnInfo& ci = needColumn(a.column.back(), c.pos);
          if (ci.identity) {
            throw DbError(8102, "Cannot update identity column '" + ci.name + "'." + at(c.pos));
          }
          Expr* value = a.value.get();
          ExprPtr compound;
          if (a.op != "=") {
            auto lhs = std::make_shared<Expr>();
            lhs->kind = ExprKind::Column;
            lhs->parts = {both[0].alias, ci.name};
            lhs->pos = c.pos;
            compound = std::make_shared<Expr>();
            compound->kind = ExprKind::Binary;
            compound->op = a.op.substr(0, 1);
            compound->args = {lhs, a.value};
            compound->pos = c.pos;
            value = compound.get();
          }
          std::string v = expr(*value);
          d.values.push_back(storeAs(*value, v, ci.type));
          d.columns.push_back(&ci);
        }
      } else if (c.action == MergeClause::Action::Insert && !c.defaultValues) {
        if (c.columns.empty()) {
          for (const ColumnInfo& ci : tcols) {
            if (!ci.identity) d.columns.push_back(&ci);
          }
        } else {
          for (const std::string& n : c.columns) d.columns.push_back(&needColumn(n, c.pos));
        }
        if (c.values.size() != d.columns.size()) {
          bool fewer = c.values.size() < d.columns.size();
          throw DbError(fewer ? 109 : 110,
                        std::string("There are ") + (fewer ? "more" : "fewer") +
                            " columns in the INSERT statement than values specified in the "
                            "VALUES clause." +
                            at(c.pos));
        }
        for (size_t k = 0; k < c.values.size(); ++k) {
          std::string v = expr(*c.values[k]);
          d.values.push_back(storeAs(*c.values[k], v, d.columns[k]->type));
        }
      }
    });
    d.first = width;
    width += d.values.size();
  }
  const bool output = !s.output.empty();
  const size_t oldAt = width;  // the target row as it was
  if (output) width += tcols.size();
  const size_t sourceAt = width;  // the source row
  if (output) {
    for (const Source& src : sources) width += src.columns.size();
  }

  // The decision: one SELECT per family of clauses under UNION ALL.
  auto act = [](size_t i) { return std::to_string(i + 1); };
  auto family = [&](MergeClause::When w) {
    std::vector<size_t> out;
    for (size_t i = 0; i < spec.clauses.size(); ++i) {
      if (spec.clauses[i].when == w) out.push_back(i);
    }
    return out;
  };
  std::vector<std::string> parts;
  auto part = [&](MergeClause::When w) {
    std::vector<size_t> f = family(w);
    if (f.empty()) return;
    // The first clause whose condition holds fires (a second one only when
    // the first's does not).
    std::vector<std::string> fires;
    for (size_t j = 0; j < f.size(); ++j) {
      const std::string& cond = done[f[j]].condition;
      std::string fire = j == 0 ? (cond.empty() ? "1" : "(" + cond + ")")
                                : "(" + done[f[0]].condition + ") IS NOT TRUE" +
                                      (cond.empty() ? "" : " AND (" + cond + ")");
      fires.push_back(fire);
    }
    std::vector<std::string> cols(width, "NULL");
    std::string action = act(f[0]);
    if (f.size() > 1) {
      action = "CASE";
      for (size_t j = 0; j < f.size(); ++j) action += " WHEN " + fires[j] + " THEN " + act(f[j]);
      action += " ELSE 0 END";
    }
    for (size_t j = 0; j < f.size(); ++j) {
      const Translated& d = done[f[j]];
      for (size_t k = 0; k < d.values.size(); ++k) {
        cols[d.first + k] =
            f.size() > 1 ? "CASE WHEN " + fires[j] + " THEN " + d.values[k] + " END" : d.values[k];
      }
    }
    bool hasTarget = w != MergeClause::When::NotMatchedByTarget;
    bool hasSource = w != MergeClause::When::NotMatchedBySource;
    if (output) {
      if (hasTarget) {
        for (size_t k = 0; k < tcols.size(); ++k) cols[oldAt + k] = columnOf(both[0], k);
      }
      if (hasSource) {
        size_t at = sourceAt;
        for (const Source& src : sources) {
          for (size_t k = 0; k < src.columns.size(); ++k) cols[at++] = columnOf(src, k);
        }
      }
    }
    std::string any;
    for (size_t j = 0; j < fires.size(); ++j) any += (j ? " OR " : "") + fires[j];
    std::string sql = "SELECT " + action + ", " + (hasTarget ? ta + ".rowid" : std::string("NULL"));
    for (const std::string& c : cols) sql += ", " + c;
    if (w == MergeClause::When::Matched) {
      sql += " FROM " + targetSql + ", " + sourceSql + " WHERE (" + on + ")";
    } else if (w == MergeClause::When::NotMatchedByTarget) {
      sql += " FROM " + sourceSql + " LEFT JOIN " + targetSql + " ON (" + on + ") WHERE " + ta +
             ".rowid IS NULL";
    } else {
      // The matched rowids once, not a search of the source per target row.
      sql += " FROM " + targetSql + " WHERE " + ta + ".rowid NOT IN (SELECT " + ta +
             ".rowid FROM " + targetSql + ", " + sourceSql + " WHERE " + on + ")";
    }
    parts.push_back(sql + " AND (" + any + ")");
  };
  part(MergeClause::When::Matched);
  part(MergeClause::When::NotMatchedByTarget);
  part(MergeClause::When::NotMatchedBySource);

  Compiled c;
  auto step = [&](MergeStep role, std::string sql) {
    c.sql.push_back(std::move(sql));
    c.mergeSteps.push_back(role);
  };
  std::string create = std::string("CREATE TEMP TABLE ") + kWorkName +
                       " (k INTEGER PRIMARY KEY, act, tid, nrid";
  std::string names = "act, tid";
  for (size_t k = 0; k < width; ++k) {
    create += ", v" + std::to_string(k);
    names += ", v" + std::to_string(k);
  }
  step(kWork, "DROP TABLE IF EXISTS " + kWorkTable);
  step(kWork, create + ")");
  std::string plan = "INSERT INTO " + kWorkTable + " (" + names + ") ";
  for (size_t k = 0; k < parts.size(); ++k) plan += (k ? " UNION ALL " : "") + parts[k];
  step(kWork, plan);
  if (s.top) {
    // TOP (n) [PERCENT]: n of the actions (n per cent, rounded up),
    // whichever they are.
    std::string n = expr(*s.top);
    if (spec.topPercent)
      n = "(SELECT CAST(ceil(count(*) * (" + n + ") / 100.0) AS INTEGER) FROM " + kWorkTable + ")";
    step(kWork, "DELETE FROM " + kWorkTable + " WHERE k NOT IN (SELECT k FROM " + kWorkTable +
                    " ORDER BY k LIMIT " + n + ")");
  }
  std::string updates, deletes;
  int insertAct = 0;
  for (size_t i = 0; i < spec.clauses.size(); ++i) {
    const MergeClause& m = spec.clauses[i];
    if (m.action == MergeClause::Action::Update) updates += (updates.empty() ? "" : ", ") + act(i);
    if (m.action == MergeClause::Action::Delete) deletes += (deletes.empty() ? "" : ", ") + act(i);
    if (m.action == MergeClause::Action::Insert) insertAct = static_cast<int>(i + 1);
  }
  if (!family(MergeClause::When::Matched).empty()) {
    // A target row matched by several source rows may be deleted once, but
    // not updated more than once nor updated and deleted.
    if (!updates.empty()) {
      step(kCheck, "SELECT 1 FROM " + kWorkTable +
                       " WHERE tid IS NOT NULL GROUP BY tid HAVING count(*) > 1 AND "
                       "sum(act IN (" +
                       updates + ")) > 0 LIMIT 1");
    }
    step(kWork, "DELETE FROM " + kWorkTable + " WHERE tid IS NOT NULL AND k NOT IN (SELECT min(k) FROM " +
                    kWorkTable + " WHERE tid IS NOT NULL GROUP BY tid)");
  }
  for (size_t i = 0; i < spec.clauses.size(); ++i) {
    if (spec.clauses[i].action != MergeClause::Action::Delete) continue;
    step(kChange, "DELETE FROM " + table + " WHERE rowid IN (SELECT tid FROM " + kWorkTable +
                      " WHERE act = " + act(i) + ")");
  }
  for (size_t i = 0; i < spec.clauses.size(); ++i) {
    if (spec.clauses[i].action != MergeClause::Action::Update) continue;
    const Translated& d = done[i];
    std::string sql = "UPDATE " + table + " SET ";
    for (size_t k = 0; k < d.columns.size(); ++k)
      sql += (k ? ", " : "") + quoteIdent(d.columns[k]->name) + " = " + work(d.first + k);
    step(kChange, sql + " FROM " + kWorkTable + " AS hr_w WHERE " + table +
                      ".rowid = hr_w.tid AND hr_w.act = " + act(i));
  }
  if (insertAct) {
    const Translated& d = done[static_cast<size_t>(insertAct - 1)];
    std::string a = std::to_string(insertAct);
    std::string sql = "INSERT INTO " + table + " (";
    std::string values;
    if (d.columns.empty()) {
      sql += "rowid";  // DEFAULT VALUES: every column its default
      values = "NULL";
    }
    std::string identity;
    for (size_t k = 0; k < d.columns.size(); ++k) {
      sql += (k ? ", " : "") + quoteIdent(d.columns[k]->name);
      values += (k ? ", " : "") + work(d.first + k);
      if (d.columns[k]->identity) identity = work(d.first + k);
    }
    step(kInsert, sql + ") SELECT " + values + " FROM " + kWorkTable + " AS hr_w WHERE act = " + a +
                      " ORDER BY k");
    if (output) {
      // The new rows' rowids: the value given for the IDENTITY column, or
      // else the largest rowids of the table now, in the order inserted.
      if (!identity.empty()) {
        step(kWork, "UPDATE " + kWorkTable + " AS hr_w SET nrid = " + identity + " WHERE act = " + a);
      } else {
        step(kWork, "UPDATE " + kWorkTable + " SET nrid = hr_n.rid FROM (SELECT rowid AS rid, "
                    "row_number() OVER (ORDER BY rowid DESC) AS r FROM " + table +
                    " ORDER BY rowid DESC LIMIT (SELECT count(*) FROM " + kWorkTable + " WHERE act = " +
                    a + ")) AS hr_n, (SELECT k AS kk, count(*) OVER () + 1 - row_number() OVER "
                    "(ORDER BY k) AS r FROM " + kWorkTable + " WHERE act = " + a +
                    ") AS hr_o WHERE hr_o.kk = " + kWorkTable + ".k AND hr_n.r = hr_o.r");
      }
    }
  }
  if (output) {
    // inserted: the target row as it is now; deleted: as it was; the
    // source's columns and $action from the work table.
    auto fromWork = [&](Source src, size_t at) {
      src.columnSql.clear();
      for (size_t k = 0; k < src.columns.size(); ++k) {
        std::string v = work(at + k);
        src.columnSql.push_back(src.columns[k].type.isText() ? "(" + v + " COLLATE TSQL)" : v);
      }
      return src;
    };
    Source inserted;
    inserted.alias = inserted.table = "inserted";
    inserted.columns = tcols;
    inserted.collated = true;
    for (const ColumnInfo& ci : tcols) inserted.columnSql.push_back("hr_n." + quoteIdent(ci.name));
    Source deleted = inserted;
    deleted.alias = deleted.table = "deleted";
    deleted = fromWork(deleted, oldAt);
    std::vector<Source> out = {inserted, deleted};
    size_t at = sourceAt;
    for (const Source& src : sources) {
      out.push_back(fromWork(src, at));
      at += src.columns.size();
    }
    Source action;
    SqlType actionType = *typeFromName("nvarchar");
    actionType.length = 10;
    action.columns = {ColumnInfo{"$action", actionType}};
    std::string which = "CASE";
    for (size_t i = 0; i < spec.clauses.size(); ++i) {
      const MergeClause& m = spec.clauses[i];
      which += " WHEN hr_w.act = " + act(i) + " THEN '" +
               (m.action == MergeClause::Action::Update   ? "UPDATE"
                : m.action == MergeClause::Action::Delete ? "DELETE"
                                                          : "INSERT") +
               "'";
    }
    action.columnSql = {which + " END"};
    out.push_back(action);
    scopes_.back().sources = out;
    std::vector<std::string> items;
    std::vector<OutColumn> cols;
    outputItems(s, items, cols);
    std::string changed = "CASE";
    if (!updates.empty()) changed += " WHEN hr_w.act IN (" + updates + ") THEN hr_w.tid";
    if (insertAct) changed += " WHEN hr_w.act = " + std::to_string(insertAct) + " THEN hr_w.nrid";
    changed += " END";
    std::string from = " FROM " + kWorkTable + " AS hr_w LEFT JOIN " + table + " AS hr_n ON hr_n.rowid = " +
                       (changed == "CASE END" ? "NULL" : changed) + " ORDER BY hr_w.k";
    Compiled o;
    outputTarget(s, items, cols, from, o);
    step(kOutput, o.outputFinal);
    c.mergeOutput = true;
    c.columns = o.columns;
    c.outputToClient = o.outputToClient;
    c.outputIntoTable = o.outputIntoTable;
  }
  step(kWork, "DROP TABLE " + kWorkTable);
  if (t.schema == "main") {
    // Its triggers: those of each action the clauses name.
    c.changedTable = t.name;
    for (const MergeClause& m : spec.clauses) {
      char kind = m.action == MergeClause::Action::Insert   ? 'I'
                  : m.action == MergeClause::Action::Update ? 'U'
                                                            : 'D';
      if (c.changeKinds.find(kind) == std::string::npos) c.changeKinds += kind;
      for (const Assignment& a : m.sets) {
        if (!a.column.empty()) c.changedColumns.push_back(a.column.back());
      }
    }
  }
  c.params = params_;
  c.needsDatabaseList = needsDatabases_;
  return c;
}

void Session::runMerge(CompiledStmt& cs, Frame& f) {
  const Compiled& c = cs.c;
  const sqlite3_int64 before = sqlite3_last_insert_rowid(db_);
  sqlite3_int64 identity = before;
  long long touched = 0;
  auto once = [&](size_t k) {
    CompiledStmt step;
    step.c.sql = {c.sql[k]};
    step.c.params = c.params;
    step.c.columns = c.columns;
    step.c.needsDatabaseList = c.needsDatabaseList && k == 0;
    return step;
  };
  execSql("SAVEPOINT hr_merge");
  try {
    for (size_t k = 0; k < c.sql.size(); ++k) {
      CompiledStmt step = once(k);
      switch (c.mergeSteps[k]) {
        case kCheck: {
          Rows twice;
          run(step, f, &twice);
          if (!twice.rows.empty()) {
            throw DbError(8672,
                          "The MERGE statement attempted to UPDATE or DELETE the same row more "
                          "than once. This happens when a target row matches more than one source "
                          "row. A MERGE statement cannot UPDATE/DELETE the same row of the target "
                          "table multiple times. Refine the ON clause to ensure a target row "
                          "matches at most one source row, or use the GROUP BY clause to group "
                          "the source rows.");
          }
          break;
        }
        case kChange:
        case kInsert: {
          run(step, f, nullptr);
          long long n = sqlite3_changes(db_);
          touched += n;
          if (c.mergeSteps[k] == kInsert && n > 0) identity = sqlite3_last_insert_rowid(db_);
          break;
        }
        case kOutput:
          if (c.columns.empty())
            run(step, f, nullptr);  // OUTPUT ... INTO
          else
            runQuery(step, f);  // the rows go where a query's rows go
          break;
        default:
          run(step, f, nullptr);
      }
    }
    execSql("RELEASE hr_merge");
  } catch (...) {
    // Nothing of the statement stays (SQLite may have ended the
    // transaction itself on some errors: then there is no savepoint).
    if (!sqlite3_get_autocommit(db_)) {
      sqlite3_exec(db_, "ROLLBACK TO hr_merge; RELEASE hr_merge", nullptr, nullptr, nullptr);
    }
    sqlite3_set_last_insert_rowid(db_, before);
    try {
      throw;
    } catch (const DbError& e) {
      // A constraint names the statement that broke it.
      std::string text = e.description();
      for (const char* verb :
           {"The INSERT statement", "The UPDATE statement", "The DELETE statement"}) {
        if (text.rfind(verb, 0) == 0) {
          throw DbError(e.number(),
                        "The MERGE statement" + text.substr(std::string(verb).size()));
        }
      }
      throw;
    }
  }
  sqlite3_set_last_insert_rowid(db_, identity);
  rowCount_ = touched;
  rowsAffected_ = touched;
}

}  // namespace hr::db::tsql
