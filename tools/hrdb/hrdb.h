// hrdb: runs SQL on a payroll database from the command line, for set-up
// scripts and checks. Each subcommand is one function listed in main.cpp.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/engine.h"

namespace hrdb {

// A subcommand gets its arguments after its name and gives the exit code.
using Args = std::vector<std::string>;

// TARGET: a SQLOLEDB connection string (it holds '='), or else the path of
// an embedded database file (<folder>/<name>.db), made when missing only if
// create is set. Throws hr::db::DbError.
std::unique_ptr<hr::db::Connection> openTarget(std::string_view target, bool create = false);

// Tab-separated rows, the column names first; NULL as NULL, dates as
// yyyy-mm-dd hh:mm:ss, numbers without trailing zeros, binary as 0x... hex.
void printResult(const hr::db::ResultSet& result, std::ostream& out);
// Every result set of a batch, one after another, an empty line between two.
void printResults(const std::vector<hr::db::ResultSet>& results, std::ostream& out);
std::string formatValue(const hr::Value& value);

// An error as hrdb reports it on standard error.
void printError(const hr::db::DbError& error, std::ostream& err);

int execCommand(const Args& args);  // hrdb exec TARGET "SQL"
int runCommand(const Args& args);   // hrdb run TARGET FILE

}  // namespace hrdb
