#include "tools/hrdb/init.h"

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "database/initfolder.h"

namespace hrdb {

namespace {

int initUsage() {
  std::cerr << "usage: hrdb init DIR [--employees N]\n";
  return 2;
}

}  // namespace

int initCommand(const Args& args) {
  std::string dir;
  int employees = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--employees") {
      if (i + 1 == args.size()) return initUsage();
      const std::string& n = args[++i];
      auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), employees);
      if (ec != std::errc() || end != n.data() + n.size() || employees < 1) {
        std::cerr << "hrdb: --employees needs a positive number, not '" << n << "'\n";
        return 2;
      }
    } else if (dir.empty()) {
      dir = args[i];
    } else {
      return initUsage();
    }
  }
  if (dir.empty()) return initUsage();
  hr::database::InitOptions options;
  options.employees = employees;
  // HRDB_INIT_KILL_AFTER=step: the process kills itself as that step ends,
  // as a user's kill would; the tests of an interrupted init use it.
  if (const char* at = std::getenv("HRDB_INIT_KILL_AFTER"); at && *at)
    options.progress = [stop = std::string(at)](const std::string& step) {
      if (step == stop) std::raise(SIGKILL);
    };
  try {
    hr::database::initFolder(dir, options);
  } catch (const hr::db::DbError& e) {
    printError(e, std::cerr);
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "hrdb: " << e.what() << "\n";
    return 1;
  }
  std::cout << "hrdb: " << dir << " is ready (database " << dir << "/"
            << hr::database::kDatabaseName << ".db)\n";
  return 0;
}

}  // namespace hrdb
