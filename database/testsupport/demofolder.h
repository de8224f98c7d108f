// Demo databases for the tests, built once per build: CTest's
// "demo_database" set-up test runs `hrdb init` into the build folder and
// names it in HR_DEMO_FOLDER; every test copies that folder into a scratch
// folder of its own. A test program run by hand (no HR_DEMO_FOLDER) builds
// the demo once for itself on first use.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/dates.h"
#include "platform/core/value.h"
#include "platform/db/engine.h"

namespace hr::database::test {

// A scratch folder removed when the object goes.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "hrdb-test-");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The demo folder the copies are made from (built here when no set-up test
// made one); throws std::runtime_error when it cannot be had.
const std::filesystem::path& demoTemplate();

// Copies the demo folder into dir; empty text on success, else why the demo
// database cannot be had here (no embedded engine in this build, or the
// scripts failed), for GTEST_SKIP or a failure.
std::string copyDemoFolder(const std::filesystem::path& dir);

// True when this build has no embedded engine: the tests that need a
// database skip then.
bool embeddedEngineMissing();

// Opens the embedded database of a folder laid out by initFolder.
std::unique_ptr<hr::db::Connection> openFolder(const std::filesystem::path& dir);

// First column of the first row as text ("" without rows), or as a number.
std::string scalarText(hr::db::Connection& db, const std::string& sql);
double scalarNumber(hr::db::Connection& db, const std::string& sql);

// A copy of the demo folder for one test that is the current folder while
// the test runs, with a connection of the test's own to its database.
class DemoFolder {
 public:
  DemoFolder();
  ~DemoFolder();
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }
  hr::db::Connection& db();
  // Rows of a query, and the first value of it (nil when none).
  hr::db::ResultSet query(const std::string& sql);
  hr::Value value(const std::string& sql);
  void exec(const std::string& sql);
  // Writes a file of the folder (relative path).
  void write(const std::string& relative, const std::string& content);

 private:
  TempFolder dir_{"hrdb-demo-"};
  std::filesystem::path previous_;
  std::unique_ptr<hr::db::Connection> db_;
};

// The day as the database takes it, "yyyymmdd".
std::string ymd(hr::Date date);

}  // namespace hr::database::test
