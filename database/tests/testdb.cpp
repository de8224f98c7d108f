#include "database/tests/testdb.h"

#include <atomic>
#include <random>
#include <stdexcept>

#include "database/initfolder.h"

namespace hr::database::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = fs::temp_directory_path() /
          ("hrdb-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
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
  TempFolder probe;
  try {
    openFolder(probe.path());
  } catch (const hr::db::DbError& e) {
    return e.description().find("not part of this build") != std::string::npos;
  }
  return false;
}

namespace {

// Built once per test program; each test copies it.
struct DemoTemplate {
  DemoTemplate() {
    try {
      initFolder(folder.path() / "demo");
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  TempFolder folder;
  std::string error;
};

DemoTemplate& demoTemplate() {
  static DemoTemplate demo;
  return demo;
}

}  // namespace

std::string copyDemoFolder(const fs::path& dir) {
  if (embeddedEngineMissing()) return "the embedded engine is not part of this build";
  DemoTemplate& demo = demoTemplate();
  if (!demo.error.empty()) return "building the demo database failed: " + demo.error;
  fs::copy(demo.folder.path() / "demo", dir,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return {};
}

std::string scalarText(hr::db::Connection& db, const std::string& sql) {
  auto rs = db.execute(sql);
  if (rs.rows.empty() || rs.rows[0].empty()) return {};
  const hr::Value& v = rs.rows[0][0];
  if (v.type() == hr::Value::Type::Number) {
    double n = v.asNumber();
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

}  // namespace hr::database::test
