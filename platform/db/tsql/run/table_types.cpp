// Table types: a row of hr_tsql_types each (alias_types.cpp), its base the
// type's column list as CREATE TYPE wrote it. A variable of the type is a
// table variable (table_variables.cpp) whose temp table is noted with the
// type's name. A table-valued parameter is a table variable of the routine
// filled with the rows of the caller's variable: the routine cannot write
// into it (checked when it is created, 10700), so a copy reads the same as
// the caller's table, and the routine's statements, cached with their
// translations, always name the same table.
#include <sqlite3.h>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/parser.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

void Session::createTableType(Stmt& s) {
  storeType(s, std::string(kTableTypeBase) + s.definition, false);
}

void Session::forgetParsedBatches() {
  while (!lru_.empty()) evict(lru_.back());
}

std::string Session::routineUsingType(const std::string& type) {
  std::string sql = std::string("SELECT name, definition FROM main.") + kProcTable +
                    " WHERE instr(lower(definition), lower(?1)) > 0";
  sqlite3_stmt* st = nullptr;
  std::string user;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, type.c_str(), -1, SQLITE_TRANSIENT);
    while (user.empty() && sqlite3_step(st) == SQLITE_ROW) {
      std::string definition(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                             static_cast<size_t>(sqlite3_column_bytes(st, 1)));
      std::shared_ptr<Batch> b;
      try {
        b = parseBatch(definition);
      } catch (const DbError&) {
        continue;  // a body that no longer parses names no parameter's type
      }
      if (b->statements.empty()) continue;
      for (const ProcParam& p : b->statements[0]->params) {
        if (!p.tableType.empty() && foldCase(p.tableType) == foldCase(type))
          user = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      }
    }
  }
  sqlite3_finalize(st);
  return user;
}

void Session::noteTableType(const Stmt& declaration, Frame& f) {
  if (declaration.tableType.empty()) return;
  auto it = f.tableVars.find(foldCase(declaration.target.back()));
  if (it != f.tableVars.end()) tableTypes_[it->second] = declaration.tableType;
}

std::string Session::tableArgumentOf(const ProcParam& p, const ExecArg* a, Frame& caller) {
  if (!a || !a->value) return "";  // DEFAULT: empty
  const Expr& v = *a->value;
  std::string given = "a value";
  if (v.kind == ExprKind::Variable) {
    auto t = caller.tableVars.find(foldCase(v.op));
    if (t != caller.tableVars.end()) {
      auto type = tableTypes_.find(t->second);
      given = type == tableTypes_.end() ? "table" : type->second;
      if (foldCase(given) == foldCase(p.tableType)) return t->second;
    } else if (std::optional<SqlType> scalar = variableType(caller, foldCase(v.op))) {
      given = typeText(*scalar);
    }
  } else if (v.kind == ExprKind::Literal) {
    given = v.value.isNull() ? "void type" : v.value.k == SqlValue::K::Text ? "varchar" : "int";
  }
  throw DbError(
      206, "Operand type clash: " + given + " is incompatible with " + p.tableType + at(v.pos));
}

void Session::bindTableParameter(ProcParam& p, const std::string& from, Frame& inner) {
  declareTableVariable(*p.table, &p, inner);
  noteTableType(*p.table, inner);
  if (!from.empty()) fillTableParameter(p, from, inner);
}

void Session::bindTableParameters(std::vector<std::pair<ProcParam*, std::string>>& passed,
                                  Frame& inner) {
  try {
    for (auto& [p, from] : passed) bindTableParameter(*p, from, inner);
  } catch (...) {
    dropFrameTables(inner);
    throw;
  }
}

ProcParam Session::dynamicTableParameter(const StmtPtr& declared, bool readOnly, bool output,
                                         const Pos& pos, const std::string& scalar) {
  if (!declared) {
    throw DbError(346, "The parameter \"" + scalar +
                           "\" can not be declared READONLY since it is not a table-valued "
                           "parameter." +
                           at(pos));
  }
  ProcParam p;
  p.name = declared->target.back();
  if (output || !readOnly) {
    throw DbError(352, "The table-valued parameter \"" + p.name +
                           "\" must be declared with the READONLY option." + at(pos));
  }
  p.tableType = declared->tableType;
  p.table = declared;
  return p;
}

void Session::fillTableParameter(ProcParam& p, const std::string& from, Frame& inner) {
  // Computed columns are the table's to work out again.
  std::string columns;
  for (const ColumnDef& c : p.table->columnDefs) {
    if (!c.computed) columns += (columns.empty() ? "" : ", ") + quoteIdent(c.name);
  }
  const std::string& to = inner.tableVars.at(foldCase(p.name));
  execSql("INSERT INTO temp." + quoteIdent(to) + " (" + columns + ") SELECT " + columns +
          " FROM temp." + quoteIdent(from) + " ORDER BY rowid");
}

void Session::refuseTableArgument(const ProcParam& p, const ExecArg& a, Frame& caller) {
  if (!a.value || a.value->kind != ExprKind::Variable) return;
  auto t = caller.tableVars.find(foldCase(a.value->op));
  if (t == caller.tableVars.end()) return;
  auto type = tableTypes_.find(t->second);
  throw DbError(206, "Operand type clash: " +
                         (type == tableTypes_.end() ? std::string("table") : type->second) +
                         " is incompatible with " + typeText(p.type) + at(a.value->pos));
}

}  // namespace hr::db::tsql
