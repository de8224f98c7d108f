// The liability and salary-audit pages and the web-portal windows, driven
// offscreen on the demo database plus a small company of our own (7,
// "EMPRESA FIJA", operating month March 2012) in the session's company set.
// Printouts go through a recording of the report engine that also writes
// them as PDF, read back with pdftotext; workbooks with python3-xlrd.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "common/scramble.h"
#include "employer_portal/tests/pagetexts.h"
#include "employer_portal/gateways/mdldata.h"
#include "employer_portal/gateways/mdlgeneraexcel.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/management/tfldauditoria.h"
#include "employer_portal/management/tfldpasivo.h"
#include "employer_portal/shell/mdlusuario.h"
#include "employer_portal/tests/pdfrecorder.h"
#include "employer_portal/tests/portalfolder.h"
#include "employer_portal/webportal/webportal.h"
#include "platform/core/dates.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/folder.h"
#include "platform/kit/testdriver.h"
#include "platform/report/reportmanager.h"
#include "platform/sheets/tests/sheetreader.h"

namespace brisendal {
namespace {

namespace fs = std::filesystem;
using hr::kit::AppData;
using hr::kit::TestDriver;

using test::Printed;
using test::PdfRecorder;

// A page on a folder of its own window.
class Host : public hr::kit::TForm {
 public:
  // Created in CreateForm; open<Page> places each page under test on this folder.
  hr::kit::TFolder* oFolder = nullptr;

 protected:
  void CreateForm() override {
    // The folder fills the whole 1000 by 600 client area.
    SetClientSize(1000, 600);
    oFolder = new hr::kit::TFolder(this, "oFolder");
    oFolder->SetBounds(0, 0, 1000, 600);
  }
};

// Fixture for the output pages: adds company 7 with employee 701 to session key 77, sends
// printouts to a PdfRecorder that fills printed, and shows a Host window to carry the pages.
class OutputPages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    saved_ = hr::currentDateSettings();
    // The old value of HR_OPEN_COMMAND is kept so TearDown can restore it, or remove the variable
    // when it was not set.
    const char* viewer = std::getenv("HR_OPEN_COMMAND");
    if (viewer) oldViewer_ = viewer, hadViewer_ = true;
    // While the test runs the variable holds the shell command true, which does nothing.
    setenv("HR_OPEN_COMMAND", "true", 1);
    folder.connect();
    AppData()["oLlaveTemporal"] = "77";
    AppData()["oNomina"] = std::make_shared<mdlNomina>();
    AppData()["oData"] = std::make_shared<mdlData>();
    AppData()["oXLS"] = std::make_shared<mdlGeneraExcel>();
    AppData()["Encrypt"] = std::make_shared<mdlEncrypta>();
    AppData()["oEncabezadoNombre"] = "EMPRESA FIJA";
    AppData()["oEncabezadoRFC"] = "EFI010101AA1";
    AppData()["oEncabezadoRP"] = "Z1234567890";
    // Company 7 operates in March 2012, the month the liability date check compares against.
    folder.exec("INSERT INTO empresas (empresa, nombre_empresa, mes_operacion, ayo_operacion, zona_geografica) "
                "VALUES (7, 'EMPRESA FIJA', 3, 2012, 'A')");
    // Employee 701: active, daily salary 300, integrated salary 320, hired 1 March 2010; the
    // liability figures below are worked from these.
    folder.exec("INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, ap_materno, activo, sueldo, saldiaint, "
                "sindicato, rfc, fecha_alta) VALUES (7, 701, 'ANA', 'PEREZ', 'LUNA', 'S', 300, 320, 'N', "
                "'PELA800101AA1', '20100301')");
    // Cost centre A and payroll type 1 for employee 701; the cost-centre listing prints "Centro de
    // costos: A" from this row.
    folder.exec("INSERT INTO llaves (empresa, codigo, centro, tiponom) VALUES (7, 701, 'A', 1)");
    // Adds company 7 to the key's set; tests that need it alone delete the other rows.
    folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 7)");
    // Each report manager appends to printed and writes its PDF into the test folder.
    hr::report::SetReportManagerFactory(
        [this] { return std::make_unique<PdfRecorder>(printed, folder.path()); });
    host = new Host;
    host->New(&hr::kit::App());
    host->Show();
  }
  void TearDown() override {
    hr::report::SetReportManagerFactory(nullptr);
    hr::restoreDateSettings(saved_);
    hadViewer_ ? setenv("HR_OPEN_COMMAND", oldViewer_.c_str(), 1) : unsetenv("HR_OPEN_COMMAND");
    // host is still null when SetUp skipped before creating it.
    if (host) host->Close();
  }
  template <class Page>
  Page* open() {
    // Creates the page on the host's folder and checks its texts before the test uses it.
    return test::withTextsChecked(TFormFolder::New<Page>(host->oFolder));
  }
  // Texts of every message box shown since the last ClearBoxes, in order.
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : driver.Boxes()) out.push_back(b.text);
    return out;
  }

  test::PortalFolder folder;
  TestDriver driver;
  Host* host = nullptr;
  std::vector<Printed> printed;
  hr::DateSettings saved_;
  std::string oldViewer_;
  bool hadViewer_ = false;
};

