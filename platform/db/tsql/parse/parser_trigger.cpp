// CREATE [OR ALTER] / ALTER TRIGGER name ON table_or_view
// {AFTER | FOR | INSTEAD OF} actions AS body, and UPDATE(column) inside a
// trigger's body.
#include "platform/db/tsql/parse/parser_impl.h"

namespace hr::db::tsql {

StmtPtr Parser::createTrigger(const Pos& p, size_t begin, bool alter) {
  auto s = makeStmt(StmtKind::CreateTrigger, p);
  s->replace = alter;
  s->target = objectName();
  expectWord("ON");
  if (word("DATABASE") || word("ALL")) unsupported("DDL trigger", cur().pos);
  auto table = std::make_shared<TableRef>();
  table->pos = cur().pos;
  table->name = objectName();
  s->from.push_back(table);
  routineOptions();
  if (acceptWord("INSTEAD")) {
    expectWord("OF");
    s->objectType = "INSTEAD OF";
  } else {
    if (!acceptWord("AFTER")) expectWord("FOR");
    s->objectType = "AFTER";
  }
  do {
    if (!word("INSERT") && !word("UPDATE") && !word("DELETE")) fail();
    std::string action = foldCase(next().text);
    for (const std::string& seen : s->columns) {
      if (seen == action) {
        throw DbError(1034, "Syntax error: Duplicate specification of the action \"" + action +
                                "\" in the trigger declaration." + at(p));
      }
    }
    s->columns.push_back(action);
  } while (acceptSymbol(","));
  if (acceptWord("WITH")) expectWord("APPEND");
  if (word("NOT") && ahead(1).isWord("FOR")) {
    next();
    next();
    expectWord("REPLICATION");
  }
  expectWord("AS");
  restOfBatch(*s);
  s->definition = std::string(text_.substr(begin));
  return s;
}

ExprPtr Parser::updatedColumn() {
  auto e = makeExpr(ExprKind::Function, cur().pos);
  next();
  expectSymbol("(");
  e->op = "UPDATE";
  auto column = makeExpr(ExprKind::Literal, cur().pos);
  column->value = SqlValue::text(name().back());
  column->type = SqlType::text();
  e->args.push_back(column);
  expectSymbol(")");
  return e;
}

}  // namespace hr::db::tsql
