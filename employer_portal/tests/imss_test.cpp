// The IMSS movement history, the SAT employee files and the IMSS surplus
// on the demo database plus fixtures of their own: the lists and filters
// the pages send, the files written (read back byte by byte) and the
// reports printed (through a recording of the engine that also writes them
// as PDF, read back with pdftotext).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "employer_portal/tests/pagetexts.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/records/archivosat.h"
#include "employer_portal/records/tarchivosat.h"
#include "employer_portal/records/tfldexcedentesimss.h"
#include "employer_portal/records/tfldhistoricomovimientosimss.h"
#include "employer_portal/shell/folderpages.h"
#include "employer_portal/shell/tfrmmainmaster.h"
#include "employer_portal/tests/portalfolder.h"
#include "employer_portal/tests/recordsmain.h"
#include "employer_portal/tests/reportrecorder.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/folder.h"
#include "platform/kit/lists.h"
#include "platform/kit/pickers.h"
#include "platform/kit/testdriver.h"

namespace brisendal {
namespace {

namespace fs = std::filesystem;
using hr::kit::AppData;
using hr::kit::TButton;
using hr::kit::TestDriver;
using test::Recorder;
using test::Recording;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Imss : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP only leaves this function, so every derived SetUp checks IsSkipped() before
    // touching the database; a non-empty problem() text is both the reason to skip and the message
    // shown.
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    folder.connect();
    // The settings in force are kept so TearDown can put them back. The dd/mm/yyyy format set next
    // is what the expected cell and report texts assume, e.g. "10/03/2030".
    saved = hr::currentDateSettings();
    hr::SetDateFormat("dd/mm/yyyy");
    // The application data the pages read. The key "77" must match the llave that session()
    // inserts and the last value the echoed procedure receives. The header values keep their outer
    // spaces on purpose: the movement report is expected to trim them, the surplus report to pass
    // them through.
    AppData()["oNomina"] = std::make_shared<mdlNomina>();
    AppData()["oLlaveTemporal"] = "77";
    AppData()["oEncabezadoNombre"] = " GRUPO O'HARA ";
    AppData()["oEncabezadoRFC"] = "GOH010101AA1 ";
    AppData()["oEncabezadoRP"] = " Y1234567890";
    // Each report recorded here also goes out as a PDF into the test folder and is read back as
    // text into recording.texts.
    recording.pdfFolder = folder.path();
    // Each report the code asks for gets its own Recorder, but all of them write into this one
    // Recording, so loads, variables and texts pile up across reports until a test clears them.
    hr::report::SetReportManagerFactory([this] { return std::make_unique<Recorder>(recording); });
    // Pages are registered before the main window exists, so OpenFolderPage can find them by key.
    registerPortalPages();
    main = new test::TRecordsMain;
    main->New(&hr::kit::App());
    main->Show();
  }
  void TearDown() override {
    // The factory is reset first because its lambda captures this fixture, and the fixture does
    // not outlive the test.
    hr::report::SetReportManagerFactory(nullptr);
    hr::restoreDateSettings(saved);
    // The loop runs over a copy of the form list, so it does not depend on Close leaving
    // App().Forms() as it was. Only SAT file windows are closed, including the two opened by the
    // SAT button test.
    for (hr::kit::TForm* f : std::vector<hr::kit::TForm*>(hr::kit::App().Forms()))
      if (dynamic_cast<TarchivoSAT*>(f)) f->Close();
  }
  // Grants session key 77 access to each company given, one tmpAccesoBrisendal row each. For
  // example, session({1, 2}) leaves company 3 outside the session.
  void session(std::initializer_list<int> empresas) {
    for (int e : empresas)
      folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, " +
                  std::to_string(e) + ")");
  }
  // The texts of the message boxes the driver has recorded, in the order they were shown.
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : driver.Boxes()) out.push_back(b.text);
    return out;
  }
  // The procedure replaced by one that notes its arguments in table eco.
  void echo(const std::string& procedure, const std::string& params, const std::string& values) {
    // The table is created only once, so several echoed procedures in one test would append to the
    // same eco table.
    folder.exec("IF OBJECT_ID('eco') IS NULL CREATE TABLE eco (vals VARCHAR(200))");
    // The procedure is dropped before it is created again. The new body only inserts its arguments
    // into eco as one string expression and returns no rows.
    folder.exec("DROP PROCEDURE " + procedure);
    folder.exec("CREATE PROCEDURE " + procedure + " " + params +
                " AS INSERT INTO eco (vals) VALUES (" + values + ")");
  }

  // Gives database access, the test folder path and the SQL helpers exec and text.
  test::PortalFolder folder;
  // Records every message box (caption and text) and answers confirmation boxes as AnswerBox tells
  // it.
  TestDriver driver;
  hr::DateSettings saved;
  Recording recording;
  test::TRecordsMain* main = nullptr;
};

// ---------------------------------------------------------------- movements

