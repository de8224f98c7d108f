// The database update scripts: ".Sql" files in the folder ActualDB under the
// current folder, run in batches split at GO lines and recorded with their
// checksum in dbo.ActualizaDB, so that a script runs once and again only
// after its content changes. plantillas and Brisendal share the runner,
// each with its own file mask and checksum.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"

namespace hr::common {

enum class ScriptChecksum {
  Crc32,           // zlib's CRC-32, stored unsigned
  Adler32FromZero  // Adler-32 with both running sums started at 0, stored signed
};

struct UpdateSetting {
  std::string mask;  // file mask inside ActualDB, matched regardless of case
  ScriptChecksum checksum;
};

UpdateSetting plantillasUpdates();  // "ActualDB_Plantillas*.Sql", CRC-32
UpdateSetting brisendalUpdates();   // "ActualizaBrisendal*.Sql", Adler-32 from 0

long long scriptChecksum(std::string_view content, ScriptChecksum kind);

// Lines are cut at lineLimit characters (1000 for the update scripts) and
// trimmed; a line whose upper-cased
// text begins with "GO" ends the batch (an empty batch is dropped); text
// after the last such line is not run. Each kept line is followed by CR LF.
// Content that is not UTF-8 is read as Windows-1252.
struct ScriptBatches {
  std::vector<std::string> batches;
  std::vector<int> endsAtLine;  // 1-based number of the GO line that ends each batch
  int lines = 0;
};
ScriptBatches splitScriptBatches(std::string_view content, size_t lineLimit = 1000);

// What the runner needs of the session data source.
class UpdateDatabase {
 public:
  virtual ~UpdateDatabase() = default;
  // Runs a statement; a failure is reported by the implementation and
  // answers false.
  virtual bool Execute(const std::string& sql) = 0;
  // The first row of a query; empty when there is none or the query failed.
  virtual std::vector<Value> firstRow(const std::string& sql) = 0;
};

// The window's progress bar.
class UpdateProgress {
 public:
  virtual ~UpdateProgress() = default;
  virtual void setRange(int maximum) = 0;  // also back to 0
  virtual void step() = 0;
};

struct ScriptFile {
  std::string name;  // without folder
  long long length = 0;
  std::string date;  // "yyyymmdd"
  std::string time;  // "hh:mm:ss"
};

// The files of folder (found regardless of case) that mask matches,
// regardless of case, in name order.
std::vector<ScriptFile> listScripts(std::string_view folder, std::string_view mask);

// Runs one script file; a missing file runs nothing. False when a batch
// failed (the later batches still run).
bool EjecutaCGI(std::string_view file, UpdateDatabase& db, UpdateProgress* progress = nullptr);

// Creates dbo.ActualizaDB when missing, then runs every script of
// base/ActualDB that has no row there or whose checksum changed, and
// records it. A script with a failed batch is not recorded, so it runs
// again at the next start; the names of such scripts come back.
std::vector<std::string> Actualiza_BasedeDatos(const UpdateSetting& setting, std::string_view base,
                                               UpdateDatabase& db,
                                               UpdateProgress* progress = nullptr);

}  // namespace hr::common
