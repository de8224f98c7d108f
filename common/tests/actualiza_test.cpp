#include "common/actualiza.h"

#include <gtest/gtest.h>

namespace hr::common {
namespace {

// CRC-32 of "123456789" is the published check value 0xCBF43926. Adler-32
// of it is 0x091E01DE when started at 1; started at 0 the low sum loses 1
// and the high sum loses one per byte: 0x0915 << 16 | 0x01DD.
TEST(UpdateChecksum, CheckValues) {
  struct Case {
    std::string content;
    ScriptChecksum kind;
    long long expected;
  } cases[] = {
      {"123456789", ScriptChecksum::Crc32, 3421780262LL},
      {"123456789", ScriptChecksum::Adler32FromZero, 0x091501DD},
      {"", ScriptChecksum::Crc32, 0},
      {"", ScriptChecksum::Adler32FromZero, 0},
      // A high sum past 0x7FFF makes the stored number negative.
      {std::string(1000, '\xff'), ScriptChecksum::Adler32FromZero, -486415291},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scriptChecksum(c.content, c.kind), c.expected) << c.content.size();
}

TEST(UpdateChecksum, SettingsOfTheTwoPrograms) {
  EXPECT_EQ(plantillasUpdates().mask, "ActualDB_Plantillas*.Sql");
  EXPECT_EQ(plantillasUpdates().checksum, ScriptChecksum::Crc32);
  EXPECT_EQ(brisendalUpdates().mask, "ActualizaBrisendal*.Sql");
  EXPECT_EQ(brisendalUpdates().checksum, ScriptChecksum::Adler32FromZero);
}

TEST(UpdateScriptSplit, Batches) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> batches;
  } cases[] = {
      {"no final GO: the last batch is not run", "select 1\nGO\nselect 2\n", {"select 1\r\n"}},
      {"two GO lines send no empty batch",
       "select 1\r\nGO\r\n  go  \r\nselect 2\r\nGo\r\n",
       {"select 1\r\n", "select 2\r\n"}},
      {"lines are trimmed, indentation is lost",
       "  create table t (\n\t  a int )  \nGO\n",
       {"create table t (\r\na int )\r\n"}},
      {"a line beginning with GO in any case ends the batch",
       "select 1\nGOTO x\nselect 2\ngo",
       {"select 1\r\n", "select 2\r\n"}},
      {"blank lines alone make no batch", "\n   \nGO\n", {}},
      {"empty script", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitScriptBatches(c.script).batches, c.batches) << c.name;
}

TEST(UpdateScriptSplit, LinesAreCutAtAThousandCharacters) {
  std::string line = "select '" + std::string(1192, 'x') + "'";  // 1200 characters
  auto split = splitScriptBatches(line + "\nGO\n");
  ASSERT_EQ(split.batches.size(), 1u);
  EXPECT_EQ(split.batches[0], line.substr(0, 1000) + "\r\n");
  // Characters, not bytes: 1000 "ñ" survive whole, the 1001st goes.
  std::string enie;
  for (int i = 0; i < 1001; ++i) enie += "\xc3\xb1";
  split = splitScriptBatches(enie + "\nGO");
  ASSERT_EQ(split.batches.size(), 1u);
  EXPECT_EQ(split.batches[0], enie.substr(0, 2000) + "\r\n");
  EXPECT_EQ(split.lines, 2);
  // Another cut for another program's script.
  split = splitScriptBatches(line + "\nGO\n", 850);
  ASSERT_EQ(split.batches.size(), 1u);
  EXPECT_EQ(split.batches[0], line.substr(0, 850) + "\r\n");
}

TEST(UpdateScriptSplit, WindowsTextIsReadAsWindows1252) {
  auto split = splitScriptBatches("select 'Ca\xf1\x61'\r\nGO\r\n");  // "Caña" in Windows-1252
  ASSERT_EQ(split.batches.size(), 1u);
  EXPECT_EQ(split.batches[0], "select 'Ca\xc3\xb1\x61'\r\n");
}

}  // namespace
}  // namespace hr::common
