// The two executive dashboards, opened from the main window's page list on
// the demo folder with a company of our own (7, "EMPRESA FIJA", operating
// month March 2012) alone in the session: every figure against what the
// fixture's movements add up to, the months before across a year's turn,
// an empty company, the year listings and the whole-dashboard prints,
// rendered to PDF and read back with pdftotext.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "employer_portal/dashboards/tfldinformeejecutivonomina.h"
#include "employer_portal/dashboards/tfldinformeejecutivootros.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/shell/folderpages.h"
#include "employer_portal/shell/tfrmmainmaster.h"
#include "employer_portal/tests/portalfolder.h"
#include "employer_portal/tests/reportrecorder.h"
#include "employer_portal/tests/windows.h"
#include "platform/core/dates.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"

namespace brisendal {
namespace {

using hr::kit::AppData;
using hr::kit::TestDriver;
using test::Recorder;
using test::Recording;
using Texts = std::vector<std::string>;

// A minimal main window: one folder named "oFolder" fills the client area, and the dashboard pages
// open as its tabs.
class TDashboardMain : public TFrmMainMaster {
 protected:
  void CreateForm() override {
    SetClientSize(1010, 600);
    auto* tabs = new hr::kit::TFolder(this, "oFolder");
    tabs->SetBounds(0, 0, 1010, 600);
    // Runs the base FormInitialize when the window initializes, after CreateForm has built the
    // folder.
    OnInitialize = [this] { FormInitialize(); };
  }
};

class Dashboards : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    folder.connect();
    // Saved here and put back in TearDown, so date settings changed during a test don't reach the
    // next test.
    saved = hr::currentDateSettings();
    AppData()["oNomina"] = std::make_shared<mdlNomina>();
    // Session key 77 matches the tmpAccesoBrisendal row below, which puts company 7 alone in the
    // session.
    AppData()["oLlaveTemporal"] = "77";
    // The three header values come back as the report variables that variablesFor lists.
    AppData()["oEncabezadoNombre"] = "EMPRESA FIJA";
    AppData()["oEncabezadoRFC"] = "EFI010101AA1";
    AppData()["oEncabezadoRP"] = "Z1234567890";
    // Company 7's operating month, March 2012, is the month the dashboards show.
    folder.exec("INSERT INTO empresas (empresa, nombre_empresa, mes_operacion, ayo_operacion, zona_geografica) "
                "VALUES (7, 'EMPRESA FIJA', 3, 2012, 'A')");
    folder.exec("INSERT INTO empresas (empresa, nombre_empresa, mes_operacion, ayo_operacion, zona_geografica) "
                "VALUES (8, 'EMPRESA VACIA', 3, 2012, 'A')");
    folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 7)");
    // Every recorded print is also rendered to PDF in the demo folder.
    recording.pdfFolder = folder.path();
    // Each report manager made during a test records into recording; TearDown removes the factory.
    hr::report::SetReportManagerFactory([this] { return std::make_unique<Recorder>(recording); });
    // Registered before the main window opens, so OpenFolderPage can find the page keys.
    registerPortalPages();
    main = new TDashboardMain;
    main->New(&hr::kit::App());
    main->Show();
  }
  void TearDown() override {
    hr::report::SetReportManagerFactory(nullptr);
    hr::restoreDateSettings(saved);
  }

  void employee(int code, const char* active, double salary, double sdi, const char* hired,
                const char* left) {
    folder.exec("INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, ap_materno, activo, sueldo, "
                "saldiaint, sindicato, rfc, fecha_alta, fecha_baja) VALUES (7, " + std::to_string(code) +
                ", 'N', 'P', 'M', '" + active + "', " + std::to_string(salary) + ", " + std::to_string(sdi) +
                ", 'N', 'XAXX010101000', '" + hired + "', " + left + ")");
    folder.exec("INSERT INTO llaves (empresa, codigo, centro, tiponom, clase) VALUES (7, " +
                std::to_string(code) + ", 'A', 1, 'CONF')");
  }
  void perception(int code, int folio, int conc, int month, int year, double amount, double units = 0,
                  double hours = 0) {
    folder.exec("INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, "
                "periodo, tiponom, nomina, unidades, horas_ex) VALUES (7, " + std::to_string(code) + ", " +
                std::to_string(folio) + ", " + std::to_string(conc) + ", " + std::to_string(month) + ", " +
                std::to_string(year) + ", 1, 1, " + std::to_string(amount) + ", " + std::to_string(units) +
                ", " + std::to_string(hours) + ")");
  }
  // The amount goes to descuento and the days to dias, both in period 1 and payroll type 1.
  void deduction(int code, int folio, int conc, int month, int year, double amount, int days = 0) {
    folder.exec("INSERT INTO deducciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, "
                "periodo, tiponom, descuento, dias) VALUES (7, " + std::to_string(code) + ", " +
                std::to_string(folio) + ", " + std::to_string(conc) + ", " + std::to_string(month) + ", " +
                std::to_string(year) + ", 1, 1, " + std::to_string(amount) + ", " + std::to_string(days) + ")");
  }

  // The payroll fixture. In force on 1 March 2012: 701, 702, 703; on
  // 31 March: 701, 702, 704 (703 left on the 15th, 704 joined on the
  // 10th). 702's integrated salary is below 400 x 1.0452 = 418.08.
  void payrollFixture() {
    employee(701, "S", 300, 320, "20100301", "NULL");
    employee(702, "S", 400, 410, "20110601", "NULL");
    employee(703, "N", 250, 270, "20110101", "'20120315'");
    employee(704, "S", 200, 210, "20120310", "NULL");
    // One hire (A) of 704, one leave (B) of 703 and one salary change (MS) of 701, which give the
    // dashboard's 1, 1 and 1.
    const char* imss = "INSERT INTO Avisos_imss (empresa, codigo, mov, fch_mov, salario) VALUES ";
    folder.exec(std::string(imss) + "(7, 704, 'A', '20120310', 200)");
    folder.exec(std::string(imss) + "(7, 703, 'B', '20120315', 250)");
    folder.exec(std::string(imss) + "(7, 701, 'MS', '20120320', 300)");
    // March 2012.
    perception(701, 1, 1, 3, 2012, 4500);
    perception(702, 2, 1, 3, 2012, 6000.50);
    // Concept 12 with 4 hours and concept 13 with 1.5 hours give the dashboard's double and triple
    // overtime, 4.0 and 1.5, which add up to 5.5.
    perception(702, 3, 12, 3, 2012, 800.25, 0, 4);
    perception(701, 4, 13, 3, 2012, 300, 0, 1.5);
    perception(701, 5, 10, 3, 2012, 600, 2);
    perception(701, 6, 210, 3, 2012, 450.75);
    deduction(701, 1, 102, 3, 2012, 120.40);
    deduction(701, 2, 101, 3, 2012, 350.10);
    deduction(702, 3, 103, 3, 2012, 250);
    // Zero-amount deductions that carry only days: 108 gives absences 2, 111 gives work risk 1,
    // 110 gives maternity 4 and 109 gives illness 3.
    deduction(702, 4, 108, 3, 2012, 0, 2);
    deduction(701, 5, 111, 3, 2012, 0, 1);
    deduction(702, 6, 110, 3, 2012, 0, 4);
    deduction(701, 7, 109, 3, 2012, 0, 3);
    // The months before.
    perception(701, 7, 1, 2, 2012, 2000);
    deduction(701, 8, 101, 2, 2012, 100);
    perception(701, 8, 1, 1, 2012, 1000.25);
    // Concept 200, like 201 in December and 210 in March, is counted as a provision: the 10.00 of
    // January's line.
    perception(701, 9, 200, 1, 2012, 10);
    deduction(701, 9, 101, 1, 2012, 50);
    perception(701, 10, 1, 12, 2011, 1200);
    perception(701, 11, 201, 12, 2011, 20);
    perception(701, 12, 1, 11, 2011, 1100);
    deduction(701, 10, 101, 11, 2011, 11);
  }

  // The session holds only company 8, which has no data at all.
  void sessionOfTheEmptyCompany() {
    // Replaces company 7 with 8 under the same key 77.
    folder.exec("DELETE FROM tmpAccesoBrisendal WHERE llave = 77");
    folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 8)");
  }
  // Forgets what was printed so far; prints still go to PDF.
  void freshRecording() {
    // A fresh Recording also clears pdfFolder, so it is set again; the factory reads recording
    // through this, so later prints go into the new object.
    recording = Recording{};
    recording.pdfFolder = folder.path();
  }

  template <class Page>
  Page* open(const char* key) {
    // Null when the key opens no page or a page of another type, which each test stops on with
    // ASSERT_NE.
    return dynamic_cast<Page*>(main->OpenFolderPage(key));
  }
  Texts boxTexts() const {
    Texts out;
    for (const auto& b : driver.Boxes()) out.push_back(b.text);
    return out;
  }
  static Texts texts(const std::vector<hr::kit::TEdit*>& edits) {
    Texts out;
    for (auto* e : edits) out.push_back(e->Text());
    return out;
  }
  static std::vector<double> values(const std::vector<hr::kit::TMaskEdit*>& edits) {
    std::vector<double> out;
    for (auto* e : edits) out.push_back(e->Value().asNumber());
    return out;
  }
  static Texts pagos(TFldInformeEjecutivoNomina& p, int line) {
    return texts({p.txtPercepciones[line], p.txtDeducciones[line], p.txtProvisiones[line]});
  }
  static void click(hr::kit::TControl& page, const char* name) {
    TestDriver::Click(TestDriver::Get(page, name));
  }
  // The variables of the last print, as "category name=value".
  static Texts variablesFor(const char* year) {
    return {"Quor Nombre.Empresa='EMPRESA FIJA'", "Quor RFC.Empresa='EFI010101AA1'",
            "Quor RP.Empresa='Z1234567890'", std::string("Quor Año='") + year + "'"};
  }

  test::PortalFolder folder;
  TestDriver driver;
  hr::DateSettings saved;
  Recording recording;
  TDashboardMain* main = nullptr;
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(Dashboards, PayrollDashboardShowsEachFigureOfTheMonth) {
  payrollFixture();
  auto* page = open<TFldInformeEjecutivoNomina>("InformeEjecutivoNomina");
  ASSERT_NE(page, nullptr);
  // The opened page's tab carries the dashboard's title.
  EXPECT_EQ(main->folder()->Page(1)->Text(), "Informe Ejecutivo Nómina");
  EXPECT_EQ(TestDriver::OverflowingTexts(*page), Texts{});
  // The year and month come from company 7's operating month.
  EXPECT_EQ(page->vyear, 2012);
  EXPECT_EQ(page->mes, 3);
  EXPECT_EQ(page->lblMes->Text(), "Marzo");
  EXPECT_EQ(page->lblAyo->Text(), "2012");
  EXPECT_EQ(TestDriver::Get(*page, "lblAyoTitulo").Text(), "Año");

  // Insured 701-703, hired 704, left 703, in force 701/702/704, one salary
  // change; the bimonthly notices are not filled.
  EXPECT_EQ(values({page->txtAsegurados, page->txtAltas, page->txtBajas, page->txtVigentes,
                    page->txtModSalario, page->txtAvisosVarBim}),
            (std::vector<double>{3, 1, 1, 3, 1, 0}));
  EXPECT_EQ(page->txtAsegurados->Picture(), "999");

  // One integration row: company 7, class CONF and 1 in column 5, "Errores". It counts 702, whose
  // 410 is below 400 × 1.0452 = 418.08; 701's 320 is above 300 × 1.0452 = 313.56.
  ASSERT_EQ(page->oBrwIntegracion->RowCount(), 1);
  EXPECT_EQ(test::cell(*page->oBrwIntegracion, 1, 3).asInt(), 7);
  EXPECT_EQ(test::cell(*page->oBrwIntegracion, 1, 4), hr::Value("CONF"));
  EXPECT_EQ(test::cell(*page->oBrwIntegracion, 1, 5).asInt(), 1);
  EXPECT_EQ(test::cell(*page->oBrwIntegracion, 1, 6), hr::Value("EMPRESA FIJA"));
  // The first two columns, year and month, are hidden.
  EXPECT_FALSE(page->oBrwIntegracion->Column(1)->Visible());
  EXPECT_FALSE(page->oBrwIntegracion->Column(2)->Visible());
  EXPECT_EQ(page->oBrwIntegracion->Column(3)->Picture(), "99999");
  EXPECT_EQ(page->oBrwIntegracion->Column(6)->Header(), "Nombre Empresa");

  // Perceptions below 200: 4500 + 6000.50 + 800.25 + 300 + 600; deductions
  // 120.40 + 350.10 + 250; the provision 450.75.
  EXPECT_EQ(pagos(*page, 0), (Texts{"12,200.75", "720.50", "450.75"}));
  // February's line: 2000 paid and 100 deducted.
  EXPECT_EQ(pagos(*page, 1), (Texts{"2,000.00", "100.00", "0.00"}));
  EXPECT_EQ(pagos(*page, 2), (Texts{"1,000.25", "50.00", "10.00"}));

  // Paid nothing: 704; no IMSS withholding: 702 and 704; Infonavit: 702.
  EXPECT_EQ(texts({page->txtNoPaganNomina, page->txtNoPaganIMSS, page->txtConInfonavit}),
            (Texts{"1", "2", "1"}));
  // Two rest days worked come from concept 10's 2 units.
  EXPECT_EQ(texts({page->txtRiesgoTrabajo, page->txtMaternidad, page->txtEnfermedad, page->txtFaltas,
                   page->txtLabDescanso, page->txtTiempoExtra, page->txtTiempoExtraDoble,
                   page->txtTiempoExtraTriple}),
            (Texts{"1", "4", "3", "2", "2", "5.5", "4.0", "1.5"}));
  EXPECT_EQ(boxTexts(), Texts{});
}