class Movimientos : public Imss {
 protected:
  // The movement notices all fall in March 2030. Company 3 gets a notice but is left out of the
  // session, so no filter may ever show it.
  void SetUp() override {
    Imss::SetUp();
    if (IsSkipped()) return;
    session({1, 2});
    // March 2030, a month the demo has no notice in.
    folder.exec("UPDATE empleados SET nombre = 'ANA', ap_paterno = 'MUÑOZ', ap_materno = 'RUIZ', "
                "sueldo = 1500, sindicato = 'N' WHERE empresa = 1 AND codigo = 1001");
    // Two salary changes for 1001 with the same salary; the "salary only" box is expected to keep
    // just one of them.
    aviso(1, 1001, "MS", "20300301", 1600);
    aviso(1, 1001, "MS", "20300305", 1600);  // the same salary again
    aviso(1, 1003, "A", "20300302", 440);    // unionised, weekly
    // The smallest employee code of company 2 in the demo. Its termination is dated the same day
    // as its "B" notice and uses reason 9, so the row shows that reason's description.
    code2 = folder.text("SELECT MIN(codigo) FROM empleados WHERE empresa = 2");
    aviso(2, std::stoi(code2), "B", "20300310", 700);
    folder.exec("INSERT INTO motivos_baja (motivo, descripcion) VALUES (9, 'CAMBIO DE RESIDENCIA')");
    folder.exec("INSERT INTO bajas_empleados (empresa, codigo, fch_baja, motivo) VALUES (2, " +
                code2 + ", '20300310', 9)");
    aviso(3, 3001, "A", "20300303", 500);  // outside the session
  }
  // The salary is formatted with two decimals through hr::Str before it is put into the SQL text.
  void aviso(int empresa, int codigo, const char* mov, const char* fecha, double salario) {
    folder.exec("INSERT INTO Avisos_imss (empresa, codigo, mov, fch_mov, salario) VALUES (" +
                std::to_string(empresa) + ", " + std::to_string(codigo) + ", '" + mov + "', '" +
                fecha + "', " + hr::Str(salario, 10, 2) + ")");
  }
  // The cast gives null if the key opens a page of another type; every test asserts against that.
  TFldHistoricoMovimientosIMSS* open() {
    return test::withTextsChecked(dynamic_cast<TFldHistoricoMovimientosIMSS*>(
        main->OpenFolderPage("HistoricoMovimientosIMSS")));
  }
  // Only sets the two pickers. The test on reloading shows that this alone leaves the browse
  // untouched; consult() is what applies the dates.
  static void march2030(TFldHistoricoMovimientosIMSS& page) {
    TestDriver::SetDate(*page.dtpMovDe, hr::Date::fromYmd(2030, 3, 1));
    TestDriver::SetDate(*page.dtpMovA, hr::Date::fromYmd(2030, 3, 31));
  }
  static void consult(TFldHistoricoMovimientosIMSS& page) {
    TestDriver::Click(TestDriver::Get<TButton>(page, "btnFiltrarMov"));
  }
  // Column 2 (employee) and 4 (notice) of each row shown.
  static std::vector<std::string> shown(TFldHistoricoMovimientosIMSS& page) {
    std::vector<std::string> out;
    // aArray is indexed from 0, so [1] is the code and [3] the movement, giving entries such as
    // "1001 MS".
    const hr::Value rows = page.arrayHistoricoMov->aArray();
    for (const auto& r : rows.asArray())
      out.push_back(std::to_string(r.asArray()[1].asInt()) + " " + r.asArray()[3].asText());
    return out;
  }
  std::string code2;
};

// Checks the page's initial state: its title, the three list boxes and their items, the default
// dates, the hidden salary-only box and the column headers. The payroll list starts on its first
// item, and the salary-only box stays hidden until salary changes are picked.
TEST_F(Movimientos, OpensByKeyWithItsListsAndPickers) {
  TFldHistoricoMovimientosIMSS* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(main->folder()->Page(1)->Text(), "Historico de Movimientos del IMSS");
  EXPECT_EQ(page->oCombobox1->Items(),
            (std::vector<std::string>{"01 SEMANAL", "02 QUINCENAL", "03 CATORCENAL"}));
  EXPECT_EQ(page->oCombobox1->nIndex(), 1);
  EXPECT_EQ(page->cmbMovimientos->Items(),
            (std::vector<std::string>{"TODOS", "A    - Altas", "B    - Bajas",
                                      "MS - Modificaciones de Salario", "RI  - Reingresos"}));
  EXPECT_EQ(page->oCombobox2->Items(),
            (std::vector<std::string>{"TODOS", "SINDICALIZADOS", "CONFIANZA"}));
  EXPECT_EQ(page->dtpMovDe->Value(), hr::Date::fromYmd(2015, 10, 26));
  EXPECT_EQ(page->dtpMovA->Value(), hr::Date::fromYmd(2015, 10, 26));
  EXPECT_FALSE(page->oCheckbox2->Visible());
  std::vector<std::string> headers;
  for (int c = 1; c <= page->arrayHistoricoMov->ColumnCount(); ++c)
    headers.push_back(page->arrayHistoricoMov->Column(c)->Header());
  EXPECT_EQ(headers, (std::vector<std::string>{"Fecha ", "Código", "Nombre", "Mov.", "Sueldo", "SDI",
                                               "Sueldo Anterior", "Motivo de Baja"}));
  // The second key opens the surplus page.
  auto* excedentes = test::withTextsChecked(dynamic_cast<TFldExcedentesIMSS*>(main->OpenFolderPage("ExcedentesIMSS")));
  ASSERT_NE(excedentes, nullptr);
  EXPECT_EQ(main->folder()->Page(2)->Text(), "Excedentes del IMSS");
}

