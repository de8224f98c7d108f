#include "platform/os/paths.h"

#include <filesystem>

#include "platform/os/files.h"
#include "platform/os/tests/tempfolder.h"

namespace fs = std::filesystem;

namespace {

using PathsTest = hr::os::testing::TempFolderTest;

TEST_F(PathsTest, FindsExistingNamesRegardlessOfCase) {
  write("config.ini");
  write("FReports/X.fr3");
  write("FReports/sub dir/Ñandú.txt");
  write("prog/Config.INI");
  fs::create_directory(root_ / "prog" / "ActualDB");
  const std::pair<std::string, std::string> cases[] = {
      {"Config.ini", "config.ini"},
      {"CONFIG.INI", "config.ini"},
      {".\\CONFIG.ini", "./config.ini"},
      {"Freports\\X.fr3", "FReports/X.fr3"},
      {"FREPORTS\\x.FR3", "FReports/X.fr3"},
      {"freports\\SUB DIR\\ñandú.TXT", "FReports/sub dir/Ñandú.txt"},
      {"prog\\..\\freports\\x.fr3", "prog/../FReports/X.fr3"},
      {"PROG\\actualdb", "prog/ActualDB"},
      // What is missing stays as given, after the part that exists.
      {"FREPORTS\\nuevo.fr3", "FReports/nuevo.fr3"},
      {"No\\Existe.txt", "No/Existe.txt"},
      {"", ""},
  };
  for (const auto& [given, expected] : cases)
    EXPECT_EQ(hr::os::resolvePath(given), expected) << given;

  ASSERT_TRUE(hr::os::setCurrentFolder("PROG"));
  EXPECT_EQ(hr::os::resolvePath("..\\Freports\\X.fr3"), "../FReports/X.fr3");
  EXPECT_EQ(hr::os::resolvePath("config.ini"), "Config.INI");
  std::string absolute = root_.string() + "/FREPORTS/x.fr3";
  EXPECT_EQ(hr::os::resolvePath(absolute), root_.string() + "/FReports/X.fr3");
  EXPECT_EQ(hr::os::toSlashes("C:\\NI\\a.PAG"), "C:/NI/a.PAG");
}

TEST_F(PathsTest, ExactNameWinsOverOtherCases) {
  write("a.txt");
  write("A.txt");
  EXPECT_EQ(hr::os::resolvePath("a.txt"), "a.txt");
  EXPECT_EQ(hr::os::resolvePath("A.txt"), "A.txt");
  EXPECT_EQ(hr::os::resolvePath("a.TXT"), "A.txt");  // first in name order
}

TEST(Paths, MatchesMasks) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"ActualDB_Plantillas01.Sql", "actualdb_plantillas*.sql", true},
      {"ActualizaBrisendal.SQL", "ActualizaBrisendal*.Sql", true},
      {"x.sql", "*.SQL", true},
      {"a.sqlx", "*.sql", false},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"añc", "A?C", true},
      {"Año.txt", "AÑO.*", true},
      {"README", "*.*", true},
      {"abc", "*b", false},
      {"abcb", "*b", true},
      {"", "*", true},
      {"abc", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hr::os::matchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST_F(PathsTest, ProgramAndCurrentFolders) {
  EXPECT_EQ(hr::os::programFolder(),
            fs::canonical(fs::path(HR_BINARY_DIR) / "platform" / "os").string());
  write("Sub/x.txt");
  ASSERT_TRUE(hr::os::setCurrentFolder("SUB"));
  EXPECT_EQ(hr::os::currentFolder(), (fs::canonical(root_) / "Sub").string());
  EXPECT_FALSE(hr::os::setCurrentFolder("no existe de ninguna forma"));
  EXPECT_EQ(hr::os::currentFolder(), (fs::canonical(root_) / "Sub").string());
}

}  // namespace

namespace {

// A mapped drive letter stands for its folder in every path the file
// functions take; an unmapped letter, and the way back, as given.
TEST_F(PathsTest, DriveTableMapsLettersToFolders) {
  write("unidad_c/desarrollo/Kolvane/x.txt");
  hr::os::setDrive('c', (root_ / "unidad_c").string());
  const std::string c = root_.string() + "/unidad_c";
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\NI0012301.PAG", c + "/NI0012301.PAG"},
      {"c:\\DESARROLLO\\kolvane\\X.TXT", c + "/desarrollo/Kolvane/x.txt"},
      {"C:", c},
      {"D:\\otro.txt", "D:/otro.txt"},
      {"relativo\\C:\\x", "relativo/C:/x"},
  };
  for (const auto& [given, expected] : cases)
    EXPECT_EQ(hr::os::resolvePath(given), expected) << given;

  EXPECT_TRUE(hr::os::MemoWrit("C:\\NI0012301.PAG", "HNE"));
  EXPECT_EQ(hr::os::MemoRead(c + "/NI0012301.PAG"), "HNE");
  EXPECT_EQ(hr::os::driveForm(c + "/desarrollo/Kolvane"), "C:\\desarrollo\\Kolvane");
  EXPECT_EQ(hr::os::driveForm(c), "C:\\");
  EXPECT_EQ(hr::os::driveForm(root_.string() + "/unidad_cc"), root_.string() + "/unidad_cc");
  EXPECT_EQ(hr::os::driveFolder('C'), c);

  hr::os::setDrive('C', "");
  EXPECT_EQ(hr::os::resolvePath("C:\\NI0012301.PAG"), "C:/NI0012301.PAG");
  hr::os::clearDrives();
}

}  // namespace
