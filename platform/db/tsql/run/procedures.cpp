// Stored procedures: kept in the database as their CREATE text, parsed once
// per text, run in a frame of their own; dynamic SQL and INSERT ... EXEC.
#include <cstdint>

#include "platform/db/tsql/check/bind_check.h"
#include "platform/db/tsql/check/body_check.h"
#include "platform/db/tsql/check/table_parameters.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/parse/parser.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

constexpr int kMaxNesting = 32;

}  // namespace

void Session::createProcedure(Stmt& s, Frame& f) {
  const std::string& name = s.target.back();
  sqlite3_stmt* st = nullptr;
  std::string sql = std::string("SELECT 1 FROM main.") + kProcTable + " WHERE name = ?1";
  sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
  sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  bool exists = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  bool orAlter =
      s.definition.size() > 6 && foldCase(s.definition.substr(0, 6)) == "CREATE" && s.replace;
  if (exists && !s.replace) {
    throw DbError(err::kObjectExists,
                  "There is already an object named '" + name + "' in the database." + at(s.pos));
  }
  if (!exists && s.replace && !orAlter) {
    throw DbError(err::kInvalidObject, "Invalid object name '" + name + "'." + at(s.pos));
  }
  checkReadOnlyParameters(s);
  checkBody(s);
  bindBody(s, *catalog_, [this](const std::string& n) { return functionText(n); });
  if (catalog_->table("main", name)) {
    throw DbError(err::kObjectExists,
                  "There is already an object named '" + name + "' in the database." + at(s.pos));
  }
  storeRoutine(name, s.definition);
  (void)f;
}

void Session::storeRoutine(const std::string& name, const std::string& definition) {
  sqlite3_stmt* st = nullptr;
  std::string sql = std::string("INSERT OR REPLACE INTO main.") + kProcTable +
                    " (name, definition, created) VALUES (?1, ?2, hr_getdate())";
  sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
  sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  // By length: a text value in the body may hold a NUL byte.
  sqlite3_bind_text(st, 2, definition.data(), static_cast<int>(definition.size()),
                    SQLITE_TRANSIENT);
  int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) sqliteError(rc, sql);
}

void Session::dropProcedure(Stmt& s, const std::string& name) {
  bool function = s.objectType == "FUNCTION";
  std::string sql = std::string("DELETE FROM main.") + kProcTable + " WHERE name = " +
                    quoteText(name) + " AND hr_routinetype(definition) " +
                    (function ? "NOT IN ('P', 'TR')" : "= 'P'");
  execSql(sql);
  if (sqlite3_changes(db_) == 0 && !s.ifExists) {
    throw DbError(3701, std::string("Cannot drop the ") + (function ? "function" : "procedure") +
                            " '" + name +
                            "', because it does not exist or you do not have permission." +
                            at(s.pos));
  }
}

void Session::execDynamic(const std::string& sql, Frame& f) {
  if (f.depth >= kMaxNesting)
    throw DbError(217, "Maximum stored procedure nesting level exceeded (limit 32).");
  std::shared_ptr<Batch> batch = parsed(sql);
  Frame inner;
  inner.batch = batch.get();
  inner.depth = f.depth + 1;
  try {
    execBody(batch->statements, inner);
  } catch (...) {
    dropFrameTables(inner);
    throw;
  }
  dropFrameTables(inner);
}

