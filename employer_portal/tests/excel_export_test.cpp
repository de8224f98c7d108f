// The portal's spreadsheet exports read back with independent readers:
// the Excel 2.x workbooks of mdlGeneraExcel with python3-xlrd, the .xlsx of
// frmExcel with openpyxl.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "employer_portal/gateways/mdlgeneraexcel.h"
#include "employer_portal/output/frmexcel.h"
#include "employer_portal/tests/portalfolder.h"
#include "platform/core/dates.h"
#include "platform/kit/appdata.h"
#include "platform/kit/testdriver.h"
#include "platform/kitdb/sqlquery.h"
#include "platform/sheets/excel.h"
#include "platform/sheets/tests/sheetreader.h"

namespace brisendal {
namespace {

namespace fs = std::filesystem;
using hr::kit::TestDriver;
using hr::sheets::testing::fact;
using hr::sheets::testing::Facts;
using Line = std::vector<std::string>;

// Keeps the desktop viewer from starting, and the date settings as found.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = hr::currentDateSettings();
    const char* old = std::getenv("HR_OPEN_COMMAND");
    // The flag is kept apart from the value so TearDown can tell a variable that was unset from
    // one that was set to an empty string, and unset it again instead of leaving it empty.
    if (old) oldViewer_ = old, hadViewer_ = true;
    // "true" is a command that exits at once with success, so each export's viewer launch counts
    // as started and no window opens.
    setenv("HR_OPEN_COMMAND", "true", 1);
  }
  void TearDown() override {
    hr::restoreDateSettings(saved_);
    hadViewer_ ? setenv("HR_OPEN_COMMAND", oldViewer_.c_str(), 1) : unsetenv("HR_OPEN_COMMAND");
    // A factory installed by one test is cleared here so it never reaches the next test, even when
    // that test fails part way.
    hr::sheets::SetExcelFactory(nullptr);
  }
  // A reader error is only a non-fatal expectation, so the facts are returned anyway; if the read
  // failed they may be empty, and the later lookups then fail with their own messages.
  Facts readXls(const fs::path& file) {
    std::string error;
    Facts facts = hr::sheets::testing::readXls(file.string(), &error);
    EXPECT_EQ(error, "");
    return facts;
  }
  hr::DateSettings saved_;
  std::string oldViewer_;
  bool hadViewer_ = false;
  // Collects the message boxes shown by the code under test; Boxes() reads them back in the order
  // they were shown.
  TestDriver driver_;
};

// Builds one expected fact line: tag, row, column, kind, value, font name, point size, bold flag
// ("1" or "0") and a four-character border string, where the default "0000" means no borders and
// "1111" means all four.
Line cell(const std::string& row, const std::string& col, const std::string& kind, const std::string& value,
          const std::string& font, const std::string& points, const std::string& bold,
          const std::string& borders = "0000") {
  return {"cell", row, col, kind, value, font, points, bold, borders};
}