TEST_F(Movimientos, TheListsReloadTheBrowseButTheDatesAlone) {
  TFldHistoricoMovimientosIMSS* page = open();
  ASSERT_NE(page, nullptr);
  march2030(*page);
  EXPECT_EQ(page->arrayHistoricoMov->RowCount(), 0);  // dates alone do not reload
  const std::string b = code2 + " B";
  struct Case {
    const char* tipoNom;
    const char* mov;
    const char* tipoEmp;
    bool soloSueldo;
    std::vector<std::string> rows;
  };
  // With SINDICALIZADOS, "02" gives nothing because 1001 was set to sindicato 'N'. "RI" gives
  // nothing because no re-entry notice exists in March.
  const Case cases[] = {
      {"02", "TODOS", "TODOS", false, {"1001 MS", "1001 MS", b}},
      {"01", "TODOS", "TODOS", false, {"1003 A"}},
      {"02", "MS", "TODOS", false, {"1001 MS", "1001 MS"}},
      {"02", "MS", "TODOS", true, {"1001 MS"}},
      {"02", "B    - Bajas", "TODOS", false, {b}},
      {"02", "TODOS", "SINDICALIZADOS", false, {}},
      {"01", "A    - Altas", "SINDICALIZADOS", false, {"1003 A"}},
      {"02", "RI", "TODOS", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tipoNom) + "/" + c.mov + "/" + c.tipoEmp);
    TestDriver::Select(*page->oCombobox1, c.tipoNom);
    TestDriver::Select(*page->cmbMovimientos, c.mov);
    TestDriver::Select(*page->oCombobox2, c.tipoEmp);
    EXPECT_EQ(page->oCheckbox2->Visible(), page->cmbMovimientos->nIndex() == 4);
    // The click happens only for the case that wants the box checked. The next check also proves
    // that every other case found it unchecked.
    if (c.soloSueldo) TestDriver::Click(*page->oCheckbox2);
    EXPECT_EQ(page->oCheckbox2->Checked(), c.soloSueldo);
    EXPECT_EQ(shown(*page), c.rows);
  }
  // Leaving the salary changes clears and hides the box.
  TestDriver::Select(*page->cmbMovimientos, "TODOS");
  EXPECT_FALSE(page->oCheckbox2->Visible());
  EXPECT_FALSE(page->oCheckbox2->Checked());

  // The shown row of a termination: the reason, the previous salary.
  TestDriver::Select(*page->cmbMovimientos, "B    - Bajas");
  ASSERT_EQ(page->arrayHistoricoMov->RowCount(), 1);
  // CellText is indexed from 1: column 1 is the date and column 8 the reason, which is padded and
  // so trimmed before comparing.
  EXPECT_EQ(page->arrayHistoricoMov->CellText(1, 1), "10/03/2030");
  EXPECT_EQ(hr::AllTrim(page->arrayHistoricoMov->CellText(1, 8)), "CAMBIO DE RESIDENCIA");
  // A date change alone keeps the rows until asked.
  TestDriver::SetDate(*page->dtpMovA, hr::Date::fromYmd(2030, 3, 5));
  EXPECT_EQ(page->arrayHistoricoMov->RowCount(), 1);
  consult(*page);
  EXPECT_EQ(page->arrayHistoricoMov->RowCount(), 0);
}

