// What CREATE PROCEDURE and CREATE FUNCTION check of the columns a body
// names: each statement whose tables all exist at creation is translated
// against them, as it will be when it runs, and a column those tables do not
// have fails the CREATE. The body's own temporary tables and table variables
// are known from its CREATE TABLE, DECLARE @t TABLE and SELECT ... INTO; a
// table it adds columns to has them from the ALTER TABLE on.
#include "platform/db/tsql/check/bind_check.h"

#include <map>
#include <set>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/merge.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

namespace {

bool isBindingError(int number) {
  return number == err::kInvalidColumn || number == err::kAmbiguousColumn || number == 4104;
}

TableInfo tableOf(const std::string& name, const std::vector<ColumnDef>& defs) {
  TableInfo info;
  info.name = name;
  for (const ColumnDef& d : defs) {
    ColumnInfo c;
    c.name = d.name;
    c.type = d.type;
    c.identity = d.identity;
    c.notNull = d.notNull;
    info.columns.push_back(c);
  }
  return info;
}

class Binder {
 public:
  Binder(Catalog& catalog, const std::function<std::string(const std::string&)>& functionText)
      : catalog_(catalog), functionText_(functionText) {}

  void routine(Stmt& r) {
    for (const ProcParam& p : r.params) {
      if (p.table)
        declareTable(p.name, p.table->columnDefs);
      else
        vars_[foldCase(p.name)] = p.type;
    }
    if (r.kind == StmtKind::CreateFunction && r.objectType == "TF")
      declareTable(r.returnVariable, r.columnDefs);
    if (r.kind == StmtKind::CreateFunction && r.select) {
      Stmt probe;
      probe.kind = StmtKind::Select;
      probe.select = r.select;
      statement(probe);
    }
    for (StmtPtr& s : r.body) statement(*s);
  }

 private:
  Translator translator() {
    Translator t(
        catalog_,
        [this](const std::string& n) -> std::optional<SqlType> {
          auto it = vars_.find(n);
          if (it != vars_.end()) return it->second;
          static const std::set<std::string> kTexts = {"@@VERSION", "@@SERVERNAME", "@@LANGUAGE",
                                                       "@@ERROR_MESSAGE", "@@ERROR_PROCEDURE"};
          if (n.rfind("@@", 0) == 0) return kTexts.count(n) ? SqlType::text() : SqlType::integer();
          return SqlType();  // not this check's to judge
        },
        [this](const std::string& n) {
          auto it = tableVars_.find(n);
          return it == tableVars_.end() ? std::string() : it->second;
        });
    t.withFunctions(functionText_);
    return t;
  }

  void declareTable(const std::string& variable, const std::vector<ColumnDef>& defs) {
    std::string temp = "#" + variable + "#bind";
    catalog_.pretend("temp", tableOf(temp, defs));
    tableVars_[foldCase(variable)] = temp;
  }

  // Whether every table, view and function the statement names exists (or
  // is one of the body's own); a statement that names one that does not is
  // bound when it runs.
  bool present(const std::vector<std::string>& parts, const Pos& pos,
               const std::set<std::string>& ctes) {
    const std::string& last = parts.back();
    if (last.empty()) return false;
    if (parts.size() == 1 && ctes.count(foldCase(last))) return true;
    if (last[0] == '@') return tableVars_.count(foldCase(last)) > 0;
    if (last[0] == '#' && unknownTemps_.count(foldCase(last))) return false;
    try {
      return translator().resolveTable(parts, pos, false).info != nullptr;
    } catch (const DbError&) {
      return false;
    }
  }

