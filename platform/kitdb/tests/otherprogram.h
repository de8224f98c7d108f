// Another program on the same database, for tests of two processes sharing
// one embedded database: hrdb, run to its end.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/db/tests/childprocess.h"

namespace hr::kit::testing {

// `hrdb exec FILE SQL`: what it printed (the header line and the rows of
// its first result set), or "error: " and what it said on failing.
inline std::string hrdbExec(const std::filesystem::path& file, const std::string& sql) {
  auto r = hr::db::testing::runChild([&] {
    execl(HRDB_PATH, HRDB_PATH, "exec", file.c_str(), sql.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  });
  return r.ok ? r.out : "error: " + r.out;
}

}  // namespace hr::kit::testing
