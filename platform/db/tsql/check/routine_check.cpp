// The variables a stored body uses and the effects a function may not have,
// checked when it is created (see routine_check.h). Both walk the body in
// text order: a DECLARE makes its name known to every statement after it,
// whatever block it stands in, as T-SQL scopes a variable to the batch.
#include "platform/db/tsql/check/routine_check.h"

#include <cctype>
#include <functional>
#include <set>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/merge.h"

namespace hr::db::tsql {

namespace {

bool isVariableName(const std::string& n) { return n.size() > 1 && n[0] == '@' && n[1] != '@'; }

// Every expression and table a statement's own clauses name (not those of
// the statements nested in it), in the order they are written.
struct Visitor {
  std::function<void(const Expr&)> expr;
  std::function<void(const TableRef&)> table;
  std::function<void(const SelectItem&, const Pos&)> item;  // SELECT @v = ...

  void walk(const ExprPtr& e) const {
    if (e) walk(*e);
  }
  void walk(const Expr& e) const {
    if (expr) expr(e);
    for (const ExprPtr& a : e.args) walk(a);
    for (const ExprPtr& a : e.partitionBy) walk(a);
    for (const ExprPtr& a : e.windowOrder) walk(a);
    if (e.select) walk(*e.select);
  }
  void walk(const TableRef& r) const {
    if (table) table(r);
    if (r.derived) walk(*r.derived);
    if (r.left) walk(*r.left);
    if (r.right) walk(*r.right);
    walk(r.on);
    walk(r.pivotAggregate);
    for (const ExprPtr& a : r.functionArgs) walk(a);
  }
  void walk(const Select& s) const {
    walk(s.top);
    for (const SelectItem& it : s.items) {
      if (item) item(it, it.expr ? it.expr->pos : s.pos);
      walk(it.expr);
    }
    for (const TableRefPtr& r : s.from) walk(*r);
    walk(s.where);
    for (const ExprPtr& g : s.groupBy) walk(g);
    for (const auto& set : s.groupingSets) {
      for (const ExprPtr& g : set) walk(g);
    }
    walk(s.having);
    for (const auto& u : s.unions) walk(*u.second);
    for (const OrderItem& o : s.orderBy) walk(o.expr);
    walk(s.offset);
    walk(s.fetch);
    if (s.term) walk(*s.term);
  }
  // The statement's own clauses.
  void clauses(const Stmt& s) const {
    for (const CommonTable& c : s.ctes) walk(*c.select);
    walk(s.top);
    if (s.select) walk(*s.select);
    for (const auto& row : s.values) {
      for (const ExprPtr& v : row) walk(v);
    }
    for (const Assignment& a : s.sets) walk(a.value);
    for (const TableRefPtr& r : s.from) walk(*r);
    walk(s.where);
    if (s.merge) {
      for (const MergeClause& m : s.merge->clauses) {
        walk(m.condition);
        for (const Assignment& a : m.sets) walk(a.value);
        for (const ExprPtr& v : m.values) walk(v);
      }
    }
    for (const SelectItem& o : s.output) walk(o.expr);
    for (const ProcParam& d : s.declares) walk(d.defaultValue);
    walk(s.expr);
    for (const ExprPtr& x : s.exprs) walk(x);
    for (const ExecArg& a : s.args) walk(a.value);
    walk(s.dynamicSql);
  }
};

// The statements nested in `s`, in text order.
void eachNested(const Stmt& s, const std::function<void(const Stmt&)>& f) {
  if (s.execSource) f(*s.execSource);
  if (s.thenStmt) f(*s.thenStmt);
  if (s.elseStmt) f(*s.elseStmt);
  for (const StmtPtr& b : s.body) f(*b);
  for (const StmtPtr& b : s.catchBody) f(*b);
}

bool changesTable(const Stmt& s) {
  return s.kind == StmtKind::Insert || s.kind == StmtKind::Update ||
         s.kind == StmtKind::Delete || s.kind == StmtKind::Merge;
}

// The table an INSERT, UPDATE, DELETE or MERGE changes, through an alias
// of its FROM clause when it names one.
std::string changedTable(const Stmt& s) {
  if (s.target.empty()) return "";
  std::string named = s.target.back();
  std::function<std::string(const TableRef&)> find = [&](const TableRef& r) -> std::string {
    if (r.kind == TableRef::Kind::Named && !r.alias.empty() &&
        foldCase(r.alias) == foldCase(named))
      return r.name.back();
    for (const TableRefPtr& side : {r.left, r.right}) {
      if (!side) continue;
      std::string n = find(*side);
      if (!n.empty()) return n;
    }
    return "";
  };
  if (s.kind == StmtKind::Update || s.kind == StmtKind::Delete) {
    for (const TableRefPtr& r : s.from) {
      std::string n = find(*r);
      if (!n.empty()) return n;
    }
  }
  return named;
}

class Declarations {
 public:
  explicit Declarations(const Stmt& routine) : text_(routine.definition) {
    for (const ProcParam& p : routine.params) {
      if (p.table)
        tables_.insert(foldCase(p.name));
      else
        scalars_.insert(foldCase(p.name));
    }
    if (!routine.returnVariable.empty()) tables_.insert(foldCase(routine.returnVariable));
    visitor_.expr = [this](const Expr& e) {
      if (e.kind == ExprKind::Variable) scalar(e.op, e.pos);
    };
    visitor_.table = [this](const TableRef& r) {
      if (r.kind == TableRef::Kind::Named && !r.name.empty()) table(r.name.back(), r.pos);
    };
    visitor_.item = [this](const SelectItem& it, const Pos& p) {
      if (!it.assignTo.empty()) scalar(it.assignTo, p);
    };
    if (routine.select) visitor_.walk(*routine.select);
    for (const StmtPtr& b : routine.body) statement(*b);
  }

