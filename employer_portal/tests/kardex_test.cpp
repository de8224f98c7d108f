// The employee record page on the demo database: the person with payroll
// records in two companies (NSS 12018575527), an employee with one record,
// the fields the page fills, the tabs and the nine-set report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "employer_portal/tests/pagetexts.h"
#include "employer_portal/gateways/mdlrh.h"
#include "employer_portal/records/tfldkardex.h"
#include "employer_portal/shell/folderpages.h"
#include "employer_portal/shell/tfrmmainmaster.h"
#include "employer_portal/tests/portalfolder.h"
#include "employer_portal/tests/recordsmain.h"
#include "employer_portal/tests/reportrecorder.h"
#include "platform/core/dates.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/folder.h"
#include "platform/kit/lists.h"
#include "platform/kit/statics.h"
#include "platform/kit/testdriver.h"

namespace brisendal {
namespace {

using hr::kit::AppData;
using hr::kit::TButton;
using hr::kit::TestDriver;
using test::Recorder;
using test::Recording;

// Fixture for the Kardex page: every test starts from the demo folder with session key 77 opened
// on companies 1 and 2, one added 2019 period, one added absence, reports captured in a Recorder,
// and the records main window shown.
class Kardex : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder that could not be prepared skips the whole test before any session data or rows are
    // written.
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    folder.connect();
    // The date settings are captured before the page can change them, so TearDown can put them
    // back for the next test.
    saved = hr::currentDateSettings();
    AppData()["oRH"] = std::make_shared<mdlRH>();
    // The key must match the llave of the two tmpAccesoBrisendal rows below; the employee list is
    // built from the companies that key opens.
    AppData()["oLlaveTemporal"] = "77";
    AppData()["oEmpresa"] = "0";
    AppData()["oEncabezadoNombre"] = "GRUPO";
    AppData()["oEncabezadoRFC"] = "GRU010101AA1";
    AppData()["oEncabezadoRP"] = "Z1234567890";
    // Two rows for key 77 make companies 1 and 2 the company set, so a person on both payrolls
    // appears once with two records.
    folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 1)");
    folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 2)");
    // A period of 2019 puts that year in the lists; an absence of hers in
    // May 2025.
    folder.exec("INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, mes, estatus) "
                "VALUES (1, 2, 2019, 1, 12019, 'C')");
    // An absence for employee 1008 of company 1 with concept 108 and incidence number 'F-1', which
    // the absence tab must show once the period reaches May 2025.
    folder.exec("INSERT INTO deducciones (empresa, codigo, folio, num_conc, mes_operacion, "
                "ayo_operacion, tiponom, periodo, tipoinc, dias, fchinicio, numeroinc) VALUES "
                "(1, 1008, 99901, 108, 5, 2025, 2, 9, 'F', 1, '20250512', 'F-1')");
    // PDFs of each printout are written into the test folder; the second print in
    // PrintsNineDataSetsKeepingTheirNumbers sets this again after clearing the recording.
    recording.pdfFolder = folder.path();
    // Each report manager the page creates writes into this fixture's recording; TearDown resets
    // the factory so no later test reaches a recording that no longer exists.
    hr::report::SetReportManagerFactory([this] { return std::make_unique<Recorder>(recording); });
    // Pages are registered before the main window exists, so OpenFolderPage("Kardex") can find the
    // page by name.
    registerPortalPages();
    main = new test::TRecordsMain;
    main->New(&hr::kit::App());
    main->Show();
  }
  void TearDown() override {
    hr::report::SetReportManagerFactory(nullptr);
    hr::restoreDateSettings(saved);
  }
  // Opens the page by its folder title and checks its texts; the result is null when the opened
  // page is not a TFldKardex, which each test asserts against.
  TFldKardex* open() {
    return test::withTextsChecked(dynamic_cast<TFldKardex*>(main->OpenFolderPage("Kardex")));
  }
  // Selects the employee whose NSS is nss; false when not listed.
  static bool choose(TFldKardex& page, const std::string& nss) {
    // Column index 2 of each row holds the NSS; rows in aArray are counted from 0 while SelectRow
    // counts from 1, hence i + 1.
    const hr::Value rows = page.arrayKardex->aArray();
    for (size_t i = 0; i < rows.asArray().size(); ++i)
      if (rows.asArray()[i].asArray()[2].asText() == nss) {
        TestDriver::SelectRow(*page.arrayKardex, static_cast<int>(i + 1));
        return true;
      }
    return false;
  }
  // Picks the four period combos by item text, first month and year, then last month and year.
  static void period(TFldKardex& page, const char* mesIni, const std::string& ayoIni,
                     const char* mesFin, const std::string& ayoFin) {
    TestDriver::Select(*page.oComboMesInicial, mesIni);
    TestDriver::Select(*page.oComboAyoInicial, ayoIni);
    TestDriver::Select(*page.oComboMesFinal, mesFin);
    TestDriver::Select(*page.oComboAyoFinal, ayoFin);
  }

  // The demo database folder; its problem() decides the skip in SetUp, and exec/text run SQL
  // against it.
  test::PortalFolder folder;
  // Records every message box shown and gives the answers queued with AnswerBox.
  TestDriver driver;
  hr::DateSettings saved;
  // Collects what the report engine was asked for: the loaded templates, data sets, variables and
  // rendered texts.
  Recording recording;
  test::TRecordsMain* main = nullptr;
};