TEST_F(Dashboards, ABlockOfSeveralRowsShowsTheFirst) {
  // The procedure is replaced with one returning two rows sorted by month, so the page must use
  // the first, month 3.
  folder.exec("DROP PROCEDURE getInformeEjecutivoTrabajadores");
  folder.exec("CREATE PROCEDURE getInformeEjecutivoTrabajadores @ayo INT, @mes INT, @llave INT, "
              "@reporte VARCHAR(1) AS SELECT x.* FROM (SELECT 2012 AS Ayo, 3 AS Mes, 5 AS a, 6 AS b, 7 AS c "
              "UNION ALL SELECT 2012, 4, 8, 9, 10) x ORDER BY x.Mes");
  auto* page = open<TFldInformeEjecutivoNomina>("InformeEjecutivoNomina");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(texts({page->txtNoPaganNomina, page->txtNoPaganIMSS, page->txtConInfonavit}),
            (Texts{"5", "6", "7"}));
}

// Moves company 7's month through January to March, so the two earlier lines reach back into
// November and December 2011.
TEST_F(Dashboards, EarlierPaymentLinesCrossTheTurnOfTheYear) {
  payrollFixture();
  struct Case {
    int month;
    const char* name;
    Texts actual, one, two;
  };
  const Texts jan{"1,000.25", "50.00", "10.00"}, feb{"2,000.00", "100.00", "0.00"},
      dec{"1,200.00", "0.00", "20.00"}, nov{"1,100.00", "11.00", "0.00"};
  const Case cases[] = {
      {1, "Enero", jan, dec, nov},
      {2, "Febrero", feb, jan, dec},
      {3, "Marzo", {"12,200.75", "720.50", "450.75"}, feb, jan},
  };
  for (const Case& c : cases) {
    // Set before opening, because the page reads the month when it opens.
    folder.exec("UPDATE empresas SET mes_operacion = " + std::to_string(c.month) + " WHERE empresa = 7");
    auto* page = open<TFldInformeEjecutivoNomina>("InformeEjecutivoNomina");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->lblMes->Text(), c.name);
    EXPECT_EQ(pagos(*page, 0), c.actual) << c.month;
    EXPECT_EQ(pagos(*page, 1), c.one) << c.month;
    EXPECT_EQ(pagos(*page, 2), c.two) << c.month;
    // Closed so the next case opens a new page with the new month.
    page->Close();
  }
}

