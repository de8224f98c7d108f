// MERGE [TOP (n)] [INTO] target [WITH (hints)] [[AS] alias] USING source ON
// condition WHEN ... [OUTPUT ...] [OPTION (...)]; with SQL Server's checks of
// the WHEN clauses, all made when the batch is parsed.
#include "platform/db/tsql/parse/merge.h"
#include "platform/db/tsql/parse/parser_impl.h"

namespace hr::db::tsql {

std::string mergeClauseName(MergeClause::When w) {
  switch (w) {
    case MergeClause::When::Matched:
      return "WHEN MATCHED";
    case MergeClause::When::NotMatchedByTarget:
      return "WHEN NOT MATCHED";
    case MergeClause::When::NotMatchedBySource:
      return "WHEN NOT MATCHED BY SOURCE";
  }
  return "";
}

namespace {

const char* actionName(MergeClause::Action a) {
  switch (a) {
    case MergeClause::Action::Update:
      return "UPDATE";
    case MergeClause::Action::Delete:
      return "DELETE";
    case MergeClause::Action::Insert:
      return "INSERT";
  }
  return "";
}

// A family of clauses (matched, not matched by target, not matched by
// source): at most one of each action, the unconditional one last.
void checkClauses(const std::vector<MergeClause>& clauses) {
  for (size_t i = 0; i < clauses.size(); ++i) {
    const MergeClause& c = clauses[i];
    std::string family = mergeClauseName(c.when);
    for (size_t j = 0; j < i; ++j) {
      const MergeClause& before = clauses[j];
      if (before.when != c.when) continue;
      if (before.action == c.action) {
        throw DbError(10714, "An action of type '" + family +
                                 "' cannot appear more than once in a '" + actionName(c.action) +
                                 "' clause of a MERGE statement." + at(c.pos));
      }
      if (!before.condition && c.condition) {
        throw DbError(5324, "In a MERGE statement, a '" + family +
                                "' clause with a search condition cannot appear after a '" +
                                family + "' clause with no search condition." + at(c.pos));
      }
      if (!before.condition) {
        throw DbError(err::kSyntax, "Incorrect syntax near 'WHEN': the first of two '" + family +
                                        "' clauses needs AND and a search condition." +
                                        at(c.pos));
      }
    }
  }
}

}  // namespace

StmtPtr Parser::mergeStmt() {
  auto s = makeStmt(StmtKind::Merge, cur().pos);
  auto spec = std::make_shared<MergeSpec>();
  next();
  if (acceptWord("TOP")) {
    expectSymbol("(");
    s->top = expr();
    expectSymbol(")");
    spec->topPercent = acceptWord("PERCENT");
  }
  acceptWord("INTO");
  s->target = objectName();
  if (word("WITH") && ahead(1).isSymbol("(")) {
    next();
    skipParens();  // HOLDLOCK and kin: one writer at a time already
  }
  if (!word("USING")) s->alias = optionalAlias();
  expectWord("USING");
  s->from.push_back(tableSource());
  expectWord("ON");
  s->where = expr();
  while (word("WHEN")) {
    MergeClause c;
    c.pos = cur().pos;
    next();
    if (acceptWord("NOT")) {
      expectWord("MATCHED");
      c.when = MergeClause::When::NotMatchedByTarget;
      if (acceptWord("BY")) {
        if (acceptWord("SOURCE")) {
          c.when = MergeClause::When::NotMatchedBySource;
        } else {
          expectWord("TARGET");
        }
      }
    } else {
      expectWord("MATCHED");
    }
    if (acceptWord("AND")) c.condition = expr();
    expectWord("THEN");
    Pos at_ = cur().pos;
    if (acceptWord("UPDATE")) {
      c.action = MergeClause::Action::Update;
      expectWord("SET");
      setList(c.sets);
      for (const Assignment& a : c.sets) {
        if (!a.variable.empty()) unsupported("SET @variable in a MERGE", at_);
      }
    } else if (acceptWord("DELETE")) {
      c.action = MergeClause::Action::Delete;
    } else if (acceptWord("INSERT")) {
      c.action = MergeClause::Action::Insert;
      if (symbol("(")) {
        next();
        do {
          c.columns.push_back(simpleName());
        } while (acceptSymbol(","));
        expectSymbol(")");
      }
      if (word("DEFAULT") && ahead(1).isWord("VALUES")) {
        if (!c.columns.empty()) fail();
        next();
        next();
        c.defaultValues = true;
      } else {
        expectWord("VALUES");
        expectSymbol("(");
        do {
          if (word("DEFAULT")) unsupported("DEFAULT in VALUES", cur().pos);
          c.values.push_back(expr());
        } while (acceptSymbol(","));
        expectSymbol(")");
      }
    } else {
      fail();
    }
    bool insert = c.action == MergeClause::Action::Insert;
    if (c.when == MergeClause::When::NotMatchedByTarget && !insert) {
      throw DbError(10710, std::string("An action of type '") + actionName(c.action) +
                               "' is not allowed in the 'WHEN NOT MATCHED' clause of a MERGE "
                               "statement." +
                               at(at_));
    }
    if (c.when != MergeClause::When::NotMatchedByTarget && insert) {
      throw DbError(10711, "An action of type 'INSERT' is not allowed in the '" +
                               mergeClauseName(c.when) + "' clause of a MERGE statement." +
                               at(at_));
    }
    spec->clauses.push_back(std::move(c));
  }
  if (spec->clauses.empty()) fail();
  checkClauses(spec->clauses);
  s->merge = spec;
  if (word("OUTPUT")) outputClause(*s);
  if (word("OPTION") && ahead(1).isSymbol("(")) {
    next();
    skipParens();
  }
  if (!symbol(";")) {
    throw DbError(10713, "A MERGE statement must be terminated by a semi-colon (;)." +
                             at(cur().pos));
  }
  return s;
}

}  // namespace hr::db::tsql
