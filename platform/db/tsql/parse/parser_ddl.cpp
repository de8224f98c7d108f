#include "platform/db/tsql/parse/parser_impl.h"

namespace hr::db::tsql {

StmtPtr Parser::createStmt(bool alter) {
  Pos p = cur().pos;
  size_t begin = cur().offset;
  next();
  if (!alter && word("OR") && ahead(1).isWord("ALTER")) {
    next();
    next();
    alter = true;
  }
  if (word("PROC") || word("PROCEDURE")) {
    next();
    return createProcedure(p, begin, alter);
  }
  if (acceptWord("FUNCTION")) return createFunction(p, begin, alter);
  if (acceptWord("TRIGGER")) return createTrigger(p, begin, alter);
  if (alter) {
    if (word("VIEW")) unsupported("ALTER VIEW (drop and create it)", cur().pos);
    unsupported("ALTER " + foldCase(cur().text), cur().pos);
  }
  if (acceptWord("TABLE")) return createTable(p);
  if (acceptWord("TYPE")) return createType(p);
  if (acceptWord("VIEW")) {
    auto s = makeStmt(StmtKind::CreateView, p);
    s->target = name();
    if (symbol("(")) unsupported("column list of a view", cur().pos);
    if (acceptWord("WITH")) next();
    expectWord("AS");
    if (!word("SELECT")) fail();
    s->select = select();
    return s;
  }
  bool unique = acceptWord("UNIQUE");
  if (!acceptWord("CLUSTERED")) acceptWord("NONCLUSTERED");
  if (acceptWord("INDEX")) {
    auto s = makeStmt(StmtKind::CreateIndex, p);
    s->unique = unique;
    s->target = {simpleName()};
    expectWord("ON");
    s->from.push_back(std::make_shared<TableRef>());
    s->from[0]->name = name();
    expectSymbol("(");
    do {
      s->columns.push_back(simpleName());
      if (!acceptWord("ASC")) acceptWord("DESC");
    } while (acceptSymbol(","));
    expectSymbol(")");
    if (word("INCLUDE")) {
      next();
      skipParens();
    }
    if (acceptWord("WITH")) {
      if (symbol("("))
        skipParens();
      else
        next();
    }
    if (acceptWord("ON")) name();
    return s;
  }
  if (word("TYPE") || word("SCHEMA") || word("DATABASE") ||
      word("LOGIN") || word("USER") || word("SYNONYM")) {
    unsupported("CREATE " + foldCase(cur().text), cur().pos);
  }
  fail();
}

// ( column definitions and table constraints ), a trailing comma allowed
// as SQL Server does.
void Parser::tableElements(Stmt& s) {
  expectSymbol("(");
  do {
    if (symbol(")")) break;
    TableConstraint k;
    if (tableConstraint(k)) {
      s.constraints.push_back(k);
      continue;
    }
    ColumnDef c;
    columnDef(c);
    s.columnDefs.push_back(c);
  } while (acceptSymbol(","));
  expectSymbol(")");
}

StmtPtr Parser::createTable(const Pos& p) {
  auto s = makeStmt(StmtKind::CreateTable, p);
  s->target = name();
  tableElements(*s);
  // Filegroups mean nothing to one file.
  for (;;) {
    if (acceptWord("ON") || acceptWord("TEXTIMAGE_ON")) {
      name();
    } else if (word("WITH") && ahead(1).isSymbol("(")) {
      next();
      skipParens();
    } else {
      break;
    }
  }
  return s;
}

bool Parser::tableConstraint(TableConstraint& k) {
  size_t save = i_;
  k.pos = cur().pos;
  if (acceptWord("CONSTRAINT")) k.name = simpleName();
  auto columnList = [&]() {
    expectSymbol("(");
    do {
      k.columns.push_back(simpleName());
      if (!acceptWord("ASC")) acceptWord("DESC");
    } while (acceptSymbol(","));
    expectSymbol(")");
  };
  auto tail = [&]() {
    for (;;) {
      if (word("WITH") && ahead(1).isSymbol("(")) {
        next();
        skipParens();
      } else if (word("WITH") && ahead(1).isWord("FILLFACTOR")) {
        next();
        next();
        expectSymbol("=");
        next();
      } else if (word("ON") && !ahead(1).isWord("DELETE") && !ahead(1).isWord("UPDATE")) {
        next();
        name();
      } else {
        return;
      }
    }
  };
  if (acceptWord("PRIMARY")) {
    expectWord("KEY");
    if (!acceptWord("CLUSTERED")) acceptWord("NONCLUSTERED");
    k.kind = TableConstraint::Kind::PrimaryKey;
    columnList();
    tail();
    return true;
  }
  if (acceptWord("UNIQUE")) {
    if (!acceptWord("CLUSTERED")) acceptWord("NONCLUSTERED");
    k.kind = TableConstraint::Kind::Unique;
    columnList();
    tail();
    return true;
  }
  if (acceptWord("FOREIGN")) {
    expectWord("KEY");
    columnList();
    k.kind = TableConstraint::Kind::ForeignKey;
    expectWord("REFERENCES");
    references(k);
    return true;
  }
  if (acceptWord("INDEX")) {
    // An index only speeds reads here: nothing to keep.
    k.name = simpleName();
    if (!acceptWord("CLUSTERED")) acceptWord("NONCLUSTERED");
    columnList();
    tail();
    return true;
  }
  if (acceptWord("CHECK")) {
    k.kind = TableConstraint::Kind::Check;
    checkCondition(k);
    return true;
  }
  i_ = save;
  return false;
}

// REFERENCES (already read) table [(columns)] [ON DELETE/UPDATE NO ACTION].
void Parser::references(TableConstraint& k) {
  k.refTable = name();
  if (acceptSymbol("(")) {
    do {
      k.refColumns.push_back(simpleName());
    } while (acceptSymbol(","));
    expectSymbol(")");
  }
  while (word("ON") && (ahead(1).isWord("DELETE") || ahead(1).isWord("UPDATE"))) {
    next();
    next();
    if (acceptWord("NO")) {
      expectWord("ACTION");
    } else {
      unsupported("a foreign key action other than NO ACTION", cur().pos);
    }
  }
  if (word("NOT") && ahead(1).isWord("FOR")) {
    next();
    next();
    expectWord("REPLICATION");
  }
}

void Parser::checkCondition(TableConstraint& k) {
  if (word("NOT") && ahead(1).isWord("FOR")) {
    next();
    next();
    expectWord("REPLICATION");
  }
  expectSymbol("(");
  k.check = expr();
  expectSymbol(")");
}

bool Parser::columnDef(ColumnDef& c) {
  c.pos = cur().pos;
  c.name = simpleName();
  if (acceptWord("AS")) {
    c.computed = expr();
    c.persisted = acceptWord("PERSISTED");
    if (c.persisted && word("NOT") && ahead(1).isWord("NULL")) {
      next();
      next();
      c.notNull = true;
    }
    return true;
  }
  c.type = declaredType();
  if (!aliasType_.empty()) {
    c.aliasType = aliasType_;
    c.notNull = aliasNotNull_;
  }
  for (;;) {
    if (acceptWord("IDENTITY")) {
      c.identity = true;
      if (acceptSymbol("(")) {
        auto signedNumber = [&] {
          bool minus = acceptSymbol("-");
          if (!minus) acceptSymbol("+");
          if (cur().kind != Tok::Number) fail();
          long long v = std::stoll(next().text);
          return minus ? -v : v;
        };
        c.identitySeed = signedNumber();
        expectSymbol(",");
        c.identityIncrement = signedNumber();
        expectSymbol(")");
      }
    } else if (acceptWord("NULL")) {
      c.notNull = false;
    } else if (word("NOT") && ahead(1).isWord("NULL")) {
      next();
      next();
      c.notNull = true;
    } else if (word("NOT") && ahead(1).isWord("FOR")) {
      next();
      next();
      expectWord("REPLICATION");
    } else if (acceptWord("COLLATE")) {
      simpleName();
    } else if (acceptWord("ROWGUIDCOL")) {
    } else if (word("CONSTRAINT") || word("DEFAULT") || word("PRIMARY") || word("UNIQUE") ||
               word("REFERENCES") || word("CHECK") || word("FOREIGN")) {
      std::string constraintName;
      if (acceptWord("CONSTRAINT")) constraintName = simpleName();
      if (acceptWord("DEFAULT")) {
        c.defaultValue = unary();
      } else if (acceptWord("PRIMARY")) {
        expectWord("KEY");
        if (!acceptWord("CLUSTERED")) acceptWord("NONCLUSTERED");
        c.primaryKey = true;
        c.keyName = constraintName;
      } else if (acceptWord("UNIQUE")) {
        if (!acceptWord("CLUSTERED")) acceptWord("NONCLUSTERED");
        c.unique = true;
        c.keyName = constraintName;
      } else if (word("FOREIGN") || word("REFERENCES")) {
        TableConstraint k;
        k.pos = cur().pos;
        k.name = constraintName;
        if (acceptWord("FOREIGN")) expectWord("KEY");
        k.kind = TableConstraint::Kind::ForeignKey;
        k.columns = {c.name};
        expectWord("REFERENCES");
        references(k);
        c.constraints.push_back(k);
      } else if (word("CHECK")) {
        TableConstraint k;
        k.pos = cur().pos;
        k.name = constraintName;
        next();
        k.kind = TableConstraint::Kind::Check;
        checkCondition(k);
        c.constraints.push_back(k);
      } else {
        fail();
      }
    } else {
      return true;
    }
  }
}

StmtPtr Parser::createProcedure(const Pos& p, size_t begin, bool alter) {
  auto s = makeStmt(StmtKind::CreateProcedure, p);
  s->replace = alter;
  s->target = name();
  if (symbol(";")) unsupported("numbered procedure", cur().pos);
  bool paren = acceptSymbol("(");
  if (cur().kind == Tok::Variable) {
    do {
      ProcParam prm;
      if (cur().kind != Tok::Variable) fail();
      prm.name = next().text;
      acceptWord("AS");
      if (word("CURSOR")) {
        // Handed back to the caller: CURSOR VARYING OUTPUT, in that order.
        Pos at = next().pos;
        if (!acceptWord("VARYING") || !(acceptWord("OUTPUT") || acceptWord("OUT")))
          unsupported("a cursor parameter not written CURSOR VARYING OUTPUT", at);
        prm.cursor = true;
        prm.output = true;
        noteCursorVariable(prm.name);
        s->params.push_back(prm);
        continue;
      }
      if (tableParameter(prm)) {
        s->params.push_back(prm);
        continue;
      }
      prm.type = declaredType();
      if (acceptWord("VARYING")) {
      }
      if (acceptSymbol("=")) prm.defaultValue = unary();
      if (acceptWord("OUTPUT") || acceptWord("OUT")) prm.output = true;
      scalarReadOnly(prm);
      s->params.push_back(prm);
    } while (acceptSymbol(","));
  }
  if (paren) expectSymbol(")");
  routineOptions();
  if (word("FOR") && ahead(1).isWord("REPLICATION")) {
    next();
    next();
  }
  expectWord("AS");
  restOfBatch(*s);
  s->definition = std::string(text_.substr(begin));
  return s;
}

void Parser::routineOptions() {
  // WITH RECOMPILE, ENCRYPTION, EXECUTE AS ...: nothing to do here.
  if (!acceptWord("WITH")) return;
  do {
    if (word("EXECUTE")) {
      next();
      expectWord("AS");
    }
    next();
  } while (acceptSymbol(","));
}

void Parser::restOfBatch(Stmt& s) {
  // The body is the rest of the batch, as in SQL Server.
  while (!atEnd()) {
    if (acceptSymbol(";")) continue;
    size_t b = cur().offset;
    StmtPtr st = statement(false);
    st->begin = b;
    st->end = cur().offset;
    s.body.push_back(st);
  }
}

// CREATE FUNCTION name ([@p type [= default], ...]) RETURNS type [WITH ...]
// AS BEGIN ... RETURN x END, RETURNS TABLE [WITH ...] AS RETURN [(]select[)],
// or RETURNS @t TABLE (columns) [WITH ...] AS BEGIN ... RETURN END.
StmtPtr Parser::createFunction(const Pos& p, size_t begin, bool alter) {
  auto s = makeStmt(StmtKind::CreateFunction, p);
  s->replace = alter;
  s->target = name();
  expectSymbol("(");
  if (!symbol(")")) {
    do {
      ProcParam prm;
      if (cur().kind != Tok::Variable) fail();
      prm.name = next().text;
      acceptWord("AS");
      if (tableParameter(prm)) {
        s->params.push_back(prm);
        continue;
      }
      prm.type = declaredType();
      if (acceptSymbol("=")) prm.defaultValue = unary();
      scalarReadOnly(prm);
      s->params.push_back(prm);
    } while (acceptSymbol(","));
  }
  expectSymbol(")");
  expectWord("RETURNS");
  auto options = [&] {
    if (!acceptWord("WITH")) return;
    do {
      if (word("EXECUTE")) {
        next();
        expectWord("AS");
      }
      if (word("RETURNS")) {  // RETURNS NULL ON NULL INPUT
        while (!word("AS") && !symbol(",") && !atEnd()) next();
        continue;
      }
      next();
    } while (acceptSymbol(","));
  };
  if (cur().kind == Tok::Variable) {
    // RETURNS @t TABLE (columns) AS BEGIN ... INSERT @t ... RETURN END
    s->objectType = "TF";
    s->returnVariable = next().text;
    expectWord("TABLE");
    tableElements(*s);
    for (const ColumnDef& c : s->columnDefs) {
      if (c.type.kind == Kind::Binary)
        unsupported("binary column '" + c.name + "' in a function's table", c.pos);
    }
    options();
    expectWord("AS");
    if (!word("BEGIN")) fail();
    s->body.push_back(statement(false));
    while (acceptSymbol(";")) {
    }
    if (!atEnd()) fail();
  } else if (acceptWord("TABLE")) {
    s->objectType = "IF";
    options();
    expectWord("AS");
    expectWord("RETURN");
    bool paren = symbol("(") && ahead(1).isWord("SELECT");
    if (paren) next();
    if (!word("SELECT")) {
      if (word("WITH")) unsupported("common table expression in an inline function", cur().pos);
      fail();
    }
    s->select = select();
    if (paren) expectSymbol(")");
    while (acceptSymbol(";")) {
    }
    if (!atEnd()) fail();
  } else {
    s->objectType = "FN";
    s->returnType = declaredType();
    options();
    expectWord("AS");
    if (!word("BEGIN")) fail();
    scalarFunctionBody_ = true;
    s->body.push_back(statement(false));
    scalarFunctionBody_ = false;
    while (acceptSymbol(";")) {
    }
    if (!atEnd()) fail();
  }
  s->definition = std::string(text_.substr(begin));
  return s;
}

StmtPtr Parser::alterTable(const Pos& p) {
  auto s = makeStmt(StmtKind::AlterTable, p);
  s->target = name();
  // Scripted schemas write WITH CHECK / WITH NOCHECK before ADD, and
  // CHECK CONSTRAINT afterwards; constraints are not enforced here.
  if (word("WITH") && (ahead(1).isWord("CHECK") || ahead(1).isWord("NOCHECK"))) {
    next();
    next();
  }
  if ((word("CHECK") || word("NOCHECK")) && ahead(1).isWord("CONSTRAINT")) {
    next();
    next();
    if (!acceptWord("ALL")) simpleName();
    s->objectType = "NOTHING";
    return s;
  }
  if (word("ADD") && ahead(1).isWord("CONSTRAINT") && ahead(3).isWord("DEFAULT")) {
    // ADD CONSTRAINT DF_x DEFAULT (value) FOR column
    next();
    next();
    simpleName();
    next();
    ColumnDef c;
    c.pos = cur().pos;
    c.defaultValue = unary();
    expectWord("FOR");
    c.name = simpleName();
    s->columnDefs.push_back(c);
    s->objectType = "DEFAULT";
    return s;
  }
  if (acceptWord("ADD")) {
    s->objectType = "ADD";
    do {
      TableConstraint k;
      if (tableConstraint(k)) {
        s->constraints.push_back(k);
        continue;
      }
      acceptWord("COLUMN");
      ColumnDef c;
      columnDef(c);
      s->columnDefs.push_back(c);
    } while (acceptSymbol(","));
    return s;
  }
  if (acceptWord("DROP")) {
    s->objectType = "DROP";
    if (acceptWord("CONSTRAINT")) unsupported("ALTER TABLE DROP CONSTRAINT", p);
    acceptWord("COLUMN");
    do {
      s->columns.push_back(simpleName());
    } while (acceptSymbol(","));
    return s;
  }
  if ((word("ENABLE") || word("DISABLE")) && ahead(1).isWord("TRIGGER")) {
    triggerStateOf(*s);
    return s;
  }
  if (word("ALTER") && ahead(1).isWord("COLUMN")) {
    next();
    next();
    s->objectType = "ALTER";
    ColumnDef c;
    columnDef(c);
    s->columnDefs.push_back(c);
    return s;
  }
  unsupported("this form of ALTER TABLE", cur().pos);
}

StmtPtr Parser::dropStmt() {
  auto s = makeStmt(StmtKind::Drop, cur().pos);
  next();
  if (word("PROC")) {
    s->objectType = "PROCEDURE";
    next();
  } else if (word("TABLE") || word("VIEW") || word("PROCEDURE") || word("INDEX") ||
             word("FUNCTION") || word("TRIGGER") || word("TYPE")) {
    s->objectType = foldCase(next().text);
  } else {
    unsupported("DROP " + foldCase(cur().text), cur().pos);
  }
  if (word("IF") && ahead(1).isWord("EXISTS")) {
    next();
    next();
    s->ifExists = true;
  }
  // Several names in one DROP become one statement each at run time; the
  // parser keeps them in columns after the first.
  s->target = name();
  if (s->objectType == "INDEX" && acceptWord("ON")) s->alias = name().back();
  while (acceptSymbol(",")) {
    auto more = name();
    s->columns.push_back(more.back());
  }
  return s;
}

}  // namespace hr::db::tsql