// Each row shows the salaries of its own notice: the daily salary in force
// from its date and the one in force before it, read from the salary
// changes. 1001 (1500 today) went from 1400 to 1450 on 1 March and to 1500
// on 20 March; the notice of 5 March repeats the integrated salary.
TEST_F(Movimientos, EachRowShowsTheSalariesOfItsOwnNotice) {
  // Each pair holds the change date and then sueldo_anterior, sueldo_nuevo, sdi_anterior,
  // sdi_nuevo. For example, 1 March goes from 1400 to 1450 and its integrated salary from 1560 to
  // 1600.
  const std::pair<const char*, const char*> changes[] = {{"20300301", "1400, 1450, 1560, 1600"},
                                                        {"20300320", "1450, 1500, 1600, 1650"}};
  for (const auto& [fecha, sueldos] : changes)
    folder.exec(std::string("INSERT INTO historico_sueldos (empresa, codigo, fecha, tiponom, ayo_operacion, "
                            "sueldo_anterior, sueldo_nuevo, sdi_anterior, sdi_nuevo) VALUES (1, 1001, '") +
                fecha + "', 2, 2030, " + sueldos + ")");
  // A third notice, on the day of the second salary change.
  aviso(1, 1001, "MS", "20300320", 1650);
  TFldHistoricoMovimientosIMSS* page = open();
  ASSERT_NE(page, nullptr);
  march2030(*page);
  TestDriver::Select(*page->oCombobox1, "02");
  TestDriver::Select(*page->cmbMovimientos, "MS");
  struct Row {
    double sueldo, sdi, anterior;
  };
  const Row expected[] = {
      {1450, 1600, 1400},  // 1 March: the change of that day
      {1450, 1600, 1450},  // 5 March: no change, the salary of 1 March on both sides
      {1500, 1650, 1450},  // 20 March: the change of that day
  };
  // aArray is indexed from 0: [4] is salary, [5] integrated salary and [6] previous salary. The
  // three rows come in date order.
  const hr::Value rows = page->arrayHistoricoMov->aArray();
  ASSERT_EQ(rows.asArray().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const auto& r = rows.asArray()[i].asArray();
    EXPECT_EQ(r[1].asInt(), 1001);
    EXPECT_DOUBLE_EQ(r[4].asNumber(), expected[i].sueldo);
    EXPECT_DOUBLE_EQ(r[5].asNumber(), expected[i].sdi);
    EXPECT_DOUBLE_EQ(r[6].asNumber(), expected[i].anterior);
  }
}

// With no payroll types the list holds only the placeholder. The echoed procedure records the call
// the page makes on opening: both default dates as yyyymmdd, then four numbers and the session key
// 77 last. It returns no rows, so the browse stays empty.
TEST_F(Movimientos, WithoutPayrollTypesTheFillerSendsCodeZero) {
  folder.exec("DELETE FROM nominas");
  echo("Obten_BrisendalHistoricoMovimientos",
       "@i VARCHAR(10), @c VARCHAR(10), @m INT, @v INT, @t INT, @e INT, @l INT",
       "@i + '|' + @c + '|' + CAST(@m AS VARCHAR(3)) + '|' + CAST(@v AS VARCHAR(3)) + '|' + "
       "CAST(@t AS VARCHAR(3)) + '|' + CAST(@e AS VARCHAR(3)) + '|' + CAST(@l AS VARCHAR(5))");
  TFldHistoricoMovimientosIMSS* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->oCombobox1->Items(), (std::vector<std::string>{"00 No hay informacion"}));
  EXPECT_EQ(folder.text("SELECT vals FROM eco"), "20151026|20151026|1|0|0|1|77");
  EXPECT_EQ(page->arrayHistoricoMov->RowCount(), 0);
}

// Prints twice, without and then with detail; the checkbox chooses between the two report layouts.
TEST_F(Movimientos, PrintsTheMovementsWithThePortalsHeader) {
  TFldHistoricoMovimientosIMSS* page = open();
  ASSERT_NE(page, nullptr);
  march2030(*page);
  TestDriver::Select(*page->oCombobox1, "02");
  for (bool detalle : {false, true}) {
    SCOPED_TRACE(detalle);
    // Comma expressions: all three lists are emptied so each pass checks only its own report.
    recording.loads.clear(), recording.variables.clear(), recording.texts.clear();
    // Clicked only when its state differs, so the box ends in the state this pass wants whatever
    // it started with.
    if (page->oCheckbox1->Checked() != detalle) TestDriver::Click(*page->oCheckbox1);
    TestDriver::Click(TestDriver::Get<TButton>(*page, "btnImprimir"));
    EXPECT_EQ(recording.loads, std::vector<std::string>{detalle ? "HistoricoMovsFD.fr3"
                                                                : "HistoricoMovsF.fr3"});
    // The header values come out trimmed and with the apostrophe doubled inside the quoted value.
    // The range text is built from the two pickers.
    EXPECT_EQ(recording.variables,
              (std::vector<std::string>{"Quor Nombre.Empresa='GRUPO O''HARA'",
                                        "Quor RFC.Empresa='GOH010101AA1'",
                                        "Quor REG_PAT.Empresa='Y1234567890'",
                                        "Quor DETALL.Reporte='Del: 01/03/2030 AL: 31/03/2030'",
                                        "Quor Inicio='01/03/2030'", "Quor Cierre='31/03/2030'"}));
    ASSERT_EQ(recording.texts.size(), 1u);
    const std::string& pdf = recording.texts[0];
    // "Movimientos: 3" is the row count of payroll "02" with every movement: the two 1001 notices
    // and company 2's termination.
    for (const char* text : {"GRUPO O'HARA", "Registro patronal: Y1234567890",
                             "R.F.C.: GOH010101AA1", "Del: 01/03/2030 AL: 31/03/2030",
                             "MUÑOZ RUIZ ANA", "CAMBIO DE", "1,500.00", "1,600.00",
                             "Movimientos: 3"})
      EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;
    // Checks that the range text is not prefixed with "Del" twice.
    EXPECT_EQ(pdf.find("Del Del"), std::string::npos);
    EXPECT_EQ(recording.warnings, std::vector<std::string>{});
  }
  EXPECT_TRUE(driver.Boxes().empty());

  // No rows: the message, no report.
  recording.loads.clear();
  // No re-entry notices in March 2030, so there is nothing to print.
  TestDriver::Select(*page->cmbMovimientos, "RI  - Reingresos");
  TestDriver::Click(TestDriver::Get<TButton>(*page, "btnImprimir"));
  EXPECT_TRUE(recording.loads.empty());
  EXPECT_EQ(boxTexts(), std::vector<std::string>{
                            "El reporte no puede ser generado, no se encontro información."});
  EXPECT_EQ(driver.Boxes()[0].caption, "Atención!!!");
}

