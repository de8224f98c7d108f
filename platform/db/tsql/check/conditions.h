// What SQL Server's grammar refuses though SQLite would run it: a
// condition (comparison, AND/OR/NOT, IS NULL, LIKE, BETWEEN, IN, EXISTS)
// where a value belongs, a value where a condition belongs, and SQLite's
// own tables named in FROM.
#pragma once

#include "platform/db/tsql/parse/ast.h"

namespace hr::db::tsql {

// Throws SQL Server's error: 102/156 for a condition used as a value, 4145
// for a value used as a condition, 208 for a sqlite_ table.
void checkConditions(const Stmt& s);

}  // namespace hr::db::tsql
