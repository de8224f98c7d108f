// Reads a workbook back with Python's own readers (xlrd for Excel 2.x,
// openpyxl for .xlsx), independent of the writers under test. Each line of
// the reader's output is split at tabs; see read_xls.py and read_xlsx.py.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

namespace hr::sheets::testing {

using Facts = std::vector<std::vector<std::string>>;

inline std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a reader on the file; the reader's error output ends up in `error`.
inline Facts runReader(const char* script, const std::string& path, std::string* error = nullptr) {
  std::string command = std::string(HR_PYTHON3) + " " + quoted(std::string(HR_SHEET_READERS) + "/" + script) +
                        " " + quoted(path) + " 2>&1";
  Facts facts;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return facts;
  std::string all;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) all.append(buffer, n);
  int status = pclose(pipe);
  if (status != 0 && error) *error = all;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::vector<std::string> fields;
    size_t f = start;
    for (size_t i = start; i <= end; ++i)
      if (i == end || all[i] == '\t') {
        fields.push_back(all.substr(f, i - f));
        f = i + 1;
      }
    facts.push_back(std::move(fields));
    start = end + 1;
  }
  return facts;
}

inline Facts readXls(const std::string& path, std::string* error = nullptr) {
  return runReader("read_xls.py", path, error);
}
inline Facts readXlsx(const std::string& path, std::string* error = nullptr) {
  return runReader("read_xlsx.py", path, error);
}

// The facts whose first field is `kind` and whose next fields start with
// `key` (e.g. {"cell", "4", "1"}): the first such line, or an empty one.
inline std::vector<std::string> fact(const Facts& facts, const std::vector<std::string>& key) {
  for (const auto& line : facts) {
    if (line.size() < key.size()) continue;
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i) same = line[i] == key[i];
    if (same) return line;
  }
  return {};
}

}  // namespace hr::sheets::testing
