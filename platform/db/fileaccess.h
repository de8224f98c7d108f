// A database file in a folder that takes no writes (read-only, or a full
// disk): how it is opened for reading, and what the user is told.
#pragma once

#include <string>

namespace hr::db {

// True for SQLite's result codes that say the database's files could not
// be made, grown or written (read-only, full, input/output, cannot open).
bool fileAccessFailure(int sqliteCode);

// The URI that opens the database file at path for reading without
// writing anything beside it: the file as it is now, no lock, no log (its
// folder cannot hold them). Empty when a log waits beside the file, whose
// changes only a connection that reads the log may see.
std::string readOnlyUri(const std::string& path);

// The error of a statement that failed for the file, in the programs'
// language: number and text. A read-only connection refuses every write.
struct FileFailure {
  int number;
  std::string text;
};
FileFailure fileFailure(int sqliteCode, const std::string& database, bool readOnly);

}  // namespace hr::db