TEST_F(Dashboards, PayrollYearListingsAndTheWholeDashboard) {
  payrollFixture();
  auto* page = open<TFldInformeEjecutivoNomina>("InformeEjecutivoNomina");
  ASSERT_NE(page, nullptr);
  struct Case {
    const char* link;
    const char* file;
    Texts shown;  // in the listing's text
  };
  const Case cases[] = {
      {"lnkMopers", "listadoInformeEjecutivoMopers.fr3", {"MOVIMIENTOS DE PERSONAL"}},
      {"lnkIntegracion", "listadoInformeEjecutivoIntegracion.fr3", {"EMPRESA FIJA", "CONF"}},
      {"lnkPagos", "listadoInformeEjecutivoPagosyDescuentos.fr3", {"12,200.75", "1,000.25", "2,000.00"}},
      {"lnkTrabajadores", "listadoInformeEjecutivoTrabajadores.fr3", {"Con crédito Infonavit"}},
      {"lnkVariables", "listadoInformeEjecutivoVariables.fr3", {"5.5", "1.5"}},
  };
  // Each link prints one year listing: a single .fr3 is loaded and shown, with no warnings, the
  // header variables and "Año: 2012" in its text.
  for (const Case& c : cases) {
    freshRecording();
    click(*page, c.link);
    ASSERT_EQ(recording.loads, Texts{c.file});
    EXPECT_TRUE(recording.shown) << c.file;
    EXPECT_EQ(recording.warnings, Texts{}) << c.file;
    EXPECT_EQ(recording.variables, variablesFor("2012")) << c.file;
    ASSERT_EQ(recording.texts.size(), 1u);
    EXPECT_TRUE(has(recording.texts[0], "Año: 2012")) << recording.texts[0];
    for (const auto& s : c.shown) EXPECT_TRUE(has(recording.texts[0], s)) << c.file << ": " << s << "\n" << recording.texts[0];
  }
  EXPECT_EQ(boxTexts(), Texts{});

  // The whole-dashboard print passes five data sets, one per block, each starting with year and
  // month.
  freshRecording();
  click(*page, "btnImprimir");
  ASSERT_EQ(recording.loads, Texts{"listadoInformeEjecutivoNomina.fr3"});
  ASSERT_EQ(recording.dataSets.size(), 5u);
  const char* firstFields[] = {"Datos1: Ayo.001;Mes.002;Asegurados.003;",
                               "Datos2: Ayo.001;Mes.002;Empresa.003;",
                               "Datos3: Ayo.001;Mes.002;Percepciones.003;",
                               "Datos4: Ayo.001;Mes.002;NoPaganNomina.003;",
                               "Datos5: Ayo.001;Mes.002;RiesgoTrabajo.003;"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(recording.dataSets[i].rfind(firstFields[i], 0), 0u) << recording.dataSets[i];
  EXPECT_EQ(recording.warnings, Texts{});
  EXPECT_EQ(recording.variables, variablesFor("2012"));
  ASSERT_EQ(recording.texts.size(), 1u);
  for (const char* s : {"INFORME EJECUTIVO NOMINA", "EMPRESA FIJA", "12,200.75", "720.50", "450.75", "5.5"})
    EXPECT_TRUE(has(recording.texts[0], s)) << s << "\n" << recording.texts[0];
}

TEST_F(Dashboards, EmptyCompanyShowsZerosAndPrintsFromTheEmptyBlocks) {
  sessionOfTheEmptyCompany();
  auto* page = open<TFldInformeEjecutivoNomina>("InformeEjecutivoNomina");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->lblMes->Text(), "Marzo");
  EXPECT_EQ(values({page->txtAsegurados, page->txtAltas, page->txtBajas, page->txtVigentes,
                    page->txtModSalario}),
            (std::vector<double>{0, 0, 0, 0, 0}));
  EXPECT_EQ(page->oBrwIntegracion->RowCount(), 0);
  for (int l = 0; l < 3; ++l) EXPECT_EQ(pagos(*page, l), (Texts{"0.00", "0.00", "0.00"}));
  // Hour figures keep one decimal even when zero.
  EXPECT_EQ(texts({page->txtNoPaganNomina, page->txtRiesgoTrabajo, page->txtTiempoExtra}),
            (Texts{"0", "0", "0.0"}));

  // The integration listing has no rows: the message, nothing printed.
  click(*page, "lnkIntegracion");
  // Only the no-data message is shown, and the listing is never loaded.
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "El reporte no puede ser generado, no se encontro información.");
  EXPECT_EQ(driver.Boxes()[0].caption, "Atención!!!");
  EXPECT_TRUE(recording.loads.empty());

  // The whole dashboard still prints, the integration from its empty row.
  click(*page, "btnImprimir");
  ASSERT_EQ(recording.loads, Texts{"listadoInformeEjecutivoNomina.fr3"});
  ASSERT_EQ(recording.dataSets.size(), 5u);
  EXPECT_EQ(recording.warnings, Texts{});
  ASSERT_EQ(recording.texts.size(), 1u);
  EXPECT_TRUE(has(recording.texts[0], "INFORME DE INTEGRACION DE SALARIOS")) << recording.texts[0];
  // The integration data set still carries its full field list.
  EXPECT_EQ(recording.dataSets[1], "Datos2: Ayo.001;Mes.002;Empresa.003;Clase.004;Errores.005;NombreEmpresa.006;");
  // The empty row: company 0, no errors.
  EXPECT_TRUE(std::regex_search(recording.texts[0],
                                std::regex("INTEGRACION DE SALARIOS\\n[^\\n]*Errores\\n +0 +0\\n")))
      << recording.texts[0];
  // Closed before the session changes, so the next open builds a new page.
  page->Close();

  // A session without companies has no month: empty labels, zeros.
  folder.exec("DELETE FROM tmpAccesoBrisendal WHERE llave = 77");
  page = open<TFldInformeEjecutivoNomina>("InformeEjecutivoNomina");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->lblMes->Text(), "");
  EXPECT_EQ(page->lblAyo->Text(), "");
  EXPECT_EQ(pagos(*page, 0), (Texts{"0.00", "0.00", "0.00"}));
}

