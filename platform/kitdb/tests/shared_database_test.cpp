// Two programs on one embedded database: this one holds a connection and
// shows the file-save dialog on the database's folder; another (hrdb)
// writes. No write of either is lost, and each sees the other's once
// committed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/db/tsql/embedded.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/kitdb/tests/otherprogram.h"

namespace {

namespace fs = std::filesystem;
using hr::kit::testing::hrdbExec;

std::string values(hr::db::Connection& db) {
  std::string out = "x\n";
  for (const auto& row : db.execute("select x from t order by x").rows) out += row.at(0).asText() + "\n";
  return out;
}

TEST(SharedDatabase, AFileDialogOnTheFolderLosesNoWriteOfEitherProgram) {
  const fs::path folder = fs::temp_directory_path() / ("shared_db_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "nomina.db";
  {
    auto mine = hr::db::tsql::openEmbedded(folder.string(), "nomina", true);
    mine->execute(std::string("create table t (x varchar(10)); insert into t values ('a1')"));
    ASSERT_EQ(values(*mine), "x\na1\n");

    hr::kit::TestDriver driver;
    driver.ShowFileDialogs();
    EXPECT_EQ(hr::kit::FileSaveDialog(nullptr, "Exportar a PDF", (folder / "reporte.pdf").string(),
                                      "PDF (*.pdf)"),
              "");

    EXPECT_EQ(hrdbExec(file, "insert into t values ('b') select x from t order by x"), "x\na1\nb\n");
    EXPECT_EQ(values(*mine), "x\na1\nb\n");
    mine->execute(std::string("insert into t values ('a2')"));
    EXPECT_EQ(hrdbExec(file, "select x from t order by x"), "x\na1\na2\nb\n");
    EXPECT_EQ(hrdbExec(file, "insert into t values ('c') select x from t order by x"),
              "x\na1\na2\nb\nc\n");
  }
  // This program closed last: what the other wrote meanwhile stays.
  EXPECT_EQ(hrdbExec(file, "select x from t order by x"), "x\na1\na2\nb\nc\n");
  fs::remove_all(folder);
}

}  // namespace
