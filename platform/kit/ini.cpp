#include "platform/kit/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/detail.h"
#include "platform/kit/msgbox.h"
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

std::string reason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "no hay permiso para escribir en él";
    case EROFS:
      return "la unidad es de solo lectura";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "no hay espacio suficiente en el disco";
    case EISDIR:
      return "en su lugar hay una carpeta";
    case ENOENT:
    case ENOTDIR:
      return "su carpeta no existe";
    default:
      return "error " + std::to_string(error) + " del sistema";
  }
}

// The permissions a new file gets (the process's umask applied), read
// without changing the umask, which other threads may be using.
mode_t newFileMode() {
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) mask = mode_t(std::stoul(line.substr(6), nullptr, 8));
  return 0666 & ~mask;
}

bool writeAll(int fd, const std::string& data) {
  errno = 0;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Replaces the file with the lines, whole or not at all: a temporary file
// beside it is written, flushed to the disk and renamed over it. The old
// file's permissions and owner carry over; a link is written through.
void writeFile(const fs::path& link, const Lines& f) {
  std::error_code ec;
  fs::path path = fs::is_symlink(link, ec) ? fs::weakly_canonical(link, ec) : link;
  if (ec) path = link;
  const std::string shown = fs::absolute(path, ec).string();
  auto fail = [&](int error) { throw IniWriteError(shown, error); };

  // A file the user may not write (read-only, another user's, immutable) is
  // left alone, although the folder would let it be replaced.
  struct stat old {};
  bool exists = false;
  int probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (probe >= 0) {
    bool regular = ::fstat(probe, &old) == 0 && S_ISREG(old.st_mode);
    ::close(probe);
    if (!regular) fail(EISDIR);
    exists = true;
  } else if (errno != ENOENT) {
    fail(errno);
  }

  std::string data;
  for (const auto& l : f.lines) data += l + f.eol;

  fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) fail(errno);
  int error = 0;
  if (exists) {
    // The owner carries over only where the process may give files away.
    [[maybe_unused]] int owned = ::fchown(fd, old.st_uid, old.st_gid);
    if (::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  } else if (::fchmod(fd, newFileMode()) != 0) {
    error = errno;
  }
  if (!error && !writeAll(fd, data)) error = errno ? errno : EIO;
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temp.c_str());
    fail(error);
  }
  // The rename itself reaches the disk with the folder.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::string valueText(const hr::Value& v) {
  if (v.isText()) return trim(v.asText());
  return trim(detail::displayText(v, ""));
}

}  // namespace

IniWriteError::IniWriteError(const std::string& path, int error)
    : std::runtime_error("No se pudo guardar la configuración en el archivo " + path + ": " +
                         reason(error) + "."),
      path_(path),
      error_(error) {}

bool SaveSettings(const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const IniWriteError& e) {
    MSGSTOP(e.what());
    return false;
  }
}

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
  SetEntries(section, {{std::string(key), value}});
}

void TIni::SetEntries(std::string_view section, const Entries& entries) {
  fs::path path = findNoCase(fileName_);
  Lines f = readFile(path);
  for (const auto& [key, value] : entries) {
    int end = -1;
    int at = locate(f, std::string(section), key, &end, nullptr);
    if (at >= 0) {
      // The key keeps its spelling in the file.
      const std::string& old = f.lines[size_t(at)];
      f.lines[size_t(at)] =
          trim(std::string_view(old).substr(0, old.find('='))) + "=" + valueText(value);
    } else if (end >= 0) {
      f.lines.insert(f.lines.begin() + end, trim(key) + "=" + valueText(value));
    } else {
      if (!f.lines.empty() && !trim(f.lines.back()).empty()) f.lines.push_back("");
      f.lines.push_back("[" + trim(section) + "]");
      f.lines.push_back(trim(key) + "=" + valueText(value));
    }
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