TEST_F(Movimientos, TheSatButtonOpensItsWindowWithoutWaiting) {
  TFldHistoricoMovimientosIMSS* page = open();
  ASSERT_NE(page, nullptr);
  // Counts the open forms that are SAT file windows.
  auto count = [] {
    int n = 0;
    for (hr::kit::TForm* f : hr::kit::App().Forms()) n += dynamic_cast<TarchivoSAT*>(f) != nullptr;
    return n;
  };
  TestDriver::Click(TestDriver::Get<TButton>(*page, "oBtnBmp1"));
  TestDriver::Click(TestDriver::Get<TButton>(*page, "oBtnBmp1"));
  // Two windows after two clicks means the second click was handled while the first window was
  // still open.
  EXPECT_EQ(count(), 2);
}

// ---------------------------------------------------------------- SAT files

TEST(SatFile, LineLayout) {
  // Builds a 13-value row. satLine reads the CURP at [3], the date at [4], the integrated salary
  // at [5] and the names at [7] to [9]. The "RFC" value at [6] is not used; the tax id passed as
  // an argument is written instead.
  auto row = [](const char* curp, const char* paterno, hr::Value sdi) {
    return hr::Array{hr::Value(1),        hr::Value(15),       hr::Value("X"),
                     hr::Value(curp),     hr::Value("05/02/2030"), sdi,
                     hr::Value("RFC"),    hr::Value(paterno),  hr::Value(" LUNA "),
                     hr::Value(" ANA MARIA "), hr::Value("NO"), hr::Value("S"), hr::Value("R")};
  };
  struct Case {
    hr::Array row;
    std::string line;
  };
  // The CURP is cut or padded to 18 characters, names are trimmed and Ñ becomes the single Latin-1
  // byte. The flag is 1 when a year of the salary reaches 400,000: 1095.89 × 365 = 399,999.85
  // gives 2, while 1095.90 × 365 = 400,003.50 and 400000/365 give 1.
  const Case cases[] = {
      {row("ABC", "MUÑOZ", hr::Value(1095.89)),
       "ABC               |MU\xD1OZ|LUNA|ANA MARIA|05/02/2030|2|AAA010101AA1"},
      {row("PELA800101HDFRNN0912", "PEREZ ", hr::Value(1095.90)),
       "PELA800101HDFRNN09|PEREZ|LUNA|ANA MARIA|05/02/2030|1|AAA010101AA1"},
      {row("PELA800101HDFRNN09", "PEREZ", hr::Value(400000.0 / 365.0)),
       "PELA800101HDFRNN09|PEREZ|LUNA|ANA MARIA|05/02/2030|1|AAA010101AA1"},
      {row("", "", hr::Value()), std::string(18, ' ') + "||LUNA|ANA MARIA|05/02/2030|2|AAA010101AA1"},
  };
  for (const Case& c : cases) EXPECT_EQ(satLine(c.row, " AAA010101AA1 "), c.line);
  // The name is the trimmed tax id, then the date as ddmmyyyy, then "_01.TXT".
  EXPECT_EQ(satFileName(" AAA010101AA1", hr::Date::fromYmd(2030, 2, 5)), "AAA010101AA105022030_01.TXT");
}