void Session::execProcedure(Stmt& s, Frame& f) {
  const std::string& name = s.target.back();
  // A function's body may call functions only; the CREATE let it through,
  // as SQL Server's does.
  if (f.batch && !f.batch->statements.empty() &&
      f.batch->statements[0]->kind == StmtKind::CreateFunction) {
    throw DbError(557, "Only functions and some extended stored procedures can be executed from "
                       "within a function." +
                           at(s.pos));
  }
  if (f.depth >= kMaxNesting)
    throw DbError(217, "Maximum stored procedure nesting level exceeded (limit 32).");
  if (!procLookup_) {
    std::string sql =
        std::string("SELECT definition, name FROM main.") + kProcTable + " WHERE name = ?1";
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &procLookup_, nullptr);
    if (rc != SQLITE_OK) sqliteError(rc, sql);
  }
  sqlite3_stmt* st = procLookup_;
  sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  std::string definition, stored;
  if (sqlite3_step(st) == SQLITE_ROW) {
    definition.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    stored = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  }
  sqlite3_reset(st);
  if (definition.empty()) {
    if (foldCase(name) == "SP_EXECUTESQL" && !s.args.empty() && s.args[0].value) {
      execSpExecuteSql(s, f);
      return;
    }
    if (foldCase(name) == "SP_UPDATESTATS" && s.args.empty()) {
      // The planner's statistics on every table and index, so that a
      // large table is sought through its indexes.
      execSql("ANALYZE");
      return;
    }
    throw DbError(err::kNoProcedure, "Could not find stored procedure '" + name + "'." + at(s.pos));
  }
  std::shared_ptr<Batch> proc = parsed(definition);
  Stmt& def = *proc->statements.at(0);
  if (def.kind != StmtKind::CreateProcedure)
    throw DbError(err::kNoProcedure, "Could not find stored procedure '" + name + "'." + at(s.pos));
  Frame inner;
  inner.batch = proc.get();
  inner.depth = f.depth + 1;
  inner.procedure = stored;
  std::vector<bool> given(def.params.size(), false);
  std::vector<std::pair<std::string, std::string>> outputs;  // parameter, caller variable
  std::vector<std::pair<const ProcParam*, const ExecArg*>> cursors;  // CURSOR VARYING OUTPUT
  std::vector<std::pair<ProcParam*, std::string>> tableArgs;  // the caller's temp table or ""
  size_t position = 0;
  bool named = false;
  for (ExecArg& a : s.args) {
    size_t index = def.params.size();
    if (a.name.empty()) {
      if (named) {
        throw DbError(119, "Must pass parameter number " + std::to_string(position + 1) +
                               " and subsequent parameters as '@name = value'." + at(s.pos));
      }
      index = position++;
      if (index >= def.params.size()) {
        throw DbError(err::kTooManyArguments, "Procedure or function " + stored +
                                                  " has too many arguments specified." + at(s.pos));
      }
    } else {
      named = true;
      for (size_t k = 0; k < def.params.size(); ++k) {
        if (foldCase(def.params[k].name) == foldCase(a.name)) index = k;
      }
      if (index == def.params.size()) {
        throw DbError(8145,
                      a.name + " is not a parameter for procedure " + stored + "." + at(s.pos));
      }
    }
    ProcParam& p = def.params[index];
    if (p.table) {
      tableArgs.emplace_back(&p, tableArgumentOf(p, &a, f));
      given[index] = true;
      continue;
    }
    refuseTableArgument(p, a, f);
    if (p.cursor) {
      bindCursorParameter(p, a, f, inner, s.pos);
      given[index] = true;
      cursors.emplace_back(&p, &a);
      continue;
    }
    SqlValue v;
    SqlType from;
    if (a.value) {
      v = a.value->kind == ExprKind::Literal ? literalValue(f, *a.value)
                                             : evaluate(a.value.get(), *a.value, f, &from);
    } else if (p.defaultValue) {
      v = p.defaultValue->value;
    }
    try {
      inner.vars[foldCase(p.name)] = Variable{p.type, coerce(v, p.type, from.kind)};
    } catch (const DbError& e) {
      throw DbError(err::kNumericConversion,
                    "Error converting data type varchar to " + p.type.name + "." + at(s.pos));
    }
    given[index] = true;
    if (a.output && p.output && a.value && a.value->kind == ExprKind::Variable) {
      outputs.emplace_back(foldCase(p.name), foldCase(a.value->op));
    }
  }
  for (size_t k = 0; k < def.params.size(); ++k) {
    if (given[k]) continue;
    ProcParam& p = def.params[k];
    if (p.table) {
      tableArgs.emplace_back(&p, "");  // an empty table
      continue;
    }
    if (!p.defaultValue) {
      throw DbError(err::kMissingParameter, "Procedure or function '" + stored +
                                                "' expects parameter '" + p.name +
                                                "', which was not supplied." + at(s.pos));
    }
    SqlValue v =
        p.defaultValue->kind == ExprKind::Literal ? p.defaultValue->value : SqlValue::null();
    inner.vars[foldCase(p.name)] = Variable{p.type, coerce(v, p.type)};
  }
  bindTableParameters(tableArgs, inner);
  auto dropTemps = [&]() { dropFrameTables(inner); };
  // A SET XACT_ABORT inside the procedure lasts until it returns.
  struct KeepAbort {
    bool& slot;
    bool saved;
    ~KeepAbort() { slot = saved; }
  } keepAbort{xactAbort_, xactAbort_};
  try {
    execBody(def.body, inner);
  } catch (...) {
    dropTemps();
    throw;
  }
  dropTemps();
  for (auto& [param, var] : outputs) {
    const Variable& out = inner.vars[param];
    assign(f, var, out.value, out.type.kind);
  }
  for (auto& [param, arg] : cursors) returnCursorParameter(*param, *arg, f, inner);
  if (!s.returnVariable.empty())
    assign(f, foldCase(s.returnVariable), SqlValue::integer(inner.returnValue));
}

