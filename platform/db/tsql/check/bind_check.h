// Binding of a stored body when it is created (bind_check.cpp).
#pragma once

#include <functional>
#include <string>

#include "platform/db/tsql/parse/ast.h"
#include "platform/db/tsql/translate/catalog.h"

namespace hr::db::tsql {

// Throws SQL Server's 207 (invalid column), 209 (ambiguous column) or 4104
// (unbound qualifier) when a statement of a procedure's or function's body
// names a column that the tables it reads do not have. A statement naming a
// table, function or temporary table that does not exist at creation is
// left to run time (deferred name resolution), and so is any statement the
// check cannot judge. `functionText` gives a function's CREATE text.
void bindBody(Stmt& routine, Catalog& catalog,
              const std::function<std::string(const std::string&)>& functionText);

}  // namespace hr::db::tsql
