// A demo folder of the program for one test: the payroll database with its
// demo data and the settings files, in a fresh temporary folder that is the
// current folder while the test runs. The database is built once per test
// program and copied for each test.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/db/engine.h"

namespace staffing::test {

class DemoFolder {
 public:
  DemoFolder();
  ~DemoFolder();
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A connection of the test's own to the demo database.
  hr::db::Connection& db();
  // Rows of a query, and the first value of it (nil when none).
  hr::db::ResultSet query(const std::string& sql);
  hr::Value value(const std::string& sql);
  void exec(const std::string& sql);
  // Writes a file of the folder (relative path).
  void write(const std::string& relative, const std::string& content);

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  std::unique_ptr<hr::db::Connection> db_;
};

// The day as the database takes it, "yyyymmdd".
std::string ymd(hr::Date date);

}  // namespace staffing::test
