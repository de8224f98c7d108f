// The runner on the embedded database, with the employer portal's setting.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

#include "common/actualiza.h"
#include "platform/db/tsql/embedded.h"

namespace hr::common {
namespace {

namespace fs = std::filesystem;

// Connects the runner to the embedded connection, so each test drives the real runner against a
// temporary database.
class EngineDatabase : public UpdateDatabase {
 public:
  explicit EngineDatabase(hr::db::Connection& db) : db_(db) {}
  // A database error becomes a false result, and its description is kept in failures so a test can
  // show the first one.
  bool Execute(const std::string& sql) override {
    try {
      db_.execute(sql);
      return true;
    } catch (const hr::db::DbError& e) {
      failures.push_back(e.description());
      return false;
    }
  }
  // Gives an empty vector when the query yields no rows. Errors here are not caught and reach the
  // test.
  std::vector<Value> firstRow(const std::string& sql) override {
    auto rs = db_.execute(sql);
    if (rs.rows.empty()) return {};
    return rs.rows.front();
  }
  std::vector<std::string> failures;

 private:
  hr::db::Connection& db_;
};

// Records each range the runner announces and counts its steps, so a test can compare them with a
// script's lines.
class CountingProgress : public UpdateProgress {
 public:
  void setRange(int maximum) override { ranges.push_back(maximum); }
  void step() override { ++steps; }
  std::vector<int> ranges;
  int steps = 0;
};

class RunnerTest : public ::testing::Test {
 protected:
  // A random suffix keeps each test's folder apart inside the shared temporary directory.
  fs::path dir =
      fs::temp_directory_path() / ("actualiza-" + std::to_string(std::random_device{}()));
  std::unique_ptr<hr::db::Connection> db;
  void SetUp() override {
    // The runner reads scripts from the ActualDB folder under the folder it is given, so the tests
    // write them there.
    fs::create_directories(dir / "ActualDB");
    db = hr::db::tsql::openEmbedded(dir.string(), "prueba", true);
    // Each executed insert adds one row to this table, so count() tells how many batches ran.
    db->execute("create table bitacora (n int)");
  }
  void TearDown() override {
    // The connection is closed before the folder is removed, because the database files live
    // inside it.
    db.reset();
    fs::remove_all(dir);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / "ActualDB" / name, std::ios::binary) << text;
  }
  long long count() { return db->execute("select count(*) from bitacora").rows[0][0].asInt(); }
};

TEST_F(RunnerTest, PortalSettingRunsItsOwnScriptsAndStoresASignedAdler) {
  // An Adler-32 whose high sum passes 0x7FFF: stored as a negative number.
  std::string script = "-- xxxxx\r\ninsert into bitacora values (1)\r\nGO\r\n";
  long long sum = scriptChecksum(script, ScriptChecksum::Adler32FromZero);
  ASSERT_LT(sum, 0);
  write("ActualizaBrisendal01.Sql", script);
  write("ActualDB_Plantillas01.Sql", "insert into bitacora values (2)\r\nGO\r\n");
  EngineDatabase engine(*db);
  // The second run, with unchanged files, must run nothing. The Plantillas file does not match
  // this setting's mask, so its insert of 2 never runs either.
  Actualiza_BasedeDatos(brisendalUpdates(), dir.string(), engine);
  Actualiza_BasedeDatos(brisendalUpdates(), dir.string(), engine);
  // The message after << is evaluated only when the check fails, that is when failures is not
  // empty, so front() has an element to return.
  EXPECT_TRUE(engine.failures.empty()) << engine.failures.front();
  EXPECT_EQ(count(), 1);
  auto rows = db->execute("select Script, CheckSum from dbo.ActualizaDB").rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].asText(), "ActualizaBrisendal01.Sql");
  EXPECT_EQ(rows[0][1].asNumber(), static_cast<double>(sum));
}

// Sets a file's modification time to a local date and time.
void touch(const fs::path& file, int y, int mo, int d, int h, int mi, int sec) {
  std::tm local{};
  local.tm_year = y - 1900;
  local.tm_mon = mo - 1;
  local.tm_mday = d;
  local.tm_hour = h;
  local.tm_min = mi;
  local.tm_sec = sec;
  local.tm_isdst = -1;
  // tm_isdst = -1 lets mktime decide daylight saving. Access and modification times are both set
  // to the same moment.
  timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(utimes(file.c_str(), times), 0);
}

// The row of a script holds the file's length, date and time; a script
// run again after an edit gets those of the edited file.
TEST_F(RunnerTest, TheRowOfAScriptHoldsItsLengthDateAndTime) {
  write("ActualDB_Plantillas01.Sql", "insert into bitacora values (3)\r\nGO\r\n");
  touch(dir / "ActualDB" / "ActualDB_Plantillas01.Sql", 2024, 3, 5, 14, 7, 9);
  EngineDatabase engine(*db);
  Actualiza_BasedeDatos(plantillasUpdates(), dir.string(), engine);
  const std::string row =
      "select Longitud, Fecha, Hora from dbo.ActualizaDB where Script = 'ActualDB_Plantillas01.Sql'";
  auto rows = db->execute(row).rows;
  ASSERT_EQ(rows.size(), 1u);
  // 37 is the file's length in bytes: 31 for the insert line, 2 for its CRLF, and 4 for "GO" with
  // its CRLF.
  EXPECT_EQ(rows[0][0].asNumber(), 37);
  // Fecha holds the date with a zero time, and Hora holds the time as text in hh:mm:ss form.
  EXPECT_EQ(rows[0][1].asDateTime(), (hr::DateTime{hr::Date::fromYmd(2024, 3, 5), 0}));
  EXPECT_EQ(rows[0][2].asText(), "14:07:09");

  // The edited file gains one more CRLF, so it is 39 bytes long.
  write("ActualDB_Plantillas01.Sql", "insert into bitacora values (4)\r\nGO\r\n\r\n");
  touch(dir / "ActualDB" / "ActualDB_Plantillas01.Sql", 2025, 11, 30, 8, 1, 2);
  // The edited script runs again and its single row is replaced with the new length, date and
  // time.
  Actualiza_BasedeDatos(plantillasUpdates(), dir.string(), engine);
  EXPECT_TRUE(engine.failures.empty()) << engine.failures.front();
  EXPECT_EQ(count(), 2);
  rows = db->execute(row).rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].asNumber(), 39);
  EXPECT_EQ(rows[0][1].asDateTime(), (hr::DateTime{hr::Date::fromYmd(2025, 11, 30), 0}));
  EXPECT_EQ(rows[0][2].asText(), "08:01:02");
}

TEST_F(RunnerTest, OneFileStepsTheBarOncePerLine) {
  // Four lines: insert, GO, blank, insert. The range is 4 and there is one step per line, but only
  // the batch that ends in GO runs.
  write("uno.sql", "insert into bitacora values (1)\nGO\n\ninsert into bitacora values (2)\n");
  EngineDatabase engine(*db);
  CountingProgress progress;
  EjecutaCGI((dir / "ActualDB" / "uno.sql").string(), engine, &progress);
  EXPECT_EQ(progress.ranges, std::vector<int>{4});
  EXPECT_EQ(progress.steps, 4);
  EXPECT_EQ(count(), 1);  // the last batch has no GO after it
  // A file that does not exist announces no new range.
  EjecutaCGI((dir / "ActualDB" / "no_existe.sql").string(), engine, &progress);
  EXPECT_EQ(progress.ranges.size(), 1u);
}

}  // namespace
}  // namespace hr::common
