#include "database/initfolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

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

// The folder an init builds in, beside the one it makes: the same file
// system, so the finished folder moves into place by renaming. It is
// locked (flock on the folder itself) while its init runs; the lock dies
// with the process, which is how a later init tells an abandoned one.
class AsideFolder {
 public:
  explicit AsideFolder(const fs::path& target) {
    std::string pattern = (target.parent_path() / (prefixFor(target) + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
      throw std::runtime_error("Cannot create a folder beside " + target.string() + ": " +
                               std::strerror(errno));
    path_ = name.data();
    // mkdtemp makes it private; the folder it becomes is an ordinary one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(path_.c_str(), 0777 & ~mask);
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      discard();
      throw std::runtime_error("Cannot lock " + path_.string() + ": " + std::strerror(error));
    }
  }
  ~AsideFolder() { discard(); }
  AsideFolder(const AsideFolder&) = delete;
  AsideFolder& operator=(const AsideFolder&) = delete;

  const fs::path& path() const { return path_; }
  // After the folder itself was renamed into place: nothing to remove.
  void moved() { path_.clear(); }

  static std::string prefixFor(const fs::path& target) {
    return "." + target.filename().string() + ".init-";
  }

  // Removes what inits of target that died left beside it; one still
  // running holds its lock and is left alone.
  static void removeAbandoned(const fs::path& target) {
    std::error_code ec;
    const std::string prefix = prefixFor(target);
    for (const auto& entry : fs::directory_iterator(target.parent_path(), ec)) {
      if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
      int fd = ::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) continue;
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(entry.path(), ec);
      ::close(fd);
    }
  }

 private:
  void discard() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  fs::path path_;
  int fd_ = -1;
};

void step(const InitOptions& options, const std::string& name) {
  if (options.progress) options.progress(name);
}

[[noreturn]] void cannotMove(const fs::path& from, const fs::path& to, int error) {
  throw std::runtime_error("Cannot move " + from.string() + " to " + to.string() + ": " +
                           std::strerror(error));
}

// Moves what from holds, but skip, into the folder to, which holds other
// files: entries of the same name are replaced, folders merged.
void moveInto(const fs::path& from, const fs::path& to, const fs::path& skip,
              const InitOptions& options) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from)) {
    if (entry.path() == skip) continue;
    const fs::path target = to / entry.path().filename();
    if (entry.is_directory(ec) && fs::is_directory(target, ec)) {
      moveInto(entry.path(), target, skip, options);
      continue;
    }
    if (::rename(entry.path().c_str(), target.c_str()) != 0) cannotMove(entry.path(), target, errno);
    step(options, "placed");
  }
}

// Builds the whole folder in aside.
void build(const fs::path& aside, const InitOptions& options) {
  fs::path scripts = options.scripts.empty() ? scriptsRoot() : options.scripts;
  {
    auto db = createDatabase(aside);
    runScriptFolder(*db, scripts / "schema");
    step(options, "schema");
    runScriptFolder(*db, scripts / "procedures");
    step(options, "procedures");
    if (options.demo) runScriptFolder(*db, scripts / "demo");
    step(options, "demo");
    if (options.employees > 0) addBigCompany(*db, options.employees);
    step(options, "employees");
    // Statistics for the planner, now that the tables hold their rows.
    db->execute("EXEC sp_updatestats");
    step(options, "statistics");
  }
  writeSettingsFiles(aside);
  // The cost-centre program's set-up script lies beside its settings file.
  std::error_code ec;
  if (fs::is_regular_file(scripts / "Kolvane.DLL", ec)) {
    fs::copy_file(scripts / "Kolvane.DLL", aside / "Kolvane.DLL",
                  fs::copy_options::overwrite_existing, ec);
    if (ec) throw std::runtime_error("Cannot copy Kolvane.DLL: " + ec.message());
  }
  step(options, "settings");
  copyShippedFolders(shippedRoot(options), aside);
  copyLanguageFile(shippedRoot(options), aside);
  step(options, "shipped");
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
  fs::path target = fs::absolute(dir).lexically_normal();
  if (target.filename().empty()) target = target.parent_path();
  const std::string dbName = std::string(kDatabaseName) + ".db";
  const fs::path file = target / dbName;
  std::error_code ec;
  if (fs::exists(file, ec))
    throw std::runtime_error("The folder already holds a database: " + file.string());
  fs::create_directories(target.parent_path(), ec);
  if (ec)
    throw std::runtime_error("Cannot create " + target.parent_path().string() + ": " + ec.message());
  AsideFolder::removeAbandoned(target);

  AsideFolder aside(target);
  build(aside.path(), options);

  // A missing or empty folder is replaced by the new one in one rename.
  if (::rename(aside.path().c_str(), target.c_str()) == 0) {
    aside.moved();
    return;
  }
  if (errno != ENOTEMPTY && errno != EEXIST) cannotMove(aside.path(), target, errno);
  // A folder with files of its own: everything else first, then the
  // database, which no other init may have put there meanwhile (a hard
  // link is refused where the name exists, a rename is not).
  const fs::path built = aside.path() / dbName;
  moveInto(aside.path(), target, built, options);
  if (::link(built.c_str(), file.c_str()) != 0) {
    if (errno == EEXIST)
      throw std::runtime_error("The folder already holds a database: " + file.string());
    cannotMove(built, file, errno);
  }
}

}  // namespace hr::database
