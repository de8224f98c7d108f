// Whole-file helpers and folder listings the programs use, with xBase names.
// Every path goes through resolvePath, so Windows-style names work.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hr::os {

// An existing file or folder; with "*" or "?" in the name, any file that
// the mask matches.
bool File(std::string_view path);

// The whole file as bytes; "" when it cannot be read (readFile tells the
// two apart).
std::string MemoRead(std::string_view path);
std::optional<std::string> readFile(std::string_view path);
// Writes the bytes as the whole file (no end-of-file mark); false on failure.
bool MemoWrit(std::string_view path, std::string_view bytes);

// 0 when done, -1 when the file could not be deleted.
int FErase(std::string_view path);
// 0 when done, otherwise the system's error number.
int MakeDir(std::string_view path);

struct DirEntry {
  std::string name;
  long long size = 0;  // bytes
  std::string date;    // modification date, local, "yyyymmdd"
  std::string time;    // modification time, local, "hh:mm:ss"
  bool folder = false;
};

// The entries a mask such as "ActualDB\ActualDB_Plantillas*.Sql" matches,
// sorted by name regardless of case. Only files, unless attributes holds
// "D" (folders too); names beginning with a dot only with "H".
std::vector<DirEntry> Directory(std::string_view mask, std::string_view attributes = "");

}  // namespace hr::os
