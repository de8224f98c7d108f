#include "platform/os/desktop.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/os/paths.h"

extern char** environ;

namespace fs = std::filesystem;

namespace hr::os {

std::optional<pid_t> startViewer(std::string_view path) {
  std::error_code ec;
  fs::path file = fs::absolute(fs::path(resolvePath(path)), ec);
  if (ec || !fs::exists(file, ec)) return std::nullopt;
  const char* configured = std::getenv("HR_OPEN_COMMAND");
  std::string viewer = configured && *configured ? configured : "xdg-open";
  // An absolute path also keeps a file named "-x" from reading as an option.
  std::string arg = file.lexically_normal().string();
  std::vector<char*> argv = {viewer.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, viewer.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    return std::nullopt;
  return pid;
}

bool openWithViewer(std::string_view path) {
  std::optional<pid_t> pid = startViewer(path);
  if (!pid) return false;
  // xdg-open may stay until the viewer closes; reap it without waiting here.
  std::thread([p = *pid] { waitpid(p, nullptr, 0); }).detach();
  return true;
}

std::string userName() {
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* result = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result &&
      result->pw_name && *result->pw_name)
    return result->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

}  // namespace hr::os
