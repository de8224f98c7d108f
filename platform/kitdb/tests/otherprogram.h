// Another program on the same database, for tests of two processes sharing
// one embedded database: hrdb, run to its end.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace hr::kit::testing {

// `hrdb exec FILE SQL`: what it printed (the header line and the rows of
// its first result set), or "error: " and what it said on failing.
inline std::string hrdbExec(const std::filesystem::path& file, const std::string& sql) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    execl(HRDB_PATH, HRDB_PATH, "exec", file.c_str(), sql.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "error: " + out;
  return out;
}

}  // namespace hr::kit::testing