class ArchivoSat : public Imss {
 protected:
  void SetUp() override {
    Imss::SetUp();
    if (IsSkipped()) return;
    // Companies 1 and 3 operate in February 2030; only the fixture's
    // people were hired then. Company 8 has a tax id and nobody.
    session({1, 3, 8});
    folder.exec("UPDATE empresas SET mes_operacion = 2, ayo_operacion = 2030 WHERE empresa IN (1, 3)");
    folder.exec("INSERT INTO empresas (empresa, nombre_empresa, rfc_empresa, mes_operacion, ayo_operacion) "
                "VALUES (8, 'VACIA', 'VAC800101AB1', 2, 2030)");
    hire(1, 901, "ABC", "MUÑOZ", "LUNA", "ANA", "20300205", 1095.89);
    hire(1, 902, "PELA800101HDFRNN09", "PEREZ", "", "LUIS", "20300228", 1095.90);
    hire(3, 903, "ROGA700101HBCDRR01", "ROJAS", "GIL", "ARTURO JOSE", "20300201", 400);
  }
  // Inserts an active employee with a fixed personal tax id. An empty maternal surname, as for
  // 902, becomes an empty field between two bars in the file.
  void hire(int empresa, int codigo, const char* curp, const char* paterno, const char* materno,
            const char* nombre, const char* alta, double sdi) {
    folder.exec(std::string("INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, ap_materno, "
                            "activo, saldiaint, curp, rfc, fecha_alta) VALUES (") +
                std::to_string(empresa) + ", " + std::to_string(codigo) + ", '" + nombre + "', '" +
                paterno + "', '" + materno + "', 'S', " + hr::Str(sdi, 10, 2) + ", '" + curp +
                "', 'XAXX010101000', '" + alta + "')");
  }
  TarchivoSAT* window() {
    auto* w = new TarchivoSAT;
    w->New(&hr::kit::App());
    w->Show();
    return w;
  }
  // Files are expected in the working directory, named with today's date.
  static fs::path fileOf(const std::string& rfc) {
    return fs::current_path() / satFileName(rfc, hr::Date::today());
  }
};

// Button1 loads the list for the chosen option. "New hires of the month" gives just the fixture's
// three people. Column 11 marks the 400,000 threshold, so 901 (1095.89) is NO and 902 (1095.90) is
// SI.
TEST_F(ArchivoSat, LoadsTheEmployeesOfEveryCompanyOfTheSession) {
  TarchivoSAT* w = window();
  EXPECT_EQ(w->Text(), "archivoSAT");
  EXPECT_EQ(w->oCombobox1->Items(), (std::vector<std::string>{"ALTAS DEL MES", "EMPLEADOS ACTIVOS"}));
  TestDriver::Click(TestDriver::Get<TButton>(*w, "Button1"));
  std::vector<std::string> codes;
  const hr::Value rows = w->oArrayBrowse1->aArray();
  for (const auto& r : rows.asArray())
    codes.push_back(std::to_string(r.asArray()[1].asInt()) + " " + r.asArray()[10].asText());
  EXPECT_EQ(codes, (std::vector<std::string>{"901 NO", "902 SI", "903 NO"}));
  EXPECT_FALSE(w->oArrayBrowse1->Column(1)->Visible());
  EXPECT_TRUE(w->oArrayBrowse1->Column(2)->Visible());
  EXPECT_EQ(w->oArrayBrowse1->Column(11)->Header(), "+ 400,000.00");
  // Every active employee: the demo's too.
  TestDriver::Select(*w->oCombobox1, "EMPLEADOS ACTIVOS");
  TestDriver::Click(TestDriver::Get<TButton>(*w, "Button1"));
  // Company 8 has nobody and company 2 is outside the session, so the count covers companies 1 and
  // 3 only.
  EXPECT_EQ(std::to_string(w->oArrayBrowse1->RowCount()),
            folder.text("SELECT COUNT(*) FROM empleados WHERE activo = 'S' AND empresa IN (1, 3)"));
}

// Button2 writes one file per company of the session with a tax id and hires. Company 1's two
// people share one file; company 3's one person gets its own.
TEST_F(ArchivoSat, WritesOneFilePerCompanyAndPrintsItsList) {
  TarchivoSAT* w = window();
  TestDriver::Click(TestDriver::Get<TButton>(*w, "Button2"));
  const fs::path f1 = fileOf("MEB080312H41"), f3 = fileOf("DEF150901PA5");
  // Read in binary to show that each line ends in CR LF and that Ñ is written as one byte.
  EXPECT_EQ(readFile(f1),
            "ABC               |MU\xD1OZ|LUNA|ANA|05/02/2030|2|MEB080312H41\r\n"
            "PELA800101HDFRNN09|PEREZ||LUIS|28/02/2030|1|MEB080312H41\r\n");
  EXPECT_EQ(readFile(f3), "ROGA700101HBCDRR01|ROJAS|GIL|ARTURO JOSE|01/02/2030|2|DEF150901PA5\r\n");
  EXPECT_FALSE(fs::exists(fileOf("VAC800101AB1")));
  // One list per written file, in the order of the tax ids.
  EXPECT_EQ(recording.loads, (std::vector<std::string>{"ListadoSatBR.fr3", "ListadoSatBR.fr3"}));
  ASSERT_EQ(recording.texts.size(), 2u);
  // The first list belongs to company 3, whose tax id sorts first.
  EXPECT_NE(recording.texts[0].find("ROGA700101HBCDRR01"), std::string::npos) << recording.texts[0];
  EXPECT_NE(recording.texts[1].find("LUIS PEREZ"), std::string::npos) << recording.texts[1];
  EXPECT_NE(recording.texts[1].find("Empleados: 2"), std::string::npos) << recording.texts[1];
  EXPECT_NE(recording.texts[1].find("Registro patronal: Y1234567890"), std::string::npos);
  // The empty company is said, and so are the files written.
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                            "No hay información a procesar.",
                            // the box shows CR and CR LF as line breaks
                            "Se generaron los archivos: \n" + f3.string() + "\n" + f1.string() + "\n"}));
}