  bool presentIn(const Select& s, std::set<std::string> ctes) {
    bool ok = true;
    std::function<void(const Expr&)> expr = [&](const Expr& e) {
      if (!ok) return;
      if (e.kind == ExprKind::Function && !e.parts.empty() &&
          (!functionText_ || functionText_(e.parts.back()).empty()))
        ok = false;
      for (const ExprPtr& a : e.args) {
        if (a) expr(*a);
      }
      for (const ExprPtr& a : e.partitionBy) expr(*a);
      for (const ExprPtr& a : e.windowOrder) expr(*a);
      if (e.select && !presentIn(*e.select, ctes)) ok = false;
    };
    std::function<void(const TableRef&)> table = [&](const TableRef& r) {
      if (!ok) return;
      switch (r.kind) {
        case TableRef::Kind::Named:
          ok = present(r.name, r.pos, ctes);
          break;
        case TableRef::Kind::Function:
          if (!(r.name.size() == 1 && foldCase(r.name[0]) == "STRING_SPLIT") &&
              (!functionText_ || functionText_(r.name.back()).empty()))
            ok = false;
          for (const ExprPtr& a : r.functionArgs) expr(*a);
          break;
        case TableRef::Kind::Derived:
          ok = presentIn(*r.derived, ctes);
          break;
        default:
          break;
      }
      if (r.left) table(*r.left);
      if (r.right) table(*r.right);
      if (r.on) expr(*r.on);
      if (r.pivotAggregate) expr(*r.pivotAggregate);
    };
    if (s.top) expr(*s.top);
    for (const TableRefPtr& r : s.from) table(*r);
    for (const SelectItem& it : s.items) expr(*it.expr);
    if (s.where) expr(*s.where);
    for (const ExprPtr& g : s.groupBy) expr(*g);
    for (const auto& set : s.groupingSets) {
      for (const ExprPtr& g : set) expr(*g);
    }
    if (s.having) expr(*s.having);
    for (const OrderItem& o : s.orderBy) expr(*o.expr);
    for (const auto& u : s.unions) {
      if (ok && !presentIn(*u.second, ctes)) ok = false;
    }
    if (s.term && ok && !presentIn(*s.term, ctes)) ok = false;
    return ok;
  }

  bool presentIn(Stmt& s) {
    std::set<std::string> ctes;
    for (const CommonTable& c : s.ctes) ctes.insert(foldCase(c.name));
    for (const CommonTable& c : s.ctes) {
      if (!presentIn(*c.select, ctes)) return false;
    }
    Select rest;
    rest.from = s.from;
    rest.where = s.where;
    rest.top = s.top;
    for (const Assignment& a : s.sets) rest.items.push_back(SelectItem{a.value, "", ""});
    for (const auto& row : s.values) {
      for (const ExprPtr& v : row) rest.items.push_back(SelectItem{v, "", ""});
    }
    if (s.merge) {
      for (const MergeClause& c : s.merge->clauses) {
        if (c.condition) rest.items.push_back(SelectItem{c.condition, "", ""});
        for (const Assignment& a : c.sets) rest.items.push_back(SelectItem{a.value, "", ""});
        for (const ExprPtr& v : c.values) rest.items.push_back(SelectItem{v, "", ""});
      }
    }
    if (s.expr) rest.items.push_back(SelectItem{s.expr, "", ""});
    for (const ExprPtr& x : s.exprs) rest.items.push_back(SelectItem{x, "", ""});
    if (!presentIn(rest, ctes)) return false;
    if (s.select && !presentIn(*s.select, ctes)) return false;
    bool targetNamed = s.kind == StmtKind::Insert || s.kind == StmtKind::Merge ||
                       ((s.kind == StmtKind::Update || s.kind == StmtKind::Delete) && s.from.empty());
    return !targetNamed || present(s.target, s.pos, ctes);
  }

  // Translates the statement as it will run; a binding error fails the
  // CREATE, any other is left for run time. False when not bound.
  bool attempt(Stmt& s, const std::function<Compiled(Translator&)>& build,
               Compiled* out = nullptr) {
    if (!presentIn(s)) return false;
    try {
      Translator t = translator();
      t.withCommonTables(s.ctes);
      Compiled c = build(t);
      if (out) *out = std::move(c);
      return true;
    } catch (const DbError& e) {
      if (isBindingError(e.number())) throw;
      return false;
    } catch (const std::exception&) {
      return false;
    }
  }

  void scalar(Stmt& s, const ExprPtr& e) {
    if (!e) return;
    Stmt probe;
    probe.kind = StmtKind::Set;
    probe.pos = s.pos;
    probe.expr = e;
    attempt(probe, [&](Translator& t) { return t.scalar(*e); });
  }