// sp_executesql @sql [, N'@a int, @b varchar(10) OUTPUT', @a = 1, @b = @x OUTPUT]
void Session::execSpExecuteSql(Stmt& s, Frame& f) {
  if (f.depth >= kMaxNesting)
    throw DbError(217, "Maximum stored procedure nesting level exceeded (limit 32).");
  auto valueOf = [&](ExecArg& a) {
    if (!a.value) return SqlValue::null();
    return a.value->kind == ExprKind::Literal ? literalValue(f, *a.value)
                                              : evaluate(a.value.get(), *a.value, f);
  };
  std::string sql = toText(valueOf(s.args[0]));
  std::vector<ProcParam> params;
  if (s.args.size() > 1) {
    // Each definition is read as the DECLARE it would be.
    std::string defs = toText(valueOf(s.args[1]));
    std::vector<Token> toks = lex(defs);
    std::string one;
    bool output = false;
    bool readOnly = false;
    auto flush = [&]() {
      if (one.empty()) return;
      auto b = parseBatch("DECLARE " + one);
      if (b->statements.size() == 1 && !b->statements[0]->tableType.empty()) {
        params.push_back(dynamicTableParameter(b->statements[0], readOnly, output, s.pos));
      } else {
        if (b->statements.size() != 1 || b->statements[0]->kind != StmtKind::Declare)
          syntaxError(one, s.pos);
        ProcParam p = b->statements[0]->declares.at(0);
        p.output = output;
        if (readOnly) dynamicTableParameter(nullptr, true, false, s.pos, p.name);  // 346
        params.push_back(p);
      }
      one.clear();
      output = false;
      readOnly = false;
    };
    for (const Token& t : toks) {
      if (t.kind == Tok::End || t.isSymbol(",")) {
        if (t.isSymbol(",") && !one.empty() && one.find('(') != std::string::npos &&
            one.find(')') == std::string::npos) {
          one += ",";  // numeric(10,2)
          continue;
        }
        flush();
      } else if (t.isWord("OUTPUT") || t.isWord("OUT")) {
        output = true;
      } else if (t.isWord("READONLY")) {
        readOnly = true;
      } else {
        one += (t.kind == Tok::Quoted ? "[" + t.text + "]" : t.text) + " ";
      }
    }
  }
  std::shared_ptr<Batch> batch = parsed(sql);
  Frame inner;
  inner.batch = batch.get();
  inner.depth = f.depth + 1;
  std::vector<ProcParam*> tables;
  for (ProcParam& p : params) {
    if (p.table)
      tables.push_back(&p);
    else
      inner.vars[foldCase(p.name)] = Variable{p.type, SqlValue::null(), nullptr};
  }
  if (!tables.empty()) {
    Stmt routine;
    routine.params = params;
    routine.body = batch->statements;
    checkReadOnlyParameters(routine);
  }
  std::vector<std::pair<std::string, std::string>> outputs;
  std::vector<std::pair<ProcParam*, std::string>> tableArgs;
  for (size_t k = 2; k < s.args.size(); ++k) {
    ExecArg& a = s.args[k];
    ProcParam* p = nullptr;
    if (a.name.empty()) {
      if (k - 2 < params.size()) p = &params[k - 2];
    } else {
      for (ProcParam& q : params) {
        if (foldCase(q.name) == foldCase(a.name)) p = &q;
      }
    }
    if (!p) {
      throw DbError(8145, (a.name.empty() ? "Too many arguments" : a.name + " is not a parameter") +
                              std::string(" for sp_executesql.") + at(s.pos));
    }
    if (p->table) {
      tableArgs.emplace_back(p, tableArgumentOf(*p, &a, f));
      std::erase(tables, p);
      continue;
    }
    refuseTableArgument(*p, a, f);
    inner.vars[foldCase(p->name)].value = coerce(valueOf(a), p->type);
    if (a.output && p->output && a.value && a.value->kind == ExprKind::Variable) {
      outputs.emplace_back(foldCase(p->name), foldCase(a.value->op));
    }
  }
  for (ProcParam* p : tables) tableArgs.emplace_back(p, "");  // not passed: empty
  bindTableParameters(tableArgs, inner);
  try {
    execBody(batch->statements, inner);
  } catch (...) {
    dropFrameTables(inner);
    throw;
  }
  dropFrameTables(inner);
  for (auto& [param, var] : outputs) assign(f, var, inner.vars[param].value);
}

