// T-SQL parser: one batch of text (GO already split off by the caller) into
// statements. Statements end by grammar, so 'SELECT 1 SELECT 2' is two; a
// batch whose first word names no statement is a procedure call.
#pragma once

#include <memory>
#include <string_view>

#include "platform/db/tsql/parse/ast.h"

namespace hr::db::tsql {

// Throws DbError (102 with the place) on bad syntax and kUnsupported on
// T-SQL the engine does not run.
// markLiterals: each number and text literal remembers its token's index
// (Expr::literal), for a batch whose literals are bound as parameters.
std::shared_ptr<Batch> parseBatch(std::string_view text, bool markLiterals = false);

// A number literal's value and type as written: int, numeric(p,s) by its
// digits past int's range or with a point, float with an exponent.
SqlValue numberLiteral(const std::string& text, SqlType& type);

}  // namespace hr::db::tsql
