#include "staffing/tests/demofolder.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

#include "database/initfolder.h"

namespace staffing::test {

namespace fs = std::filesystem;

namespace {

fs::path freshTemp(const std::string& prefix) {
  static std::atomic<int> counter{0};
  std::random_device rd;
  fs::path p =
      fs::temp_directory_path() / (prefix + std::to_string(rd()) + "-" + std::to_string(counter++));
  fs::create_directories(p);
  return p;
}

// Built once per test program, removed when the program ends.
struct TemplateFolder {
  fs::path root = freshTemp("plantillas-demo-");
  fs::path demo = root / "demo";
  TemplateFolder() { hr::database::initFolder(demo); }
  ~TemplateFolder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

const fs::path& templateFolder() {
  static TemplateFolder folder;
  return folder.demo;
}

}  // namespace

DemoFolder::DemoFolder() {
  path_ = freshTemp("plantillas-test-");
  fs::copy(templateFolder(), path_, fs::copy_options::recursive);
  previous_ = fs::current_path();
  fs::current_path(path_);
}

DemoFolder::~DemoFolder() {
  db_.reset();
  std::error_code ec;
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

hr::db::Connection& DemoFolder::db() {
  if (!db_) {
    hr::db::ConnectionSpec spec;
    spec.provider = "SQLOLEDB";
    spec.server = path_.string();
    spec.database = hr::database::kDatabaseName;
    db_ = hr::db::connect(spec);
  }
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
  fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

std::string ymd(hr::Date date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", date.year(), date.month(), date.day());
  return buf;
}

}  // namespace staffing::test
