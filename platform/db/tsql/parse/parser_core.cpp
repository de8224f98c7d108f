#include <algorithm>
#include <cctype>

#include "platform/db/tsql/check/conditions.h"
#include "platform/db/tsql/parse/parser.h"
#include "platform/db/tsql/parse/alias_types.h"
#include "platform/db/tsql/parse/parser_impl.h"

namespace hr::db::tsql {

namespace {

// SQL Server's reserved words that matter here: none of them may be an
// alias, so they end a select list, a FROM clause or an expression.
constexpr std::string_view kReserved[] = {
    "ADD",       "ALL",         "ALTER",      "AND",       "ANY",        "AS",       "ASC",
    "BEGIN",     "BETWEEN",     "BREAK",      "BY",        "CASE",       "CHECK",    "CLOSE",
    "CLUSTERED", "COLLATE",     "COMMIT",     "COMPUTE",   "CONSTRAINT", "CONTINUE", "CREATE",
    "CROSS",     "CURSOR",      "DEALLOCATE", "DECLARE",   "DEFAULT",    "DELETE",   "DESC",
    "DISTINCT",  "DROP",        "ELSE",       "END",       "EXCEPT",     "EXEC",     "EXECUTE",
    "EXISTS",    "FETCH",       "FOR",        "FOREIGN",   "FROM",       "FULL",     "FUNCTION",
    "GOTO",      "GRANT",       "GROUP",      "HAVING",    "IF",         "IN",       "INDEX",
    "INNER",     "INSERT",      "INTERSECT",  "INTO",      "IS",         "JOIN",     "KEY",
    "LEFT",      "LIKE",        "MERGE",      "NOT",       "NULL",       "OF",       "OFF",      "ON",
    "OPEN",      "OPTION",      "OR",         "ORDER",     "OUTER",      "PERCENT",  "PRIMARY",
    "PRINT",     "PROC",        "PROCEDURE",  "RAISERROR", "REFERENCES", "RETURN",   "RIGHT",
    "ROLLBACK",  "SELECT",      "SET",        "TABLE",     "THEN",       "TO",       "TOP",
    "TRAN",      "TRANSACTION", "TRUNCATE",   "UNION",     "UNIQUE",     "UPDATE",   "USE",
    "VALUES",    "VIEW",        "WHEN",       "WHERE",     "WHILE",      "WITH"};

static_assert(std::is_sorted(std::begin(kReserved), std::end(kReserved)));

}  // namespace

bool isReserved(const Token& t) {
  if (t.kind != Tok::Word || t.text.size() > 11) return false;
  // Every word is asked about: found by halving the sorted list.
  char upper[12];
  for (size_t i = 0; i < t.text.size(); ++i)
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(t.text[i])));
  return std::binary_search(std::begin(kReserved), std::end(kReserved),
                            std::string_view(upper, t.text.size()));
}

ExprPtr makeExpr(ExprKind k, const Pos& p) {
  auto e = std::make_shared<Expr>();
  e->kind = k;
  e->pos = p;
  return e;
}

bool Parser::acceptWord(std::string_view upper) {
  if (!word(upper)) return false;
  next();
  return true;
}

bool Parser::acceptSymbol(std::string_view s) {
  if (!symbol(s)) return false;
  next();
  return true;
}

void Parser::expectWord(std::string_view upper) {
  if (!acceptWord(upper)) fail();
}

void Parser::expectSymbol(std::string_view s) {
  if (!acceptSymbol(s)) fail();
}

void Parser::fail() const {
  const Token& t = cur();
  if (t.kind == Tok::End) {
    throw DbError(err::kSyntax, "Incorrect syntax near the end of the batch." + at(t.pos));
  }
  if (isReserved(t)) {
    std::string w = t.text;
    for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    throw DbError(156, "Incorrect syntax near the keyword '" + w + "'." + at(t.pos));
  }
  syntaxError(t.kind == Tok::String ? "'" + t.text + "'" : t.text, t.pos);
}