// The message's company lines, in any order (the rows come in none).
std::vector<std::string> companyLines(const std::string& message) {
  std::vector<std::string> lines;
  size_t start = message.find("\r\r");
  if (start == std::string::npos) return lines;
  start += 2;
  while (start < message.size()) {
    size_t end = message.find('\r', start);
    if (end == std::string::npos) end = message.size();
    lines.push_back(message.substr(start, end - start));
    start = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST_F(OutputPages, LiabilityDateCheckAgainstTheOperatingMonth) {
  folder.exec("INSERT INTO empresas (empresa, nombre_empresa, mes_operacion, ayo_operacion) "
              "VALUES (8, 'OTRA FIJA', 1, 2013)");
  folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 8)");
  auto* page = open<TFldPasivo>();
  // The message starts with this heading, then one line per company in the set, each ending in
  // '\r'.
  const std::string heading =
      "La fecha seleccionada debe ser mayor o igual al ejercicio y mes de operación vigentes.\r\r";
  const std::vector<std::string> every = {"Empresa:         7 Mes operación: 3 Ejercicio: 2012",
                                          "Empresa:         8 Mes operación: 1 Ejercicio: 2013"};
  // Company 7 operates in March 2012, company 8 in January 2013.
  struct Case {
    hr::Date date;
    bool passes;
  };
  // A date passes only when it is not before the operating month of every company: before January
  // 2013 company 8 fails, so even 1 March 2012, good for company 7, fails.
  const Case cases[] = {
      {hr::Date::fromYmd(2012, 2, 29), false}, {hr::Date::fromYmd(2011, 12, 31), false},
      {hr::Date::fromYmd(2012, 3, 1), false},  {hr::Date::fromYmd(2013, 1, 1), true},
      {hr::Date::fromYmd(2027, 6, 30), true},
  };
  for (const Case& c : cases) {
    std::string got = page->RevisaFechasPasivo(c.date);
    if (c.passes) {
      EXPECT_EQ(got, "") << hr::DtoS(c.date);
      continue;
    }
    // Every company is listed, the one that passes too.
    EXPECT_EQ(got.rfind(heading, 0), 0u) << got;
    EXPECT_EQ(companyLines(got), every) << hr::DtoS(c.date);
    EXPECT_EQ(got.back(), '\r');
  }
  // With company 7 alone, March 2012 is its first good month.
  folder.exec("DELETE FROM tmpAccesoBrisendal WHERE empresa = 8");
  EXPECT_EQ(page->RevisaFechasPasivo(hr::Date::fromYmd(2012, 3, 1)), "");
  EXPECT_EQ(page->RevisaFechasPasivo(hr::Date::fromYmd(2013, 1, 31)), "");
  EXPECT_NE(page->RevisaFechasPasivo(hr::Date::fromYmd(2012, 2, 1)), "");
  // No company in the set: nothing to check.
  folder.exec("DELETE FROM tmpAccesoBrisendal");
  EXPECT_EQ(page->RevisaFechasPasivo(hr::Date::fromYmd(2000, 1, 1)), "");
}

TEST_F(OutputPages, LiabilityTimeMarkAndPickerFollowTheDateChoice) {
  auto* page = open<TFldPasivo>();
  // On opening the today option is chosen: the picker is disabled and the mark is "F".
  EXPECT_FALSE(page->dtpFecha->Enabled());
  EXPECT_EQ(page->MarcaTiempo(), "F");
  TestDriver::Click(*page->optOtraFecha);
  EXPECT_TRUE(page->dtpFecha->Enabled());
  page->dtpFecha->SetValue(hr::Date::today() - 1);
  // A date before today gives "A", one after today gives "F".
  EXPECT_EQ(page->MarcaTiempo(), "A");
  page->dtpFecha->SetValue(hr::Date::today() + 1);
  EXPECT_EQ(page->MarcaTiempo(), "F");
  // With the other-date option the calculation date is the picker's; choosing today again disables
  // the picker and returns today.
  EXPECT_EQ(page->FechaCalculo(), hr::Date::today() + 1);
  TestDriver::Click(*page->optHoy);
  EXPECT_FALSE(page->dtpFecha->Enabled());
  EXPECT_EQ(page->FechaCalculo(), hr::Date::today());
}

TEST_F(OutputPages, LiabilityPrintsAndExports) {
  auto* page = open<TFldPasivo>();
  TestDriver::Click(*page->optOtraFecha);
  // 1 February 2012 is before company 7's operating month, so printing stops at a warning box and
  // nothing prints.
  page->dtpFecha->SetValue(hr::Date::fromYmd(2012, 2, 1));
  TestDriver::Click(TestDriver::Get(*page, "btnImprimir"));
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].caption, "Atención!!!");
  EXPECT_TRUE(printed.empty());
  // Clearing the boxes lets the next check see only boxes from the second print.
  driver.ClearBoxes();

  // 1 March 2012: two years of service at 300 a day (below the cap).
  page->dtpFecha->SetValue(hr::Date::fromYmd(2012, 3, 1));
  // 1 March 2010 to 1 March 2012 is 731 days, as 2012 is a leap year; 731 / 365 = 2.00274, kept to
  // four places as 2.0027.
  const double years = std::round((hr::Date::fromYmd(2012, 3, 1) - hr::Date::fromYmd(2010, 3, 1)) / 365.0 * 10000) / 10000;
  // Twelve days per year of service at 300 a day: 12 × 2.0027 × 300 = 7209.72, rounded to cents;
  // the sheet must hold this value.
  const double premium = std::round(12 * years * 300 * 100) / 100;
  TestDriver::Click(TestDriver::Get(*page, "btnImprimir"));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{});
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].file, "pasivoLaboral.fr3");
  EXPECT_EQ(printed[0].warnings, std::vector<std::string>{});
  EXPECT_NE(printed[0].text.find("PEREZ LUNA ANA"), std::string::npos) << printed[0].text;
  EXPECT_NE(printed[0].text.find("27,360.00"), std::string::npos) << printed[0].text;

  TestDriver::Click(TestDriver::Get(*page, "btnImprimirCC"));
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[1].file, "pasivoLaboralxCC.fr3");
  EXPECT_EQ(printed[1].warnings, std::vector<std::string>{});
  EXPECT_NE(printed[1].text.find("Centro de costos: A"), std::string::npos) << printed[1].text;
  // Years of service with two decimals in both listings, not as many as
  // the calculation carries.
  char two[16], four[16];
  std::snprintf(two, sizeof two, "%.2f", years);
  std::snprintf(four, sizeof four, "%.4f", years);
  for (const auto& p : printed) {
    EXPECT_NE(p.text.find(two), std::string::npos) << p.file << p.text;
    EXPECT_EQ(p.text.find(four), std::string::npos) << p.file << p.text;
  }

  // The export writes pasivoLaboral.xls into the test folder; readXls returns its cells and widths
  // as facts, and fact finds one by its leading fields.
  TestDriver::Click(TestDriver::Get(*page, "btnExcel"));
  std::string error;
  auto facts = hr::sheets::testing::readXls((folder.path() / "pasivoLaboral.xls").string(), &error);
  ASSERT_EQ(error, "");
  using hr::sheets::testing::fact;
  EXPECT_EQ(fact(facts, {"cell", "1", "1"}).at(4), "Pasivo Laboral");
  EXPECT_EQ(fact(facts, {"cell", "4", "3"}).at(4), "codigo");
  // Numbers come back from the sheet as floats, so code 701 reads as "701.0".
  EXPECT_EQ(fact(facts, {"cell", "5", "3"}).at(4), "701.0");
  EXPECT_EQ(std::stod(fact(facts, {"cell", "5", "10"}).at(4)), premium);
  // The name column is 130 wide, the declared length of the name, while the number column is 8.
  EXPECT_EQ(fact(facts, {"width", "4"}).at(2), "130");  // the name's declared length
  EXPECT_EQ(fact(facts, {"width", "3"}).at(2), "8");    // a number
}

