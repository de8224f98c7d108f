// The statements SQLite has no counterpart for: variables, flow of control,
// cursors, transactions, errors.
#include <algorithm>
#include <cstdint>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/parser.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

bool isTempName(const std::vector<std::string>& parts) {
  return !parts.empty() && !parts.back().empty() && parts.back()[0] == '#';
}

}  // namespace

Session::Flow Session::execList(std::vector<StmtPtr>& list, Frame& f) {
  for (size_t i = 0; i < list.size(); ++i) {
    Flow fl = exec(*list[i], f);
    if (fl == Flow::Goto) {
      // GOTO: go on after the label when this list has it, else the
      // enclosing one looks.
      size_t at = 0;
      while (at < list.size() && !(list[at]->kind == StmtKind::Label &&
                                   foldCase(list[at]->variable) == foldCase(f.gotoLabel)))
        ++at;
      if (at == list.size()) return fl;
      f.gotoLabel.clear();
      i = at;
      continue;
    }
    if (fl != Flow::Next) return fl;
  }
  return Flow::Next;
}

void Session::execBody(std::vector<StmtPtr>& list, Frame& f) {
  if (execList(list, f) == Flow::Goto) {
    throw DbError(133, "A GOTO statement references the label '" + f.gotoLabel +
                           "' but the label has not been declared.");
  }
}

Session::Flow Session::exec(Stmt& s, Frame& f) {
  errorJudged_ = false;
  errorSeen_ = false;
  const long long rowidBefore = sqlite3_last_insert_rowid(db_);
  const int rollbacks = rollbacks_;
  try {
    Flow fl = execOne(s, f);
    if (s.kind != StmtKind::Block && s.kind != StmtKind::TryCatch && s.kind != StmtKind::If &&
        s.kind != StmtKind::While)
      lastError_ = 0;
    return fl;
  } catch (const DbError& e) {
    // A rollback on the way out has already kept the identity values.
    if (!errorJudged_ && rollbacks == rollbacks_) keepIdentityOfFailedInsert(s, f, e, rowidBefore);
    onStatementError(s);
    if (endsStatementOnly(s, f, e)) return Flow::Next;
    throw;
  }
}

