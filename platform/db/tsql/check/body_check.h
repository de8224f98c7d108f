// The checks a stored body passes when it is created (body_check.cpp).
#pragma once

#include <string>

#include "platform/db/tsql/parse/ast.h"

namespace hr::db::tsql {

// Throws the DbError SQL Server gives when a statement of the body (and
// every statement nested in it) calls a function that does not exist.
void checkBody(const Stmt& s);

// The names the translator runs (translate_functions.cpp); upper case.
bool isBuiltinFunction(const std::string& name);
bool isWindowFunction(const std::string& name);

}  // namespace hr::db::tsql
