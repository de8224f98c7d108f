// The embedded engine: a connection that runs the programs' T-SQL on a
// SQLite file. A database is the file <folder>/<database>.db; the database
// "master" is no file and answers sysdatabases with the databases of the
// folder. Dates come back as hr::DateTime (datetime and smalldatetime
// columns, midnight included) or hr::Date (date columns); numeric columns
// as numbers; bit columns as logicals; binary columns as hr::Bytes.
#pragma once

#include <memory>
#include <string>

#include "platform/db/engine.h"

namespace hr::db::tsql {

// Opens <folder>/<database>.db. A missing file fails with error 4060, as a
// missing database does on SQL Server, unless createIfMissing is set (setup
// tools). Several connections may hold one file at once. Throws DbError.
std::unique_ptr<Connection> openEmbedded(const std::string& folder, const std::string& database,
                                         bool createIfMissing = false);

// What an embedded connection keeps of the batches it ran (parsed trees,
// translations, prepared statements): the bytes it counts and the number of
// batches. The cache stays under its bound in bytes (32 MB unless set).
// Texts that differ only in their literals share one entry. Also the
// statements translated and the SQLite statements prepared since opening.
// Both throw DbError for a connection of another engine.
struct StatementCache {
  size_t bytes = 0;
  size_t batches = 0;
  size_t translations = 0;
  size_t prepares = 0;
};
StatementCache statementCache(const Connection& connection);
void setStatementCacheLimit(Connection& connection, size_t bytes);

// The name APP_NAME() answers on this connection (the connection string's
// Application Name); without one, the program's own name.
void setApplicationName(Connection& connection, const std::string& name);

// The database names of a folder (files ending in .db), "master" first.
std::vector<std::string> embeddedDatabases(const std::string& folder);

}  // namespace hr::db::tsql