TEST_F(ArchivoSat, CancelledAndUnwritableFiles) {
  TarchivoSAT* w = window();
  // Every active employee needs a yes.
  TestDriver::Select(*w->oCombobox1, "EMPLEADOS ACTIVOS");
  // Every box that asks for confirmation is now answered no.
  driver.AnswerBox(false);
  TestDriver::Click(TestDriver::Get<TButton>(*w, "Button2"));
  // The question comes before any processing, so no "nothing to process" box appears and no file
  // is written.
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                            "Utilice esta opcion si no ha enviado esta informacion en todo el año",
                            "Proceso Cancelado"}));
  EXPECT_EQ(driver.Boxes()[0].caption, "¿Desea Continuar?");
  EXPECT_FALSE(fs::exists(fileOf("MEB080312H41")));
  EXPECT_TRUE(recording.loads.empty());

  // A file that cannot be made is said so and not listed.
  driver.ClearBoxes();
  TestDriver::Select(*w->oCombobox1, "ALTAS DEL MES");
  // A directory with the file's name means that file cannot be created. Company 3 is reported and
  // skipped, while company 1 is still written and listed.
  fs::create_directory(fileOf("DEF150901PA5"));
  TestDriver::Click(TestDriver::Get<TButton>(*w, "Button2"));
  const std::string f1 = fileOf("MEB080312H41").string();
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                            "No se pudo crear el archivo " + fileOf("DEF150901PA5").string(),
                            "No hay información a procesar.",
                            "Se generaron los archivos: \n" + f1 + "\n"}));
  EXPECT_EQ(recording.loads, std::vector<std::string>{"ListadoSatBR.fr3"});

  // No company with a tax id: nothing to do.
  driver.ClearBoxes();
  // With no tax id at all, not even the confirmation-free path finds a company, and the general
  // "no information" box is the only one shown.
  folder.exec("UPDATE empresas SET rfc_empresa = NULL");
  TestDriver::Click(TestDriver::Get<TButton>(*w, "Button2"));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{
                            "El reporte no puede ser generado, no se encontro información."});
}

// ---------------------------------------------------------------- surplus

class Excedentes : public Imss {
 protected:
  void SetUp() override {
    Imss::SetUp();
    if (IsSkipped()) return;
    // Company 7, zone A, minimum wage 62.33 in 2012: the cap is 186.99.
    session({7});
    // Company 7 is in zone A. The 2012 zone A minimum is 62.33, so the cap is 3 × 62.33 = 186.99.
    folder.exec("INSERT INTO empresas (empresa, nombre_empresa, zona_geografica) VALUES (7, 'FIJA', 'A')");
    folder.exec("INSERT INTO salarios_minimos (fecha_inicio, fecha_fin, zona_a, zona_b, zona_c) "
                "VALUES ('20120101', '20121231', 62.33, 60.57, 59.08)");
    // 701 earns 300.00 − 186.99 = 113.01 over the cap each day; 703 earns 63.51 over the cap, but
    // only from its hire date on.
    employee(701, "PEREZ", 300.00, "20100301");   // above the cap the whole range
    employee(702, "LOPEZ", 186.99, "20100301");   // at the cap: no surplus
    employee(703, "SOSA", 250.50, "20120307");    // hired inside the range
  }
  void employee(int codigo, const char* paterno, double sdi, const char* alta) {
    folder.exec("INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, ap_materno, activo, "
                "saldiaint, afiliacion, fecha_alta) VALUES (7, " + std::to_string(codigo) +
                ", 'ANA', '" + paterno + "', 'LUNA', 'S', " + hr::Str(sdi, 10, 2) +
                ", '12345678901', '" + alta + "')");
  }
  TFldExcedentesIMSS* open() {
    return test::withTextsChecked(dynamic_cast<TFldExcedentesIMSS*>(main->OpenFolderPage("ExcedentesIMSS")));
  }
  // Sets both dates and asks for the report straight away.
  static void range(TFldExcedentesIMSS& page, hr::Date de, hr::Date a) {
    TestDriver::SetDate(*page.dtpExDe, de);
    TestDriver::SetDate(*page.dtpExA, a);
    TestDriver::Click(TestDriver::Get<TButton>(page, "btnTodosExcedentes"));
  }
};

// Months 1 to 12 map to Spanish names; anything outside gives an empty string.
TEST_F(Excedentes, MonthNames) {
  EXPECT_EQ(TFldExcedentesIMSS::ObtenNombreMes(1), "Enero");
  EXPECT_EQ(TFldExcedentesIMSS::ObtenNombreMes(3), "Marzo");
  EXPECT_EQ(TFldExcedentesIMSS::ObtenNombreMes(9), "Septiembre");
  EXPECT_EQ(TFldExcedentesIMSS::ObtenNombreMes(12), "Diciembre");
  EXPECT_EQ(TFldExcedentesIMSS::ObtenNombreMes(0), "");
  EXPECT_EQ(TFldExcedentesIMSS::ObtenNombreMes(13), "");
}

