// The runner on the embedded database, with the employer portal's setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "common/actualiza.h"
#include "platform/db/tsql/embedded.h"

namespace hr::common {
namespace {

namespace fs = std::filesystem;

class EngineDatabase : public UpdateDatabase {
 public:
  explicit EngineDatabase(hr::db::Connection& db) : db_(db) {}
  bool Execute(const std::string& sql) override {
    try {
      db_.execute(sql);
      return true;
    } catch (const hr::db::DbError& e) {
      failures.push_back(e.description());
      return false;
    }
  }
  std::vector<Value> firstRow(const std::string& sql) override {
    auto rs = db_.execute(sql);
    if (rs.rows.empty()) return {};
    return rs.rows.front();
  }
  std::vector<std::string> failures;

 private:
  hr::db::Connection& db_;
};

class CountingProgress : public UpdateProgress {
 public:
  void setRange(int maximum) override { ranges.push_back(maximum); }
  void step() override { ++steps; }
  std::vector<int> ranges;
  int steps = 0;
};

class RunnerTest : public ::testing::Test {
 protected:
  fs::path dir =
      fs::temp_directory_path() / ("actualiza-" + std::to_string(std::random_device{}()));
  std::unique_ptr<hr::db::Connection> db;
  void SetUp() override {
    fs::create_directories(dir / "ActualDB");
    db = hr::db::tsql::openEmbedded(dir.string(), "prueba", true);
    db->execute("create table bitacora (n int)");
  }
  void TearDown() override {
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
  Actualiza_BasedeDatos(brisendalUpdates(), dir.string(), engine);
  Actualiza_BasedeDatos(brisendalUpdates(), dir.string(), engine);
  EXPECT_TRUE(engine.failures.empty()) << engine.failures.front();
  EXPECT_EQ(count(), 1);
  auto rows = db->execute("select Script, CheckSum from dbo.ActualizaDB").rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].asText(), "ActualizaBrisendal01.Sql");
  EXPECT_EQ(rows[0][1].asNumber(), static_cast<double>(sum));
}

TEST_F(RunnerTest, OneFileStepsTheBarOncePerLine) {
  write("uno.sql", "insert into bitacora values (1)\nGO\n\ninsert into bitacora values (2)\n");
  EngineDatabase engine(*db);
  CountingProgress progress;
  EjecutaCGI((dir / "ActualDB" / "uno.sql").string(), engine, &progress);
  EXPECT_EQ(progress.ranges, std::vector<int>{4});
  EXPECT_EQ(progress.steps, 4);
  EXPECT_EQ(count(), 1);  // the last batch has no GO after it
  EjecutaCGI((dir / "ActualDB" / "no_existe.sql").string(), engine, &progress);
  EXPECT_EQ(progress.ranges.size(), 1u);
}

}  // namespace
}  // namespace hr::common
