#include "database/scripts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "database/testsupport/demofolder.h"

namespace hr::database {
namespace {

struct SplitCase {
  const char* name;
  const char* script;
  std::vector<std::string> batches;
};

class SplitBatches : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitBatches, SplitsAtGoLinesOnly) {
  EXPECT_EQ(splitBatches(GetParam().script), GetParam().batches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitBatches,
    ::testing::Values(
        SplitCase{"two_batches",
                  "CREATE TABLE a (x INT)\nGO\nINSERT INTO a VALUES (1)\nGO\n",
                  {"CREATE TABLE a (x INT)\n", "INSERT INTO a VALUES (1)\n"}},
        SplitCase{"go_any_case_and_blanks",
                  "SELECT 1\n  go  \r\nSELECT 2\nGo\n",
                  {"SELECT 1\n", "SELECT 2\n"}},
        SplitCase{
            "text_after_last_go_runs", "SELECT 1\nGO\nSELECT 2", {"SELECT 1\n", "SELECT 2\n"}},
        SplitCase{
            "word_starting_with_go_is_text", "SELECT 1\nGOBIERNO\nGO\n", {"SELECT 1\nGOBIERNO\n"}},
        SplitCase{"blank_batches_dropped", "GO\n\nGO\nSELECT 1\nGO\n   \n", {"SELECT 1\n"}},
        SplitCase{"no_go_at_all", "SELECT 1\nSELECT 2\n", {"SELECT 1\nSELECT 2\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptFiles, AreTakenInNameOrderAndOnlySql) {
  test::TempFolder dir;
  for (const char* name : {"02-b.sql", "01-a.sql", "notes.txt", "10-c.sql"})
    std::ofstream(dir.path() / name) << "x";
  std::vector<std::string> names;
  for (const auto& f : scriptFiles(dir.path())) names.push_back(f.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"01-a.sql", "02-b.sql", "10-c.sql"}));
  EXPECT_TRUE(scriptFiles(dir.path() / "missing").empty());
}

TEST(ScriptFiles, TakeSubfoldersInPathOrder) {
  test::TempFolder dir;
  std::filesystem::create_directories(dir.path() / "portal");
  for (const char* name : {"zeta.sql", "alfa.sql", "portal/sesion.sql", "portal/notes.txt"})
    std::ofstream(dir.path() / name) << "x";
  std::vector<std::string> names;
  for (const auto& f : scriptFiles(dir.path()))
    names.push_back(std::filesystem::relative(f, dir.path()).generic_string());
  EXPECT_EQ(names, (std::vector<std::string>{"alfa.sql", "portal/sesion.sql", "zeta.sql"}));
}

TEST(ScriptsRoot, FindsThisTreesScripts) {
  auto root = scriptsRoot();
  EXPECT_TRUE(std::filesystem::is_directory(root / "schema"));
  EXPECT_FALSE(scriptFiles(root / "schema").empty());
  EXPECT_FALSE(scriptFiles(root / "demo").empty());
}

TEST(ScriptsRoot, HonoursTheEnvironmentAndRefusesAFolderWithoutSchema) {
  test::TempFolder dir;
  std::filesystem::create_directories(dir.path() / "schema");
  setenv("HR_DATABASE_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(scriptsRoot(), dir.path());
  setenv("HR_DATABASE_DIR", (dir.path() / "schema").c_str(), 1);
  EXPECT_THROW(scriptsRoot(), std::runtime_error);
  unsetenv("HR_DATABASE_DIR");
}

}  // namespace
}  // namespace hr::database