TEST_F(ExportTest, PlainTableFontsWidthsBordersAndDateSettings) {
  PORTAL_FOLDER(folder);
  // The epoch is set to 1900 before the export so the checks after it show the date settings
  // GenFileXls leaves behind.
  hr::SetEpoch(1900);
  mdlGeneraExcel xls;
  // The second row holds a zero and an empty Value, and the empty one is expected back as a blank
  // cell at row 6, column 3.
  hr::Array values{hr::Array{"MUÑOZ", 1500.5, hr::Date::fromYmd(2012, 3, 1)},
                   hr::Array{"PEREZ", 0, hr::Value()}};
  hr::Array names{"Nombre", "Salario", "Alta"};
  hr::Array types{hr::Array{"C"}, hr::Array{"N"}, hr::Array{"T"}};
  hr::Array sizes{hr::Array{40}, hr::Array{18}, hr::Array{8}};
  // The third argument is an empty subtitle, which still produces a bold empty text cell on row 2.
  ASSERT_TRUE(xls.GenFileXls("plano.xls", "Pasivo Laboral", "", values, names, types, sizes));
  Facts facts = readXls(folder.path() / "plano.xls");
  // Only column 1 reads back with its given size of 40. Column 2 was given 18 and column 3 was
  // given 8, but both read back as 8.
  EXPECT_EQ(fact(facts, {"width", "1"}).at(2), "40");
  EXPECT_EQ(fact(facts, {"width", "2"}).at(2), "8");
  EXPECT_EQ(fact(facts, {"width", "3"}).at(2), "8");
  // Layout expected: the title on row 1 at 12 points, the subtitle on row 2, row 3 empty, headers
  // on row 4 in bold Arial Narrow with every border, and data from row 5 in plain Arial 10.
  const Line expected[] = {
      cell("1", "1", "text", "Pasivo Laboral", "Arial Narrow", "12", "1"),
      cell("2", "1", "text", "", "Arial Narrow", "10", "1"),
      cell("4", "1", "text", "Nombre", "Arial Narrow", "10", "1", "1111"),
      cell("4", "3", "text", "Alta", "Arial Narrow", "10", "1", "1111"),
      cell("5", "1", "text", "MUÑOZ", "Arial", "10", "0"),
      cell("5", "2", "number", "1500.5", "Arial", "10", "0"),
      cell("5", "3", "date", "01/03/2012", "Arial", "10", "0"),
      cell("6", "3", "blank", "", "Arial", "10", "0"),
  };
  // fact returns the whole line whose first three fields match, so one comparison checks kind,
  // value, font, size, bold and borders together.
  for (const Line& line : expected) EXPECT_EQ(fact(facts, {"cell", line[1], line[2]}), line);
  EXPECT_TRUE(fact(facts, {"cell", "3", "1"}).empty());
  // Years read from 1910 on, four-digit years shown, day first.
  EXPECT_EQ(hr::Year(hr::CtoD("01/01/10")), 1910);
  // With an epoch of 1910, two-digit "10" falls on 1910 and "09" on 2009.
  EXPECT_EQ(hr::Year(hr::CtoD("01/01/09")), 2009);
  EXPECT_EQ(hr::DtoC(hr::Date::fromYmd(2012, 3, 1)), "01/03/2012");
  // A successful export with a viewer that starts shows no message at all.
  EXPECT_TRUE(driver_.Boxes().empty());
}

