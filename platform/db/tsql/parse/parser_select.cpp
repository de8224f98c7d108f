#include <algorithm>
#include <string>

#include "platform/db/tsql/parse/parser_impl.h"

namespace hr::db::tsql {

SelectPtr Parser::select() {
  Nest nest(*this);
  SelectPtr s = queryTerm(true);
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
    s->unions.emplace_back(kind, queryTerm(false));
  }
  // (SELECT ...) alone: the parentheses change nothing.
  if (s->term && s->unions.empty() && !word("ORDER")) s = s->term;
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
  offsetFetch(*s);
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
  // FOR READ ONLY / FOR UPDATE end a cursor's query (see cursorUse).
  if (word("FOR") && !ahead(1).isWord("READ") && !ahead(1).isWord("UPDATE"))
    unsupported(foldCase(cur().text) + " clause", cur().pos);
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
  if (acceptWord("INTO")) s->into = objectName();
  if (acceptWord("FROM")) s->from = fromList();
  if (acceptWord("WHERE")) s->where = expr();
  if (word("GROUP") && ahead(1).isWord("BY")) {
    next();
    next();
    groupBy(*s);
  }
  if (acceptWord("HAVING")) s->having = expr();
  return s;
}

// GROUP BY a, ROLLUP (b, c), CUBE (...), GROUPING SETS ((...), ()),
// [WITH ROLLUP | WITH CUBE]: the plain list in groupBy, and when any of the
// others is written, every grouping the query unions in groupingSets.
void Parser::groupBy(Select& s) {
  using Sets = std::vector<std::vector<ExprPtr>>;
  std::vector<Sets> elements;
  bool special = false;
  auto list = [&]() {
    std::vector<ExprPtr> out;
    expectSymbol("(");
    if (acceptSymbol(")")) return out;
    do {
      out.push_back(expr());
    } while (acceptSymbol(","));
    expectSymbol(")");
    return out;
  };
  auto rollup = [](const std::vector<ExprPtr>& l) {
    Sets sets;
    for (size_t n = l.size() + 1; n-- > 0;) sets.emplace_back(l.begin(), l.begin() + n);
    return sets;
  };
  auto cube = [](const std::vector<ExprPtr>& l) {
    Sets sets;
    size_t n = l.size();
    for (size_t mask = (size_t{1} << n); mask-- > 0;) {
      std::vector<ExprPtr> set;
      for (size_t k = 0; k < n; ++k) {
        if (mask & (size_t{1} << (n - 1 - k))) set.push_back(l[k]);
      }
      sets.push_back(set);
    }
    return sets;
  };
  do {
    if (word("ROLLUP") && ahead(1).isSymbol("(")) {
      next();
      elements.push_back(rollup(list()));
      special = true;
    } else if (word("CUBE") && ahead(1).isSymbol("(")) {
      next();
      elements.push_back(cube(list()));
      special = true;
    } else if (word("GROUPING") && ahead(1).isWord("SETS")) {
      next();
      next();
      expectSymbol("(");
      Sets sets;
      do {
        if (symbol("(")) {
          sets.push_back(list());
        } else {
          sets.push_back({expr()});
        }
      } while (acceptSymbol(","));
      expectSymbol(")");
      elements.push_back(sets);
      special = true;
    } else {
      elements.push_back(Sets{{expr()}});
    }
  } while (acceptSymbol(","));
  if (word("WITH") && (ahead(1).isWord("ROLLUP") || ahead(1).isWord("CUBE"))) {
    next();
    bool isCube = next().isWord("CUBE");
    std::vector<ExprPtr> plain;
    for (const Sets& e : elements) {
      for (const ExprPtr& x : e.front()) plain.push_back(x);
    }
    elements = {isCube ? cube(plain) : rollup(plain)};
    special = true;
  }
  Sets all{{}};
  for (const Sets& e : elements) {
    Sets next;
    for (const auto& left : all) {
      for (const auto& right : e) {
        std::vector<ExprPtr> set = left;
        set.insert(set.end(), right.begin(), right.end());
        next.push_back(set);
      }
    }
    all = std::move(next);
  }
  for (const Sets& e : elements) {
    for (const auto& set : e) {
      for (const ExprPtr& x : set) {
        if (std::find(s.groupBy.begin(), s.groupBy.end(), x) == s.groupBy.end())
          s.groupBy.push_back(x);
      }
    }
  }
  if (special) s.groupingSets = std::move(all);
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
  while ((word("PIVOT") || word("UNPIVOT")) && ahead(1).isSymbol("(")) {
    auto p = std::make_shared<TableRef>();
    p->pos = cur().pos;
    p->kind = next().isWord("PIVOT") ? TableRef::Kind::Pivot : TableRef::Kind::Unpivot;
    p->left = left;
    expectSymbol("(");
    if (p->kind == TableRef::Kind::Pivot) {
      p->pivotAggregate = expr();
    } else {
      p->pivotValue = simpleName();
    }
    expectWord("FOR");
    p->pivotColumn = simpleName();
    expectWord("IN");
    expectSymbol("(");
    do {
      if (cur().kind == Tok::Number) {
        p->pivotIn.push_back(next().text);
      } else {
        p->pivotIn.push_back(simpleName());
      }
    } while (acceptSymbol(","));
    expectSymbol(")");
    expectSymbol(")");
    p->alias = optionalAlias();
    if (p->alias.empty()) fail();
    left = p;
  }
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
      // left CROSS|OUTER APPLY right: right may name left's columns.
      chain.deeper();
      auto j = std::make_shared<TableRef>();
      j->kind = TableRef::Kind::Join;
      j->pos = p;
      j->joinType = foldCase(next().text) + " APPLY";
      next();
      j->left = left;
      j->right = tablePrimary();
      left = j;
      continue;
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

// AS alias [(column, ...)] after a derived table or VALUES rows.
void Parser::derivedAlias(TableRef& r) {
  r.alias = optionalAlias();
  if (r.alias.empty()) fail();
  if (acceptSymbol("(")) {
    do {
      r.columnAliases.push_back(simpleName());
    } while (acceptSymbol(","));
    expectSymbol(")");
  }
}

TableRefPtr Parser::tablePrimary() {
  auto r = std::make_shared<TableRef>();
  r->pos = cur().pos;
  if (symbol("(")) {
    Nest nest(*this);
    next();
    if (word("SELECT") || queryInParens(true)) {
      r->kind = TableRef::Kind::Derived;
      r->derived = select();
      expectSymbol(")");
      derivedAlias(*r);
      return r;
    }
    if (word("VALUES")) {
      // (VALUES (1, 'a'), (2, 'b')) AS v (n, t): the rows as a UNION ALL.
      next();
      r->kind = TableRef::Kind::Derived;
      SelectPtr first;
      do {
        auto row = std::make_shared<Select>();
        row->pos = cur().pos;
        expectSymbol("(");
        do {
          SelectItem it;
          it.expr = expr();
          row->items.push_back(it);
        } while (acceptSymbol(","));
        expectSymbol(")");
        if (!first)
          first = row;
        else
          first->unions.emplace_back("UNION ALL", row);
      } while (acceptSymbol(","));
      expectSymbol(")");
      r->derived = first;
      derivedAlias(*r);
      return r;
    }
    TableRefPtr inner = tableSource();
    expectSymbol(")");
    return inner;
  }
  r->name = objectName();
  bool hint = symbol("(") && (ahead(1).isWord("NOLOCK") || ahead(1).isWord("READPAST") ||
                              ahead(1).isWord("ROWLOCK") || ahead(1).isWord("UPDLOCK") ||
                              ahead(1).isWord("HOLDLOCK") || ahead(1).isWord("READUNCOMMITTED"));
  if (symbol("(") && !hint) {
    // STRING_SPLIT(...) or a table-valued function of the database.
    next();
    r->kind = TableRef::Kind::Function;
    if (!symbol(")")) {
      do {
        if (word("DEFAULT") && (ahead(1).isSymbol(",") || ahead(1).isSymbol(")"))) {
          auto d = makeExpr(ExprKind::Literal, next().pos);
          d->defaultArg = true;
          r->functionArgs.push_back(d);
          continue;
        }
        r->functionArgs.push_back(expr());
      } while (acceptSymbol(","));
    }
    expectSymbol(")");
    r->alias = optionalAlias();
    if (r->alias.empty()) r->alias = r->name.back();
    return r;
  }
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
