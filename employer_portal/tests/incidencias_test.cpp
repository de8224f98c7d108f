// The incident history page on the demo database, opened from the main
// window's page list: its lists, the filters it sends, the browse it
// fills and the report it prints (through a recording of the engine).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "employer_portal/tests/pagetexts.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/records/tfldhistoricoincidencias.h"
#include "employer_portal/shell/folderpages.h"
#include "employer_portal/shell/tfrmmainmaster.h"
#include "employer_portal/tests/portalfolder.h"
#include "employer_portal/tests/reportrecorder.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"

namespace brisendal {
namespace {

using hr::kit::AppData;
using hr::kit::TButton;
using hr::kit::TestDriver;
using test::Recorder;
using test::Recording;

class TIncidenciasMain : public TFrmMainMaster {
 protected:
  void CreateForm() override {
    SetClientSize(800, 600);
    auto* tabs = new hr::kit::TFolder(this, "oFolder");
    tabs->SetBounds(0, 0, 800, 600);
    OnInitialize = [this] { FormInitialize(); };
  }
};

class Incidencias : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    folder.connect();
    saved = hr::currentDateSettings();
    hr::SetDateFormat("dd/mm/yyyy");
    AppData()["oNomina"] = std::make_shared<mdlNomina>();
    AppData()["oLlaveTemporal"] = "   77";
    AppData()["oEncabezadoNombre"] = " ACME O'HARA ";
    AppData()["oEncabezadoRFC"] = "AOH010101AAA";
    AppData()["oEncabezadoRP"] = "E1234567890";
    folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 1)");
    folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 2)");
    hr::report::SetReportManagerFactory([this] { return std::make_unique<Recorder>(recording); });
    registerPortalPages();
    main = new TIncidenciasMain;
    main->New(&hr::kit::App());
    main->Show();
  }
  void TearDown() override {
    hr::report::SetReportManagerFactory(nullptr);
    hr::restoreDateSettings(saved);
  }

  // An incident of 2019, a year the demo has none of: company, code, type.
  void incident(int empresa, int codigo, int concepto, const char* tipo) {
    folder.exec(
        "INSERT INTO deducciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, "
        "tiponom, periodo, tipoinc, dias, fchinicio, fchtermino, justificar) VALUES (" +
        std::to_string(empresa) + ", " + std::to_string(codigo) + ", 99901, " +
        std::to_string(concepto) + ", 3, 2019, 1, 5, '" + tipo +
        "', 2, '20190304', '20190305', '')");
  }
  int firstEmployee(int empresa) {
    return std::stoi(folder.text("SELECT MIN(codigo) FROM empleados WHERE empresa = " +
                                 std::to_string(empresa)));
  }

  TFldHistoricoIncidencias* open() {
    return test::withTextsChecked(dynamic_cast<TFldHistoricoIncidencias*>(main->OpenFolderPage("HistoricoIncidencias")));
  }
  // Picks the list items that read as these numbers (5 places), or ticks "Todos".
  static void choose(TFldHistoricoIncidencias& page, const char* year, const char* conc) {
    if (page.chkTodosYears->Checked() != (year == nullptr)) TestDriver::Click(*page.chkTodosYears);
    if (page.chkTodosConceptos->Checked() != (conc == nullptr))
      TestDriver::Click(*page.chkTodosConceptos);
    if (year) TestDriver::Select(*page.cmbYearIncidencias, year);
    if (conc) TestDriver::Select(*page.cmbConcIncidencias, conc);
  }
  static void consult(TFldHistoricoIncidencias& page) {
    TestDriver::Click(TestDriver::Get<TButton>(page, "btnFiltrarInc"));
  }
  static void print(TFldHistoricoIncidencias& page) {
    TestDriver::Click(TestDriver::Get<TButton>(page, "btnImprimir"));
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : driver.Boxes()) out.push_back(b.text);
    return out;
  }

  test::PortalFolder folder;
  TestDriver driver;
  hr::DateSettings saved;
  Recording recording;
  TIncidenciasMain* main = nullptr;
};