 private:
  void scalar(const std::string& name, const Pos& p) const {
    if (isVariableName(name) && !scalars_.count(foldCase(name))) {
      throw DbError(err::kMustDeclare,
                    "Must declare the scalar variable \"" + writtenAs(name) + "\"." + at(p));
    }
  }
  // Some names reach the tree folded (FETCH ... INTO): the message shows
  // them as the body writes them.
  std::string writtenAs(const std::string& name) const {
    const std::string folded = foldCase(name);
    for (size_t at = text_.find('@'); at != std::string::npos; at = text_.find('@', at + 1)) {
      size_t end = at + name.size();
      if (end > text_.size() || foldCase(text_.substr(at, name.size())) != folded) continue;
      if (end < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[end])) ||
                                 text_[end] == '_' || text_[end] == '@' || text_[end] == '#'))
        continue;
      return text_.substr(at, name.size());
    }
    return name;
  }
  void table(const std::string& name, const Pos& p) const {
    if (isVariableName(name) && !tables_.count(foldCase(name))) {
      throw DbError(1087, "Must declare the table variable \"" + name + "\"." + at(p));
    }
  }

  void statement(const Stmt& s) {
    switch (s.kind) {
      case StmtKind::Declare:
        // DECLARE @a int = 1, @b int = @a: each value sees the names before it.
        for (const ProcParam& d : s.declares) {
          visitor_.walk(d.defaultValue);
          scalars_.insert(foldCase(d.name));
        }
        return;
      case StmtKind::CreateTable:
        if (s.objectType == "TABLEVAR") tables_.insert(foldCase(s.target.back()));
        return;
      case StmtKind::DeclareCursor:
        // DECLARE c CURSOR FOR ..., or SET @c = CURSOR FOR ... | @other.
        if (s.select) visitor_.walk(*s.select);
        if (s.expr && s.expr->kind == ExprKind::Variable) visitor_.walk(*s.expr);
        scalar(s.variable, s.pos);
        return;
      case StmtKind::Goto:
      case StmtKind::Label:
        return;
      case StmtKind::Exec:
        // A table variable passed to a table-valued parameter.
        if (s.dynamicSql) break;
        for (const ExecArg& a : s.args) {
          if (a.value && a.value->kind == ExprKind::Variable &&
              tables_.count(foldCase(a.value->op)))
            continue;
          visitor_.walk(a.value);
        }
        return;
      default:
        break;
    }
    visitor_.clauses(s);
    if (changesTable(s) && !s.target.empty()) table(s.target.back(), s.pos);
    if (!s.outputInto.empty()) table(s.outputInto.back(), s.pos);
    for (const Assignment& a : s.sets) {
      if (!a.variable.empty()) scalar(a.variable, s.pos);
    }
    if (s.merge) {
      for (const MergeClause& m : s.merge->clauses) {
        for (const Assignment& a : m.sets) {
          if (!a.variable.empty()) scalar(a.variable, m.pos);
        }
      }
    }
    scalar(s.returnVariable, s.pos);
    switch (s.kind) {
      case StmtKind::Set:
      case StmtKind::SetOption:
      case StmtKind::OpenCursor:
      case StmtKind::CloseCursor:
      case StmtKind::Deallocate:
        scalar(s.variable, s.pos);
        break;
      case StmtKind::Fetch:
        scalar(s.variable, s.pos);
        for (const std::string& v : s.columns) scalar(v, s.pos);
        break;
      default:
        break;
    }
    eachNested(s, [this](const Stmt& n) { statement(n); });
  }

  const std::string& text_;
  std::set<std::string> scalars_, tables_;  // folded names
  Visitor visitor_;
};

