// Error numbers the engine reports, SQL Server's own where one exists, and a
// helper that names the place of a fault in the batch.
#pragma once

#include <string>

#include "platform/db/engine.h"
#include "platform/db/tsql/parse/lexer.h"

namespace hr::db::tsql {

namespace err {
constexpr int kSyntax = 102;
constexpr int kInvalidColumn = 207;
constexpr int kInvalidObject = 208;
constexpr int kAmbiguousColumn = 209;
constexpr int kDateConversion = 241;
constexpr int kDateOutOfRange = 242;
constexpr int kDateAddOverflow = 517;
constexpr int kDatePartForType = 9810;
constexpr int kConversion = 245;
constexpr int kMustDeclare = 137;
constexpr int kDuplicateVariable = 134;
constexpr int kNullInsert = 515;
constexpr int kObjectExists = 2714;
constexpr int kDuplicateKey = 2627;
constexpr int kNoProcedure = 2812;
constexpr int kTooManyArguments = 8144;
constexpr int kMissingParameter = 201;
constexpr int kNumericConversion = 8114;
constexpr int kDivideByZero = 8134;
constexpr int kLockTimeout = 1222;
constexpr int kTooDeep = 191;
constexpr int kNoDatabase = 911;
constexpr int kRaised = 50000;
// Not a SQL Server number: T-SQL this engine does not run.
constexpr int kUnsupported = 50001;
// Not a SQL Server number: a fault SQLite reported without a closer match.
constexpr int kEngine = 50002;
}  // namespace err

inline constexpr const char* kTooDeepText =
    "Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into "
    "smaller queries.";

inline std::string at(const Pos& p) {
  return " (line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ")";
}

[[noreturn]] inline void unsupported(const std::string& what, const Pos& p) {
  throw DbError(err::kUnsupported, "Unsupported T-SQL in the embedded engine: " + what + at(p));
}

[[noreturn]] inline void syntaxError(const std::string& near, const Pos& p) {
  throw DbError(err::kSyntax, "Incorrect syntax near '" + near + "'." + at(p));
}

}  // namespace hr::db::tsql