TEST_F(OutputPages, SalaryAuditConsultsPrintsAndExports) {
  // A closed period of payroll type 1 for company 7 in March 2012, so 2012 and that type are
  // offered.
  folder.exec("INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, inicio, cierre, mes, estatus) "
              "VALUES (7, 1, 2012, 5, '20120301', '20120315', 32012, 'C')");
  // Names payroll type 1 SEMANAL, shown in the combo as "01 SEMANAL".
  folder.exec("INSERT INTO nominas VALUES (7, 1, 'SEMANAL', 7)");
  // One salary change for employee 701 on 5 March 2012 with 300 among its amounts; the sheet's row
  // 5, column 8 reads 300.0.
  folder.exec("INSERT INTO historico_sueldos VALUES (7, 701, '20120305', 1, 2012, 280, 300, 290, 320)");
  // Company 7 alone keeps the demo companies' years and types out of the combos.
  folder.exec("DELETE FROM tmpAccesoBrisendal WHERE empresa <> 7");
  auto* page = open<TFldAuditoria>();
  EXPECT_EQ(page->cmbAyo->Text(), "2012");
  EXPECT_EQ(page->cmbTipoNomina->Text(), "01 SEMANAL");
  page->dtpDe->SetValue(hr::Date::fromYmd(2012, 3, 1));
  page->dtpA->SetValue(hr::Date::fromYmd(2012, 3, 31));
  TestDriver::Click(TestDriver::Get(*page, "btnConsultar"));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Consulta Terminada."});
  ASSERT_EQ(page->oBrowse->RowCount(), 1);
  EXPECT_EQ(page->oBrowse->ColumnCount(), 8);
  EXPECT_FALSE(page->oBrowse->Column(6)->Visible());
  EXPECT_EQ(page->oBrowse->Column(8)->Header(), "$ Actual");
  // The change date 2012-03-05 is shown month first, as 03-05-2012.
  EXPECT_EQ(page->oBrowse->CellText(1, 7), "03-05-2012");

  TestDriver::Click(TestDriver::Get(*page, "btnImprimir"));
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].file, "listadoAuditoriaDeSueldos.fr3");
  EXPECT_EQ(printed[0].warnings, std::vector<std::string>{});
  EXPECT_EQ(printed[0].variables, (std::vector<std::vector<std::string>>{
                                      {"Quor", "Nombre.Empresa", "'EMPRESA FIJA'"},
                                      {"Quor", "RFC.Empresa", "'EFI010101AA1'"},
                                      {"Quor", "RP.Empresa", "'Z1234567890'"}}));
  EXPECT_NE(printed[0].text.find("MODIFICACION DE SUELDO"), std::string::npos) << printed[0].text;

  TestDriver::Click(TestDriver::Get(*page, "btnXLS"));
  std::string error;
  auto facts = hr::sheets::testing::readXls((folder.path() / "AuditoriaSueldos.xls").string(), &error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(hr::sheets::testing::fact(facts, {"cell", "1", "1"}).at(4), "Auditoria de Sueldos");
  EXPECT_EQ(hr::sheets::testing::fact(facts, {"cell", "5", "8"}).at(4), "300.0");

  // A year without payroll types offers the filler, whose code 00 finds nothing.
  driver.ClearBoxes();
  // 1999 is added with no payroll types, so selecting it leaves only the filler item with code 00.
  page->cmbAyo->SetItems({"2012", "1999"});
  TestDriver::Select(*page->cmbAyo, "1999");
  EXPECT_EQ(page->cmbTipoNomina->Items(), std::vector<std::string>{"00 No hay informacion"});
  TestDriver::Click(TestDriver::Get(*page, "btnXLS"));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"El reporte no puede ser generado, no se encontro información."});
}

