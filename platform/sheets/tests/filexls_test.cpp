/*
 * Tests FileXLS by writing small workbooks into a temporary folder and reading them back through
 * an external reader, whose tab-split output lines ("facts") are looked up by kind and leading
 * key. The fixture's read helper fails the test when the reader exits with an error, and bytes
 * returns the raw file for checks on the header and the encoding. The cases cover fonts, column
 * widths and borders, each kind of value, the replacement of an existing file, that no file is
 * touched before End, the row, column, font and value limits, and that the viewer named in
 * HR_OPEN_COMMAND runs only for a file that was written.
 */
#include "platform/sheets/filexls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/text.h"
#include "platform/os/tests/tempfolder.h"
#include "platform/sheets/tests/sheetreader.h"

namespace fs = std::filesystem;
using hr::sheets::FileXLS;
using hr::sheets::testing::fact;
using hr::sheets::testing::Facts;
using hr::sheets::testing::readXls;

namespace {

class FileXlsTest : public hr::os::testing::TempFolderTest {
 protected:
  // The reader sets error only when it exits non-zero, so a failing reader fails the test here but
  // its partial facts are still returned.
  Facts read(const std::string& name) {
    std::string error;
    Facts facts = readXls((root_ / name).string(), &error);
    EXPECT_EQ(error, "");
    return facts;
  }
  // Reads the whole file as binary; a missing file gives an empty string, because the stream fails
  // at once.
  std::string bytes(const std::string& name) {
    std::ifstream in(root_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(FileXlsTest, FontsWidthsBordersAndTheVersionTwoHeader) {
  FileXLS xls;
  EXPECT_EQ(xls.XLSFORMAT("0.00"), 2);
  // Fonts are numbered from 1 in the order they are added, before New; the number is what Say
  // takes as its font argument.
  EXPECT_EQ(xls.XLSFONT("Arial Narrow", 12, true), 1);
  EXPECT_EQ(xls.XLSFONT("Arial Narrow", 10, true), 2);
  EXPECT_EQ(xls.XLSFONT("Arial Narrow", 8, false), 3);
  ASSERT_TRUE(xls.New("libro.xls", true, 0, false, false));
  xls._Col(1, 8);
  xls._Col(2, 40);
  // A width of 300 is read back as 255 (see the width 3 check), so widths are capped at 255.
  xls._Col(3, 300);
  xls.Say(1, 1, "Titulo", 1);
  xls.Say(4, 2, "NOMBRE", 2, FileXLS::kAllBorders);
  xls.Say(5, 1, 12.5, 3);
  // A Say with no font reads back as Arial 10, not bold: the default font, not font 1.
  xls.Say(5, 2, "plain");
  ASSERT_TRUE(xls.End());

  // The first eight bytes must equal the fixed header that the reader also reports as its "bof"
  // fact.
  EXPECT_EQ(bytes("libro.xls").substr(0, 8), std::string("\x09\x00\x04\x00\x02\x00\x10\x00", 8));
  Facts facts = read("libro.xls");
  EXPECT_EQ(fact(facts, {"bof"}), (std::vector<std::string>{"bof", "09 00 04 00 02 00 10 00"}));
  EXPECT_EQ(fact(facts, {"font", "1"}), (std::vector<std::string>{"font", "1", "Arial Narrow", "12", "1"}));
  EXPECT_EQ(fact(facts, {"font", "3"}), (std::vector<std::string>{"font", "3", "Arial Narrow", "8", "0"}));
  EXPECT_EQ(fact(facts, {"width", "1"}).at(2), "8");
  EXPECT_EQ(fact(facts, {"width", "2"}).at(2), "40");
  EXPECT_EQ(fact(facts, {"width", "3"}).at(2), "255");
  struct Case {
    std::string row, col, kind, value, font, points, bold, borders;
  };
  // Font 1 gives 12 bold, font 2 gives 10 bold and font 3 gives 8 not bold; borders are four
  // flags, all set only for kAllBorders.
  const Case cases[] = {
      {"1", "1", "text", "Titulo", "Arial Narrow", "12", "1", "0000"},
      {"4", "2", "text", "NOMBRE", "Arial Narrow", "10", "1", "1111"},
      {"5", "1", "number", "12.5", "Arial Narrow", "8", "0", "0000"},
      {"5", "2", "text", "plain", "Arial", "10", "0", "0000"},
  };
  // Streaming row and column names the failing case in the message.
  for (const Case& c : cases)
    EXPECT_EQ(fact(facts, {"cell", c.row, c.col}),
              (std::vector<std::string>{"cell", c.row, c.col, c.kind, c.value, c.font, c.points, c.bold,
                                        c.borders}))
        << c.row << "," << c.col;
}

TEST_F(FileXlsTest, EachKindOfValueBecomesACellOfItsKind) {
  FileXLS xls;
  ASSERT_TRUE(xls.New("valores.xls", true, 0, false, false));
  // 300 characters are read back as 255, so text cells are cut at 255 characters.
  const std::string longText(300, 'x');
  xls.Say(1, 1, "MUÑOZ");
  // The date reads back day first, as 01/03/2012.
  xls.Say(1, 2, hr::Date::fromYmd(2012, 3, 1));
  xls.Say(1, 3, true);
  xls.Say(1, 4, hr::Value());
  xls.Say(1, 5, longText);
  // é exists in Windows-1252 and survives, while the check mark has no code there and reads back
  // as '?'.
  xls.Say(1, 6, "caf\u00e9 \u2713");
  xls.Say(1, 7, -1234.25);
  xls.Say(1, 8, false);
  ASSERT_TRUE(xls.End());
  Facts facts = read("valores.xls");
  const std::pair<std::string, std::pair<std::string, std::string>> cases[] = {
      {"1", {"text", "MUÑOZ"}},
      {"2", {"date", "01/03/2012"}},
      {"3", {"bool", "true"}},
      {"4", {"blank", ""}},
      {"5", {"text", std::string(255, 'x')}},
      {"6", {"text", "café ?"}},
      {"7", {"number", "-1234.25"}},
      {"8", {"bool", "false"}},
  };
  for (const auto& [col, expected] : cases) {
    std::vector<std::string> cell = fact(facts, {"cell", "1", col});
    // A missing cell gives an empty fact, so the size is asserted before indexing fields 3 and 4.
    ASSERT_GE(cell.size(), 5u) << col;
    EXPECT_EQ(cell[3], expected.first) << col;
    EXPECT_EQ(cell[4], expected.second) << col;
  }
  // The name is held in Windows-1252 in the file itself.
  EXPECT_NE(bytes("valores.xls").find("MU\xD1OZ"), std::string::npos);
}

TEST_F(FileXlsTest, AnExistingFileIsReplaced) {
  // The old content, 5000 bytes of 'z', is longer than the new workbook, so a file written over in
  // place without truncating would leave some 'z' behind.
  write("viejo.xls", std::string(5000, 'z'));
  FileXLS xls;
  ASSERT_TRUE(xls.New("viejo.xls", true, 0, false, false));
  xls.Say(2, 3, "nuevo");
  ASSERT_TRUE(xls.End());
  EXPECT_EQ(bytes("viejo.xls").find('z'), std::string::npos);
  EXPECT_EQ(fact(read("viejo.xls"), {"cell", "2", "3"}).at(4), "nuevo");
}

// The file is written by End alone: a sheet given up half-way (a call
// refused, an error in the caller) neither empties the last file made nor
// leaves a new empty one.
TEST_F(FileXlsTest, ASheetGivenUpBeforeEndTouchesNoFile) {
  // The loop covers both an existing file and a name that does not exist yet; each FileXLS is
  // destroyed at the end of its pass without End.
  write("anterior.xls", "el libro de ayer");
  for (const char* name : {"anterior.xls", "nuevo.xls"}) {
    FileXLS xls;
    ASSERT_TRUE(xls.New(name, true, 0, false, false)) << name;
    xls.Say(1, 1, "a medias");
    // Row 16385 is past the limit, so the sheet is given up here.
    EXPECT_THROW(xls.Say(16385, 1, 1.0), std::invalid_argument);
  }
  EXPECT_EQ(bytes("anterior.xls"), "el libro de ayer");
  EXPECT_FALSE(fs::exists(root_ / "nuevo.xls"));
}

TEST_F(FileXlsTest, CallsOutsideTheFormatAreRefusedByName) {
  FileXLS xls;
  // Three fonts are accepted and the fourth throws, so at most three fonts can be added.
  xls.XLSFONT("A", 10, false);
  xls.XLSFONT("B", 10, false);
  xls.XLSFONT("C", 10, false);
  EXPECT_THROW(xls.XLSFONT("D", 10, false), std::invalid_argument);
  ASSERT_TRUE(xls.New("limites.xls", true, 0, false, false));
  // Row 16385, column 257, font 4 and an array value are each refused with invalid_argument, and
  // none of them spoils the file that is written afterwards.
  EXPECT_THROW(xls.Say(16385, 1, 1.0), std::invalid_argument);
  EXPECT_THROW(xls.Say(1, 257, 1.0), std::invalid_argument);
  EXPECT_THROW(xls.Say(1, 1, 1.0, 4), std::invalid_argument);
  EXPECT_THROW(xls.Say(1, 1, hr::Value(hr::Array{1})), std::invalid_argument);
  // 16384 is the last row accepted, and 256 (below) is the last column.
  xls.Say(16384, 1, "ultima fila");
  ASSERT_TRUE(xls.End());
  EXPECT_EQ(fact(read("limites.xls"), {"cell", "16384", "1"}).at(4), "ultima fila");
  FileXLS wide;
  ASSERT_TRUE(wide.New("ancho.xls", true, 0, false, false));
  wide.Say(1, 256, "ultima columna");
  ASSERT_TRUE(wide.End());
  EXPECT_EQ(fact(read("ancho.xls"), {"cell", "1", "256"}).at(4), "ultima columna");
}

// The viewer set in HR_OPEN_COMMAND writes the path it was given into a
// pipe; reading the pipe waits for it.
class ViewerTest : public FileXlsTest {
 protected:
  // Each test gets a fifo and a script that writes its first argument, the path handed to the
  // viewer, into that fifo.
  void SetUp() override {
    FileXlsTest::SetUp();
    fifo_ = (root_ / "opened").string();
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    write("viewer.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + fifo_ + "'\n");
    // owner_all makes the script executable so that it can be run as the viewer.
    fs::permissions(root_ / "viewer.sh", fs::perms::owner_all);
    // Any previous HR_OPEN_COMMAND is saved here and restored in TearDown, so later tests see the
    // environment unchanged.
    const char* old = std::getenv("HR_OPEN_COMMAND");
    if (old) old_ = old, hadOld_ = true;
    setenv("HR_OPEN_COMMAND", (root_ / "viewer.sh").c_str(), 1);
  }
  void TearDown() override {
    hadOld_ ? setenv("HR_OPEN_COMMAND", old_.c_str(), 1) : unsetenv("HR_OPEN_COMMAND");
    FileXlsTest::TearDown();
  }
  // Opening a fifo for reading blocks until a writer opens it, so this waits for the viewer; if
  // the viewer never runs, the test does not return.
  std::string nextOpened() {
    std::ifstream in(fifo_);
    std::string line;
    std::getline(in, line);
    return line;
  }
  std::string fifo_, old_;
  bool hadOld_ = false;
};

TEST_F(ViewerTest, OnlyAWrittenFileIsOpened) {
  FileXLS blocked;
  fs::create_directory(root_ / "carpeta.xls");
  // A directory in place of the file makes New fail; Say after a failed New is still accepted
  // without throwing, and End then returns false.
  EXPECT_FALSE(blocked.New("carpeta.xls"));
  blocked.Say(1, 1, "nada");
  EXPECT_FALSE(blocked.End());
  // A path through folders that do not exist also fails without running the viewer.
  EXPECT_FALSE(blocked.New("no/existe/libro.xls"));
  EXPECT_FALSE(blocked.End());

  FileXLS written;
  ASSERT_TRUE(written.New("bueno.xls"));
  written.Say(1, 1, "algo");
  ASSERT_TRUE(written.End());
  // The first file the viewer is handed is the one that was written.
  EXPECT_EQ(nextOpened(), (root_ / "bueno.xls").string());
}

}  // namespace