void Session::execInsertExec(Stmt& s, Frame& f) {
  Rows captured;
  Rows* saved = sink_;
  sink_ = &captured;
  try {
    exec(*s.execSource, f);
  } catch (...) {
    sink_ = saved;
    throw;
  }
  sink_ = saved;
  // The captured rows go in through an ordinary INSERT whose values are
  // bound one row at a time.
  auto stmt = std::make_shared<Stmt>(s);
  stmt->execSource.reset();
  std::vector<ExprPtr> row;
  Frame rowFrame;
  rowFrame.batch = f.batch;
  rowFrame.vars = f.vars;
  rowFrame.tableVars = f.tableVars;
  for (size_t k = 0; k < captured.columns.size(); ++k) {
    auto v = std::make_shared<Expr>();
    v->kind = ExprKind::Variable;
    v->op = "@hr_insert_exec_" + std::to_string(k);
    v->pos = s.pos;
    row.push_back(v);
    rowFrame.vars[foldCase(v->op)] = Variable{captured.columns[k].type, SqlValue::null()};
  }
  stmt->values = {row};
  Translator t = translator(rowFrame);
  CompiledStmt cs;
  cs.c = t.insert(*stmt);
  long long total = 0;
  // One statement for the table's triggers, however many rows it inserts.
  changing(cs.c, f, [&] {
    for (auto& r : captured.rows) {
      for (size_t k = 0; k < r.size() && k < row.size(); ++k)
        rowFrame.vars[foldCase(row[k]->op)].value = r[k];
      run(cs, rowFrame, nullptr);
      total += rowsAffected_;
    }
    rowsAffected_ = rowCount_ = total;
  });
}

std::string Session::functionText(const std::string& name) {
  ensureFunctions();  // hr_routinetype below; the caller is about to call the function
  sqlite3_stmt* st = nullptr;
  std::string sql = std::string("SELECT definition FROM main.") + kProcTable +
                    " WHERE name = ?1 AND hr_routinetype(definition) <> 'P'";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) sqliteError(0, sql);
  sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  std::string text;
  if (sqlite3_step(st) == SQLITE_ROW) {
    text.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                static_cast<size_t>(sqlite3_column_bytes(st, 0)));
  }
  sqlite3_finalize(st);
  return text;
}

// A function's body runs in a frame of its own while SQLite steps the
// statement that calls it; the caller's row counts stay as they were.
void Session::inFunctionFrame(const std::string& name, const char* kind,
                              std::vector<SqlValue>& args,
                              const std::function<void(Stmt&, Frame&)>& body) {
  int depth = active_ ? active_->depth : 0;
  if (depth >= kMaxNesting)
    throw DbError(217, "Maximum stored procedure, function, trigger, or view nesting level "
                       "exceeded (limit 32).");
  std::string text = functionText(name);
  if (text.empty()) throw DbError(err::kInvalidObject, "Invalid object name '" + name + "'.");
  std::shared_ptr<Batch> batch = parsed(text);
  Stmt& def = *batch->statements.at(0);
  if (def.kind != StmtKind::CreateFunction || def.objectType != kind ||
      def.params.size() != args.size()) {
    throw DbError(err::kInvalidObject, "Invalid object name '" + name + "'.");
  }
  Frame inner;
  inner.batch = batch.get();
  inner.depth = depth + 1;
  inner.procedure = def.target.back();
  // A table-valued argument is the caller's temp table, checked against the
  // parameter's type when the call was translated.
  std::vector<std::pair<ProcParam*, std::string>> tableArgs;
  for (size_t k = 0; k < args.size(); ++k) {
    if (ProcParam& p = def.params[k]; p.table) {
      tableArgs.emplace_back(&p, toText(args[k]));
      continue;
    }
    Variable v;
    v.type = def.params[k].type;
    v.value = coerce(args[k], v.type);
    inner.vars[foldCase(def.params[k].name)] = v;
  }
  bindTableParameters(tableArgs, inner);
  long long rows = rowCount_, affected = rowsAffected_;
  Frame* outer = active_;
  try {
    body(def, inner);
  } catch (...) {
    active_ = outer;
    dropFrameTables(inner);
    throw;
  }
  active_ = outer;
  dropFrameTables(inner);
  rowCount_ = rows;
  rowsAffected_ = affected;
}

SqlValue Session::callFunction(const std::string& name, std::vector<SqlValue> args) {
  SqlValue returned;
  inFunctionFrame(name, "FN", args, [&](Stmt& def, Frame& inner) {
    inner.function = true;
    inner.returnType = def.returnType;
    execBody(def.body, inner);
    returned = inner.returned;
  });
  return returned;
}

void Session::registerUserFunctions() {
  auto udf = [](sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* self = static_cast<Session*>(sqlite3_user_data(ctx));
    try {
      std::vector<SqlValue> args;
      for (int k = 1; k < argc; ++k) args.push_back(fnsupport::arg(argv[k]));
      fnsupport::result(ctx, self->callFunction(fnsupport::text(argv[0]), std::move(args)));
    } catch (const DbError& e) {
      fnsupport::fail(ctx, e);
    }
  };
  int rc = sqlite3_create_function(db_, "hr_udf", -1, SQLITE_UTF8, this, udf, nullptr, nullptr);
  if (rc != SQLITE_OK) sqliteError(rc, "functions");
  registerTableFunctions();
}

}  // namespace hr::db::tsql