[[noreturn]] void sideEffect(const std::string& op, const Pos& p) {
  throw DbError(443, "Invalid use of a side-effecting operator '" + op + "' within a function." +
                         at(p));
}

[[noreturn]] void temporaryTable(const Pos& p) {
  throw DbError(2772, "Cannot access temporary tables from within a function." + at(p));
}

class Effects {
 public:
  explicit Effects(const Stmt& function) {
    if (!function.returnVariable.empty()) locals_.insert(foldCase(function.returnVariable));
    visitor_.expr = [](const Expr& e) {
      if (e.kind != ExprKind::Function || !e.parts.empty()) return;
      std::string name = foldCase(e.op);
      if (name == "NEWID" || name == "RAND" || name == "NEWSEQUENTIALID")
        sideEffect(lowerCase(e.op), e.pos);
    };
    visitor_.table = [](const TableRef& r) {
      if (r.kind == TableRef::Kind::Named && !r.name.empty() && !r.name.back().empty() &&
          r.name.back()[0] == '#')
        temporaryTable(r.pos);
    };
    if (function.select) visitor_.walk(*function.select);
    for (const StmtPtr& b : function.body) statement(*b);
  }

 private:
  static std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }

  void statement(const Stmt& s) {
    switch (s.kind) {
      case StmtKind::Insert:
        if (s.execSource) sideEffect("INSERT EXEC", s.pos);
        [[fallthrough]];
      case StmtKind::Update:
      case StmtKind::Delete:
      case StmtKind::Merge: {
        std::string table = changedTable(s);
        if (!table.empty() && table[0] == '#') temporaryTable(s.pos);
        if (!locals_.count(foldCase(table))) {
          const char* op = s.kind == StmtKind::Insert   ? "INSERT"
                           : s.kind == StmtKind::Update ? "UPDATE"
                           : s.kind == StmtKind::Delete ? "DELETE"
                                                        : "MERGE";
          sideEffect(op, s.pos);
        }
        if (!s.outputInto.empty() && !locals_.count(foldCase(s.outputInto.back())))
          sideEffect("INSERT", s.pos);
        break;
      }
      case StmtKind::Select:
        if (s.select && s.select->into.empty() && !s.select->items.empty() &&
            s.select->items[0].assignTo.empty()) {
          throw DbError(444, "Select statements included within a function cannot return data to "
                             "a client." +
                                 at(s.pos));
        }
        if (s.select && !s.select->into.empty()) {
          if (s.select->into.back()[0] == '#') temporaryTable(s.pos);
          sideEffect("SELECT INTO", s.pos);
        }
        break;
      case StmtKind::CreateTable:
        if (s.objectType == "TABLEVAR") {
          locals_.insert(foldCase(s.target.back()));
          return;
        }
        if (s.target.back()[0] == '#') temporaryTable(s.pos);
        sideEffect("CREATE TABLE", s.pos);
      case StmtKind::Truncate:
        sideEffect("TRUNCATE TABLE", s.pos);
      case StmtKind::Drop:
        sideEffect("DROP " + s.objectType, s.pos);
      case StmtKind::CreateIndex:
        sideEffect("CREATE INDEX", s.pos);
      case StmtKind::AlterTable:
        sideEffect("ALTER TABLE", s.pos);
      case StmtKind::Exec:
        if (s.dynamicSql) sideEffect("EXECUTE STRING", s.pos);
        break;  // a procedure's call fails when it runs (557), as on SQL Server
      case StmtKind::Print:
        sideEffect("PRINT", s.pos);
      case StmtKind::Raiserror:
        sideEffect(s.option.empty() ? "RAISERROR" : "THROW", s.pos);
      case StmtKind::BeginTran:
        sideEffect("BEGIN TRANSACTION", s.pos);
      case StmtKind::Commit:
        sideEffect("COMMIT TRANSACTION", s.pos);
      case StmtKind::Rollback:
        sideEffect("ROLLBACK TRANSACTION", s.pos);
      case StmtKind::TryCatch:
        sideEffect("BEGIN TRY", s.pos);
      case StmtKind::SetOption:
        sideEffect("SET ON/OFF", s.pos);
      default:
        break;
    }
    visitor_.clauses(s);
    eachNested(s, [this](const Stmt& n) { statement(n); });
  }

  std::set<std::string> locals_;  // the function's table variables, folded
  Visitor visitor_;
};

}  // namespace

void checkDeclared(const Stmt& routine) { Declarations check(routine); }

void checkFunctionEffects(const Stmt& function) { Effects check(function); }

}  // namespace hr::db::tsql
