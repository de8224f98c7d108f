#include "platform/os/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/text.h"
#include "platform/os/paths.h"

namespace fs = std::filesystem;

namespace hr::os {

namespace {

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Splits "dir/mask" into the folder (resolved) and the name mask.
std::pair<std::string, std::string> splitMask(std::string_view mask) {
  std::string m = toSlashes(mask);
  size_t slash = m.rfind('/');
  if (slash == std::string::npos) return {".", m.empty() ? "*" : m};
  std::string folder = slash == 0 ? "/" : resolvePath(m.substr(0, slash));
  std::string name = m.substr(slash + 1);
  return {folder, name.empty() ? "*" : name};
}

void stamp(const struct stat& st, DirEntry& e) {
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  char date[32], time[32];
  std::snprintf(date, sizeof date, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  e.date = date;
  e.time = time;
}

}  // namespace

bool File(std::string_view path) {
  if (hasWildcard(path)) return !Directory(path).empty();
  std::error_code ec;
  return fs::exists(fs::path(resolvePath(path)), ec);
}

std::optional<std::string> readFile(std::string_view path) {
  std::ifstream in(resolvePath(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

std::string MemoRead(std::string_view path) { return readFile(path).value_or(std::string()); }

bool MemoWrit(std::string_view path, std::string_view bytes) {
  std::ofstream out(resolvePath(path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

int FErase(std::string_view path) {
  std::string real = resolvePath(path);
  std::error_code ec;
  if (fs::is_directory(real, ec)) return -1;  // files only, as the xBase function
  return std::remove(real.c_str()) == 0 ? 0 : -1;
}

int MakeDir(std::string_view path) {
  std::string real = resolvePath(path);
  return ::mkdir(real.c_str(), 0777) == 0 ? 0 : errno;
}

std::vector<DirEntry> Directory(std::string_view mask, std::string_view attributes) {
  auto [folder, nameMask] = splitMask(mask);
  std::string attrs = Upper(attributes);
  bool folders = attrs.find('D') != std::string::npos;
  bool hidden = attrs.find('H') != std::string::npos;
  std::vector<DirEntry> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!hidden && name[0] == '.') continue;
    if (!matchesMask(name, nameMask)) continue;
    struct stat st {};
    if (::stat(it->path().c_str(), &st) != 0) continue;  // a dangling link
    DirEntry e;
    e.folder = S_ISDIR(st.st_mode);
    if (e.folder && !folders) continue;
    if (!e.folder && !S_ISREG(st.st_mode)) continue;
    e.name = name;
    e.size = e.folder ? 0 : static_cast<long long>(st.st_size);
    stamp(st, e);
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
    std::string ua = Upper(a.name), ub = Upper(b.name);
    return ua != ub ? ua < ub : a.name < b.name;
  });
  return out;
}

}  // namespace hr::os