TEST_F(OutputPages, NewPasswordChecksAndStoresTheScrambleOrTheRfc) {
  struct Case {
    std::string nuevo, confirmado;
    bool rfc;
    std::string message;  // "" when the change goes through
  };
  // Each case gives both typed texts, the RFC checkbox and the expected error; the RFC checkbox
  // passes with both fields empty, and a confirmation with spaces around it is accepted.
  const Case cases[] = {
      {"", "", false, "No ha indicado el nuevo password."},
      {"clave9", "", false, "No ha confirmado el nuevo password."},
      {"clave9", "clav", false, "Los password no coinciden."},
      {"", "", true, ""},
      {"clave9", " clave9 ", false, ""},
  };
  for (const Case& c : cases) {
    driver.ClearBoxes();
    // Clearing the accounts before each case makes the row count show whether anything was
    // written.
    folder.exec("DELETE FROM portal_cuentas");
    auto* w = new frmNuevoPassword;
    // The employee code in eight places; the stored row has codigo 701.
    w->codigos = "00000701";
    w->New(&hr::kit::App());
    w->Show();
    TestDriver::Type(*w->txtPassword, c.nuevo);
    TestDriver::Type(*w->txtConfirmar, c.confirmado);
    if (c.rfc) TestDriver::Click(*w->chkRFC);
    // Yes is queued only where the change should go through; a failing case shows just its error
    // box.
    if (c.message.empty()) driver.AnswerBox(true);
    TestDriver::Click(TestDriver::Get(*w, "btnAceptar"));
    if (!c.message.empty()) {
      ASSERT_EQ(driver.Boxes().size(), 1u) << c.message;
      EXPECT_EQ(driver.Boxes()[0].text, c.message);
      EXPECT_TRUE(w->IsOpen());
      EXPECT_EQ(folder.text("SELECT COUNT(*) FROM portal_cuentas"), "0");
      w->Close();
      continue;
    }
    // The last box is the confirmation question, answered yes above.
    EXPECT_EQ(driver.Boxes().back().text, "¿Desea cambiar el password?");
    std::string stored = folder.text("SELECT password FROM portal_cuentas WHERE codigo = 701");
    // With the checkbox the employee's RFC is stored as it is; otherwise the scramble of the typed
    // password.
    EXPECT_EQ(stored, c.rfc ? "PELA800101AA1" : hr::common::EncriptaPWD("clave9").text);
  }
  // No keeps the window and changes nothing.
  driver.ClearBoxes();
  folder.exec("DELETE FROM portal_cuentas");
  auto* w = new frmNuevoPassword;
  w->codigos = "00000701";
  w->New(&hr::kit::App());
  w->Show();
  TestDriver::Click(*w->chkRFC);
  driver.AnswerBox(false);
  TestDriver::Click(TestDriver::Get(*w, "btnAceptar"));
  EXPECT_TRUE(w->IsOpen());
  EXPECT_EQ(folder.text("SELECT COUNT(*) FROM portal_cuentas"), "0");
  w->Close();
}

