#include "platform/os/paths.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "platform/core/text.h"

namespace fs = std::filesystem;

namespace hr::os {

namespace {

std::vector<std::string> splitSlashes(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

std::u32string folded(std::string_view s) {
  std::string upper = Upper(s);
  std::u32string out;
  size_t pos = 0;
  while (pos < upper.size()) out += decodeUtf8(upper, pos);
  return out;
}

bool matchFrom(const std::u32string& name, size_t n, const std::u32string& mask, size_t m) {
  // Iterative wildcard match with one backtrack point for the last '*'.
  size_t starM = std::u32string::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == U'?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == U'*') {
      starM = m++;
      starN = n;
    } else if (starM != std::u32string::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == U'*') ++m;
  return m == mask.size();
}

// The entry of folder whose name equals want regardless of case, or "".
std::string findInFolder(const fs::path& folder, const std::string& want) {
  std::error_code ec;
  std::u32string key = folded(want);
  std::vector<std::string> hits;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (folded(name) == key) hits.push_back(name);
  }
  if (hits.empty()) return {};
  std::sort(hits.begin(), hits.end());
  return hits.front();
}

std::map<char, std::string>& drives() {
  static std::map<char, std::string> table;
  return table;
}

char driveKey(char letter) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

// "X:rest" with a mapped X becomes "<folder>/rest".
std::string mapDrive(const std::string& slashed) {
  if (slashed.size() < 2 || slashed[1] != ':' ||
      !std::isalpha(static_cast<unsigned char>(slashed[0])))
    return slashed;
  auto it = drives().find(driveKey(slashed[0]));
  if (it == drives().end()) return slashed;
  std::string rest = slashed.substr(2);
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  std::string out = it->second;
  if (rest.empty()) return out;
  if (out.empty() || out.back() != '/') out += '/';
  return out + rest;
}

}  // namespace

void setDrive(char letter, std::string_view folder) {
  if (folder.empty())
    drives().erase(driveKey(letter));
  else
    drives()[driveKey(letter)] = toSlashes(folder);
}

void clearDrives() { drives().clear(); }

std::string driveFolder(char letter) {
  auto it = drives().find(driveKey(letter));
  return it == drives().end() ? std::string() : it->second;
}

std::string driveForm(std::string_view path) {
  std::string given = toSlashes(path);
  for (const auto& [letter, folder] : drives()) {
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (given == root || given.rfind(root + "/", 0) == 0) {
      std::string rest = given.substr(root.size());
      while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
      std::replace(rest.begin(), rest.end(), '/', '\\');
      return std::string(1, letter) + ":\\" + rest;
    }
  }
  return std::string(path);
}

std::string toSlashes(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string resolvePath(std::string_view path) {
  std::string given = mapDrive(toSlashes(path));
  if (given.empty()) return given;
  std::vector<std::string> parts = splitSlashes(given);
  bool absolute = given[0] == '/';
  fs::path found = absolute ? fs::path("/") : fs::path();  // what exists so far
  std::string out(absolute ? 1 : 0, '/');
  bool searching = true;
  for (size_t i = absolute ? 1 : 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    if (part.empty()) continue;
    if (searching && part != "." && part != "..") {
      std::error_code ec;
      fs::path exact = found / part;
      if (!fs::exists(fs::symlink_status(exact, ec))) {
        std::string real = findInFolder(found, part);
        if (real.empty())
          searching = false;
        else
          part = real;
      }
    }
    found /= part;
    if (!out.empty() && out.back() != '/') out += '/';
    out += part;
  }
  return out;
}

bool matchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*") return true;
  return matchFrom(folded(name), 0, folded(mask), 0);
}

std::string currentFolder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

bool setCurrentFolder(std::string_view path) {
  std::error_code ec;
  fs::current_path(fs::path(resolvePath(path)), ec);
  return !ec;
}

std::string programFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

}  // namespace hr::os