Session::Flow Session::execOne(Stmt& s, Frame& f) {
  checkDeadline();
  if (doomed_) refuseDoomedWrite(s);
  switch (s.kind) {
    case StmtKind::Select: {
      if (!s.select->into.empty()) {
        CompiledStmt& cs = compiled(&s, f, [&](Translator& t) {
          t.withCommonTables(s.ctes);
          return t.selectInto(*s.select);
        });
        // The new table goes again when its rows fail.
        underSavepoint("hr_select_into", [&] {
          run(cs, f, nullptr);
          if (rowLimit_ > 0 && rowCount_ > rowLimit_) keepFirstRows(s.select->into);
        });
        schemaChanged();
        if (isTempName(s.select->into) && f.depth > 0)
          f.tempTables.push_back(s.select->into.back());
        return Flow::Next;
      }
      CompiledStmt& cs = compiled(&s, f, [&](Translator& t) {
        t.withCommonTables(s.ctes);
        return t.query(*s.select);
      });
      if (cs.c.assignTo.empty()) {
        runQuery(cs, f);
        return Flow::Next;
      }
      Rows rows;
      run(cs, f, &rows);
      for (auto& row : rows.rows) {
        for (size_t k = 0; k < row.size(); ++k)
          assign(f, cs.c.assignTo[k], row[k], cs.c.columns[k].type.kind);
      }
      return Flow::Next;
    }
    case StmtKind::Insert:
      if (s.execSource) {
        execInsertExec(s, f);
        return Flow::Next;
      }
      runChange(compiled(&s, f,
                         [&](Translator& t) {
                           t.withCommonTables(s.ctes);
                           return t.insert(s);
                         }),
                f);
      return Flow::Next;
    case StmtKind::Update:
      if (!s.currentOf.empty()) {
        positioned(s, f);
        return Flow::Next;
      }
      runChange(compiled(&s, f,
                         [&](Translator& t) {
                           t.withCommonTables(s.ctes);
                           return t.update(s);
                         }),
                f);
      return Flow::Next;
    case StmtKind::Delete:
      if (!s.currentOf.empty()) {
        positioned(s, f);
        return Flow::Next;
      }
      runChange(compiled(&s, f,
                         [&](Translator& t) {
                           t.withCommonTables(s.ctes);
                           return t.remove(s);
                         }),
                f);
      return Flow::Next;
    case StmtKind::Merge: {
      CompiledStmt& cs = compiled(&s, f, [&](Translator& t) {
        t.withCommonTables(s.ctes);
        return t.merge(s);
      });
      changing(cs.c, f, [&] { runMerge(cs, f); });
      return Flow::Next;
    }
    case StmtKind::Truncate:
      run(compiled(&s, f, [&](Translator& t) { return t.truncate(s); }), f, nullptr);
      return Flow::Next;
    case StmtKind::CreateTable:
      if (s.objectType == "TYPE") {
        createAliasType(s);
        return Flow::Next;
      }
      if (s.objectType == "TABLETYPE") {
        createTableType(s);
        return Flow::Next;
      }
      if (s.objectType == "TABLEVAR") {
        // Each frame has its own table, so a procedure may reuse the name.
        declareTableVariable(s, &s, f);
        noteTableType(s, f);
        return Flow::Next;
      }
      [[fallthrough]];
    case StmtKind::CreateView:
    case StmtKind::CreateIndex:
    case StmtKind::AlterTable: {
      if (s.kind == StmtKind::AlterTable &&
          (s.objectType == "ALTER" || s.objectType == "DEFAULT")) {
        alterColumn(s, f);
        return Flow::Next;
      }
      if (s.kind == StmtKind::AlterTable && s.objectType == "NOTHING") return Flow::Next;
      if (s.kind == StmtKind::AlterTable && s.objectType == "TRIGGER") {
        setTriggerState(s, f);
        return Flow::Next;
      }
      Translator t = translator(f);
      Compiled c = s.kind == StmtKind::CreateTable   ? t.createTable(s)
                   : s.kind == StmtKind::CreateView  ? t.createView(s)
                   : s.kind == StmtKind::CreateIndex ? t.createIndex(s)
                                                     : t.alterTable(s);
      for (const std::string& sql : c.sql) execSql(sql);
      schemaChanged();
      if (s.kind == StmtKind::CreateTable && isTempName(s.target) && f.depth > 0) {
        f.tempTables.push_back(s.target.back());
      }
      return Flow::Next;
    }
    case StmtKind::Drop: {
      std::vector<std::vector<std::string>> names = {s.target};
      for (const std::string& more : s.columns) names.push_back({more});
      for (auto& n : names) {
        if (s.objectType == "TRIGGER") {
          dropTrigger(s, n.back());
          continue;
        }
        if (s.objectType == "TYPE") {
          dropAliasType(s, n.back());
          continue;
        }
        if (s.objectType == "PROCEDURE" || s.objectType == "FUNCTION") {
          dropProcedure(s, n.back());
          if (s.objectType == "FUNCTION") schemaChanged();
          continue;
        }
        Translator t = translator(f);
        Compiled c = t.drop(s, n);
        if (s.objectType == "TABLE" && !c.sql.empty()) checkNotReferenced(n.back());
        for (const std::string& sql : c.sql) execSql(sql);
        if (s.objectType == "TABLE" && !c.sql.empty()) {
          dropForeignKeysOfMissingTables();
          if (n.back()[0] != '#') dropTriggersOfMissingTables();
        }
        if (s.objectType == "VIEW" && !c.sql.empty()) dropTriggersOfMissingTables();
        schemaChanged();
      }
      return Flow::Next;
    }
    case StmtKind::CreateProcedure:
      createProcedure(s, f);
      return Flow::Next;
    case StmtKind::CreateTrigger:
      createTrigger(s, f);
      return Flow::Next;
    case StmtKind::CreateFunction:
      createProcedure(s, f);
      schemaChanged();  // statements already translated typed its calls
      return Flow::Next;
    case StmtKind::Exec:
      if (s.dynamicSql) {
        SqlValue v = evaluate(&s, *s.dynamicSql, f);
        execDynamic(toText(v), f);
      } else {
        execProcedure(s, f);
      }
      return Flow::Next;
    case StmtKind::Declare:
      for (ProcParam& d : s.declares) {
        if (d.cursor) {
          declareCursorVariable(d, f, s.pos);
          continue;
        }
        std::string n = foldCase(d.name);
        auto seen = f.vars.find(n);
        if (seen != f.vars.end() && seen->second.declaredBy == &d) {
          if (d.defaultValue) assignValueOf(d.defaultValue.get(), *d.defaultValue, n, f);
          continue;
        }
        if (seen != f.vars.end() || f.cursorVars.count(n)) {
          throw DbError(err::kDuplicateVariable,
                        "The variable name '" + d.name +
                            "' has already been declared. Variable names must be "
                            "unique within a query batch or stored procedure." +
                            at(s.pos));
        }
        f.vars[n] = Variable{d.type, SqlValue::null(), &d};
        if (d.defaultValue) assignValueOf(d.defaultValue.get(), *d.defaultValue, n, f);
      }
      return Flow::Next;
    case StmtKind::Set: {
      std::string n = foldCase(s.variable);
      if (!f.vars.count(n)) {
        throw DbError(err::kMustDeclare,
                      "Must declare the scalar variable \"" + s.variable + "\"." + at(s.pos));
      }
      assignValueOf(&s, *s.expr, n, f);
      return Flow::Next;
    }
    case StmtKind::SetOption: {
      const std::string& o = s.option;
      std::string v = foldCase(s.variable);
      if (o == "DATEFORMAT") {
        std::string order = v[0] == '@' ? foldCase(toText(variableValue(f, v))) : v;
        if (order == "DMY") {
          settings_.order = DateOrder::DMY;
        } else if (order == "MDY") {
          settings_.order = DateOrder::MDY;
        } else if (order == "YMD") {
          settings_.order = DateOrder::YMD;
        } else {
          throw DbError(1001, "Line 1: Invalid DATEFORMAT specified." + at(s.pos));
        }
      }
      if (o == "DATEFIRST") {
        SqlValue n = coerce(v[0] == '@' ? variableValue(f, v) : SqlValue::text(s.variable),
                            SqlType::integer());
        if (n.isNull() || n.i < 1 || n.i > 7) {
          throw DbError(1005, "The DATEFIRST value " + toText(n) +
                                  " is outside the range allowed (1 through 7)." + at(s.pos));
        }
        settings_.dateFirst = static_cast<int>(n.i);
      }
      if (o == "LANGUAGE") {
        std::string lang = v[0] == '@' ? foldCase(toText(variableValue(f, v))) : v;
        if (lang == "US_ENGLISH" || lang == "ENGLISH") {
          settings_ = DateSettings{false, 7, DateOrder::MDY, "us_english"};
        } else if (lang == "ESPAÑOL" || lang == "SPANISH") {
          settings_ = DateSettings{true, 1, DateOrder::DMY, "Español"};
        } else {
          unsupported("SET LANGUAGE " + s.variable + " (us_english and Español are known)",
                      s.pos);
        }
      }
      dateSettings() = settings_;
      if (o == "XACT_ABORT" || std::count(s.columns.begin(), s.columns.end(), "XACT_ABORT"))
        xactAbort_ = v == "ON";
      if (o == "ROWCOUNT") {
        // SET ROWCOUNT n: queries stop after n rows; 0 lifts the limit.
        SqlValue n = s.variable.empty() || s.variable[0] != '@'
                         ? coerce(SqlValue::text(s.variable), SqlType::integer())
                         : coerce(variableValue(f, foldCase(s.variable)), SqlType::integer());
        rowLimit_ = n.isNull() || n.i < 0 ? 0 : n.i;
      }
      return Flow::Next;
    }
    case StmtKind::If:
      if (test(*s.expr, f)) return exec(*s.thenStmt, f);
      if (s.elseStmt) return exec(*s.elseStmt, f);
      return Flow::Next;
    case StmtKind::While:
      while (test(*s.expr, f)) {
        checkDeadline();
        Flow fl = exec(*s.thenStmt, f);
        if (fl == Flow::Break) break;
        if (fl == Flow::Return || fl == Flow::Goto) return fl;
      }
      return Flow::Next;
    case StmtKind::Block:
      return execList(s.body, f);
    case StmtKind::Return:
      if (f.function) {
        if (s.expr) f.returned = coerce(evaluate(&s, *s.expr, f), f.returnType);
        return Flow::Return;
      }
      if (s.expr) f.returnValue = coerce(evaluate(&s, *s.expr, f), SqlType::integer()).i;
      return Flow::Return;
    case StmtKind::Break:
      return Flow::Break;
    case StmtKind::Continue:
      return Flow::Continue;
    case StmtKind::BeginTran:
    case StmtKind::Commit:
    case StmtKind::Rollback:
      transactionStmt(s, f);
      return Flow::Next;
    case StmtKind::Print:
      evaluate(&s, *s.expr, f);
      return Flow::Next;
    case StmtKind::Raiserror:
      raise(s, f);
      return Flow::Next;
    case StmtKind::TryCatch: {
      try {
        struct InTry {
          int& depth;
          explicit InTry(int& d) : depth(d) { ++depth; }
          ~InTry() { --depth; }
        } inTry(tryDepth_);
        return execList(s.body, f);
      } catch (const DbError& e) {
        if (e.number() == -2) throw;  // a time-out is not the procedure's to handle
        std::optional<DbError> saved = caught_;
        ErrorOrigin savedOrigin = caughtOrigin_;
        caught_ = e;
        caughtOrigin_ = origin_;
        struct Restore {
          Session& s;
          std::optional<DbError> caught;
          ErrorOrigin origin;
          ~Restore() {
            s.caught_ = std::move(caught);
            s.caughtOrigin_ = std::move(origin);
          }
        } restore{*this, saved, savedOrigin};
        return execList(s.catchBody, f);
      }
    }
    case StmtKind::Goto:
      f.gotoLabel = s.variable;
      return Flow::Goto;
    case StmtKind::Label:
      return Flow::Next;
    case StmtKind::Use:
      if (foldCase(s.target.back()) != foldCase(catalog_->database())) {
        unsupported("USE of another database (open a connection to it)", s.pos);
      }
      return Flow::Next;
    case StmtKind::DeclareCursor:
    case StmtKind::OpenCursor:
    case StmtKind::Fetch:
    case StmtKind::CloseCursor:
    case StmtKind::Deallocate:
      cursor(s, f);
      return Flow::Next;
    case StmtKind::Empty:
      return Flow::Next;
  }
  return Flow::Next;
}

