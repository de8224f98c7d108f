// Lays out a working folder for the programs: the embedded payroll database
// built from the scripts, the settings files every program opens by
// relative name, and the folders of report templates and update scripts.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace hr::database {

// The database file's name inside the folder is kDatabaseName + ".db".
inline constexpr const char* kDatabaseName = "nomina";

struct InitOptions {
  // Employees of the extra company made for benchmarks; 0 makes none.
  int employees = 0;
  // Where schema/, procedures/ and demo/ are; empty: scriptsRoot().
  std::filesystem::path scripts;
  // Where FReports/, reportes/ and ActualDB/ are copied from; empty: next
  // to the binary (<bin>/../share/hrsuite) or this source tree.
  std::filesystem::path shipped;
  // Leave the demo data out (schema and procedures only).
  bool demo = true;
  // Told the name of each step as it ends: "schema", "procedures", "demo",
  // "employees", "statistics", "settings", "shipped", then "placed" for
  // each entry moved into a folder that already held other files.
  std::function<void(const std::string& step)> progress;
};

// Creates dir when missing. Refuses (std::runtime_error) a folder that
// already holds the database, so that a working database is never
// overwritten. Database errors come as hr::db::DbError.
//
// All or nothing: the folder is built aside, in a hidden sibling
// ".<name>.init-XXXXXX", and moved into place when whole, the database
// last, so an init stopped at any point (even killed) leaves no database
// in dir and the next one starts afresh. A sibling left by an init that
// died is removed by the next init of the same folder.
void initFolder(const std::filesystem::path& dir, const InitOptions& options = {});
void initFolder(const std::filesystem::path& dir, int employees);

// The settings files alone, pointing at the database in dir: "config.ini",
// "Kolvane.ini", "QuorAdo.ini" and "quorado.ini".
void writeSettingsFiles(const std::filesystem::path& dir);

}  // namespace hr::database
