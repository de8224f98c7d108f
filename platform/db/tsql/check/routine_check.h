// What CREATE PROCEDURE, FUNCTION and TRIGGER refuse in a body besides its
// calls and columns (routine_check.cpp), as SQL Server refuses it when the
// object is created.
#pragma once

#include "platform/db/tsql/parse/ast.h"

namespace hr::db::tsql {

// 137 "Must declare the scalar variable" for a variable the body uses
// before (in text order) or without declaring it, 1087 for a table
// variable; a name is known from its DECLARE on, wherever the DECLARE
// stands, and parameters from the start. The text run by sp_executesql or
// EXEC (...) is not looked into.
void checkDeclared(const Stmt& routine);

// For CREATE FUNCTION: 443 for a statement with an effect outside the
// function (INSERT, UPDATE, DELETE or MERGE of a table that is not one of
// its table variables, INSERT EXEC, EXEC of a text, PRINT, RAISERROR,
// THROW, transactions, TRY, SET options, NEWID(), RAND()), 444 for a SELECT
// that would return rows to the client, 2772 for a temporary table.
void checkFunctionEffects(const Stmt& function);

}  // namespace hr::db::tsql
