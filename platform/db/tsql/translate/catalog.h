// What the engine knows of the database behind one connection: tables and
// views with their declared T-SQL column types (read back from SQLite's
// declared types), stored procedures, other databases of the folder.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/tsql/values/types.h"

namespace hr::db::tsql {

struct ColumnInfo {
  std::string name;
  SqlType type;
  bool identity = false;
  bool notNull = false;
  bool computed = false;  // AS expr: SQLite's generated column
  // IDENTITY(seed, increment), and whether the engine counts it rather
  // than SQLite (identity_seed.h).
  long long identitySeed = 1;
  long long identityIncrement = 1;
  bool identityCounted = false;
};

struct TableInfo {
  std::string schema;  // "main", "temp" or an attached database
  std::string name;    // as SQLite stores it
  bool view = false;
  // A view's actions ("I", "U", "D") that an INSTEAD OF trigger takes,
  // which makes the view a target of INSERT, UPDATE or DELETE.
  std::string insteadOf;
  std::vector<ColumnInfo> columns;
  const ColumnInfo* column(const std::string& name) const;
};

// The internal table of stored procedures, in every database file.
inline constexpr const char* kProcTable = "hr_tsql_procedures";
inline constexpr const char* kDatabasesTable = "hr_tsql_databases";
// The user schemas of a database file (name, schema_id, principal_id):
// made by the first CREATE SCHEMA.
inline constexpr const char* kSchemasTable = "hr_tsql_schemas";

std::string quoteIdent(const std::string& name);
std::string quoteText(const std::string& text);
// The actions of the INSTEAD OF triggers on a table or view of `schema`
// (instead_of.cpp).
std::string insteadOfActions(sqlite3* db, const std::string& schema, const std::string& table);
// The object id SQL Server would give: stable for a name, case ignored.
long long objectIdOf(const std::string& name);

class Catalog {
 public:
  Catalog(sqlite3* db, std::string folder, std::string database);
  ~Catalog();
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  const std::string& database() const { return database_; }
  const std::string& folder() const { return folder_; }
  bool isMaster() const;
  // The SQLite schema for a database part of a name ("" is this database,
  // "tempdb" is temp); attaches another database of the folder on first use.
  std::string schemaFor(const std::string& databasePart);
  // nullptr when there is no such table or view.
  const TableInfo* table(const std::string& schema, const std::string& name);
  void invalidate() { tables_.clear(); }
  // Tables that a body being checked at its creation makes or changes
  // (temporary tables, table variables): found before the database's own
  // until forgetPretended().
  void pretend(const std::string& schema, TableInfo info);
  void forgetPretended() { pretended_.clear(); }
  // Drops cached tables when another connection changed the schema; true
  // when it did.
  bool refreshIfChanged();
  // The schema's and the data's versions read by the last refreshIfChanged()
  // (-1 when unknown). The data's changes when another connection commits.
  int schemaVersion() const { return schemaVersion_; }
  long long dataVersion() const { return dataVersion_; }
  // The schema SQLite holds was read with the version last seen: until
  // another version is seen, a table's name comes from it.
  void schemaLoaded() { loadedVersion_ = schemaVersion_; }
  std::vector<std::string> databaseNames() const;
  // Called before a view's columns are read: SQLite prepares its query,
  // which may call the engine's functions.
  void beforeViewColumns(std::function<void()> f) { beforeView_ = std::move(f); }

 private:
  sqlite3* db_;
  std::string folder_, database_;
  int schemaVersion_ = -1;
  int loadedVersion_ = -1;
  sqlite3_stmt* versionQuery_ = nullptr;  // asked before every batch, so kept prepared
  sqlite3_stmt* dataQuery_ = nullptr;     // with it
  long long dataVersion_ = -1;
  std::map<std::string, sqlite3_stmt*> lookups_;  // a table's name and kind, by schema
  std::map<std::string, TableInfo> tables_;
  std::map<std::string, TableInfo> pretended_;
  std::map<std::string, std::string> attached_;
  std::function<void()> beforeView_;
  bool storedTableName(const std::string& schema, const std::string& name, std::string& out);
  // Reads the columns of the table or view found and keeps it under key.
  const TableInfo* withColumns(const std::string& key, TableInfo info);
  void readIdentityOf(const std::string& schema, const std::string& table, ColumnInfo& c);
};

}  // namespace hr::db::tsql