TEST_F(Kardex, OpensWithTheListsAndTheFirstEmployee) {
  TFldKardex* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(main->folder()->Page(1)->Text(), "Kardex");
  EXPECT_EQ(page->oComboMesInicial->Text(), "Enero");
  EXPECT_EQ(page->oComboMesFinal->Text(), "Diciembre");
  // Both year combos start at the newest operating year found in periodos, and the months at
  // January and December.
  const std::string newest = folder.text("SELECT MAX(ayo_operacion) FROM periodos");
  EXPECT_EQ(page->oComboAyoInicial->Text(), newest);
  EXPECT_EQ(page->oComboAyoFinal->Text(), newest);
  // One row per NSS of companies 1 and 2.
  EXPECT_EQ(std::to_string(page->arrayKardex->RowCount()),
            folder.text("SELECT COUNT(DISTINCT afiliacion) FROM empleados WHERE empresa IN (1, 2)"));
  // The two leading columns are hidden, among them the NSS column that choose() matches on.
  EXPECT_FALSE(page->arrayKardex->Column(1)->Visible());
  EXPECT_FALSE(page->arrayKardex->Column(2)->Visible());
  // Eight tabs, and the first one, the IMSS movements, is selected on opening.
  EXPECT_EQ(page->oFolder1->PageCount(), 8);
  EXPECT_EQ(page->oFolder1->nIndex(), 1);
  EXPECT_EQ(page->oFolder1->Page(1)->Text(), "Movimientos IMSS");
  EXPECT_FALSE(page->dato("N.S.S.").empty());  // the first employee is loaded
}

