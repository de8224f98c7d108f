#include "common/actualiza.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "common/sqlliteral.h"

namespace hr::common {
namespace fs = std::filesystem;

namespace {

constexpr size_t kLineLimit = 1000;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80             ? 0
                : (c & 0xE0) == 0xC0 ? 1
                : (c & 0xF0) == 0xE0 ? 2
                : (c & 0xF8) == 0xF0 ? 3
                                     : -1;
    if (extra < 0 || i + extra >= s.size() + (extra == 0)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// Windows-1252 to UTF-8 for scripts saved by Windows editors.
std::string cp1252ToUtf8(std::string_view s) {
  static constexpr char32_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  for (char ch : s) {
    auto b = static_cast<unsigned char>(ch);
    char32_t c = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The first limit characters (code points) of a UTF-8 line.
std::string_view cutAt(std::string_view line, size_t limit) {
  size_t chars = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
    if (chars == limit) return line.substr(0, i);
    ++chars;
  }
  return line;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A child of folder named name regardless of case (the exact name first).
fs::path findEntry(const fs::path& folder, const std::string& name) {
  fs::path exact = folder / name;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  std::string wanted = name;
  std::transform(wanted.begin(), wanted.end(), wanted.begin(), lowerAscii);
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string n = entry.path().filename().string();
    std::transform(n.begin(), n.end(), n.begin(), lowerAscii);
    if (n == wanted) return entry.path();
  }
  return exact;
}

std::string eightDigitDate(hr::Date d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
  return buf;
}

double numberOf(const Value& v) {
  if (v.isText()) {
    try {
      return std::stod(trimmed(v.asText()));
    } catch (...) {
      return -1;
    }
  }
  return v.asNumber();
}

}  // namespace

UpdateSetting plantillasUpdates() { return {"ActualDB_Plantillas*.Sql", ScriptChecksum::Crc32}; }
UpdateSetting brisendalUpdates() {
  return {"ActualizaBrisendal*.Sql", ScriptChecksum::Adler32FromZero};
}

long long scriptChecksum(std::string_view content, ScriptChecksum kind) {
  // zlib takes uInt lengths; feed large files in pieces.
  auto feed = [&](auto fn, unsigned long start) {
    unsigned long sum = start;
    std::string_view rest = content;
    while (!rest.empty()) {
      auto n = static_cast<uInt>(std::min<size_t>(rest.size(), 1u << 30));
      sum = fn(sum, reinterpret_cast<const Bytef*>(rest.data()), n);
      rest.remove_prefix(n);
    }
    return sum;
  };
  if (kind == ScriptChecksum::Crc32) return static_cast<uint32_t>(feed(::crc32, 0));
  // Seeding zlib's adler32 with 0 starts both running sums at 0.
  return static_cast<int32_t>(static_cast<uint32_t>(feed(::adler32, 0)));
}

ScriptBatches splitScriptBatches(std::string_view raw) {
  std::string converted;
  std::string_view content = raw;
  if (!validUtf8(raw)) {
    converted = cp1252ToUtf8(raw);
    content = converted;
  }
  ScriptBatches result;
  std::string batch;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(pos, end - pos);
    pos = end + 1;
    ++result.lines;
    std::string text = trimmed(cutAt(line, kLineLimit));
    if (text.size() >= 2 && (text[0] == 'G' || text[0] == 'g') &&
        (text[1] == 'O' || text[1] == 'o')) {
      if (!trimmed(batch).empty()) {
        result.batches.push_back(batch);
        result.endsAtLine.push_back(result.lines);
      }
      batch.clear();
    } else {
      batch += text;
      batch += "\r\n";
    }
  }
  return result;
}

bool matchesMask(std::string_view name, std::string_view mask) {
  // Iterative wildcard match with one backtrack point for the last '*'.
  size_t n = 0, m = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || lowerAscii(mask[m]) == lowerAscii(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      mark = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::vector<ScriptFile> listScripts(const fs::path& folder, std::string_view mask) {
  std::vector<ScriptFile> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || !matchesMask(name, mask)) continue;
    ScriptFile f;
    f.name = name;
    f.length = static_cast<long long>(entry.file_size(ec));
    auto stamp = std::chrono::file_clock::to_sys(entry.last_write_time(ec));
    std::time_t t = std::chrono::system_clock::to_time_t(stamp);
    std::tm local{};
    localtime_r(&t, &local);
    f.date = hr::Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    f.time = buf;
    files.push_back(std::move(f));
  }
  std::sort(files.begin(), files.end(),
            [](const ScriptFile& a, const ScriptFile& b) { return a.name < b.name; });
  return files;
}

void EjecutaCGI(const fs::path& file, UpdateDatabase& db, UpdateProgress* progress) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return;
  ScriptBatches script = splitScriptBatches(readFile(file));
  if (progress) progress->setRange(script.lines);
  int stepped = 0;
  auto stepTo = [&](int line) {
    for (; progress && stepped < line; ++stepped) progress->step();
  };
  for (size_t i = 0; i < script.batches.size(); ++i) {
    stepTo(script.endsAtLine[i]);
    db.Execute(script.batches[i]);
  }
  stepTo(script.lines);
}

void Actualiza_BasedeDatos(const UpdateSetting& setting, const fs::path& base, UpdateDatabase& db,
                           UpdateProgress* progress) {
  fs::path folder = findEntry(base, "ActualDB");
  std::vector<ScriptFile> files = listScripts(folder, setting.mask);
  db.Execute(
      " if not exists (select * from dbo.sysobjects   where id = object_id(N'ActualizaDB') and "
      "OBJECTPROPERTY(id, N'IsUserTable') = 1)  CREATE TABLE dbo.ActualizaDB (Script   "
      "VARCHAR(100), Fecha    DATETIME, Hora     VARCHAR(20), Longitud NUMERIC(10,0), CheckSum "
      "NUMERIC(15,0) ) ON [Primary]");
  for (const auto& f : files) {
    fs::path path = folder / f.name;
    long long sum = scriptChecksum(readFile(path), setting.checksum);
    std::string name = SqlText(f.name);
    std::string length = SqlText(std::to_string(f.length));
    std::string date = SqlText(eightDigitDate(f.date));
    std::string time = SqlText(trimmed(f.time));
    std::string checksum = SqlText(std::to_string(sum));
    auto row = db.firstRow(
        "select  Script,Longitud,Fecha,Hora,CheckSum from dbo.ActualizaDB  where script='" + name +
        "'");
    if (row.empty()) {
      EjecutaCGI(path, db, progress);
      db.Execute("insert into dbo.ActualizaDB (Script,Longitud,Fecha,Hora,CheckSum)Values('" +
                 name + "','" + length + "','" + date + "','" + time + "','" + checksum + "')");
    } else if (row.size() < 5 || numberOf(row[4]) != static_cast<double>(sum)) {
      EjecutaCGI(path, db, progress);
      db.Execute(" update dbo.ActualizaDB set Longitud='" + length + "'," + " Fecha='" + date +
                 "'," + " Hora='" + time + "'," + " CheckSum='" + checksum + "' " +
                 " where Script = '" + name + "'");
    }
  }
}

}  // namespace hr::common
