// A working folder of the portal for one test: a copy of the demo folder
// (database and settings files) that is the current folder and the
// program's folder while the test runs, with the session slots declared
// and the demo's database connected into oAdo.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "database/testsupport/demofolder.h"
#include "platform/core/value.h"
#include "platform/db/engine.h"

namespace brisendal::test {

class PortalFolder {
 public:
  PortalFolder();
  ~PortalFolder();
  PortalFolder(const PortalFolder&) = delete;
  PortalFolder& operator=(const PortalFolder&) = delete;

  // Empty when the folder is ready; else why not (the test skips).
  const std::string& problem() const { return problem_; }
  const std::filesystem::path& path() const { return dir_.path(); }

  // The test's own connection to the folder's database.
  hr::db::Connection& db();
  hr::db::ResultSet query(const std::string& sql);
  std::string text(const std::string& sql);
  void exec(const std::string& sql);
  void write(const std::string& relative, const std::string& content);

  // oAdo connected as the sign-in window does; UsuarioGet set to user.
  void connect(const std::string& user = "Administrador");
  // Closes the test's connection and the program's (the session slots go).
  void disconnect();
  // Starts the program as MAIN does (without the loop), this folder being
  // the program's folder.
  void start(const hr::Value& user = {});

 private:
  hr::database::test::TempFolder dir_;
  std::filesystem::path previous_;
  std::string problem_;
  std::unique_ptr<hr::db::Connection> db_;
};

}  // namespace brisendal::test

#define PORTAL_FOLDER(name)           \
  brisendal::test::PortalFolder name; \
  if (!name.problem().empty()) GTEST_SKIP() << name.problem()
