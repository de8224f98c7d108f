#include "platform/sheets/excel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/tests/mapped.h"
#include "platform/os/tests/tempfolder.h"
#include "platform/sheets/tests/sheetreader.h"

namespace fs = std::filesystem;
using namespace hr::sheets;
using hr::sheets::testing::fact;
using hr::sheets::testing::Facts;
using hr::sheets::testing::readXlsx;

namespace {

class ExcelTest : public hr::os::testing::TempFolderTest {
 protected:
  void TearDown() override {
    SetExcelFactory(nullptr);
    TempFolderTest::TearDown();
  }
};

// libxlsxwriter comes with the first workbook saved, so a program that
// saves none does not load it (nor the zip and crypto libraries it needs).
TEST_F(ExcelTest, CellsComeBackWithTheirValuesAndFonts) {
  const bool savedBefore = hr::os::testing::mapped("libxlsxwriter");
  std::shared_ptr<ExcelApplication> excel = CreateExcel();
  std::shared_ptr<ExcelWorkbook> book = excel->Workbooks().Add();
  std::shared_ptr<ExcelWorksheet> sheet = book->Worksheets(1);
  sheet->Cells(1, 2).Font().Bold(true).Size(10).Name("Arial");
  sheet->Cells(1, 2).Value = "EMPRESA DEMO";
  sheet->Cells(4, 1).Value = "CENTRO";
  sheet->Cells(5, 1).Value = 1500.75;
  sheet->Cells(5, 2).Value = hr::Date::fromYmd(2013, 1, 31);
  sheet->Cells(5, 3).Value = true;
  sheet->Cells(5, 4).Value = "ÑANDÚ";
  sheet->Cells(5, 5).Value = hr::Value();
  if (!savedBefore) {
    EXPECT_FALSE(hr::os::testing::mapped("libxlsxwriter")) << "loaded before any workbook was saved";
  }
  book->SaveAs("TotPerDed.xlsx");
  book->Close();
  EXPECT_TRUE(hr::os::testing::mapped("libxlsxwriter"));

  std::string error;
  Facts facts = readXlsx((root_ / "TotPerDed.xlsx").string(), &error);
  ASSERT_EQ(error, "");
  const std::vector<std::vector<std::string>> expected = {
      {"cell", "1", "2", "text", "EMPRESA DEMO", "Arial", "10", "1"},
      {"cell", "4", "1", "text", "CENTRO", "Calibri", "11", "0"},
      {"cell", "5", "1", "number", "1500.75", "Calibri", "11", "0"},
      {"cell", "5", "2", "date", "31/01/2013", "Calibri", "11", "0"},
      {"cell", "5", "3", "bool", "true", "Calibri", "11", "0"},
      {"cell", "5", "4", "text", "ÑANDÚ", "Calibri", "11", "0"},
  };
  for (const auto& line : expected) EXPECT_EQ(fact(facts, {"cell", line[1], line[2]}), line);
  EXPECT_TRUE(fact(facts, {"cell", "5", "5"}).empty());
}

// The text each number cell holds in the saved workbook, as Python's own
// zip and XML readers find it: "A5=98423.85" per cell, in the sheet's order.
std::vector<std::string> storedNumbers(const fs::path& xlsx) {
  const std::string cmd =
      "python3 -c \"import sys, zipfile, xml.etree.ElementTree as E\n"
      "ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
      "root = E.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml'))\n"
      "for c in root.iter(ns + 'c'):\n"
      "    v = c.find(ns + 'v')\n"
      "    if v is not None and c.get('t') is None: print(c.get('r') + '=' + v.text)\n\" '" +
      xlsx.string() + "'";
  std::vector<std::string> out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char line[256];
    while (fgets(line, sizeof line, p)) {
      std::string l = line;
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
      out.push_back(l);
    }
    pclose(p);
  }
  return out;
}