TEST_F(Kardex, APersonWithTwoPayrollRecordsShowsTheGrid) {
  TFldKardex* page = open();
  ASSERT_NE(page, nullptr);
  // A person with records in both companies gets the multi-record grid instead of the
  // single-record group.
  ASSERT_TRUE(choose(*page, "12018575527"));
  EXPECT_FALSE(page->grpNomina->Visible());
  EXPECT_TRUE(page->arraygrpNomina->Visible());
  const hr::Value rows = page->arraygrpNomina->aArray();
  ASSERT_EQ(rows.asArray().size(), 2u);
  // The first record, from company 1 with code 1008, is a BAJA; the second is company 2 with code
  // 2901; every row carries 11 columns.
  EXPECT_EQ(rows.asArray()[0].asArray()[0].asText(), "BAJA");
  EXPECT_EQ(rows.asArray()[0].asArray()[1].asInt(), 1);
  EXPECT_EQ(rows.asArray()[0].asArray()[2].asInt(), 1008);
  EXPECT_EQ(rows.asArray()[1].asArray()[1].asInt(), 2);
  EXPECT_EQ(rows.asArray()[1].asArray()[2].asInt(), 2901);
  EXPECT_EQ(rows.asArray()[0].asArray().size(), 11u);
  // Personal data from the first record; no Infonavit credit: blanks.
  EXPECT_EQ(page->dato("RFC"), "JIRC-850704-L90");
  EXPECT_EQ(page->dato("N.S.S."), "1201857552-7");
  EXPECT_EQ(page->dato("CURP"), "JIRC850704MGTMDL07");
  EXPECT_EQ(page->dato("Fecha Nac."), "04/07/1985");
  EXPECT_EQ(page->dato("CP"), "37000");
  EXPECT_EQ(page->dato("Padre"), "ROBERTO JIMENEZ PAZ");
  EXPECT_EQ(page->dato("No. Credito"), "");
  EXPECT_EQ(page->dato("Fecha Otorgamiento"), "");
  EXPECT_EQ(page->dato("Fecha Inicio Desc."), "");

  // Her notices from 2019 in both companies; the vacation of concept 30 on its tab and
  // among the payments.
  const std::string primero = page->oComboAyoInicial->Item(page->oComboAyoInicial->ItemCount());
  ASSERT_EQ(primero, "2019");
  period(*page, "Enero", primero, "Diciembre", page->oComboAyoFinal->Text());
  // The tabs are reloaded only by the refresh button, after the period combos are set.
  TestDriver::Click(TestDriver::Get<TButton>(*page, "oBtnRefresh"));
  std::vector<std::string> avisos;
  const hr::Value imss = page->arregloKIMSS->aArray();
  for (const auto& r : imss.asArray())
    avisos.push_back(std::to_string(r.asArray()[0].asInt()) + r.asArray()[7].asText());
  EXPECT_EQ(avisos, (std::vector<std::string>{"2A", "2B", "1A", "1B"}));
  const hr::Value vacaciones = page->arrayKVacaciones->aArray();
  ASSERT_EQ(vacaciones.asArray().size(), 1u);
  EXPECT_EQ(vacaciones.asArray()[0].asArray()[2].asInt(), 30);
  EXPECT_EQ(vacaciones.asArray()[0].asArray()[3].asText(), "DIAS DE VACACIONES");
  int pagos30 = 0;
  const hr::Value pagos = page->arrayKPagos->aArray();
  // Adding the comparison counts rows whose concept in column 2 is 30, one per match.
  for (const auto& r : pagos.asArray()) pagos30 += r.asArray()[2].asInt() == 30;
  EXPECT_EQ(pagos30, 1);
  const hr::Value ausencias = page->arrayKAusentismo->aArray();
  ASSERT_EQ(ausencias.asArray().size(), 1u);
  EXPECT_EQ(ausencias.asArray()[0].asArray()[2].asInt(), 108);
  EXPECT_EQ(ausencias.asArray()[0].asArray()[10].asText(), "F-1");
  // This person has one course and no languages, which the print test relies on.
  EXPECT_EQ(page->arrayKCursos->RowCount(), 1);
  EXPECT_EQ(page->arrayIdiomas->RowCount(), 0);
}

TEST_F(Kardex, OneRecordFillsTheNominaGroup) {
  // The RFC's six digits keep their leading zeros.
  folder.exec("UPDATE empleados SET rfc = 'GUHA010203H0A' WHERE empresa = 1 AND codigo = 1001");
  TFldKardex* page = open();
  ASSERT_NE(page, nullptr);
  // This NSS belongs to employee 1001 of company 1, who has one record, so the group is shown and
  // the grid hidden.
  ASSERT_TRUE(choose(*page, "12119597081"));
  EXPECT_TRUE(page->grpNomina->Visible());
  EXPECT_FALSE(page->arraygrpNomina->Visible());
  EXPECT_EQ(page->dato("RFC"), "GUHA-010203-H0A");
  EXPECT_EQ(page->dato("Fecha Alta"), "26/06/2016");
  EXPECT_EQ(page->dato("Estado Actual"), "ACTIVO");
  EXPECT_EQ(page->dato("Tipo Nomina"), "2-QUINCENAL");
  EXPECT_EQ(page->dato("No. Credito"), "001409123456");
  EXPECT_EQ(page->dato("Fecha Otorgamiento"), "15/03/2018");
  EXPECT_EQ(page->arrayIdiomas->RowCount(), 1);
  EXPECT_EQ(page->arrayKEscolaridad->RowCount(), 1);
}

