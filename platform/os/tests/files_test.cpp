#include "platform/os/files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "platform/os/paths.h"
#include "platform/os/tests/tempfolder.h"

namespace fs = std::filesystem;

namespace {

using FilesTest = hr::os::testing::TempFolderTest;

// Sets a file's modification time to a local date and time.
void touch(const fs::path& p, int y, int mo, int d, int h, int mi, int s) {
  std::tm local{};
  local.tm_year = y - 1900;
  local.tm_mon = mo - 1;
  local.tm_mday = d;
  local.tm_hour = h;
  local.tm_min = mi;
  local.tm_sec = s;
  local.tm_isdst = -1;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = std::mktime(&local);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

TEST_F(FilesTest, WholeFilesAsBytes) {
  std::string bytes("a\0b\x1A\xF1\r\n", 7);
  fs::create_directory(root_ / "sub");
  EXPECT_TRUE(hr::os::MemoWrit("SUB\\Datos.bin", bytes));
  EXPECT_TRUE(fs::exists(root_ / "sub" / "Datos.bin"));
  EXPECT_EQ(hr::os::MemoRead("sub\\datos.BIN"), bytes);
  EXPECT_EQ(hr::os::readFile("Sub\\DATOS.bin"), bytes);
  EXPECT_TRUE(hr::os::MemoWrit("sub\\datos.bin", "corto"));  // the real name is kept
  EXPECT_EQ(hr::os::MemoRead("sub/Datos.bin"), "corto");
  EXPECT_FALSE(fs::exists(root_ / "sub" / "datos.bin"));

  EXPECT_EQ(hr::os::MemoRead("falta.txt"), "");
  EXPECT_FALSE(hr::os::readFile("falta.txt").has_value());
  EXPECT_FALSE(hr::os::MemoWrit("no\\hay\\carpeta.txt", "x"));
}

TEST_F(FilesTest, ExistsEraseAndMakeDir) {
  write("Config.ini");
  fs::create_directory(root_ / "FReports");
  EXPECT_TRUE(hr::os::File("CONFIG.INI"));
  EXPECT_TRUE(hr::os::File("freports"));
  EXPECT_TRUE(hr::os::File("*.INI"));
  EXPECT_FALSE(hr::os::File("*.xyz"));
  EXPECT_FALSE(hr::os::File("nada.ini"));

  EXPECT_EQ(hr::os::FErase("config.INI"), 0);
  EXPECT_FALSE(fs::exists(root_ / "Config.ini"));
  EXPECT_EQ(hr::os::FErase("config.ini"), -1);
  EXPECT_EQ(hr::os::FErase("FREPORTS"), -1);
  EXPECT_TRUE(fs::is_directory(root_ / "FReports"));

  EXPECT_EQ(hr::os::MakeDir("UserData"), 0);
  EXPECT_TRUE(fs::is_directory(root_ / "UserData"));
  EXPECT_EQ(hr::os::MakeDir("USERDATA"), EEXIST);
  EXPECT_EQ(hr::os::MakeDir("falta\\UserData"), ENOENT);
}

TEST_F(FilesTest, DirectoryListsByMaskSortedByName) {
  write("ActualDB/b_02.Sql", "12345");
  write("ActualDB/ActualDB_Plantillas02.Sql", "select 2");
  write("ActualDB/actualdb_plantillas01.SQL", "select 1\nGO\n");
  write("ActualDB/ActualDB_Plantillas03.txt");
  write("ActualDB/.ActualDB_Plantillas04.Sql");
  fs::create_directory(root_ / "ActualDB" / "ActualDB_PlantillasViejos.Sql");
  touch(root_ / "ActualDB/ActualDB_Plantillas02.Sql", 2023, 4, 5, 6, 7, 8);
  touch(root_ / "ActualDB/actualdb_plantillas01.SQL", 2024, 12, 31, 23, 59, 59);

  auto list = hr::os::Directory("actualdb\\ActualDB_Plantillas*.Sql");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "actualdb_plantillas01.SQL");
  EXPECT_EQ(list[0].size, 12);
  EXPECT_EQ(list[0].date, "20241231");
  EXPECT_EQ(list[0].time, "23:59:59");
  EXPECT_EQ(list[1].name, "ActualDB_Plantillas02.Sql");
  EXPECT_EQ(list[1].size, 8);
  EXPECT_EQ(list[1].date, "20230405");
  EXPECT_EQ(list[1].time, "06:07:08");
  EXPECT_FALSE(list[1].folder);

  auto withFolders = hr::os::Directory("ActualDB/actualdb_plantillas*.sql", "D");
  ASSERT_EQ(withFolders.size(), 3u);
  EXPECT_EQ(withFolders[2].name, "ActualDB_PlantillasViejos.Sql");
  EXPECT_TRUE(withFolders[2].folder);
  EXPECT_EQ(hr::os::Directory("ActualDB\\*.sql", "H").size(), 4u);
  EXPECT_EQ(hr::os::Directory("ActualDB\\*.*").size(), 4u);

  hr::os::setCurrentFolder("ActualDB");
  EXPECT_EQ(hr::os::Directory("*.SQL").size(), 3u);
  EXPECT_TRUE(hr::os::Directory("..\\NoHay\\*.sql").empty());
}

}  // namespace
