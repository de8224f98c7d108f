// The WHEN clauses of a MERGE statement (the rest of it lives in Stmt:
// target, alias, top, from[0] the USING source, where the ON condition,
// output as INSERT's).
#pragma once

#include <string>
#include <vector>

#include "platform/db/tsql/parse/ast.h"

namespace hr::db::tsql {

struct MergeClause {
  enum class When { Matched, NotMatchedByTarget, NotMatchedBySource };
  enum class Action { Update, Delete, Insert };
  When when = When::Matched;
  Action action = Action::Update;
  Pos pos;
  ExprPtr condition;                 // WHEN ... AND condition
  std::vector<Assignment> sets;      // THEN UPDATE SET ...
  std::vector<std::string> columns;  // THEN INSERT (columns)
  std::vector<ExprPtr> values;       // VALUES (...)
  bool defaultValues = false;        // DEFAULT VALUES
};

struct MergeSpec {
  std::vector<MergeClause> clauses;  // in the order written
  bool topPercent = false;           // MERGE TOP (n) PERCENT
};

// "WHEN MATCHED", "WHEN NOT MATCHED" or "WHEN NOT MATCHED BY SOURCE", as
// SQL Server's messages name them.
std::string mergeClauseName(MergeClause::When w);

}  // namespace hr::db::tsql
