#include "platform/kit/ini.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/detail.h"
#include "platform/os/paths.h"

namespace hr::kit {

namespace fs = std::filesystem;

namespace {

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// A file with a broken UTF-8 sequence was written in Windows-1252.
bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (hr::decodeUtf8(s, i) == U'\uFFFD') return false;
  }
  return true;
}

// "..\\Config.ini" finds ../config.ini.
fs::path findNoCase(const std::string& name) { return fs::path(hr::os::resolvePath(name)); }

struct Lines {
  std::vector<std::string> lines;  // without line ends
  std::string eol = "\r\n";
};

Lines readFile(const fs::path& path) {
  Lines out;
  std::ifstream in(path, std::ios::binary);
  if (!in) return out;
  std::stringstream buf;
  buf << in.rdbuf();
  std::string all = buf.str();
  if (all.find("\r\n") == std::string::npos && all.find('\n') != std::string::npos) out.eol = "\n";
  size_t start = 0;
  while (start < all.size()) {
    size_t nl = all.find('\n', start);
    std::string line = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

std::string text(const std::string& raw) { return validUtf8(raw) ? raw : hr::fromCp1252(raw); }

bool isSection(const std::string& line, std::string* name) {
  std::string t = trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  if (name) *name = hr::Upper(trim(std::string_view(t).substr(1, close - 1)));
  return true;
}

bool isKey(const std::string& line, const std::string& wantKey, std::string* value) {
  std::string t = trim(line);
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  if (hr::Upper(trim(std::string_view(t).substr(0, eq))) != wantKey) return false;
  if (value) {
    *value = trim(std::string_view(t).substr(eq + 1));
    // The profile API drops one pair of quotes around a value.
    if (value->size() >= 2 && (value->front() == '"' || value->front() == '\'') &&
        value->back() == value->front())
      *value = value->substr(1, value->size() - 2);
  }
  return true;
}

// Index of the key's line, or -1; sectionEnd gets the line after the
// section's last non-blank line (-1 when the section is missing).
int locate(const Lines& f, const std::string& section, const std::string& key, int* sectionEnd,
           std::string* value) {
  std::string sec = hr::Upper(trim(section)), k = hr::Upper(trim(key));
  bool inside = false;
  *sectionEnd = -1;
  for (size_t i = 0; i < f.lines.size(); ++i) {
    std::string name;
    if (isSection(f.lines[i], &name)) {
      if (inside) return -1;  // the first section of that name holds the keys
      inside = name == sec;
      if (inside) *sectionEnd = int(i) + 1;
      continue;
    }
    if (!inside) continue;
    if (!trim(f.lines[i]).empty()) *sectionEnd = int(i) + 1;
    if (isKey(f.lines[i], k, value)) return int(i);
  }
  return -1;
}

void writeFile(const fs::path& path, const Lines& f) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("TIni: cannot write " + path.string());
  for (const auto& l : f.lines) out << l << f.eol;
}

std::string valueText(const hr::Value& v) {
  if (v.isText()) return trim(v.asText());
  return trim(detail::displayText(v, ""));
}

}  // namespace

TIni::TIni(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TIni::FilePath() const { return findNoCase(fileName_).string(); }

hr::Value TIni::GetEntry(std::string_view section, std::string_view key,
                         const hr::Value& defaultValue) const {
  using T = hr::Value::Type;
  T t = defaultValue.type();
  if (t != T::Nil && t != T::Text && t != T::Number && t != T::Logical)
    throw std::invalid_argument("TIni::GetEntry: unsupported default type");
  Lines f = readFile(findNoCase(fileName_));
  int end = -1;
  std::string raw;
  if (locate(f, std::string(section), std::string(key), &end, &raw) < 0)
    return t == T::Nil ? hr::Value(std::string()) : defaultValue;
  std::string value = text(raw);
  if (t == T::Number) return hr::Val(value);
  if (t == T::Logical) {
    std::string up = hr::Upper(value);
    return !up.empty() && std::string(".T.").find(up) != std::string::npos;
  }
  return value;
}

void TIni::SetEntry(std::string_view section, std::string_view key, const hr::Value& value) {
  fs::path path = findNoCase(fileName_);
  Lines f = readFile(path);
  int end = -1;
  std::string line = trim(key) + "=" + valueText(value);
  int at = locate(f, std::string(section), std::string(key), &end, nullptr);
  if (at >= 0) {
    // The key keeps its spelling in the file.
    const std::string& old = f.lines[size_t(at)];
    f.lines[size_t(at)] =
        trim(std::string_view(old).substr(0, old.find('='))) + "=" + valueText(value);
  } else if (end >= 0) {
    f.lines.insert(f.lines.begin() + end, line);
  } else {
    if (!f.lines.empty() && !trim(f.lines.back()).empty()) f.lines.push_back("");
    f.lines.push_back("[" + trim(section) + "]");
    f.lines.push_back(line);
  }
  writeFile(path, f);
}

void TIni::DelEntry(std::string_view section, std::string_view key) {
  fs::path path = findNoCase(fileName_);
  Lines f = readFile(path);
  int end = -1;
  int at = locate(f, std::string(section), std::string(key), &end, nullptr);
  if (at < 0) return;
  f.lines.erase(f.lines.begin() + at);
  writeFile(path, f);
}

}  // namespace hr::kit
