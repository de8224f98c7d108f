// A table-valued parameter is READONLY: the body may read it, never write
// it. SQL Server refuses the CREATE, so the check runs on the whole body
// before it is stored.
#include "platform/db/tsql/check/table_parameters.h"

#include <set>

#include "platform/db/tsql/errors.h"

namespace hr::db::tsql {

namespace {

class ReadOnlyTables {
 public:
  explicit ReadOnlyTables(const Stmt& routine) {
    for (const ProcParam& p : routine.params) {
      if (p.table) names_.insert(foldCase(p.name));
    }
  }
  bool any() const { return !names_.empty(); }

  void statement(const Stmt& s) {
    switch (s.kind) {
      case StmtKind::Insert:
      case StmtKind::Update:
      case StmtKind::Delete:
      case StmtKind::Merge:
      case StmtKind::Truncate:
        if (!s.target.empty()) written(s.target.back(), s);
        break;
      default:
        break;
    }
    if (!s.outputInto.empty()) written(s.outputInto.back(), s);
    if (s.thenStmt) statement(*s.thenStmt);
    if (s.elseStmt) statement(*s.elseStmt);
    for (const StmtPtr& b : s.body) statement(*b);
    for (const StmtPtr& b : s.catchBody) statement(*b);
  }

 private:
  // `name` as written: the parameter itself, or the alias a FROM gives it.
  void written(const std::string& name, const Stmt& s) {
    std::string target = name;
    for (const TableRefPtr& r : s.from) {
      if (r && r->kind == TableRef::Kind::Named && !r->name.empty() &&
          foldCase(r->alias) == foldCase(name))
        target = r->name.back();
    }
    if (!names_.count(foldCase(target))) return;
    throw DbError(10700, "The table-valued parameter \"" + target +
                             "\" is READONLY and cannot be modified." + at(s.pos));
  }

  std::set<std::string> names_;
};

}  // namespace

void checkReadOnlyParameters(const Stmt& routine) {
  ReadOnlyTables tables(routine);
  if (!tables.any()) return;
  for (const StmtPtr& s : routine.body) tables.statement(*s);
}

}  // namespace hr::db::tsql