TEST_F(Excedentes, PrintsTheSurplusWorkedOutFromTheFixture) {
  TFldExcedentesIMSS* page = open();
  ASSERT_NE(page, nullptr);
  // Both pickers open on the same default date.
  EXPECT_EQ(page->dtpExDe->Value(), hr::Date::fromYmd(2012, 10, 24));
  EXPECT_EQ(page->dtpExA->Value(), hr::Date::fromYmd(2012, 10, 24));
  range(*page, hr::Date::fromYmd(2012, 3, 5), hr::Date::fromYmd(2012, 3, 9));
  EXPECT_EQ(recording.loads, std::vector<std::string>{"excedentesIMSS.fr3"});
  // Unlike the movement report, this one passes the header values untrimmed. The dates are built
  // as the day padded to three characters, " / ", the month name, " /  " and the year.
  EXPECT_EQ(recording.variables,
            (std::vector<std::string>{"Quor Nombre.Empresa=' GRUPO O''HARA '",
                                      "Quor RFC.Empresa='GOH010101AA1 '",
                                      "Quor RP.Empresa=' Y1234567890'",
                                      "Quor FechaDe='  5 / Marzo /  2012'",
                                      "Quor FechaA='  9 / Marzo /  2012'"}));
  // 701: 5 days of 300.00 - 3 x 62.33; 703: 3 days (from the 7th) of 250.50.
  const double tope = 3 * 62.33;
  struct Fila {
    const char* nombre;
    double sdi;
    int dias;
  };
  double total = 0;
  ASSERT_EQ(recording.texts.size(), 1u);
  const std::string& pdf = recording.texts[0];
  for (const Fila& f : {Fila{"PEREZ LUNA ANA", 300.00, 5}, Fila{"SOSA LUNA ANA", 250.50, 3}}) {
    // Each amount is rounded to 2 decimals on its own. 701: 113.01 × 5 = 565.05 gives 6.22
    // employer and 2.26 worker. 703: 63.51 × 3 = 190.53 gives 2.10 and 0.76. The total is 11.34.
    const double patronal = hr::Round((f.sdi - tope) * f.dias * 0.011, 2);
    const double obrera = hr::Round((f.sdi - tope) * f.dias * 0.004, 2);
    total += patronal + obrera;
    for (const std::string& text :
         {std::string(f.nombre), hr::Transform(hr::Value(f.sdi - tope), "999,999.99"),
          hr::Transform(hr::Value(patronal), "999,999.99"),
          hr::Transform(hr::Value(obrera), "999,999.99")})
      EXPECT_NE(pdf.find(hr::AllTrim(text)), std::string::npos) << text << "\n" << pdf;
  }
  // LOPEZ sits exactly at the cap, so it has no surplus and no row.
  EXPECT_EQ(pdf.find("LOPEZ"), std::string::npos);
  EXPECT_NE(pdf.find("Empleados: 2"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Total: " + hr::AllTrim(hr::Transform(hr::Value(total), "999,999.99"))),
            std::string::npos)
      << pdf;
  // In the PDF text the padded dates show with single spaces.
  EXPECT_NE(pdf.find("Del 5 / Marzo / 2012 al 9 / Marzo / 2012"), std::string::npos) << pdf;
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(Excedentes, OtherYearsAndRangesWithoutSurplus) {
  TFldExcedentesIMSS* page = open();
  ASSERT_NE(page, nullptr);
  // Two years: refused.
  range(*page, hr::Date::fromYmd(2011, 12, 31), hr::Date::fromYmd(2012, 1, 2));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{
                            "El rango de fechas no puede pertenecer a años distintos."});
  EXPECT_TRUE(recording.loads.empty());
  // A year without minimum wage, and a range given backwards: the empty
  // report with the same header.
  for (auto [de, a] : {std::pair{hr::Date::fromYmd(2011, 3, 1), hr::Date::fromYmd(2011, 3, 31)},
                       std::pair{hr::Date::fromYmd(2012, 3, 9), hr::Date::fromYmd(2012, 3, 5)}}) {
    recording.loads.clear(), recording.texts.clear(), recording.variables.clear();
    range(*page, de, a);
    EXPECT_EQ(recording.loads, std::vector<std::string>{"noExcedentesIMSS.fr3"});
    ASSERT_EQ(recording.variables.size(), 5u);
    // For example, 1 March 2011 gives "  1 / Marzo /  2011".
    EXPECT_EQ(recording.variables[3], "Quor FechaDe='" + hr::Str(de.day(), 3) + " / Marzo /  " +
                                          std::to_string(de.year()) + "'");
    ASSERT_EQ(recording.texts.size(), 1u);
    EXPECT_NE(recording.texts[0].find("No hay empleados con excedente"), std::string::npos);
  }
}

}  // namespace
}  // namespace brisendal