// Adds company 7's applications, loans, training and system uses to the payroll fixture's setup.
class OtherDashboard : public Dashboards {
 protected:
  void SetUp() override {
    Dashboards::SetUp();
    // GTEST_SKIP in the base SetUp returns only from that function, so the skip is checked again
    // here.
    if (IsSkipped()) return;
    // Applications 1 and 3 in March; interviews of 1, 2 and 4; the
    // examination of 2.
    folder.exec("INSERT INTO rh_solicitudes VALUES (7, 1, NULL, '20120302', '20120310', '20120401')");
    folder.exec("INSERT INTO rh_solicitudes VALUES (7, 2, NULL, '20120215', '20120303', '20120305')");
    folder.exec("INSERT INTO rh_solicitudes VALUES (7, 3, NULL, '20120320', NULL, NULL)");
    folder.exec("INSERT INTO rh_solicitudes VALUES (7, 4, NULL, '20120220', '20120301', NULL)");
    // Lent in March: 1 (15000.50) and 2 (800), which add up to 15,800.50. Only 2 is returned, in
    // March, leaving 15,000.50 still out; 3 was lent in February.
    folder.exec("INSERT INTO rh_resguardos VALUES (7, 1, 701, 'LAPTOP', 15000.50, '20120305', NULL)");
    folder.exec("INSERT INTO rh_resguardos VALUES (7, 2, 702, 'RADIO', 800, '20120306', '20120320')");
    folder.exec("INSERT INTO rh_resguardos VALUES (7, 3, 702, 'CASCO', 300, '20120201', NULL)");
    folder.exec("INSERT INTO capa_instituciones VALUES (7, 1, 'ICATEG')");
    folder.exec("INSERT INTO capa_instructores VALUES (7, 1, 'JUAN')");
    folder.exec("INSERT INTO capa_instructores VALUES (7, 2, 'ANA')");
    folder.exec("INSERT INTO capa_cursos VALUES (7, 1, 'SEGURIDAD')");
    // Only event 1 falls in March: 8 hours at 2500. Of its three enrolled, 701 and 703 attended,
    // giving 2 × 8 = 16.0 man-hours.
    folder.exec("INSERT INTO capa_eventos VALUES (7, 1, 1, '20120310', 8, 2500)");
    folder.exec("INSERT INTO capa_eventos VALUES (7, 2, 1, '20120410', 4, 1000)");
    folder.exec("INSERT INTO capa_inscritos VALUES (7, 1, 701, 'S')");
    folder.exec("INSERT INTO capa_inscritos VALUES (7, 1, 702, 'N')");
    folder.exec("INSERT INTO capa_inscritos VALUES (7, 1, 703, 'S')");
    // Uses in March 2012: payroll option 5 three times, 9 twice, 1 once;
    // users option 2 twice; human resources option 4 once; training none.
    use("NO", 5, "RECIBOS", "20120301");
    use("NO", 5, "RECIBOS", "20120302");
    use("NO", 5, "RECIBOS", "20120303");
    use("NO", 9, "REPORTES", "20120304");
    use("NO", 9, "REPORTES", "20120305");
    use("NO", 1, "ALTAS", "20120306");
    use("US", 2, "CLAVES", "20120307");
    use("US", 2, "CLAVES", "20120308");
    use("RH", 4, "SOLICITUDES", "20120309");
    use("NO", 7, "CIERRE", "20120115");  // January: in the year's listings only
    use("CA", 3, "CURSOS", "20120116");
  }
  void use(const char* sistema, int lugar, const char* funcion, const char* fecha) {
    // A use of function funcion at place lugar in the given system, by user 'u' of company 7.
    folder.exec(std::string("INSERT INTO bitacora_sistemas (sistema, empresa, usuario, lugar, funcion, fecha) "
                            "VALUES ('") + sistema + "', 7, 'u', " + std::to_string(lugar) + ", '" + funcion +
                "', '" + fecha + "')");
  }
};

