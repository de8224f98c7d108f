/*
 * Opens files in external viewers and reports the current user's name. Each opener first turns the
 * path into an existing absolute one, picks a program from an environment variable or a default,
 * and starts it with posix_spawnp. Help files fall back to xchm on PATH and then to the ordinary
 * viewer; openWithViewer reaps the child in a detached thread.
 */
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

namespace {

// The file's absolute path; an absolute path also keeps a file named "-x"
// from reading as an option. Nothing when it does not exist.
std::optional<std::string> existingAbsolute(std::string_view path) {
  std::error_code ec;
  fs::path file = fs::absolute(fs::path(resolvePath(path)), ec);
  if (ec || !fs::exists(file, ec)) return std::nullopt;
  return file.lexically_normal().string();
}

std::optional<pid_t> spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  // argv points into the strings of args, which is a by-value copy that lives until posix_spawnp
  // returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return std::nullopt;
  return pid;
}

// A program found on PATH.
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  // Empty PATH entries are skipped. For example, "/bin::/usr/bin" checks /bin and /usr/bin, and an
  // unset PATH checks nothing.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::optional<pid_t> startViewer(std::string_view path) {
  std::optional<std::string> file = existingAbsolute(path);
  if (!file) return std::nullopt;
  const char* configured = std::getenv("HR_OPEN_COMMAND");
  std::string viewer = configured && *configured ? configured : "xdg-open";
  return spawn({viewer, *file});
}

std::optional<pid_t> startHelpViewer(std::string_view path, long context) {
  std::optional<std::string> file = existingAbsolute(path);
  if (!file) return std::nullopt;
  const char* configured = std::getenv("HR_HELP_COMMAND");
  std::string viewer = configured && *configured ? configured : "";
  if (viewer.empty() && onPath("xchm")) viewer = "xchm";
  // When falling back to the ordinary viewer, the context number is dropped.
  if (viewer.empty()) return startViewer(*file);
  std::vector<std::string> args = {viewer};
  // For example, context 42 gives {"xchm", "--contextid=42", file}; context 0 adds no option.
  if (context != 0) args.push_back("--contextid=" + std::to_string(context));
  args.push_back(*file);
  return spawn(std::move(args));
}

bool openWithViewer(std::string_view path) {
  std::optional<pid_t> pid = startViewer(path);
  if (!pid) return false;
  // xdg-open may stay until the viewer closes; reap it without waiting here.
  std::thread([p = *pid] { waitpid(p, nullptr, 0); }).detach();
  return true;
}

std::string userName() {
  // The buffer holds the strings of the passwd entry; if no entry is found or its name is empty,
  // USER is used, and without USER the result is "".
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