TEST_F(ExportTest, PayrollSheetBreaksAndHeaders) {
  PORTAL_FOLDER(folder);
  mdlGeneraExcel xls;
  // The expected headers show that "1999SUELDO" and "4999NETO" lose their four leading digits,
  // while "5999X" and "199" appear unchanged.
  hr::Array names{"Codigo", "Nombre", "Dias", "1999SUELDO", "4999NETO", "5999X", "199"};
  hr::Array types, sizes;
  for (size_t i = 0; i < names.size(); ++i) {
    // The first two columns are text ("C") and the rest are numbers ("N"). Column 2 is given size
    // 30 and every other column size 10.
    types.push_back(hr::Array{i < 2 ? "C" : "N"});
    sizes.push_back(hr::Array{i == 1 ? 30 : 10});
  }
  // Rows whose third value is 999999999 are the ones the expected layout treats as breaks, with
  // "TOTAL A" and "TOTAL GENERAL" placed as break rows.
  hr::Array values{
      hr::Array{"701", "ANA", 7, 100, 90, 1, 2},
      hr::Array{"A", "TOTAL A", 999999999, 100, 90, 1, 2},
      hr::Array{"", "TOTAL GENERAL", 999999999, 200, 180, 2, 4},
      hr::Array{"702", "LUIS", 5, 50, 45, 3, 4},
  };
  ASSERT_TRUE(xls.GenFileXls15x11("BrisendalNomina15x11.xls", "REPORTE DE NOMINA 15X11", "EMPRESA FIJA",
                                  " NOMINA: 1 PERIODO: 5 EJERCICIO: 2026", values, names, types, sizes));
  // With three title rows and row 4 left empty, headers land on row 5 and the first data row on
  // row 6. Each break then adds rows: "TOTAL A" takes rows 7 and 8, row 9 is empty, "TOTAL
  // GENERAL" takes rows 10 and 11, row 12 is empty, and "LUIS" lands on row 13.
  Facts facts = readXls(folder.path() / "BrisendalNomina15x11.xls");
  const std::string narrow = "Arial Narrow";
  const Line expected[] = {
      cell("1", "1", "text", "REPORTE DE NOMINA 15X11", narrow, "12", "1"),
      cell("2", "1", "text", "EMPRESA FIJA", narrow, "10", "1"),
      cell("3", "1", "text", " NOMINA: 1 PERIODO: 5 EJERCICIO: 2026", narrow, "10", "1"),
      cell("5", "4", "text", "SUELDO", narrow, "10", "1", "1111"),
      cell("5", "5", "text", "NETO", narrow, "10", "1", "1111"),
      cell("5", "6", "text", "5999X", narrow, "10", "1", "1111"),
      cell("5", "7", "text", "199", narrow, "10", "1", "1111"),
      // A plain row in the small font.
      cell("6", "1", "text", "701", narrow, "8", "0"),
      cell("6", "3", "number", "7.0", narrow, "8", "0"),
      // A break row: its first two columns on the row, the rest on the
      // next, column 3 empty and the figures bold.
      cell("7", "2", "text", "TOTAL A", narrow, "8", "0"),
      cell("8", "3", "text", "", narrow, "8", "0"),
      cell("8", "4", "number", "100.0", narrow, "10", "1"),
      // A second break right after: an empty row, its first columns bold.
      cell("10", "2", "text", "TOTAL GENERAL", narrow, "10", "1"),
      cell("11", "4", "number", "200.0", narrow, "10", "1"),
      // The row after a break: an empty row, code and name bold, the rest small.
      cell("13", "1", "text", "702", narrow, "10", "1"),
      cell("13", "3", "number", "5.0", narrow, "8", "0"),
      cell("13", "4", "number", "50.0", narrow, "8", "0"),
  };
  for (const Line& line : expected) EXPECT_EQ(fact(facts, {"cell", line[1], line[2]}), line);
  // The spacer rows 4, 9 and 12 must have no cell at all in the first four columns, not even an
  // empty text cell.
  for (const char* empty : {"4", "9", "12"})
    for (const char* col : {"1", "2", "3", "4"}) EXPECT_TRUE(fact(facts, {"cell", empty, col}).empty()) << empty;
  // On the first line of a break row, column 3 must be absent; its empty text cell appears on the
  // following row instead.
  EXPECT_TRUE(fact(facts, {"cell", "7", "3"}).empty());
  EXPECT_EQ(fact(facts, {"width", "2"}).at(2), "30");
  EXPECT_EQ(fact(facts, {"width", "3"}).at(2), "8");
}

TEST_F(ExportTest, AFileThatCannotBeMadeIsReportedAndNotOpened) {
  PORTAL_FOLDER(folder);
  // A directory already in place under the export's file name makes creating the file fail.
  fs::create_directory(folder.path() / "pasivoLaboral.xls");
  mdlGeneraExcel xls;
  EXPECT_FALSE(xls.GenFileXls("pasivoLaboral.xls", "Pasivo Laboral", "", hr::Array{hr::Array{1}},
                              hr::Array{"a"}, hr::Array{hr::Array{"N"}}, hr::Array{hr::Array{10}}));
  // Exactly one box is expected, so the failure is reported once and no second box from the viewer
  // follows.
  ASSERT_EQ(driver_.Boxes().size(), 1u);
  EXPECT_EQ(driver_.Boxes()[0].text, "No se pudo crear el archivo pasivoLaboral.xls");
  // The failed export must not remove or replace the directory that stood in its way.
  EXPECT_TRUE(fs::is_directory(folder.path() / "pasivoLaboral.xls"));
}