TEST_F(Incidencias, OpensByKeyWithTheCatalogueConceptsAndTheYearsOfIncidents) {
  incident(1, firstEmployee(1), 108, "F");
  TFldHistoricoIncidencias* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(main->folder()->Page(1)->Text(), "Historico de Incidencias\r\n");
  EXPECT_EQ(page->cmbConcIncidencias->Items(),
            (std::vector<std::string>{"  108", "  109", "  110", "  111"}));
  EXPECT_EQ(page->cmbConcIncidencias->nIndex(), 1);
  std::vector<std::string> years = page->cmbYearIncidencias->Items();
  ASSERT_FALSE(years.empty());
  EXPECT_EQ(page->cmbYearIncidencias->nIndex(), 1);
  EXPECT_EQ(years.back(), " 2019");  // newest first, the fixture's year last
  for (size_t i = 1; i < years.size(); ++i) EXPECT_GT(years[i - 1], years[i]);
  // Nothing is listed until asked for.
  EXPECT_EQ(page->arrayIncidencias->RowCount(), 0);
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(Incidencias, TheFiltersChooseTheRowsOfTheSessionsCompaniesOnly) {
  const int code2 = firstEmployee(2), code3 = firstEmployee(3);
  folder.exec("UPDATE empleados SET nombre = 'ANA', ap_paterno = 'RUIZ', ap_materno = 'SOTO' "
              "WHERE empresa = 2 AND codigo = " + std::to_string(code2));
  incident(2, code2, 110, "M");
  incident(3, code3, 110, "M");  // a company outside the session
  incident(2, code2, 104, "D");  // a loan: no incident
  TFldHistoricoIncidencias* page = open();
  ASSERT_NE(page, nullptr);

  struct Case {
    const char* year;     // nullptr: "Todos los años"
    const char* conc;  // nullptr: "Todas las Incidencias"
    int rows2019;         // rows of the fixture's year shown
    bool onlyFixture;     // every row shown is the fixture's
  };
  for (const Case& c : {Case{" 2019", "  110", 1, true}, Case{" 2019", nullptr, 1, true},
                        Case{" 2019", "  108", 0, true}, Case{nullptr, "  110", 1, true},
                        Case{nullptr, nullptr, 1, false}}) {
    SCOPED_TRACE(std::string(c.year ? c.year : "Todos") + " / " + (c.conc ? c.conc : "Todos"));
    driver.ClearBoxes();
    choose(*page, c.year, c.conc);
    consult(*page);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Consulta Terminada."}));
    const hr::Array rows = page->arrayIncidencias->aArray().asArray();
    int fixture = 0;
    for (const auto& r : rows) {
      const hr::Array& row = r.asArray();
      ASSERT_EQ(row.size(), 11u);
      EXPECT_TRUE(row[0].asInt() == 1 || row[0].asInt() == 2) << row[0].asInt();
      EXPECT_GE(row[8].asInt(), 108);
      EXPECT_LE(row[8].asInt(), 111);
      if (c.conc) {
        EXPECT_EQ(row[8].asInt(), std::stoi(c.conc));
      }
      if (row[6].asInt() == 2019) ++fixture;
    }
    EXPECT_EQ(fixture, c.rows2019);
    if (c.onlyFixture) EXPECT_EQ(static_cast<int>(rows.size()), c.rows2019);
    else EXPECT_GT(rows.size(), 1u);  // the demo's incidents too
  }

  choose(*page, " 2019", nullptr);
  consult(*page);
  ASSERT_EQ(page->arrayIncidencias->RowCount(), 1);
  std::vector<std::string> shown;
  for (int col = 1; col <= 11; ++col) shown.push_back(page->arrayIncidencias->CellText(1, col));
  EXPECT_EQ(shown, (std::vector<std::string>{"  2", "SERVICIOS ADMINISTRATIVOS EJEMPLO, S.C.",
                                             hr::Transform(code2, "999999999999"),
                                             "ANA RUIZ SOTO", "MARZO", "    5", "2019",
                                             "04/03/2019", " 110", "INCAPACIDAD POR MATERNIDAD",
                                             ""}));
}

TEST_F(Incidencias, TheListsTextsAndTodosReachTheProcedure) {
  TFldHistoricoIncidencias* page = open();
  ASSERT_NE(page, nullptr);
  const std::string year = page->cmbYearIncidencias->Item(1);
  ASSERT_EQ(year.size(), 5u);
  EXPECT_EQ(year[0], ' ');
  folder.exec("CREATE TABLE eco (vals VARCHAR(200))");
  folder.exec("DROP PROCEDURE BrisendalGetHistoricoIncidencias");
  folder.exec("CREATE PROCEDURE BrisendalGetHistoricoIncidencias @c VARCHAR(20), @a VARCHAR(20), "
              "@l VARCHAR(20) AS INSERT INTO eco (vals) VALUES (@c + '|' + @a + '|' + @l)");
  struct Case {
    const char* year;
    const char* conc;
    std::string received;
  };
  const std::string y = hr::AllTrim(year);
  for (const Case& c : {Case{year.c_str(), "  109", "109|" + y + "|77"},
                        Case{nullptr, "  111", "111|0|77"}, Case{year.c_str(), nullptr, "0|" + y + "|77"},
                        Case{nullptr, nullptr, "0|0|77"}}) {
    folder.exec("DELETE FROM eco");
    choose(*page, c.year, c.conc);
    consult(*page);
    EXPECT_EQ(folder.text("SELECT vals FROM eco"), c.received);
    EXPECT_EQ(page->arrayIncidencias->RowCount(), 0);
  }
}

TEST_F(Incidencias, PrintsTheListWithItsHeaderAndFilters) {
  const int code2 = firstEmployee(2);
  incident(2, code2, 110, "M");
  TFldHistoricoIncidencias* page = open();
  ASSERT_NE(page, nullptr);
  struct Case {
    const char* year;
    const char* conc;
    const char* years;
    const char* conceptText;
  };
  for (const Case& c : {Case{" 2019", "  110", "' 2019'", "'  110'"},
                        Case{nullptr, nullptr, "'Todos'", "'Todos'"}}) {
    recording = {};
    choose(*page, c.year, c.conc);
    print(*page);
    EXPECT_EQ(recording.loads, (std::vector<std::string>{"listadoIncidencias.fr3"}));
    ASSERT_EQ(recording.dataSets.size(), 1u);
    EXPECT_EQ(recording.dataSets[0],
              "Datos: empresa.001;nombre_empresa.002;codigo.003;nombre.004;mes.005;periodo.006;"
              "ayo_operacion.007;fecha_inicio.008;num_conc.009;concepto.010;justificar.011;");
    EXPECT_EQ(recording.variables,
              (std::vector<std::string>{"Quor Nombre.Empresa=' ACME O''HARA '",
                                        "Quor RFC.Empresa='AOH010101AAA'",
                                        "Quor RP.Empresa='E1234567890'",
                                        std::string("Quor Years=") + c.years,
                                        std::string("Quor Concepto=") + c.conceptText}));
    EXPECT_TRUE(recording.shown);
    EXPECT_EQ(recording.warnings, std::vector<std::string>{});
  }
  EXPECT_TRUE(driver.Boxes().empty());

  // Nothing found: the message, no report.
  recording = {};
  choose(*page, " 2019", "  108");
  print(*page);
  EXPECT_TRUE(recording.loads.empty());
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text,
            "El reporte no puede ser generado, no se encontro información.");
  EXPECT_EQ(driver.Boxes()[0].caption, "Atención!!!");
}