// A money figure is stored as its decimal digits: 98423.85, not the
// "98423.85000000001" of a number written with 16 significant digits.
TEST_F(ExcelTest, NumbersAreStoredAsTheirShortestDigits) {
  std::shared_ptr<ExcelWorkbook> book = CreateExcel()->Workbooks().Add();
  std::shared_ptr<ExcelWorksheet> sheet = book->Worksheets(1);
  const std::pair<double, const char*> cases[] = {
      {98423.85, "98423.85"},  // 16 digits: 98423.85000000001
      {0.07, "0.07"},          // 16 digits: 0.07000000000000001
      {1500.75, "1500.75"},
      {-7.1, "-7.1"},
      {123456789012.34, "123456789012.34"},
      {42, "42"},
  };
  int row = 1;
  for (const auto& [value, text] : cases) sheet->Cells(row++, 1).Value = value;
  book->SaveAs("Dinero.xlsx");
  std::vector<std::string> expected;
  row = 1;
  for (const auto& [value, text] : cases) expected.push_back("A" + std::to_string(row++) + "=" + text);
  EXPECT_EQ(storedNumbers(root_ / "Dinero.xlsx"), expected);
  // And the workbook still reads back whole.
  std::string error;
  Facts facts = readXlsx((root_ / "Dinero.xlsx").string(), &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(fact(facts, {"cell", "1", "1"}).at(4), "98423.85");
}

// Cells touched in any order come back in their places; a cell's reference
// lasts while others are made; texts keep their markup characters and
// their spaces.
TEST_F(ExcelTest, CellsKeepTheirPlacesAndTextsTheirCharacters) {
  std::shared_ptr<ExcelWorkbook> book = CreateExcel()->Workbooks().Add();
  std::shared_ptr<ExcelWorksheet> sheet = book->Worksheets(1);
  ExcelCell& first = sheet->Cells(7, 3);
  for (int col = 1; col <= 200; ++col) sheet->Cells(8, col).Value = col;
  first.Value = "A & B <c> \"d\"";
  sheet->Cells(1000, 28).Value = 12.5;  // column AB
  sheet->Cells(2, 1).Value = "  con espacios  ";
  sheet->Cells(7, 1).Value = "ÁRBOL";
  sheet->Cells(3, 2).Font().Bold(true);  // formatted, no value: blank
  book->SaveAs("Lugares.xlsx");
  std::string error;
  Facts facts = readXlsx((root_ / "Lugares.xlsx").string(), &error);
  ASSERT_EQ(error, "");
  const std::vector<std::vector<std::string>> expected = {
      {"cell", "2", "1", "text", "  con espacios  ", "Calibri", "11", "0"},
      {"cell", "7", "1", "text", "ÁRBOL", "Calibri", "11", "0"},
      {"cell", "7", "3", "text", "A & B <c> \"d\"", "Calibri", "11", "0"},
      {"cell", "8", "1", "number", "1.0", "Calibri", "11", "0"},
      {"cell", "8", "200", "number", "200.0", "Calibri", "11", "0"},
      {"cell", "1000", "28", "number", "12.5", "Calibri", "11", "0"},
  };
  for (const auto& line : expected) EXPECT_EQ(fact(facts, {"cell", line[1], line[2]}), line);
  EXPECT_TRUE(fact(facts, {"cell", "3", "2"}).empty());
  size_t cells = 0;
  for (const auto& line : facts) cells += !line.empty() && line[0] == "cell";
  EXPECT_EQ(cells, 204u);
}

TEST_F(ExcelTest, AFailedSaveSaysWhyAndASaveReplacesAnExistingFile) {
  write("existente.xlsx", "old bytes");
  std::shared_ptr<ExcelWorkbook> book = CreateExcel()->Workbooks().Add();
  book->Worksheets(1)->Cells(1, 1).Value = "x";
  try {
    book->SaveAs("no/existe/libro.xlsx");
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const ExcelError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("SaveAs: ", 0), 0u) << e.what();
  }
  fs::create_directory(root_ / "carpeta.xlsx");
  EXPECT_THROW(book->SaveAs("carpeta.xlsx"), ExcelError);
  book->SaveAs("existente.xlsx");
  book->Close();
  EXPECT_THROW(book->SaveAs("existente.xlsx"), ExcelError);
  std::ifstream in(root_ / "existente.xlsx", std::ios::binary);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}), "old bytes");
}

TEST_F(ExcelTest, NoExcelRunsAndTheFactoryCanBeSwapped) {
  EXPECT_THROW(GetActiveExcel(), ExcelError);
  SetExcelFactory([]() -> std::shared_ptr<ExcelApplication> { throw ExcelError("Class not registered"); });
  try {
    CreateExcel();
    ADD_FAILURE() << "the factory was not used";
  } catch (const ExcelError& e) {
    EXPECT_STREQ(e.what(), "Class not registered");
  }
  SetExcelFactory(nullptr);
  EXPECT_NE(CreateExcel(), nullptr);
  EXPECT_THROW(CreateExcel()->Workbooks().Add()->Worksheets(2), ExcelError);
}

}  // namespace
