#include "database/scripts.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace hr::database {

namespace fs = std::filesystem;

namespace {

bool isGoLine(std::string_view line) {
  size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string_view::npos || line.size() < start + 2) return false;
  if ((line[start] != 'G' && line[start] != 'g') ||
      (line[start + 1] != 'O' && line[start + 1] != 'o'))
    return false;
  return line.find_first_not_of(" \t\r", start + 2) == std::string_view::npos;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

struct Batch {
  std::string text;
  int firstLine;
};

std::vector<Batch> split(std::string_view script) {
  std::vector<Batch> out;
  Batch current{{}, 1};
  int number = 0;
  size_t pos = 0;
  while (pos < script.size()) {
    size_t end = script.find('\n', pos);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(pos, end - pos);
    ++number;
    if (isGoLine(line)) {
      if (!blank(current.text)) out.push_back(current);
      current = Batch{{}, number + 1};
    } else {
      current.text.append(line);
      current.text += '\n';
    }
    pos = end + 1;
  }
  if (!blank(current.text)) out.push_back(current);
  return out;
}

fs::path runningBinaryFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

bool hasSchema(const fs::path& root) {
  std::error_code ec;
  return !root.empty() && fs::is_directory(root / "schema", ec);
}

}  // namespace

std::vector<std::string> splitBatches(std::string_view script) {
  std::vector<std::string> out;
  for (auto& b : split(script)) out.push_back(std::move(b.text));
  return out;
}

void runScriptFile(hr::db::Connection& db, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw hr::db::DbError(2, "Cannot read the script " + file.string());
  std::stringstream content;
  content << in.rdbuf();
  for (const auto& batch : split(content.str())) {
    try {
      db.execute(batch.text);
    } catch (const hr::db::DbError& e) {
      throw hr::db::DbError(e.number(), file.filename().string() + ", batch at line " +
                                            std::to_string(batch.firstLine) + ": " +
                                            e.description());
    }
  }
}

std::vector<fs::path> scriptFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return files;
  // Subfolders group a program's scripts (procedures/portal): their files
  // run too, everything in the order of the paths' names.
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".sql")
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

void runScriptFolder(hr::db::Connection& db, const fs::path& folder) {
  for (const auto& file : scriptFiles(folder)) runScriptFile(db, file);
}

fs::path scriptsRoot() {
  if (const char* env = std::getenv("HR_DATABASE_DIR"); env && *env) {
    if (hasSchema(env)) return env;
    throw std::runtime_error(std::string("HR_DATABASE_DIR names no database scripts folder: ") +
                             env);
  }
  fs::path bin = runningBinaryFolder();
  if (!bin.empty() && hasSchema(bin / ".." / "share" / "hrsuite" / "database"))
    return fs::weakly_canonical(bin / ".." / "share" / "hrsuite" / "database");
  if (hasSchema(HR_DATABASE_SOURCE_DIR)) return HR_DATABASE_SOURCE_DIR;
  throw std::runtime_error("The database scripts were not found (set HR_DATABASE_DIR).");
}

}  // namespace hr::database