TEST_F(OtherDashboard, ShowsEachFigureAndList) {
  auto* page = open<TFldInformeEjecutivoOtros>("InformeEjecutivoOtros");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(main->folder()->Page(1)->Text(), "Informe Ejecutivo Otros");
  EXPECT_EQ(TestDriver::OverflowingTexts(*page), Texts{});
  // This page titles its year label "Year", where the payroll page has "Año".
  EXPECT_EQ(TestDriver::Get(*page, "lblAyoTitulo").Text(), "Year");
  EXPECT_EQ(page->lblMes->Text(), "Marzo");
  EXPECT_EQ(page->lblAyo->Text(), "2012");

  // Accesses of the month per system: NO 6, RH 1, US 2.
  const hr::Value accesos = page->oBrwAccesos->aArray();
  ASSERT_EQ(page->oBrwAccesos->RowCount(), 3);
  EXPECT_EQ(accesos[1], hr::Value(hr::Array{2012, 7, "NO", 6}));
  EXPECT_EQ(accesos[2], hr::Value(hr::Array{2012, 7, "RH", 1}));
  EXPECT_EQ(accesos[3], hr::Value(hr::Array{2012, 7, "US", 2}));
  EXPECT_EQ(page->oBrwAccesos->Column(4)->Picture(), "9999999999");

  // Lent in March: the laptop (still out) and the radio (returned).
  EXPECT_EQ(texts({page->txtSolicitudes, page->txtEntrevistas, page->txtExamenes, page->txtResguardo,
                   page->txtImporteResguardo, page->txtDevuelto, page->txtImporteDevuelto,
                   page->txtNoDevuelto, page->txtImporteNoDevuelto}),
            (Texts{"2", "3", "1", "2", "15,800.50", "1", "800.00", "1", "15,000.50"}));
  // One course given, three enrolled, two attended its 8 hours.
  EXPECT_EQ(texts({page->txtInstituciones, page->txtInstructores, page->txtCursos, page->txtCursosRealizados,
                   page->txtInscritos, page->txtAsistieron, page->txtHorasHombre, page->txtCosto}),
            (Texts{"1", "2", "1", "1", "3", "2", "16.0", "2,500.00"}));

  // Payroll functions by March uses in descending order: 5 three times, 9 twice, 1 once.
  const hr::Value nomina = page->oBrwTopNomina->aArray();
  ASSERT_EQ(page->oBrwTopNomina->RowCount(), 3);
  EXPECT_EQ(nomina[1], hr::Value(hr::Array{7, 5, "RECIBOS", 3}));
  EXPECT_EQ(nomina[2], hr::Value(hr::Array{7, 9, "REPORTES", 2}));
  EXPECT_EQ(nomina[3], hr::Value(hr::Array{7, 1, "ALTAS", 1}));
  EXPECT_EQ(page->oBrwTopUsuarios->RowCount(), 1);
  EXPECT_EQ(page->oBrwTopRH->RowCount(), 1);
  // Training's only use is in January, so the month's list is empty.
  EXPECT_EQ(page->oBrwTopCapa->RowCount(), 0);
  EXPECT_EQ(page->oBrwTopNomina->Column(1)->Picture(), "99999");
  EXPECT_EQ(page->oBrwTopCapa->Column(1)->Picture(), "9999");
  EXPECT_EQ(page->oBrwTopCapa->Column(3)->Header(), "Función");
}

