// Fresh demo databases for the tests: the folder is built once per test
// program from the scripts and each test gets its own copy of it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/db/engine.h"

namespace hr::database::test {

// A scratch folder removed when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Opens the embedded database of a folder laid out by initFolder.
std::unique_ptr<hr::db::Connection> openFolder(const std::filesystem::path& dir);

// Copies the shared demo folder (built on first use) into dir; empty text
// on success, else why the demo database cannot be had here (no embedded
// engine in this build, or the scripts failed), for GTEST_SKIP or a failure.
std::string copyDemoFolder(const std::filesystem::path& dir);

// True when this build has no embedded engine: the tests that need a
// database skip then.
bool embeddedEngineMissing();

// First column of the first row as text ("" without rows).
std::string scalarText(hr::db::Connection& db, const std::string& sql);
double scalarNumber(hr::db::Connection& db, const std::string& sql);

}  // namespace hr::database::test
