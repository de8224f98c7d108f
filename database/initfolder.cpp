#include "database/initfolder.h"

#include <stdexcept>
#include <system_error>

#include "database/bigcompany.h"
#include "database/scripts.h"
#include "platform/db/engine.h"
#ifdef HR_DATABASE_HAVE_EMBEDDED
#include "platform/db/tsql/embedded.h"
#endif

namespace hr::database {

namespace fs = std::filesystem;

namespace {

// The folders the programs open by relative name, filled with what the
// project ships: report templates, report definitions, update scripts.
constexpr const char* kShippedFolders[] = {"FReports", "reportes", "ActualDB"};

fs::path shippedRoot(const InitOptions& options) {
  if (!options.shipped.empty()) return options.shipped;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path installed = exe.parent_path() / ".." / "share" / "hrsuite";
    if (fs::is_directory(installed / "FReports", ec)) return installed;
  }
  return HR_TOP_SOURCE_DIR;
}

// The report engine's language file, which the runner loads by relative
// name from the folder a program runs in. In the source tree it lives with
// the engine; an installed copy sits at the root of the shipped files.
void copyLanguageFile(const fs::path& from, const fs::path& dir) {
  std::error_code ec;
  for (const fs::path& source :
       {from / "platform" / "report" / "spanish.xml", from / "spanish.xml"}) {
    if (!fs::is_regular_file(source, ec)) continue;
    fs::copy_file(source, dir / "spanish.xml", fs::copy_options::overwrite_existing, ec);
    if (ec) throw std::runtime_error("Cannot copy " + source.string() + ": " + ec.message());
    return;
  }
}

void copyShippedFolders(const fs::path& from, const fs::path& dir) {
  for (const char* name : kShippedFolders) {
    std::error_code ec;
    fs::create_directories(dir / name, ec);
    if (ec)
      throw std::runtime_error("Cannot create " + (dir / name).string() + ": " + ec.message());
    if (fs::is_directory(from / name, ec)) {
      fs::copy(from / name, dir / name,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
      if (ec)
        throw std::runtime_error("Cannot copy " + (from / name).string() + ": " + ec.message());
    }
  }
}

// A new database file; connect() opens existing ones only.
std::unique_ptr<hr::db::Connection> createDatabase(const fs::path& dir) {
#ifdef HR_DATABASE_HAVE_EMBEDDED
  return hr::db::tsql::openEmbedded(fs::absolute(dir).string(), kDatabaseName, true);
#else
  throw hr::db::DbError(-2147467259, "The embedded database engine is not part of this build.");
#endif
}

}  // namespace

void initFolder(const fs::path& dir, int employees) {
  InitOptions options;
  options.employees = employees;
  initFolder(dir, options);
}

void initFolder(const fs::path& dir, const InitOptions& options) {
  if (options.employees < 0)
    throw std::runtime_error("The number of employees cannot be negative.");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw std::runtime_error("Cannot create " + dir.string() + ": " + ec.message());
  fs::path file = dir / (std::string(kDatabaseName) + ".db");
  if (fs::exists(file, ec))
    throw std::runtime_error("The folder already holds a database: " + file.string());

  fs::path scripts = options.scripts.empty() ? scriptsRoot() : options.scripts;
  try {
    auto db = createDatabase(dir);
    runScriptFolder(*db, scripts / "schema");
    runScriptFolder(*db, scripts / "procedures");
    if (options.demo) runScriptFolder(*db, scripts / "demo");
    if (options.employees > 0) addBigCompany(*db, options.employees);
  } catch (...) {
    // A half-built database would make the next attempt refuse the folder.
    fs::remove(file, ec);
    throw;
  }
  writeSettingsFiles(dir);
  // The cost-centre program's set-up script lies beside its settings file.
  if (fs::is_regular_file(scripts / "Kolvane.DLL", ec)) {
    fs::copy_file(scripts / "Kolvane.DLL", dir / "Kolvane.DLL",
                  fs::copy_options::overwrite_existing, ec);
    if (ec) throw std::runtime_error("Cannot copy Kolvane.DLL: " + ec.message());
  }
  copyShippedFolders(shippedRoot(options), dir);
  copyLanguageFile(shippedRoot(options), dir);
}

}  // namespace hr::database
