#include <algorithm>
#include <cstdint>

#include "platform/db/tsql/values/decimal.h"
#include "platform/db/tsql/parse/parser.h"
#include "platform/db/tsql/parse/parser_impl.h"

namespace hr::db::tsql {

void Parser::tooDeep() const { throw DbError(err::kTooDeep, kTooDeepText + at(cur().pos)); }

ExprPtr Parser::expr() {
  Nest nest(*this);
  return orExpr();
}

ExprPtr Parser::orExpr() {
  Nest chain(*this, false);
  ExprPtr left = andExpr();
  while (word("OR")) {
    chain.deeper();
    Pos p = next().pos;
    auto e = makeExpr(ExprKind::Or, p);
    e->args = {left, andExpr()};
    left = e;
  }
  return left;
}

ExprPtr Parser::andExpr() {
  Nest chain(*this, false);
  ExprPtr left = notExpr();
  while (word("AND")) {
    chain.deeper();
    Pos p = next().pos;
    auto e = makeExpr(ExprKind::And, p);
    e->args = {left, notExpr()};
    left = e;
  }
  return left;
}

ExprPtr Parser::notExpr() {
  if (word("NOT")) {
    Nest nest(*this);
    Pos p = next().pos;
    auto e = makeExpr(ExprKind::Not, p);
    e->args = {notExpr()};
    return e;
  }
  return predicate();
}

ExprPtr Parser::predicate() {
  if (word("EXISTS")) {
    Pos p = next().pos;
    expectSymbol("(");
    auto e = makeExpr(ExprKind::Exists, p);
    e->select = select();
    expectSymbol(")");
    return e;
  }
  Nest chain(*this, false);
  ExprPtr left = additive();
  for (bool first = true;; first = false) {
    if (!first) chain.deeper();
    const Token& t = cur();
    Pos p = t.pos;
    static const char* const kCompare[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
    bool compared = false;
    for (const char* op : kCompare) {
      if (t.isSymbol(op)) {
        next();
        auto e = makeExpr(ExprKind::Compare, p);
        std::string o = op;
        if (o == "!=") o = "<>";
        if (o == "!<") o = ">=";
        if (o == "!>") o = "<=";
        e->op = o;
        if (word("ALL") || word("ANY") || word("SOME")) unsupported("ALL/ANY/SOME", cur().pos);
        e->args = {left, additive()};
        left = e;
        compared = true;
        break;
      }
    }
    if (compared) continue;
    bool negated = false;
    if (word("NOT") &&
        (ahead(1).isWord("LIKE") || ahead(1).isWord("IN") || ahead(1).isWord("BETWEEN"))) {
      next();
      negated = true;
    }
    if (acceptWord("IS")) {
      auto e = makeExpr(ExprKind::IsNull, p);
      e->negated = acceptWord("NOT");
      expectWord("NULL");
      e->args = {left};
      left = e;
    } else if (acceptWord("LIKE")) {
      auto e = makeExpr(ExprKind::Like, p);
      e->negated = negated;
      e->args = {left, additive()};
      if (acceptWord("ESCAPE")) e->args.push_back(additive());
      left = e;
    } else if (acceptWord("BETWEEN")) {
      auto e = makeExpr(ExprKind::Between, p);
      e->negated = negated;
      ExprPtr low = additive();
      expectWord("AND");
      e->args = {left, low, additive()};
      left = e;
    } else if (acceptWord("IN")) {
      expectSymbol("(");
      ExprPtr e;
      if (word("SELECT")) {
        e = makeExpr(ExprKind::InSelect, p);
        e->args = {left};
        e->select = select();
      } else {
        e = makeExpr(ExprKind::InList, p);
        e->args = {left};
        do {
          e->args.push_back(expr());
        } while (acceptSymbol(","));
      }
      expectSymbol(")");
      e->negated = negated;
      left = e;
    } else {
      if (negated) fail();
      return left;
    }
  }
}

ExprPtr Parser::additive() {
  Nest chain(*this, false);
  ExprPtr left = multiplicative();
  for (;;) {
    const Token& t = cur();
    if (t.isSymbol("+") || t.isSymbol("-") || t.isSymbol("&") || t.isSymbol("|") ||
        t.isSymbol("^")) {
      chain.deeper();
      auto e = makeExpr(ExprKind::Binary, t.pos);
      e->op = next().text;
      e->args = {left, multiplicative()};
      left = e;
    } else {
      return left;
    }
  }
}

ExprPtr Parser::multiplicative() {
  Nest chain(*this, false);
  ExprPtr left = unary();
  for (;;) {
    const Token& t = cur();
    if (t.isSymbol("*") || t.isSymbol("/") || t.isSymbol("%")) {
      chain.deeper();
      auto e = makeExpr(ExprKind::Binary, t.pos);
      e->op = next().text;
      e->args = {left, unary()};
      left = e;
    } else {
      return left;
    }
  }
}

ExprPtr Parser::unary() {
  const Token& t = cur();
  if (t.isSymbol("-") || t.isSymbol("+") || t.isSymbol("~")) {
    Nest nest(*this);
    Pos p = t.pos;
    std::string op = next().text;
    ExprPtr operand = unary();
    if (op == "-" && operand->kind == ExprKind::Literal && operand->value.isNumber()) {
      if (operand->value.k == SqlValue::K::Int)
        operand->value.i = -operand->value.i;
      else
        operand->value.r = -operand->value.r;
      operand->negatedLiteral = !operand->negatedLiteral;
      operand->pos = p;
      return operand;
    }
    if (op == "+") return operand;
    auto e = makeExpr(ExprKind::Unary, p);
    e->op = op;
    e->args = {operand};
    return e;
  }
  ExprPtr e = primary();
  if (acceptWord("COLLATE")) e->collation = simpleName();
  return e;
}

namespace {

bool isDatePartFunction(const std::string& n) {
  std::string u = foldCase(n);
  return u == "DATEADD" || u == "DATEDIFF" || u == "DATEPART" || u == "DATENAME";
}

}  // namespace

SqlValue numberLiteral(const std::string& txt, SqlType& type) {
  auto v = parseNumber(txt, false);
  SqlValue value = v ? *v : SqlValue::integer(0);
  if (txt.find_first_of(".eE") != std::string::npos) {
    value = SqlValue::real(value.number());
    if (txt.find_first_of("eE") != std::string::npos) {
      type = SqlType::of(Kind::Float);
    } else {
      type = SqlType::of(Kind::Decimal);
      size_t dot = txt.find('.');
      type.scale = static_cast<int>(txt.size() - dot - 1);
      // 12.50 is numeric(4,2), 0.5 numeric(1,1): the digits written.
      size_t lead = txt.find_first_not_of('0');
      int integral = lead == std::string::npos || lead >= dot ? 0 : static_cast<int>(dot - lead);
      type.precision = std::max(1, integral + type.scale);
      // Past 15 significant digits a double cannot hold it: the exact form.
      if (auto d = decimalFromText(txt); d && isWide(*d)) value = decimalValue(*d);
    }
  } else if (value.k == SqlValue::K::Int && value.i <= INT32_MAX) {
    type = SqlType::integer();
  } else {
    // A whole number past int's range is numeric(digits, 0).
    type = SqlType::of(Kind::Decimal);
    size_t lead = txt.find_first_not_of('0');
    type.precision =
        std::min(38, std::max(1, static_cast<int>(lead == std::string::npos ? 1 : txt.size() - lead)));
    type.scale = 0;
    if (auto d = decimalFromText(txt); d && isWide(*d)) value = decimalValue(*d);
  }
  return value;
}

ExprPtr Parser::primary() {
  const Token& t = cur();
  Pos p = t.pos;
  switch (t.kind) {
    case Tok::Number: {
      auto e = makeExpr(ExprKind::Literal, p);
      if (markLiterals) e->literal = static_cast<int>(i_);
      e->value = numberLiteral(next().text, e->type);
      return e;
    }
    case Tok::String: {
      auto e = makeExpr(ExprKind::Literal, p);
      if (markLiterals) e->literal = static_cast<int>(i_);
      const Token& t = next();
      e->value = SqlValue::text(t.text);
      e->type = textLiteralType(t.text, t.national);
      return e;
    }
    case Tok::Money: {
      // $1.56 is money: four places, rounded, 8115 past money's range.
      auto e = makeExpr(ExprKind::Literal, p);
      e->type = SqlType::of(Kind::Money);
      e->value = coerce(SqlValue::text(next().text), e->type);
      return e;
    }
    case Tok::Binary: {
      auto e = makeExpr(ExprKind::Literal, p);
      std::string hex = next().text, bytes;
      if (hex.size() % 2) hex.insert(hex.begin(), '0');
      for (size_t k = 0; k < hex.size(); k += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
      }
      e->value = SqlValue::blob(bytes);
      e->type = SqlType::of(Kind::Binary);
      return e;
    }
    case Tok::Variable: {
      auto e = makeExpr(ExprKind::Variable, p);
      e->op = next().text;
      return e;
    }
    case Tok::Symbol:
      if (t.isSymbol("(")) {
        next();
        if (word("SELECT")) {
          auto e = makeExpr(ExprKind::Subquery, p);
          e->select = select();
          expectSymbol(")");
          if (e->select->forXmlPath && symbol(".") && ahead(1).isWord("VALUE") &&
              ahead(2).isSymbol("(")) {
            // (SELECT ... FOR XML PATH(''), TYPE).value('.', 'varchar(max)'):
            // the text of the XML, entities read back.
            next();
            next();
            next();
            if (cur().kind != Tok::String || cur().text != ".") fail();
            next();
            expectSymbol(",");
            if (cur().kind != Tok::String) fail();
            Parser typeParser(cur().text);
            auto c = makeExpr(ExprKind::Cast, p);
            c->castType = typeParser.dataType();
            next();
            expectSymbol(")");
            e->select->xmlValue = true;
            c->args = {e};
            return c;
          }
          return e;
        }
        ExprPtr inner = expr();
        expectSymbol(")");
        return inner;
      }
      if (t.isSymbol("*")) {
        next();
        return makeExpr(ExprKind::Star, p);
      }
      fail();
    case Tok::End:
      fail();
    case Tok::Word:
    case Tok::Quoted:
      break;
  }
  if (t.kind == Tok::Word) {
    if (t.isWord("NULL")) {
      next();
      auto e = makeExpr(ExprKind::Literal, p);
      e->type = SqlType::of(Kind::Null);
      return e;
    }
    if (t.isWord("CASE")) {
      next();
      return caseExpr(p);
    }
    if ((t.isWord("CAST") || t.isWord("TRY_CAST")) && ahead(1).isSymbol("(")) {
      bool tryCast = t.isWord("TRY_CAST");
      next();
      next();
      auto e = makeExpr(ExprKind::Cast, p);
      e->tryCast = tryCast;
      e->args = {expr()};
      expectWord("AS");
      e->castType = dataType();
      expectSymbol(")");
      return e;
    }
    if ((t.isWord("CONVERT") || t.isWord("TRY_CONVERT")) && ahead(1).isSymbol("(")) {
      bool tryCast = t.isWord("TRY_CONVERT");
      next();
      next();
      auto e = makeExpr(ExprKind::Cast, p);
      e->isConvert = true;
      e->tryCast = tryCast;
      e->castType = dataType();
      expectSymbol(",");
      e->args = {expr()};
      if (acceptSymbol(",")) e->args.push_back(expr());
      expectSymbol(")");
      return e;
    }
    if (t.isWord("UPDATE") && ahead(1).isSymbol("(")) return updatedColumn();
    bool functionWord = (t.isWord("LEFT") || t.isWord("RIGHT")) && ahead(1).isSymbol("(");
    if (isReserved(t) && !functionWord) fail();
  }
  std::vector<std::string> parts;
  for (;;) {
    if (cur().kind != Tok::Word && cur().kind != Tok::Quoted) fail();
    parts.push_back(next().text);
    if (!symbol(".")) break;
    next();
    if (symbol("*")) {
      next();
      auto e = makeExpr(ExprKind::Star, p);
      e->parts = parts;
      return e;
    }
    while (symbol(".")) {  // db..table.column
      next();
      parts.emplace_back();
    }
  }
  if (symbol("(")) return functionCall(parts, p);
  if (parts.size() == 1 && foldCase(parts[0]) == "CURRENT_TIMESTAMP") {
    auto e = makeExpr(ExprKind::Function, p);
    e->op = "GETDATE";
    return e;
  }
  auto e = makeExpr(ExprKind::Column, p);
  e->parts = parts;
  return e;
}

ExprPtr Parser::functionCall(std::vector<std::string> parts, const Pos& pos) {
  auto e = makeExpr(ExprKind::Function, pos);
  e->op = foldCase(parts.back());
  // schema.name(...): a function of the database
  if (parts.size() > 1) {
    joinSchema(parts);
    e->parts = std::move(parts);
  }
  expectSymbol("(");
  auto overCheck = [&]() {
    if (!acceptWord("OVER")) return e;
    e->window = true;
    expectSymbol("(");
    if (word("PARTITION")) {
      next();
      expectWord("BY");
      do {
        e->partitionBy.push_back(expr());
      } while (acceptSymbol(","));
    }
    if (word("ORDER")) {
      next();
      expectWord("BY");
      do {
        e->windowOrder.push_back(expr());
        bool desc = acceptWord("DESC");
        if (!desc) acceptWord("ASC");
        e->windowDesc.push_back(desc);
      } while (acceptSymbol(","));
    }
    if (word("ROWS") || word("RANGE")) {
      // A frame alone, with neither PARTITION BY nor ORDER BY, is a syntax error.
      if (e->partitionBy.empty() && e->windowOrder.empty()) fail();
      windowFrame(*e);
    }
    expectSymbol(")");
    return e;
  };

  if (acceptSymbol(")")) return overCheck();
  if (symbol("*")) {
    next();
    e->star = true;
    expectSymbol(")");
    return overCheck();
  }
  if (acceptWord("DISTINCT")) {
    e->distinct = true;
  } else {
    acceptWord("ALL");
  }
  if (e->op == "TRIM" && e->parts.empty()) {
    // TRIM(characters FROM text): the characters first.
    ExprPtr first = expr();
    if (acceptWord("FROM")) {
      e->op = "TRIM FROM";
      e->args.push_back(first);
      e->args.push_back(expr());
      expectSymbol(")");
      return e;
    }
    e->args.push_back(first);
    if (!acceptSymbol(",")) {
      expectSymbol(")");
      return overCheck();
    }
  }
  if (isDatePartFunction(e->op)) {
    if (cur().kind != Tok::Word && cur().kind != Tok::String && cur().kind != Tok::Quoted) fail();
    auto w = makeExpr(ExprKind::DatePartWord, cur().pos);
    w->op = next().text;
    e->args.push_back(w);
    if (!acceptSymbol(",")) fail();
  }
  do {
    if (!e->parts.empty() && word("DEFAULT") && (ahead(1).isSymbol(",") || ahead(1).isSymbol(")"))) {
      auto d = makeExpr(ExprKind::Literal, next().pos);
      d->defaultArg = true;
      e->args.push_back(d);
      continue;
    }
    e->args.push_back(expr());
  } while (acceptSymbol(","));
  expectSymbol(")");
  if (word("WITHIN") && ahead(1).isWord("GROUP")) {
    next();
    next();
    expectSymbol("(");
    expectWord("ORDER");
    expectWord("BY");
    do {
      e->windowOrder.push_back(expr());
      bool desc = acceptWord("DESC");
      if (!desc) acceptWord("ASC");
      e->windowDesc.push_back(desc);
    } while (acceptSymbol(","));
    expectSymbol(")");
  }
  return overCheck();
}

ExprPtr Parser::caseExpr(const Pos& pos) {
  auto e = makeExpr(ExprKind::Case, pos);
  if (!word("WHEN")) {
    e->hasOperand = true;
    e->args.push_back(expr());
  }
  if (!word("WHEN")) fail();
  while (acceptWord("WHEN")) {
    e->args.push_back(expr());
    expectWord("THEN");
    e->args.push_back(expr());
  }
  if (acceptWord("ELSE")) {
    e->hasElse = true;
    e->args.push_back(expr());
  }
  expectWord("END");
  return e;
}

}  // namespace hr::db::tsql