// SET ROWCOUNT n holds for SELECT ... INTO: the new table keeps the
// query's first n rows, which took its first rowids.
void Session::keepFirstRows(const std::vector<std::string>& into) {
  std::string db = into.size() >= 3 ? into[into.size() - 3] : "";
  std::string schema = isTempName(into) ? "temp" : catalog_->schemaFor(db);
  execSql("DELETE FROM " + quoteIdent(schema) + "." + quoteIdent(into.back()) +
          " WHERE rowid > " + std::to_string(rowLimit_));
  rowCount_ = rowLimit_;
  rowsAffected_ = rowLimit_;
}

void Session::transaction(StmtKind k) {
  if (k == StmtKind::BeginTran) {
    // IMMEDIATE takes the write lock at once, so that two connections never
    // deadlock upgrading a read lock.
    if (tranCount_ == 0) {
      execSql("BEGIN IMMEDIATE; SAVEPOINT hr_tran");
      tranSavepoint_ = true;
    }
    ++tranCount_;
    return;
  }
  if (tranCount_ == 0) {
    if (k == StmtKind::Commit) {
      throw DbError(3902, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    }
    throw DbError(3903, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
  }
  if (k == StmtKind::Commit) {
    if (doomed_) uncommittable("");
    if (--tranCount_ == 0) {
      execSql("COMMIT");
      tranSavepoint_ = false;
      droppedInTransaction_.clear();
    }
  } else {
    tranCount_ = 0;
    doomed_ = false;
    rollbackTransaction();
  }
}

void Session::raise(Stmt& s, Frame& f) {
  if (s.option == "RETHROW") {
    if (!caught_)
      throw DbError(
          10704,
          "To rethrow an error, a THROW statement must be used inside a CATCH block." + at(s.pos));
    throw *caught_;
  }
  std::vector<SqlValue> v;
  for (size_t k = 0; k < s.exprs.size(); ++k)
    v.push_back(evaluate(s.exprs[k].get(), *s.exprs[k], f));
  if (s.option == "THROW") {
    throw DbError(static_cast<int>(coerce(v[0], SqlType::integer()).i), toText(v[1]));
  }
  if (v.size() < 3) syntaxError("RAISERROR", s.pos);
  long long severity = coerce(v[1], SqlType::integer()).i;
  std::string msg;
  int number = err::kRaised;
  if (v[0].isNumber()) {
    number = static_cast<int>(v[0].number());
    msg = "Error " + std::to_string(number) + " raised.";
  } else {
    // printf-style substitution of %s and %d, as RAISERROR does.
    std::string fmt = toText(v[0]);
    size_t arg = 3;
    for (size_t i = 0; i < fmt.size(); ++i) {
      if (fmt[i] == '%' && i + 1 < fmt.size()) {
        size_t j = i + 1;
        while (j < fmt.size() && std::string("-+ #0123456789.l").find(fmt[j]) != std::string::npos)
          ++j;
        if (j < fmt.size() && std::string("sdiuxX").find(fmt[j]) != std::string::npos) {
          msg += arg < v.size() ? toText(v[arg++]) : "(null)";
          i = j;
          continue;
        }
        if (fmt[j] == '%') {
          msg += '%';
          i = j;
          continue;
        }
      }
      msg += fmt[i];
    }
  }
  if (severity >= 11) {
    raisedSeverity_ = static_cast<int>(severity);
    errorJudged_ = true;  // XACT_ABORT leaves the transaction as it is
    throw DbError(number, msg);
  }
}

}  // namespace hr::db::tsql
