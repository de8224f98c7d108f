/*
 * Builds and hands out per-test copies of a demo database folder. demoTemplate finds or builds the
 * source folder once per process, copyDemoFolder copies it into a scratch TempFolder, and
 * DemoFolder ties one copy to one test: it makes the copy the current folder and opens a
 * connection to it on first use through openFolder. embeddedEngineMissing probes once whether a
 * connection can be made at all, so copyDemoFolder can hand back a reason to skip instead of
 * failing.
 */
#include "database/testsupport/demofolder.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include "database/initfolder.h"

namespace hr::database::test {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix) {
  // The counter is shared by every TempFolder of the process, so two folders with the same prefix
  // still differ in their last part even if the random number repeats.
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = fs::temp_directory_path() /
          (prefix + std::to_string(rd()) + "-" + std::to_string(counter++));
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::unique_ptr<hr::db::Connection> openFolder(const fs::path& dir) {
  hr::db::ConnectionSpec spec;
  spec.provider = "SQLOLEDB";
  spec.server = dir.string();
  spec.database = kDatabaseName;
  return hr::db::connect(spec);
}

bool embeddedEngineMissing() {
  // The probe runs once per process and its answer is kept. Only a DbError whose description
  // contains "not part of this build" means the engine is missing; any other DbError counts as
  // present.
  static const bool missing = [] {
    TempFolder probe;
    try {
      openFolder(probe.path());
    } catch (const hr::db::DbError& e) {
      return e.description().find("not part of this build") != std::string::npos;
    }
    return false;
  }();
  return missing;
}

namespace {

// The folder the set-up test made, when this program runs under CTest.
fs::path builtForTheRun() {
  const char* named = std::getenv("HR_DEMO_FOLDER");
  if (!named || !*named) return {};
  fs::path dir = named;
  if (!fs::exists(dir / (std::string(kDatabaseName) + ".db")))
    throw std::runtime_error("HR_DEMO_FOLDER names " + dir.string() +
                             ", which holds no demo database (did the demo_database test run?)");
  return dir;
}

// Otherwise one built for this program, removed when it ends.
struct OwnDemo {
  TempFolder folder{"hrdb-demo-template-"};
  fs::path demo = folder.path() / "demo";
  OwnDemo() { initFolder(demo); }
};

}  // namespace

const fs::path& demoTemplate() {
  // If the lambda throws (HR_DEMO_FOLDER naming a folder without the database, or initFolder
  // failing), the static stays uninitialised and the next call tries again. OwnDemo is a function
  // static, so its TempFolder removes the built demo only at program exit.
  static const fs::path dir = [] {
    fs::path run = builtForTheRun();
    if (!run.empty()) return run;
    static OwnDemo own;
    return own.demo;
  }();
  return dir;
}

std::string copyDemoFolder(const fs::path& dir) {
  if (embeddedEngineMissing()) return "the embedded engine is not part of this build";
  try {
    fs::copy(demoTemplate(), dir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  } catch (const std::exception& e) {
    return std::string("the demo database cannot be had: ") + e.what();
  }
  return {};
}

std::string scalarText(hr::db::Connection& db, const std::string& sql) {
  auto rs = db.execute(sql);
  if (rs.rows.empty() || rs.rows[0].empty()) return {};
  const hr::Value& v = rs.rows[0][0];
  if (v.type() == hr::Value::Type::Number) {
    double n = v.asNumber();
    // Whole numbers print without decimals, so 42.0 gives "42". Other values go through
    // std::to_string, so 2.5 gives "2.500000".
    if (n == static_cast<long long>(n)) return std::to_string(static_cast<long long>(n));
    return std::to_string(n);
  }
  return v.asText();
}

double scalarNumber(hr::db::Connection& db, const std::string& sql) {
  auto rs = db.execute(sql);
  if (rs.rows.empty() || rs.rows[0].empty()) return 0;
  return rs.rows[0][0].asNumber();
}

DemoFolder::DemoFolder() {
  std::string problem = copyDemoFolder(dir_.path());
  if (!problem.empty()) throw std::runtime_error(problem);
  previous_ = fs::current_path();
  fs::current_path(dir_.path());
}

DemoFolder::~DemoFolder() {
  // The connection closes and the old current folder returns before dir_ is destroyed after this
  // body. The scratch folder is then neither open nor current when it is removed.
  db_.reset();
  std::error_code ec;
  fs::current_path(previous_, ec);
}

hr::db::Connection& DemoFolder::db() {
  if (!db_) db_ = openFolder(dir_.path());
  return *db_;
}

hr::db::ResultSet DemoFolder::query(const std::string& sql) { return db().execute(sql); }

hr::Value DemoFolder::value(const std::string& sql) {
  auto rs = query(sql);
  if (rs.rows.empty() || rs.rows.front().empty()) return {};
  return rs.rows.front().front();
}

void DemoFolder::exec(const std::string& sql) { db().execute(sql); }

void DemoFolder::write(const std::string& relative, const std::string& content) {
  fs::path file = dir_.path() / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

std::string ymd(hr::Date date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", date.year(), date.month(), date.day());
  return buf;
}

}  // namespace hr::database::test