TEST_F(Incidencias, WithoutConceptsNothingIsAskedAndNothingPrinted) {
  folder.exec("DELETE FROM conceptos WHERE num_conc BETWEEN 108 AND 111");
  TFldHistoricoIncidencias* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->cmbConcIncidencias->ItemCount(), 0);
  folder.exec("CREATE TABLE eco (vals VARCHAR(200))");
  folder.exec("DROP PROCEDURE BrisendalGetHistoricoIncidencias");
  folder.exec("CREATE PROCEDURE BrisendalGetHistoricoIncidencias @c INT, @a INT, @l INT "
              "AS INSERT INTO eco (vals) VALUES ('called')");
  consult(*page);
  print(*page);
  EXPECT_EQ(folder.text("SELECT COUNT(*) FROM eco"), "0");
  EXPECT_EQ(page->arrayIncidencias->RowCount(), 0);
  EXPECT_TRUE(recording.loads.empty());
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                            "Consulta Terminada.",
                            "El reporte no puede ser generado, no se encontro información."}));
  // "Todas las Incidencias" needs no list item.
  choose(*page, page->cmbYearIncidencias->Item(1).c_str(), nullptr);
  consult(*page);
  EXPECT_EQ(folder.text("SELECT COUNT(*) FROM eco"), "1");
}

}  // namespace
}  // namespace brisendal