TEST_F(ExportTest, WithNoViewerTheUserIsToldWhereTheFileIs) {
  PORTAL_FOLDER(folder);
  mdlGeneraExcel xls;
  const hr::Array row{hr::Array{1}}, names{"a"}, types{hr::Array{"N"}}, sizes{hr::Array{10}};
  // A viewer that starts: nothing to tell.
  ASSERT_TRUE(xls.GenFileXls("visto.xls", "Pasivo Laboral", "", row, names, types, sizes));
  EXPECT_TRUE(driver_.Boxes().empty());
  // None can start: the file's full path is shown.
  setenv("HR_OPEN_COMMAND", (folder.path() / "no-hay-visor").c_str(), 1);
  ASSERT_TRUE(xls.GenFileXls("pasivoLaboral.xls", "Pasivo Laboral", "", row, names, types, sizes));
  ASSERT_EQ(driver_.Boxes().size(), 1u);
  const std::string& text = driver_.Boxes()[0].text;
  // canonical resolves any symbolic links in the folder path, so the message must carry the
  // resolved full path of the file.
  const std::string where = (fs::canonical(folder.path()) / "pasivoLaboral.xls").string();
  EXPECT_NE(text.find(where), std::string::npos) << text;
  // The file is still written even though no viewer could show it.
  EXPECT_TRUE(fs::exists(where));
}

TEST_F(ExportTest, ListsComeFromTheQueryWithTypesAndLengths) {
  PORTAL_FOLDER(folder);
  // Connecting publishes the data source under "oAdo", which the query takes from AppData.
  folder.connect();
  hr::kit::TSqlQuery q;
  q.oDataSource = hr::kit::AppData().Get("oAdo").asObject<hr::kit::TAdoDataSource>();
  q.cSelect = "select nombre_empresa, empresa, mes_operacion from empresas where empresa < 3 order by empresa";
  q.lOpen = true;
  ASSERT_TRUE(q.Create());
  // listasExcel derives names, types, sizes and values from the open query.
  ListasExcel l = listasExcel(q);
  EXPECT_EQ(l.aNombreCampos, (hr::Array{"nombre_empresa", "empresa", "mes_operacion"}));
  // In the expected result, a text column gets type "C" with size 80, and numeric columns get type
  // "N" with size 10.
  EXPECT_EQ(l.aTypesCampos, (hr::Array{hr::Array{"C"}, hr::Array{"N"}, hr::Array{"N"}}));
  EXPECT_EQ(l.aSizeCampos, (hr::Array{hr::Array{80}, hr::Array{10}, hr::Array{10}}));
  ASSERT_EQ(l.aValuesCampos.size(), 2u);
  // The first row's third value is mes_operacion, expected back as the number 1.
  EXPECT_EQ(l.aValuesCampos[0].at(2), hr::Value(1));
}

// frmExcel, shown without waiting as the reports page does.
void showExcel(frmExcel& w) {
  // New and Show return without waiting for the window, so the export has run by the time
  // showExcel returns.
  w.New();
  w.Show();
}

