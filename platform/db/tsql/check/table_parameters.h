// What CREATE PROCEDURE/FUNCTION checks of its table-valued parameters
// (table_parameters.cpp).
#pragma once

#include "platform/db/tsql/parse/ast.h"

namespace hr::db::tsql {

// 10700 when a statement of the body (nested ones too) writes into a
// table-valued parameter: INSERT, UPDATE, DELETE, MERGE, TRUNCATE or
// OUTPUT ... INTO naming it, directly or through its alias.
void checkReadOnlyParameters(const Stmt& routine);

}  // namespace hr::db::tsql