  void statement(Stmt& s) {
    switch (s.kind) {
      case StmtKind::Declare:
        for (ProcParam& d : s.declares) {
          vars_[foldCase(d.name)] = d.type;
          scalar(s, d.defaultValue);
        }
        return;
      case StmtKind::CreateTable:
        if (s.objectType == "TABLEVAR") {
          declareTable(s.target.back(), s.columnDefs);
        } else if (s.target.back().rfind('#', 0) == 0) {
          unknownTemps_.erase(foldCase(s.target.back()));
          catalog_.pretend("temp", tableOf(s.target.back(), s.columnDefs));
        }
        return;
      case StmtKind::AlterTable: {
        if (s.objectType != "ADD" || s.columnDefs.empty()) return;
        std::set<std::string> none;
        if (!present(s.target, s.pos, none)) return;
        Translator::Target t = translator().resolveTable(s.target, s.pos, false);
        TableInfo info = *t.info;
        TableInfo added = tableOf(info.name, s.columnDefs);
        for (ColumnInfo& c : added.columns) info.columns.push_back(c);
        catalog_.pretend(t.schema, std::move(info));
        return;
      }
      case StmtKind::Select: {
        if (s.select->into.empty()) {
          attempt(s, [&](Translator& t) { return t.query(*s.select); });
          return;
        }
        // SELECT ... INTO #t makes a table of the query's columns.
        std::vector<std::string> into = s.select->into;
        s.select->into.clear();
        Compiled c;
        bool bound = false;
        try {
          bound = attempt(s, [&](Translator& t) { return t.query(*s.select); }, &c);
        } catch (...) {
          s.select->into = into;
          throw;
        }
        s.select->into = into;
        const std::string& name = into.back();
        if (name.rfind('#', 0) != 0) return;
        if (!bound) {
          unknownTemps_.insert(foldCase(name));
          return;
        }
        TableInfo info;
        info.name = name;
        for (const OutColumn& o : c.columns) info.columns.push_back(ColumnInfo{o.name, o.type});
        catalog_.pretend("temp", std::move(info));
        return;
      }
      case StmtKind::Insert:
        if (!s.execSource) attempt(s, [&](Translator& t) { return t.insert(s); });
        return;
      case StmtKind::Update:
        attempt(s, [&](Translator& t) { return t.update(s); });
        return;
      case StmtKind::Delete:
        attempt(s, [&](Translator& t) { return t.remove(s); });
        return;
      case StmtKind::Merge:
        attempt(s, [&](Translator& t) { return t.merge(s); });
        return;
      case StmtKind::DeclareCursor:
        if (s.select) attempt(s, [&](Translator& t) { return t.query(*s.select); });
        return;
      case StmtKind::Set:
      case StmtKind::Return:
      case StmtKind::Print:
        scalar(s, s.expr);
        return;
      case StmtKind::Raiserror:
        for (ExprPtr& x : s.exprs) scalar(s, x);
        return;
      case StmtKind::Exec:
        for (ExecArg& a : s.args) scalar(s, a.value);
        return;
      case StmtKind::If:
      case StmtKind::While:
        if (s.expr) {
          Stmt probe;
          probe.kind = StmtKind::Set;
          probe.pos = s.pos;
          probe.expr = s.expr;
          attempt(probe, [&](Translator& t) { return t.condition(*s.expr); });
        }
        if (s.thenStmt) statement(*s.thenStmt);
        if (s.elseStmt) statement(*s.elseStmt);
        return;
      case StmtKind::Block:
      case StmtKind::TryCatch:
        for (StmtPtr& b : s.body) statement(*b);
        for (StmtPtr& b : s.catchBody) statement(*b);
        return;
      default:
        return;
    }
  }

  Catalog& catalog_;
  const std::function<std::string(const std::string&)>& functionText_;
  std::map<std::string, SqlType> vars_;              // folded names
  std::map<std::string, std::string> tableVars_;     // @t -> its pretended table
  std::set<std::string> unknownTemps_;               // #t of a SELECT INTO left to run time
};

}  // namespace

void bindBody(Stmt& routine, Catalog& catalog,
              const std::function<std::string(const std::string&)>& functionText) {
  struct Forget {
    Catalog& c;
    ~Forget() { c.forgetPretended(); }
  } forget{catalog};
  Binder(catalog, functionText).routine(routine);
}

}  // namespace hr::db::tsql
