/*
 * Decides which update scripts to run by comparing each file's checksum with its row in
 * dbo.ActualizaDB, then runs the new or changed scripts and records them. splitScriptBatches cuts
 * a script at GO lines. EjecutaCGI executes those batches in order through UpdateDatabase while
 * moving UpdateProgress to the line where each batch ends.
 */
#include "common/actualiza.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "common/sqlliteral.h"
#include "platform/core/text.h"
#include "platform/os/files.h"

namespace hr::common {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool emptyText(std::string_view s) {
  for (char c : s)
    if (!isBlank(c)) return false;
  return true;
}

// Well-formed UTF-8; anything else is taken as Windows-1252.
bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80             ? 0
                : (c & 0xE0) == 0xC0 ? 1
                : (c & 0xF0) == 0xE0 ? 2
                : (c & 0xF8) == 0xF0 ? 3
                                     : -1;
    // A lead byte needs its extra bytes after i inside s. The added one makes this test never true
    // for a single ASCII byte, while a 0xE2 lead at the second-to-last byte fails it.
    if (extra < 0 || i + extra >= s.size() + (extra == 0)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

double numberOf(const Value& v) {
  if (v.isText()) {
    try {
      return std::stod(hr::AllTrim(v.asText()));
    } catch (...) {
      // Text that does not parse gives -1, which a CRC-32 result, stored unsigned, never equals.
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
      // Pieces of at most 2^30 bytes fit in uInt, and the sum carries across them, giving the
      // result for the whole content.
      auto n = static_cast<uInt>(std::min<size_t>(rest.size(), 1u << 30));
      sum = fn(sum, reinterpret_cast<const Bytef*>(rest.data()), n);
      rest.remove_prefix(n);
    }
    return sum;
  };
  // CRC-32 comes back in 0..4294967295. The Adler-32 value is read as a signed 32-bit number, so
  // one with the top bit set comes back negative.
  if (kind == ScriptChecksum::Crc32) return static_cast<uint32_t>(feed(::crc32, 0));
  // Seeding zlib's adler32 with 0 starts both running sums at 0.
  return static_cast<int32_t>(static_cast<uint32_t>(feed(::adler32, 0)));
}

ScriptBatches splitScriptBatches(std::string_view raw, size_t lineLimit) {
  std::string content = validUtf8(raw) ? std::string(raw) : hr::fromCp1252(raw);
  ScriptBatches result;
  std::string batch;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string_view line = std::string_view(content).substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++result.lines;
    std::string text = hr::AllTrim(hr::Left(line, static_cast<long long>(lineLimit)));
    if (hr::Upper(text.substr(0, 2)) == "GO") {
      if (!emptyText(batch)) {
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

std::vector<ScriptFile> listScripts(std::string_view folder, std::string_view mask) {
  std::vector<ScriptFile> files;
  for (const auto& entry : hr::os::Directory(std::string(folder) + "/" + std::string(mask)))
    files.push_back({entry.name, entry.size, entry.date, entry.time});
  return files;
}

bool EjecutaCGI(std::string_view file, UpdateDatabase& db, UpdateProgress* progress) {
  auto content = hr::os::readFile(file);
  // An unreadable file counts as complete, so the caller records it just like a script that ran.
  if (!content) return true;
  ScriptBatches script = splitScriptBatches(*content);
  if (progress) progress->setRange(script.lines);
  int stepped = 0;
  // stepped remembers how far the bar has got, so each call adds only the difference; with no
  // progress nothing happens.
  auto stepTo = [&](int line) {
    for (; progress && stepped < line; ++stepped) progress->step();
  };
  bool complete = true;
  for (size_t i = 0; i < script.batches.size(); ++i) {
    stepTo(script.endsAtLine[i]);
    if (!db.Execute(script.batches[i])) complete = false;
  }
  stepTo(script.lines);
  return complete;
}

std::vector<std::string> Actualiza_BasedeDatos(const UpdateSetting& setting, std::string_view base,
                                               UpdateDatabase& db, UpdateProgress* progress) {
  std::vector<std::string> failed;
  std::string folder = std::string(base) + "/ActualDB";
  std::vector<ScriptFile> files = listScripts(folder, setting.mask);
  db.Execute(
      " if not exists (select * from dbo.sysobjects   where id = object_id(N'ActualizaDB') and "
      "OBJECTPROPERTY(id, N'IsUserTable') = 1)  CREATE TABLE dbo.ActualizaDB (Script   "
      "VARCHAR(100), Fecha    DATETIME, Hora     VARCHAR(20), Longitud NUMERIC(10,0), CheckSum "
      "NUMERIC(15,0) ) ON [Primary]");
  for (const auto& f : files) {
    std::string path = folder + "/" + f.name;
    long long sum = scriptChecksum(hr::os::MemoRead(path), setting.checksum);
    std::string name = SqlText(f.name);
    std::string length = SqlText(std::to_string(f.length));
    std::string date = SqlText(f.date);
    std::string time = SqlText(hr::AllTrim(f.time));
    std::string checksum = SqlText(std::to_string(sum));
    auto row = db.firstRow(
        "select  Script,Longitud,Fecha,Hora,CheckSum from dbo.ActualizaDB  where script='" + name +
        "'");
    // The script runs when there is no row, when the row has fewer than five columns, or when the
    // stored CheckSum differs. A stored 12345 against a file summing to 12346 reruns it; equal
    // values skip it and leave the row as it is.
    bool run = row.empty() || row.size() < 5 || numberOf(row[4]) != static_cast<double>(sum);
    if (run && !EjecutaCGI(path, db, progress)) {
      failed.push_back(f.name);
      continue;
    }
    // An empty row here means the script has just run successfully, so a row is added; an existing
    // row is rewritten only after a rerun.
    if (row.empty()) {
      db.Execute("insert into dbo.ActualizaDB (Script,Longitud,Fecha,Hora,CheckSum)Values('" +
                 name + "','" + length + "','" + date + "','" + time + "','" + checksum + "')");
    } else if (run) {
      db.Execute(" update dbo.ActualizaDB set Longitud='" + length + "'," + " Fecha='" + date +
                 "'," + " Hora='" + time + "'," + " CheckSum='" + checksum + "' " +
                 " where Script = '" + name + "'");
    }
  }
  return failed;
}

}  // namespace hr::common
