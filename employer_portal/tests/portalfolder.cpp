#include "employer_portal/tests/portalfolder.h"

#include <fstream>

#include "employer_portal/brisendal.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"

namespace brisendal::test {

namespace fs = std::filesystem;

PortalFolder::PortalFolder() {
  problem_ = hr::database::test::copyDemoFolder(dir_.path());
  previous_ = fs::current_path();
  fs::current_path(dir_.path());
  hr::kit::AppData().Clear();
  declareSession();
  hr::kit::App().cDirectory = dir_.path().string();
  hr::kit::App().AddResourceFolder(std::string(HR_BINARY_DIR) + "/employer_portal/res");
}

PortalFolder::~PortalFolder() {
  disconnect();
  fs::current_path(previous_);
}

void PortalFolder::disconnect() {
  db_.reset();
  hr::kit::AppData().Clear();
}

hr::db::Connection& PortalFolder::db() {
  if (!db_) db_ = hr::database::test::openFolder(dir_.path());
  return *db_;
}

hr::db::ResultSet PortalFolder::query(const std::string& sql) { return db().execute(sql); }

std::string PortalFolder::text(const std::string& sql) {
  return hr::database::test::scalarText(db(), sql);
}

void PortalFolder::exec(const std::string& sql) { db().execute(sql); }

void PortalFolder::write(const std::string& relative, const std::string& content) {
  fs::path file = dir_.path() / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

void PortalFolder::start(const hr::Value& user) {
  startBrisendal(user);
  hr::kit::App().cDirectory = dir_.path().string();
}

void PortalFolder::connect(const std::string& user) {
  hr::kit::AppData()["UsuarioGet"] = user;
  brisendal::conecta(true);
}

}  // namespace brisendal::test
