#include "platform/db/tsql/parse/parser_impl.h"

namespace hr::db::tsql {

StmtPtr Parser::statement(bool batchStart) {
  Nest nest(*this);
  const Token& t = cur();
  Pos p = t.pos;
  if (t.kind == Tok::Symbol && queryInParens(false)) {
    auto s = makeStmt(StmtKind::Select, p);
    s->select = select();
    return s;
  }
  if (t.kind != Tok::Word) {
    if (batchStart && t.kind == Tok::Quoted) return execStmt(false);
    fail();
  }
  if (t.isWord("SELECT")) {
    auto s = makeStmt(StmtKind::Select, p);
    s->select = select();
    return s;
  }
  if (t.isWord("INSERT")) return insertStmt();
  if (t.isWord("UPDATE")) return updateStmt();
  if (t.isWord("DELETE")) return deleteStmt();
  if (t.isWord("TRUNCATE")) {
    next();
    expectWord("TABLE");
    auto s = makeStmt(StmtKind::Truncate, p);
    s->target = name();
    return s;
  }
  if (t.isWord("EXEC") || t.isWord("EXECUTE")) return execStmt(true);
  if (t.isWord("DECLARE")) return declareStmt();
  if (t.isWord("SET")) return setStmt();
  if (t.isWord("IF")) return ifStmt();
  if (t.isWord("WHILE")) return whileStmt();
  if (t.isWord("BEGIN")) return beginStmt();
  if (t.isWord("CREATE")) return createStmt(false);
  if (t.isWord("ALTER")) {
    if (ahead(1).isWord("TABLE")) {
      next();
      next();
      return alterTable(p);
    }
    return createStmt(true);
  }
  if (t.isWord("DROP")) return dropStmt();
  if (t.isWord("COMMIT") || t.isWord("ROLLBACK")) {
    auto s = makeStmt(t.isWord("COMMIT") ? StmtKind::Commit : StmtKind::Rollback, p);
    next();
    if (acceptWord("TRAN") || acceptWord("TRANSACTION") || acceptWord("WORK")) transactionName(*s);
    return s;
  }
  if (t.isWord("SAVE")) {
    next();
    if (!acceptWord("TRAN")) expectWord("TRANSACTION");
    auto s = makeStmt(StmtKind::BeginTran, p);
    s->option = "SAVE";
    transactionName(*s);
    if (s->variable.empty() && !s->expr) fail();
    return s;
  }
  if (t.isWord("RETURN")) {
    next();
    auto s = makeStmt(StmtKind::Return, p);
    const Token& n = cur();
    bool value = n.kind == Tok::Number || n.kind == Tok::String || n.kind == Tok::Variable ||
                 n.isSymbol("(") || n.isSymbol("-") || n.isWord("NULL") || n.isWord("CASE") ||
                 (n.kind == Tok::Word && !isReserved(n) && ahead(1).isSymbol("("));
    if (value || scalarFunctionBody_) s->expr = expr();
    return s;
  }
  if (t.isWord("BREAK") || t.isWord("CONTINUE")) {
    auto s = makeStmt(t.isWord("BREAK") ? StmtKind::Break : StmtKind::Continue, p);
    next();
    return s;
  }
  if (t.isWord("PRINT")) {
    next();
    auto s = makeStmt(StmtKind::Print, p);
    s->expr = expr();
    return s;
  }
  if (t.isWord("RAISERROR")) {
    next();
    auto s = makeStmt(StmtKind::Raiserror, p);
    expectSymbol("(");
    do {
      s->exprs.push_back(expr());
    } while (acceptSymbol(","));
    expectSymbol(")");
    if (acceptWord("WITH")) {
      do {
        next();
      } while (acceptSymbol(","));
    }
    return s;
  }
  if (t.isWord("THROW")) {
    next();
    auto s = makeStmt(StmtKind::Raiserror, p);
    if (cur().kind == Tok::Number || cur().kind == Tok::Variable) {
      s->exprs.push_back(expr());
      expectSymbol(",");
      s->exprs.push_back(expr());
      expectSymbol(",");
      s->exprs.push_back(expr());
      s->option = "THROW";
    } else {
      s->option = "RETHROW";
    }
    return s;
  }
  if (t.isWord("USE")) {
    next();
    auto s = makeStmt(StmtKind::Use, p);
    s->target = {simpleName()};
    return s;
  }
  if (t.isWord("WITH")) {
    // Common table expressions, read as derived tables where they are named.
    next();
    std::vector<CommonTable> ctes;
    do {
      CommonTable c;
      c.name = simpleName();
      if (acceptSymbol("(")) {
        do {
          c.columns.push_back(simpleName());
        } while (acceptSymbol(","));
        expectSymbol(")");
      }
      expectWord("AS");
      expectSymbol("(");
      if (!word("SELECT") && !queryInParens(false)) fail();
      c.select = select();
      expectSymbol(")");
      ctes.push_back(c);
    } while (acceptSymbol(","));
    if (!word("SELECT") && !word("INSERT") && !word("UPDATE") && !word("DELETE") && !word("MERGE"))
      fail();
    StmtPtr s = statement(false);
    s->ctes = std::move(ctes);
    return s;
  }
  if (t.isWord("OPEN") || t.isWord("FETCH") || t.isWord("CLOSE") || t.isWord("DEALLOCATE")) {
    return cursorStmt();
  }
  if ((t.isWord("ENABLE") || t.isWord("DISABLE")) && ahead(1).isWord("TRIGGER")) {
    return triggerStateStmt();
  }
  if (t.isWord("GOTO") && ahead(1).kind == Tok::Word) {
    next();
    auto s = makeStmt(StmtKind::Goto, p);
    s->variable = next().text;
    return s;
  }
  if (t.kind == Tok::Word && !isReserved(t) && ahead(1).isSymbol(":")) {
    auto s = makeStmt(StmtKind::Label, p);
    s->variable = next().text;
    next();
    return s;
  }
  if (t.isWord("MERGE")) return mergeStmt();
  if (t.isWord("WAITFOR") && ahead(1).isWord("DELAY")) {
    // WAITFOR DELAY 'hh:mm:ss': a statement that only evaluates the wait.
    next();
    Pos at = next().pos;
    auto s = makeStmt(StmtKind::Print, p);
    s->expr = makeExpr(ExprKind::Function, at);
    s->expr->op = "WAITFOR DELAY";
    s->expr->args.push_back(expr());
    return s;
  }
  if (t.isWord("GRANT") || t.isWord("DENY") ||
      t.isWord("REVOKE") || t.isWord("WAITFOR")) {
    unsupported("statement " + foldCase(t.text), p);
  }
  if (batchStart && !isReserved(t)) return execStmt(false);
  fail();
}

StmtPtr Parser::insertStmt() {
  auto s = makeStmt(StmtKind::Insert, cur().pos);
  next();
  if (word("TOP")) unsupported("INSERT TOP", cur().pos);
  acceptWord("INTO");
  s->target = name();
  if (symbol("(") && !ahead(1).isWord("SELECT")) {
    next();
    do {
      s->columns.push_back(simpleName());
    } while (acceptSymbol(","));
    expectSymbol(")");
  }
  if (word("OUTPUT")) outputClause(*s);
  if (acceptWord("VALUES")) {
    do {
      expectSymbol("(");
      std::vector<ExprPtr> row;
      do {
        if (word("DEFAULT")) unsupported("DEFAULT in VALUES", cur().pos);
        row.push_back(expr());
      } while (acceptSymbol(","));
      expectSymbol(")");
      s->values.push_back(std::move(row));
    } while (acceptSymbol(","));
  } else if (word("SELECT")) {
    s->select = select();
  } else if (symbol("(") && ahead(1).isWord("SELECT")) {
    next();
    s->select = select();
    expectSymbol(")");
  } else if (word("EXEC") || word("EXECUTE")) {
    s->execSource = execStmt(true);
  } else if (word("DEFAULT") && ahead(1).isWord("VALUES")) {
    next();
    next();
    s->defaultValues = true;
  } else {
    fail();
  }
  return s;
}

// OUTPUT item, ... [INTO table [(column, ...)]]
void Parser::outputClause(Stmt& s) {
  expectWord("OUTPUT");
  do {
    SelectItem item;
    item.expr = expr();
    if (item.expr->kind != ExprKind::Star) {
      if (acceptWord("AS")) {
        if (cur().kind != Tok::Word && cur().kind != Tok::Quoted && cur().kind != Tok::String)
          fail();
        item.alias = next().text;
      } else if (isNameToken(cur()) || cur().kind == Tok::String) {
        item.alias = next().text;
      }
    }
    s.output.push_back(item);
  } while (acceptSymbol(","));
  if (acceptWord("INTO")) {
    s.outputInto = name();
    if (symbol("(") && !ahead(1).isWord("SELECT")) {
      next();
      do {
        s.outputColumns.push_back(simpleName());
      } while (acceptSymbol(","));
      expectSymbol(")");
    }
    if (word("OUTPUT")) unsupported("a second OUTPUT clause", cur().pos);
  }
}

void Parser::setList(std::vector<Assignment>& out) {
  do {
    Assignment a;
    if (cur().kind == Tok::Variable) {
      a.variable = next().text;
      if (symbol("=") && (ahead(1).kind == Tok::Word || ahead(1).kind == Tok::Quoted) &&
          ahead(2).isSymbol("=")) {
        unsupported("SET @variable = column = value", cur().pos);
      }
    } else {
      a.column = name();
    }
    static const char* const kOps[] = {"=", "+=", "-=", "*=", "/="};
    bool ok = false;
    for (const char* op : kOps) {
      if (symbol(op)) {
        a.op = op;
        next();
        ok = true;
        break;
      }
    }
    if (!ok) fail();
    a.value = expr();
    out.push_back(a);
  } while (acceptSymbol(","));
}

StmtPtr Parser::updateStmt() {
  auto s = makeStmt(StmtKind::Update, cur().pos);
  next();
  if (acceptWord("TOP")) {
    expectSymbol("(");
    s->top = expr();
    expectSymbol(")");
  }
  s->target = name();
  if (word("WITH") && ahead(1).isSymbol("(")) {
    next();
    skipParens();
  }
  expectWord("SET");
  setList(s->sets);
  if (word("OUTPUT")) outputClause(*s);
  if (acceptWord("FROM")) s->from = fromList();
  if (acceptWord("WHERE")) {
    if (word("CURRENT"))
      currentOf(*s);
    else
      s->where = expr();
  }
  return s;
}

StmtPtr Parser::deleteStmt() {
  auto s = makeStmt(StmtKind::Delete, cur().pos);
  next();
  if (acceptWord("TOP")) {
    expectSymbol("(");
    s->top = expr();
    expectSymbol(")");
  }
  acceptWord("FROM");
  s->target = name();
  if (word("WITH") && ahead(1).isSymbol("(")) {
    next();
    skipParens();
  }
  if (word("OUTPUT")) outputClause(*s);
  if (acceptWord("FROM")) s->from = fromList();
  if (acceptWord("WHERE")) {
    if (word("CURRENT"))
      currentOf(*s);
    else
      s->where = expr();
  }
  return s;
}

StmtPtr Parser::execStmt(bool keyword) {
  auto s = makeStmt(StmtKind::Exec, cur().pos);
  if (keyword) next();
  if (symbol("(")) {
    next();
    s->dynamicSql = expr();
    expectSymbol(")");
    return s;
  }
  if (cur().kind == Tok::Variable && ahead(1).isSymbol("=")) {
    s->returnVariable = next().text;
    next();
  }
  if (cur().kind == Tok::Variable)
    unsupported("EXEC of a procedure named by a variable", cur().pos);
  s->target = name();
  if (symbol(";") || atEnd()) return s;
  // Arguments: constants, variables, DEFAULT, bare words (taken as text).
  auto argument = [&]() -> bool {
    ExecArg a;
    const Token& t = cur();
    if (t.kind == Tok::Variable && ahead(1).isSymbol("=")) {
      a.name = next().text;
      next();
    }
    const Token& v = cur();
    Pos p = v.pos;
    if (v.isWord("DEFAULT")) {
      next();
    } else if (v.kind == Tok::Number || v.kind == Tok::String || v.kind == Tok::Variable ||
               v.kind == Tok::Binary || v.isSymbol("-") || v.isSymbol("+") || v.isWord("NULL")) {
      a.value = unary();
    } else if (v.kind == Tok::Word || v.kind == Tok::Quoted) {
      if (!a.name.empty() || !isReserved(v)) {
        a.value = makeExpr(ExprKind::Literal, p);
        a.value->value = SqlValue::text(next().text);
        a.value->type = SqlType::text();
      } else {
        return false;
      }
    } else {
      if (!a.name.empty()) fail();
      return false;
    }
    if (acceptWord("OUTPUT") || acceptWord("OUT")) a.output = true;
    s->args.push_back(a);
    return true;
  };
  if (!argument()) return s;
  while (acceptSymbol(",")) {
    if (!argument()) fail();
  }
  if (acceptWord("WITH")) {
    if (!acceptWord("RECOMPILE")) fail();
  }
  return s;
}

// Cursors: DECLARE c CURSOR [options] FOR select, OPEN, FETCH NEXT ... INTO,
// CLOSE, DEALLOCATE; a SCROLL cursor's FETCH PRIOR, FIRST, LAST, ABSOLUTE n
// and RELATIVE n.
StmtPtr Parser::cursorStmt() {
  Pos p = cur().pos;
  std::string verb = foldCase(next().text);
  StmtKind kind = verb == "OPEN"    ? StmtKind::OpenCursor
                  : verb == "FETCH" ? StmtKind::Fetch
                  : verb == "CLOSE" ? StmtKind::CloseCursor
                                    : StmtKind::Deallocate;
  auto s = makeStmt(kind, p);
  if (kind == StmtKind::Fetch) fetchDirection(*s);
  s->variable = cursorReference();
  if (kind == StmtKind::Fetch && acceptWord("INTO")) {
    do {
      if (cur().kind != Tok::Variable) fail();
      s->columns.push_back(foldCase(next().text));
    } while (acceptSymbol(","));
  }
  return s;
}

StmtPtr Parser::declareStmt() {
  auto s = makeStmt(StmtKind::Declare, cur().pos);
  next();
  if (cur().kind == Tok::Word &&
      (ahead(1).isWord("CURSOR") || ahead(1).isWord("INSENSITIVE") || ahead(1).isWord("SCROLL"))) {
    auto c = makeStmt(StmtKind::DeclareCursor, s->pos);
    c->variable = foldCase(next().text);
    cursorDeclaration(*c);
    return c;
  }
  do {
    if (cur().kind != Tok::Variable) fail();
    ProcParam v;
    v.name = next().text;
    acceptWord("AS");
    if (word("TABLE")) {
      if (!s->declares.empty()) fail();
      next();
      auto t = makeStmt(StmtKind::CreateTable, s->pos);
      t->target = {v.name};
      t->objectType = "TABLEVAR";
      expectSymbol("(");
      do {
        if (symbol(")")) break;
        TableConstraint k;
        if (tableConstraint(k)) {
          t->constraints.push_back(k);
          continue;
        }
        ColumnDef c;
        columnDef(c);
        t->columnDefs.push_back(c);
      } while (acceptSymbol(","));
      expectSymbol(")");
      return t;
    }
    if (acceptWord("CURSOR")) {
      v.cursor = true;
      noteCursorVariable(v.name);
      s->declares.push_back(v);
      continue;
    }
    if (tableTypeName(v)) {
      if (!s->declares.empty()) fail();
      return v.table;
    }
    v.type = declaredType();
    if (acceptSymbol("=")) v.defaultValue = expr();
    s->declares.push_back(v);
  } while (acceptSymbol(","));
  return s;
}

StmtPtr Parser::setStmt() {
  Pos p = cur().pos;
  next();
  if (cur().kind == Tok::Variable) {
    if (cursorVariables_.count(foldCase(cur().text)) && ahead(1).isSymbol("=")) {
      std::string variable = next().text;
      next();
      return cursorAssignment(p, variable);
    }
    auto s = makeStmt(StmtKind::Set, p);
    s->variable = next().text;
    static const char* const kOps[] = {"=", "+=", "-=", "*=", "/="};
    std::string op;
    for (const char* o : kOps) {
      if (symbol(o)) op = o;
    }
    if (op.empty()) fail();
    Pos opPos = next().pos;
    s->expr = expr();
    if (op != "=") {
      auto var = makeExpr(ExprKind::Variable, opPos);
      var->op = s->variable;
      auto e = makeExpr(ExprKind::Binary, opPos);
      e->op = op.substr(0, 1);
      e->args = {var, s->expr};
      s->expr = e;
    }
    return s;
  }
  auto s = makeStmt(StmtKind::SetOption, p);
  if (cur().kind != Tok::Word) fail();
  std::string opt = foldCase(next().text);
  s->option = opt;
  if (opt == "IDENTITY_INSERT") {
    s->target = name();
    if (!acceptWord("ON") && !acceptWord("OFF")) fail();
  } else if (opt == "TRANSACTION") {
    expectWord("ISOLATION");
    expectWord("LEVEL");
    while (cur().kind == Tok::Word && !isReserved(cur())) next();
  } else if (opt == "DATEFORMAT" || opt == "LANGUAGE" || opt == "DATEFIRST" ||
             opt == "LOCK_TIMEOUT" || opt == "ROWCOUNT" || opt == "TEXTSIZE" ||
             opt == "DEADLOCK_PRIORITY") {
    if (cur().kind == Tok::End) fail();
    s->variable = next().text;
  } else {
    // SET NOCOUNT, XACT_ABORT ON: the options after the first in `columns`.
    while (acceptSymbol(",")) {
      if (cur().kind != Tok::Word) fail();
      s->columns.push_back(foldCase(next().text));
    }
    if (acceptWord("ON"))
      s->variable = "ON";
    else if (acceptWord("OFF"))
      s->variable = "OFF";
    else
      fail();
  }
  return s;
}

StmtPtr Parser::ifStmt() {
  auto s = makeStmt(StmtKind::If, cur().pos);
  next();
  s->expr = expr();
  if (atEnd()) fail();
  s->thenStmt = statement(false);
  while (acceptSymbol(";")) {
  }
  if (acceptWord("ELSE")) {
    if (atEnd()) fail();
    s->elseStmt = statement(false);
  }
  return s;
}

StmtPtr Parser::whileStmt() {
  auto s = makeStmt(StmtKind::While, cur().pos);
  next();
  s->expr = expr();
  if (atEnd()) fail();
  s->thenStmt = statement(false);
  return s;
}

StmtPtr Parser::beginStmt() {
  Pos p = cur().pos;
  next();
  if (acceptWord("TRAN") || acceptWord("TRANSACTION")) {
    auto s = makeStmt(StmtKind::BeginTran, p);
    transactionName(*s);
    return s;
  }
  if (word("DISTRIBUTED")) unsupported("distributed transaction", p);
  bool tryBlock = acceptWord("TRY");
  auto s = makeStmt(tryBlock ? StmtKind::TryCatch : StmtKind::Block, p);
  auto block = [&](std::vector<StmtPtr>& out) {
    for (;;) {
      if (acceptSymbol(";")) continue;
      if (word("END")) break;
      if (atEnd()) fail();
      out.push_back(statement(false));
    }
    expectWord("END");
  };
  block(s->body);
  if (tryBlock) {
    expectWord("TRY");
    expectWord("BEGIN");
    expectWord("CATCH");
    block(s->catchBody);
    expectWord("CATCH");
  }
  return s;
}

}  // namespace hr::db::tsql
