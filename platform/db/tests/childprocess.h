// Another process for tests of programs sharing one database: fn runs in a
// forked child whose standard output and error go back to the test.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace hr::db::testing {

struct ChildOutput {
  std::string out;  // what the child wrote on its standard output and error
  bool ok;          // it ended with status 0
};

// fn either replaces the child with a program (exec) or returns, the child
// then ending with 0 (1 when fn throws).
inline ChildOutput runChild(const std::function<void()>& fn) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    int status = 0;
    try {
      fn();
    } catch (...) {
      status = 1;
    }
    _exit(status);
  }
  close(fds[1]);
  ChildOutput r;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

}  // namespace hr::db::testing