// The postal code is a number in five places ("99999"): blanks, not zeros,
// before a shorter one; a missing one is 0.
TEST_F(Kardex, PostalCodeInFivePlacesPaddedWithBlanks) {
  const std::pair<const char*, const char*> cases[] = {
      {"37000", "37000"},
      {"1000", " 1000"},  // four digits, one blank
      {"NULL", "    0"},  // none: 0 in five places
  };
  TFldKardex* page = open();
  ASSERT_NE(page, nullptr);
  for (const auto& [stored, shown] : cases) {
    SCOPED_TRACE(stored);
    folder.exec(std::string("UPDATE rh_datos_personales SET codigo_postal = ") + stored +
                " WHERE empresa = 1 AND codigo = 1001");
    // Selecting another employee and then 1001 again makes the page read the updated row instead
    // of keeping what it showed before.
    ASSERT_TRUE(choose(*page, "12018575527"));  // another employee, then 1001 read again
    ASSERT_TRUE(choose(*page, "12119597081"));
    EXPECT_EQ(page->dato("CP"), shown);
  }
}

TEST_F(Kardex, PrintsNineDataSetsKeepingTheirNumbers) {
  TFldKardex* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(choose(*page, "12018575527"));
  const std::string primero = page->oComboAyoInicial->Item(page->oComboAyoInicial->ItemCount());
  period(*page, "Enero", primero, "Diciembre", page->oComboAyoFinal->Text());
  // The period text spells the first month in capitals and the last month as the combo shows it.
  EXPECT_EQ(page->periodoTexto(), "El reporte se genero desde ENERO del " + primero + " hasta Diciembre del " +
                                      page->oComboAyoFinal->Text());
  // Yes to the detail question must yield Quor Detalle=1 in the variables below.
  driver.AnswerBox(true);
  TestDriver::Click(TestDriver::Get<TButton>(*page, "oBtnImprimeKardex"));
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "¿ Deseas imprimir el detalle de las percepciones y deducciones ?");
  // A single template is loaded for the whole printout.
  EXPECT_EQ(recording.loads, std::vector<std::string>{"Kardex.fr3"});
  // No languages: the courses are still the fifth set.
  std::vector<std::string> names;
  // Only the part before ':' is kept; the names keep their numbers, so with no languages Datos3 is
  // left out and the courses still go in as Datos5.
  for (const auto& d : recording.dataSets) names.push_back(d.substr(0, d.find(':')));
  EXPECT_EQ(names, (std::vector<std::string>{"Datos1", "Datos2", "Datos4", "Datos5", "Datos6",
                                             "Datos7", "Datos8", "Datos9"}));
  // The first three variables come from the header values SetUp stored in AppData, each quoted;
  // the period text is quoted the same way.
  EXPECT_EQ(recording.variables,
            (std::vector<std::string>{
                "Quor Nombre.Empresa='GRUPO'", "Quor RFC.Empresa='GRU010101AA1'",
                "Quor RP.Empresa='Z1234567890'",
                "Quor PeriodoDelReporte='El reporte se genero desde ENERO del " + primero + " hasta Diciembre del " +
                    page->oComboAyoFinal->Text() + "'",
                "Quor Detalle=1"}));
  // One rendered text, which must contain each section title and datum listed.
  ASSERT_EQ(recording.texts.size(), 1u);
  for (const char* text : {"KARDEX DEL EMPLEADO", "JIRC850704MGTMDL07", "PRIMEROS AUXILIOS",
                           "DIAS DE VACACIONES", "BACHILLERATO", "ROBERTO JIMENEZ PAZ", "PAGOS Y DESCUENTOS"})
    EXPECT_NE(recording.texts[0].find(text), std::string::npos) << text << "\n" << recording.texts[0];

  // No to the question: detail 0.
  recording = {};
  recording.pdfFolder = folder.path();
  driver.AnswerBox(false);
  TestDriver::Click(TestDriver::Get<TButton>(*page, "oBtnImprimeKardex"));
  // The answer to the question sets the last variable.
  EXPECT_EQ(recording.variables.back(), "Quor Detalle=0");
  // Without the detail the payments and deductions are left out; the rest prints.
  ASSERT_EQ(recording.texts.size(), 1u);
  // Without the detail the payments section is missing, while the other sections below still
  // print.
  EXPECT_EQ(recording.texts[0].find("PAGOS Y DESCUENTOS"), std::string::npos) << recording.texts[0];
  for (const char* text : {"KARDEX DEL EMPLEADO", "DIAS DE VACACIONES", "ROBERTO JIMENEZ PAZ"})
    EXPECT_NE(recording.texts[0].find(text), std::string::npos) << text << "\n" << recording.texts[0];
}

}  // namespace
}  // namespace brisendal