// The expected result shows where each part goes: both titles in column 2 of rows 1 and 2 in bold
// Arial 10, headers on row 4 in Calibri 11 without bold, and one row per value from row 5, so the
// third value "C" ends on row 7.
TEST_F(ExportTest, WorkbookThroughExcelWithTitlesHeadersAndRows) {
  PORTAL_FOLDER(folder);
  auto* w = new frmExcel;
  w->cFile = (folder.path() / "TotPerDed.xlsx").string();
  w->cTitulo = "EMPRESA FIJA";
  w->cTitulo2 = "TOTAL DE PERCEPCIONES-DEDUCCIONES POR CC";
  w->aNombreCampos = {"Centro", "Percepciones"};
  w->aValuesCampos = {hr::Array{"A", 1500.25}, hr::Array{"B", 300}, hr::Array{"C", 0}};
  showExcel(*w);
  ASSERT_EQ(driver_.Boxes().size(), 1u);
  // Success is reported once, with the full file path and the caption shown.
  EXPECT_EQ(driver_.Boxes()[0].text, "Se genero correctamente el archivo: " + w->cFile);
  EXPECT_EQ(driver_.Boxes()[0].caption, "Atención!!!");
  std::string error;
  Facts facts = hr::sheets::testing::readXlsx(w->cFile, &error);
  ASSERT_EQ(error, "");
  const Line expected[] = {
      {"cell", "1", "2", "text", "EMPRESA FIJA", "Arial", "10", "1"},
      {"cell", "2", "2", "text", "TOTAL DE PERCEPCIONES-DEDUCCIONES POR CC", "Arial", "10", "1"},
      {"cell", "4", "1", "text", "Centro", "Calibri", "11", "0"},
      {"cell", "4", "2", "text", "Percepciones", "Calibri", "11", "0"},
      {"cell", "5", "2", "number", "1500.25", "Calibri", "11", "0"},
      {"cell", "7", "1", "text", "C", "Calibri", "11", "0"},
  };
  for (const Line& line : expected) EXPECT_EQ(fact(facts, {"cell", line[1], line[2]}), line);
  // The progress bar's maximum equals the number of value rows, 3 here.
  EXPECT_EQ(w->oProgress->Maximum(), 3);
}

TEST_F(ExportTest, ExcelFailuresAreAlertsAndTheWindowStays) {
  PORTAL_FOLDER(folder);
  struct Case {
    std::function<std::shared_ptr<hr::sheets::ExcelApplication>()> factory;
    std::string file;
    std::string alert;
  };
  // Workbooks whose Add always throws, so the application starts but no worksheet can be made.
  struct NoBooks : hr::sheets::ExcelWorkbooks {
    std::shared_ptr<hr::sheets::ExcelWorkbook> Add() override {
      throw hr::sheets::ExcelError("Add method of Workbooks class failed");
    }
  };
  // Each case fails at a different stage. In the first, the application cannot be made. In the
  // second, no workbook can be added. In the third, the default factory works but the file sits in
  // folders that do not exist, so saving fails. Only the saving error's prefix is fixed, because
  // the text inside the brackets comes from the save.
  const Case cases[] = {
      {[]() -> std::shared_ptr<hr::sheets::ExcelApplication> { throw hr::sheets::ExcelError("Class not registered"); },
       "a.xlsx", "ERROR! Excel not available. [Class not registered]"},
      {[] { return std::make_shared<hr::sheets::ExcelApplication>(std::make_shared<NoBooks>()); }, "b.xlsx",
       "ERROR! Excel worksheet not available. [Add method of Workbooks class failed]"},
      {nullptr, "no/existe/c.xlsx", "ERROR! Excel workbook not saved. ["},
  };
  for (const Case& c : cases) {
    // Boxes are cleared for each case so the count of one applies to that case alone.
    driver_.ClearBoxes();
    hr::sheets::SetExcelFactory(c.factory);
    auto* w = new frmExcel;
    w->cFile = (folder.path() / c.file).string();
    w->aNombreCampos = {"x"};
    w->aValuesCampos = {hr::Array{1}};
    showExcel(*w);
    ASSERT_EQ(driver_.Boxes().size(), 1u) << c.alert;
    // rfind with start position 0 matches only at the very beginning, so this checks that the box
    // text starts with the expected alert.
    EXPECT_EQ(driver_.Boxes()[0].text.rfind(c.alert, 0), 0u) << driver_.Boxes()[0].text;
    // On any failure the window stays visible, no file is left behind, and the window is closed by
    // hand before the next case.
    EXPECT_TRUE(w->Visible()) << c.alert;
    EXPECT_FALSE(fs::exists(w->cFile));
    w->Close();
  }
}

}  // namespace
}  // namespace brisendal
