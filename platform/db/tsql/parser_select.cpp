#include <string>

#include "platform/db/tsql/parser_impl.h"

namespace hr::db::tsql {

SelectPtr Parser::select() {
  Nest nest(*this);
  SelectPtr s = selectCore();
  for (;;) {
    std::string kind;
    if (word("UNION")) {
      next();
      kind = acceptWord("ALL") ? "UNION ALL" : "UNION";
    } else if (word("EXCEPT") || word("INTERSECT")) {
      kind = foldCase(next().text);
    } else {
      break;
    }
    bool paren = acceptSymbol("(");
    if (!word("SELECT")) fail();
    s->unions.emplace_back(kind, selectCore());
    if (paren) expectSymbol(")");
  }
  if (word("ORDER") && ahead(1).isWord("BY")) {
    next();
    next();
    do {
      OrderItem o;
      o.expr = expr();
      if (acceptWord("DESC"))
        o.desc = true;
      else
        acceptWord("ASC");
      s->orderBy.push_back(o);
    } while (acceptSymbol(","));
  }
  if (word("FOR") && ahead(1).isWord("XML")) {
    next();
    next();
    if (!acceptWord("PATH")) unsupported("FOR XML other than PATH", cur().pos);
    s->forXmlPath = true;
    s->xmlRow = "row";
    if (acceptSymbol("(")) {
      if (cur().kind != Tok::String) fail();
      s->xmlRow = next().text;
      expectSymbol(")");
    }
    if (acceptSymbol(",")) {
      if (!acceptWord("TYPE")) unsupported("FOR XML option " + cur().text, cur().pos);
    }
  }
  if (word("FOR")) unsupported(foldCase(cur().text) + " clause", cur().pos);
  if (word("OPTION") && ahead(1).isSymbol("(")) {
    next();
    next();
    do {
      if (acceptWord("RECOMPILE")) continue;
      if (acceptWord("MAXRECURSION")) {
        if (cur().kind != Tok::Number) fail();
        s->maxRecursion = std::stoi(next().text);
        continue;
      }
      unsupported("query hint " + cur().text, cur().pos);
    } while (acceptSymbol(","));
    expectSymbol(")");
  }
  return s;
}

SelectPtr Parser::selectCore() {
  auto s = std::make_shared<Select>();
  s->pos = cur().pos;
  expectWord("SELECT");
  if (acceptWord("DISTINCT"))
    s->distinct = true;
  else
    acceptWord("ALL");
  if (acceptWord("TOP")) {
    if (acceptSymbol("(")) {
      s->top = expr();
      expectSymbol(")");
    } else {
      s->top = primary();
    }
    if (acceptWord("PERCENT")) s->topPercent = true;
    if (word("WITH") && ahead(1).isWord("TIES")) {
      next();
      next();
      s->withTies = true;
    }
  }
  do {
    SelectItem item;
    const Token& t = cur();
    if (t.kind == Tok::Variable && ahead(1).isSymbol("=")) {
      item.assignTo = next().text;
      next();
      item.expr = expr();
    } else if ((t.kind == Tok::Quoted || t.kind == Tok::String ||
                (t.kind == Tok::Word && !isReserved(t))) &&
               ahead(1).isSymbol("=")) {
      item.alias = next().text;
      next();
      item.expr = expr();
    } else {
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
    }
    s->items.push_back(item);
  } while (acceptSymbol(","));
  if (acceptWord("INTO")) s->into = name();
  if (acceptWord("FROM")) s->from = fromList();
  if (acceptWord("WHERE")) s->where = expr();
  if (word("GROUP") && ahead(1).isWord("BY")) {
    next();
    next();
    do {
      s->groupBy.push_back(expr());
    } while (acceptSymbol(","));
  }
  if (acceptWord("HAVING")) s->having = expr();
  return s;
}

std::vector<TableRefPtr> Parser::fromList() {
  std::vector<TableRefPtr> out;
  do {
    out.push_back(tableSource());
  } while (acceptSymbol(","));
  return out;
}

TableRefPtr Parser::tableSource() {
  Nest chain(*this, false);
  TableRefPtr left = tablePrimary();
  for (;;) {
    std::string type;
    Pos p = cur().pos;
    if (word("JOIN")) {
      type = "INNER";
    } else if (word("INNER") && ahead(1).isWord("JOIN")) {
      next();
      type = "INNER";
    } else if ((word("LEFT") || word("RIGHT") || word("FULL")) &&
               (ahead(1).isWord("JOIN") || ahead(1).isWord("OUTER"))) {
      type = foldCase(next().text);
      acceptWord("OUTER");
    } else if (word("CROSS") && ahead(1).isWord("JOIN")) {
      next();
      type = "CROSS";
    } else if ((word("CROSS") || word("OUTER")) && ahead(1).isWord("APPLY")) {
      unsupported("APPLY", p);
    } else {
      return left;
    }
    chain.deeper();
    if (word("HASH") || word("LOOP") || word("MERGE")) next();
    expectWord("JOIN");
    auto j = std::make_shared<TableRef>();
    j->kind = TableRef::Kind::Join;
    j->pos = p;
    j->joinType = type;
    j->left = left;
    j->right = tablePrimary();
    if (type != "CROSS") {
      expectWord("ON");
      j->on = expr();
    }
    left = j;
  }
}

TableRefPtr Parser::tablePrimary() {
  auto r = std::make_shared<TableRef>();
  r->pos = cur().pos;
  if (symbol("(")) {
    Nest nest(*this);
    next();
    if (word("SELECT")) {
      r->kind = TableRef::Kind::Derived;
      r->derived = select();
      expectSymbol(")");
      r->alias = optionalAlias();
      if (r->alias.empty()) fail();
      if (symbol("(")) unsupported("column list after a derived table", cur().pos);
      return r;
    }
    TableRefPtr inner = tableSource();
    expectSymbol(")");
    return inner;
  }
  r->name = name();
  bool hint = symbol("(") && (ahead(1).isWord("NOLOCK") || ahead(1).isWord("READPAST") ||
                              ahead(1).isWord("ROWLOCK") || ahead(1).isWord("UPDLOCK") ||
                              ahead(1).isWord("HOLDLOCK") || ahead(1).isWord("READUNCOMMITTED"));
  if (symbol("(") && !hint)
    unsupported("table-valued function '" + r->name.back() + "'", cur().pos);
  r->alias = optionalAlias();
  // Table hints change nothing on a single-file database.
  if (word("WITH") && ahead(1).isSymbol("(")) {
    next();
    skipParens();
  } else if (symbol("(") && (ahead(1).isWord("NOLOCK") || ahead(1).isWord("READPAST") ||
                             ahead(1).isWord("ROWLOCK") || ahead(1).isWord("UPDLOCK") ||
                             ahead(1).isWord("HOLDLOCK") || ahead(1).isWord("READUNCOMMITTED"))) {
    skipParens();
  }
  return r;
}

}  // namespace hr::db::tsql