TEST_F(OtherDashboard, YearListingsAndTheWholeDashboard) {
  auto* page = open<TFldInformeEjecutivoOtros>("InformeEjecutivoOtros");
  ASSERT_NE(page, nullptr);
  struct Case {
    const char* link;
    const char* file;
    Texts shown;
  };
  const Case cases[] = {
      {"lnkAccesos", "listadoInformeEjecutivoAccesos.fr3", {"ACCESOS A LOS SISTEMAS"}},
      {"lnkRH", "listadoInformeEjecutivoRH.fr3", {"15,800.50", "15,000.50"}},
      {"lnkCapa", "listadoInformeEjecutivoCapa.fr3", {"2,500.00", "1,000.00"}},
      // The system values "Nomina" and "Usuarios" reach the procedure as
      // their first two letters; January's use is in the year's listing.
      {"lnkTopNomina", "listadoInformeEjecutivoTopNomina.fr3", {"RECIBOS", "CIERRE"}},
      {"lnkTopUsuarios", "listadoInformeEjecutivoTopUsuarios.fr3", {"CLAVES"}},
      {"lnkTopRH", "listadoInformeEjecutivoTopRH.fr3", {"SOLICITUDES"}},
      {"lnkTopCapa", "listadoInformeEjecutivoTopCapa.fr3", {"CURSOS"}},
  };
  for (const Case& c : cases) {
    freshRecording();
    click(*page, c.link);
    ASSERT_EQ(recording.loads, Texts{c.file});
    EXPECT_EQ(recording.warnings, Texts{}) << c.file;
    EXPECT_EQ(recording.variables, variablesFor("2012")) << c.file;
    ASSERT_EQ(recording.texts.size(), 1u);
    for (const auto& s : c.shown) EXPECT_TRUE(has(recording.texts[0], s)) << c.file << ": " << s << "\n" << recording.texts[0];
  }
  EXPECT_EQ(boxTexts(), Texts{});

  freshRecording();
  click(*page, "btnImprimir");
  // Seven data sets: accesses, human resources and training, then the four top-10 lists, each
  // starting with Empresa and Lugar.
  ASSERT_EQ(recording.loads, Texts{"listadoInformeEjecutivoOtros.fr3"});
  ASSERT_EQ(recording.dataSets.size(), 7u);
  EXPECT_EQ(recording.dataSets[0].rfind("Datos1: Ayo.001;Empresa.002;Sistema.003;", 0), 0u);
  EXPECT_EQ(recording.dataSets[1].rfind("Datos2: Ayo.001;Solicitudes.002;", 0), 0u);
  EXPECT_EQ(recording.dataSets[2].rfind("Datos3: Ayo.001;Mes.002;Instituciones.003;", 0), 0u);
  for (int i = 3; i < 7; ++i)
    EXPECT_EQ(recording.dataSets[i].rfind("Datos" + std::to_string(i + 1) + ": Empresa.001;Lugar.002;", 0), 0u);
  EXPECT_EQ(recording.warnings, Texts{});
  EXPECT_EQ(recording.variables, variablesFor("2012"));
  ASSERT_EQ(recording.texts.size(), 1u);
  for (const char* s : {"INFORME EJECUTIVO OTROS", "RECIBOS", "CLAVES", "SOLICITUDES", "15,800.50", "2,500.00"})
    EXPECT_TRUE(has(recording.texts[0], s)) << s << "\n" << recording.texts[0];
}

