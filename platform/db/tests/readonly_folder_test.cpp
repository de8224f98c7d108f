// A database in a folder that takes no writes (read-only, or a full disk):
// it opens and reads; a write fails with a message in Spanish.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/db/engine.h"
#include "platform/db/tests/childprocess.h"
#include "platform/db/tsql/embedded.h"

namespace {

namespace fs = std::filesystem;

// In another process made as `limit` says: its rows of t, a line break, and
// the message of its failed insert (or of its failed open).
std::string readAndWriteInChild(const fs::path& folder, const std::function<void()>& limit) {
  return hr::db::testing::runChild([&] {
           std::string out;
           try {
             limit();
             auto db = hr::db::tsql::openEmbedded(folder.string(), "nomina", false);
             for (const auto& row : db->execute(std::string("select x from t order by x")).rows)
               out += row.at(0).asText() + ",";
             out += "\n";
             db->execute(std::string("insert into t values ('nuevo')"));
             out += "written";
           } catch (const hr::db::DbError& e) {
             out += std::to_string(e.number()) + " " + e.what();
           } catch (const std::exception& e) {
             out += e.what();
           }
           if (write(1, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
             throw std::runtime_error("write");
         })
      .out;
}

TEST(FolderWithoutWrites, TheDatabaseOpensForReadingAndAWriteIsRefusedInSpanish) {
  const fs::path folder = fs::temp_directory_path() / ("readonly_db_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    auto db = hr::db::tsql::openEmbedded(folder.string(), "nomina", true);
    db->execute(std::string("create table t (x varchar(10)); insert into t values ('a1'); "
                            "insert into t values ('a2')"));
  }
  const fs::path file = folder / "nomina.db";
  ASSERT_FALSE(fs::exists(file.string() + "-wal"));
  const std::string refused =
      "3906 La base de datos nomina está abierta sólo para consulta: su carpeta no admite "
      "escritura (es de sólo lectura o el disco está lleno). No se guardó el cambio.";

  struct Case {
    const char* what;
    std::function<void()> limit;
  } cases[] = {
      {"read-only folder",
       [&] {
         // Root writes whatever the modes say: the reader is another user.
         if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
           throw std::runtime_error("cannot become another user");
       }},
      {"full disk",
       [&] {
         // No file may grow past 8 KiB: the shared-memory file needs 32.
         signal(SIGXFSZ, SIG_IGN);
         rlimit size{8192, 8192};
         setrlimit(RLIMIT_FSIZE, &size);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool readOnly = std::string(c.what) == "read-only folder";
    if (readOnly) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(readAndWriteInChild(folder, c.limit), "a1,a2,\n" + refused);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    for (const char* side : {"-wal", "-shm"}) fs::remove(file.string() + side);
  }
  // Nothing was written: the file reads as it was.
  auto db = hr::db::tsql::openEmbedded(folder.string(), "nomina", false);
  EXPECT_EQ(db->execute(std::string("select count(*) from t")).rows.at(0).at(0).asInt(), 2);
  db.reset();
  fs::remove_all(folder);
}

}  // namespace