std::vector<std::string> Parser::name() {
  std::vector<std::string> parts;
  for (;;) {
    if (symbol(".")) {
      parts.emplace_back();  // db..table
    } else if (cur().kind == Tok::Quoted || cur().kind == Tok::Word ||
               (parts.empty() && cur().kind == Tok::Variable)) {
      parts.push_back(next().text);  // a table variable is one part
    } else {
      fail();
    }
    if (!symbol(".")) break;
    next();
  }
  if (parts.size() > 4 || (parts.size() > 1 && parts[0].starts_with("@"))) {
    syntaxError(parts.back(), cur().pos);
  }
  return parts;
}

std::string Parser::simpleName() {
  if (cur().kind != Tok::Quoted && cur().kind != Tok::Word) fail();
  return next().text;
}

std::string Parser::optionalAlias() {
  if (acceptWord("AS")) {
    if (cur().kind == Tok::String || cur().kind == Tok::Quoted || cur().kind == Tok::Word) {
      return next().text;
    }
    fail();
  }
  // PIVOT / UNPIVOT after a table are clauses, not its alias.
  if ((cur().isWord("PIVOT") || cur().isWord("UNPIVOT")) && ahead(1).isSymbol("(")) return "";
  if (isNameToken(cur())) return next().text;
  return "";
}

SqlType Parser::dataType() {
  Pos pos = cur().pos;
  std::vector<std::string> parts = name();
  std::string n = parts.back();
  if (cur().isWord("PRECISION") && foldCase(n) == "DOUBLE") {
    next();
    n = "float";
  } else if (cur().isWord("VARYING")) {
    next();
    n = foldCase(n) == "NCHAR" || foldCase(n) == "NCHARACTER" ? "nvarchar" : "varchar";
  }
  auto t = typeFromName(n);
  aliasType_.clear();
  if (!t) {
    std::optional<AliasType> alias = lookupAliasType(n);
    if (!alias) throw DbError(2715, "Cannot find data type " + n + "." + at(pos));
    if (!alias->table.empty()) {
      throw DbError(
          350, "A column or value cannot be of the user-defined table type '" + n + "'." + at(pos));
    }
    aliasType_ = n;
    aliasNotNull_ = alias->notNull;
    return alias->type;
  }
  if (acceptSymbol("(")) {
    int a = 0, b = 0;
    if (acceptWord("MAX")) {
      a = -1;
    } else if (cur().kind == Tok::Number) {
      a = std::stoi(next().text);
      if (acceptSymbol(",")) {
        if (cur().kind != Tok::Number) fail();
        b = std::stoi(next().text);
      }
    } else {
      fail();
    }
    expectSymbol(")");
    if (t->kind == Kind::Decimal) {
      t->precision = a;
      t->scale = b;
    } else if (t->kind == Kind::Text || t->kind == Kind::Binary) {
      t->length = a;
    } else if (t->name == "datetime2" || t->name == "time") {
      t->scale = std::clamp(a, 0, 7);  // fractional digits
    }
  }
  return *t;
}

SqlType Parser::declaredType() {
  SqlType t = dataType();
  if ((t.kind == Kind::Text || t.kind == Kind::Binary) && t.length == 0) t.length = 1;
  return t;
}

void Parser::skipParens() {
  expectSymbol("(");
  int depth = 1;
  while (depth > 0) {
    if (atEnd()) fail();
    if (symbol("(")) ++depth;
    if (symbol(")")) --depth;
    next();
  }
}

std::shared_ptr<Batch> parseBatch(std::string_view text, bool markLiterals) {
  auto batch = std::make_shared<Batch>();
  batch->text = std::string(text);
  Parser p(batch->text);
  p.markLiterals = markLiterals;
  batch->statements = p.statements(true);
  // Conditions and values kept apart as SQL Server's grammar keeps them.
  for (const StmtPtr& s : batch->statements) checkConditions(*s);
  return batch;
}

std::vector<StmtPtr> Parser::statements(bool batchStart) {
  std::vector<StmtPtr> out;
  bool first = batchStart;
  while (!atEnd()) {
    if (acceptSymbol(";")) continue;
    size_t begin = cur().offset;
    StmtPtr s = statement(first);
    s->begin = begin;
    s->end = cur().offset;
    out.push_back(s);
    first = false;
  }
  return out;
}

}  // namespace hr::db::tsql