TEST_F(OtherDashboard, EmptyCompanyPrintsFromTheEmptyQueries) {
  sessionOfTheEmptyCompany();
  auto* page = open<TFldInformeEjecutivoOtros>("InformeEjecutivoOtros");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->oBrwAccesos->RowCount(), 0);
  EXPECT_EQ(page->oBrwTopNomina->RowCount(), 0);
  EXPECT_EQ(texts({page->txtSolicitudes, page->txtImporteResguardo, page->txtHorasHombre, page->txtCosto}),
            (Texts{"0", "0.00", "0.0", "0.00"}));

  // The accesses and top-10 listings have no rows: the message each.
  for (const char* link : {"lnkAccesos", "lnkTopNomina", "lnkTopCapa"}) click(*page, link);
  EXPECT_EQ(boxTexts(), Texts(3, "El reporte no puede ser generado, no se encontro información."));
  EXPECT_TRUE(recording.loads.empty());

  click(*page, "btnImprimir");
  ASSERT_EQ(recording.loads, Texts{"listadoInformeEjecutivoOtros.fr3"});
  ASSERT_EQ(recording.dataSets.size(), 7u);  // every set, the empty ones from their "Vacio" queries
  EXPECT_EQ(recording.warnings, Texts{});
  ASSERT_EQ(recording.texts.size(), 1u);
  EXPECT_TRUE(has(recording.texts[0], "TOP 10 HABILIDAD Y ADIESTRAMIENTO")) << recording.texts[0];
  // Company 8 has no uses, so no function name appears.
  EXPECT_FALSE(has(recording.texts[0], "RECIBOS")) << recording.texts[0];
}

}  // namespace
}  // namespace brisendal