TEST_F(OutputPages, AccessLogAndPortalOptions) {
  auto* log = new frmBitacora;
  log->New(&hr::kit::App());
  log->Show();
  log->dtpDel->SetValue(hr::Date::fromYmd(2012, 3, 1));
  log->dtpAl->SetValue(hr::Date::fromYmd(2012, 3, 31));
  TestDriver::Click(TestDriver::Get(*log, "btnImprimir"));
  // With no accesses in the range a message box is shown and nothing prints.
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"El Reporte no puede ser generado, no se encontro información."});
  EXPECT_TRUE(printed.empty());
  // One access by employee 701 on 10 March 2012, inside the chosen range.
  folder.exec("INSERT INTO portal_accesos VALUES (7, 701, '20120310 09:15', '10.1.1.1')");
  TestDriver::Click(TestDriver::Get(*log, "btnImprimir"));
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].file, "bitacoraAccesosSelvaraWeb.fr3");
  EXPECT_EQ(printed[0].warnings, std::vector<std::string>{});
  // The subtitle shows the range day first, while the start and end variables carry it as
  // yyyymmdd.
  EXPECT_EQ(printed[0].variables, (std::vector<std::vector<std::string>>{
                                      {"Quor", "subtitulo", "'DEL: 01/03/2012 AL: 31/03/2012'"},
                                      {"Quor", "titulo", "'ACCESOS SELVARA WEB'"},
                                      {"Quor", "fechaInicio", "'20120301'"},
                                      {"Quor", "fechaTermino", "'20120331'"}}));
  EXPECT_NE(printed[0].text.find("PEREZ LUNA ANA"), std::string::npos) << printed[0].text;
  log->Close();

  // Without an options row no employee-information choice is made; Aceptar sends N.
  auto* options = new frmOtrasOpciones;
  options->New(&hr::kit::App());
  options->Show();
  EXPECT_FALSE(options->optSoloActiva->Checked());
  EXPECT_FALSE(options->optTodas->Checked());
  EXPECT_TRUE(options->optQuor->Checked());
  TestDriver::Click(*options->optOtro);
  driver.AnswerBox(true);
  TestDriver::Click(TestDriver::Get(*options, "btnAceptar"));
  // The two columns joined read "NO": todas_emps 'N' from no company choice and autoriza 'O' from
  // the other option.
  EXPECT_EQ(folder.text("SELECT todas_emps + autoriza FROM portal_opciones"), "NO");
  options = new frmOtrasOpciones;
  // A window opened after the update shows 'S' as all companies, and autoriza 'A' leaves Quor
  // checked.
  folder.exec("UPDATE portal_opciones SET todas_emps = 'S', autoriza = 'A'");
  options->New(&hr::kit::App());
  options->Show();
  EXPECT_TRUE(options->optTodas->Checked());
  EXPECT_TRUE(options->optQuor->Checked());
  options->Close();
}

TEST_F(OutputPages, XmlViewerShowsTheTextReadOnly) {
  // The non-ASCII letter checks that the text reaches the viewer unchanged.
  const std::string xml = "<?xml version=\"1.0\"?>\n<cfdi:Comprobante Total=\"1500.00\" Nombre=\"MUÑOZ\"/>";
  TMuestraXML w;
  w.datos = xml;
  // The callback runs while the window is modal: typing must not change the text, and btnSalir
  // closes it, so no modal is left open afterwards.
  driver.OnModal<TMuestraXML>([&](TMuestraXML& shown) {
    EXPECT_EQ(shown.txtXML->Text(), xml);
    EXPECT_EQ(shown.Text(), "Muestra XML");
    TestDriver::Type(*shown.txtXML, "x");
    EXPECT_EQ(shown.txtXML->Text(), xml);
    TestDriver::Click(TestDriver::Get(shown, "btnSalir"));
  });
  w.ShowModal();
  EXPECT_EQ(driver.UnclosedModals(), std::vector<std::string>{});
}

}  // namespace
}  // namespace brisendal
