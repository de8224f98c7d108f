// The HR indicators page on a small company of its own (7, "FIJA", 2012):
// the monthly figures against counts worked out by hand from the fixture,
// the prints, the chart steered by the stored chart type and the chosen
// column, and the breakdown dialogs.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "employer_portal/tests/pagetexts.h"
#include "employer_portal/gateways/mdlrh.h"
#include "employer_portal/records/tfldindicesestadisticas.h"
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
#include "platform/kit/statics.h"
#include "platform/kit/testdriver.h"
#include "platform/report/layout.h"
#include "platform/report/tests/fixtures.h"

namespace brisendal {
namespace {

using hr::kit::AppData;
using hr::kit::TButton;
using hr::kit::TestDriver;
using test::Recorder;
using test::Recording;

class Indicadores : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    folder.connect();
    saved = hr::currentDateSettings();
    AppData()["oRH"] = std::make_shared<mdlRH>();
    AppData()["oLlaveTemporal"] = "77";
    AppData()["oEmpresa"] = "7";
    AppData()["oEncabezadoNombre"] = "FIJA";
    AppData()["oEncabezadoRFC"] = "FIJ010101AA1";
    AppData()["oEncabezadoRP"] = "Z1234567890";
    // 701 from February, 702 from February 10 to April 20 (resigned), 703
    // from April 5. Nobody in January.
    exec("INSERT INTO empresas (empresa, nombre_empresa, zona_geografica) VALUES (7, 'FIJA', 'A')");
    exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 7)");
    for (const char* p : {"(7, 1, 2011, 1, 3)", "(7, 1, 2012, 1, 3)", "(7, 1, 2012, 2, 4)"})
      exec(std::string("INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, mes) VALUES ") + p);
    employee(701, "PEREZ", "20120201", "NULL", 1, "ADM", 101, "H", "19800101");
    employee(702, "LOPEZ", "20120210", "'20120420'", 2, "ADM", 102, "M", "19900601");
    employee(703, "SOSA", "20120405", "NULL", 1, "PRO", 101, "M", "19700301");
    exec("INSERT INTO tabulador (empresa, ocupacion, actividad) VALUES (7, 101, 'OPERADOR')");
    exec("INSERT INTO tabulador (empresa, ocupacion, actividad) VALUES (7, 102, 'AUXILIAR')");
    exec("INSERT INTO Avisos_imss (empresa, codigo, mov, fch_mov, salario) VALUES (7, 701, 'MS', '20120315', 320)");
    exec("INSERT INTO Avisos_imss (empresa, codigo, mov, fch_mov, salario) VALUES (7, 702, 'MS', '20120320', 220)");
    exec("INSERT INTO deducciones (empresa, codigo, folio, num_conc, tipoinc, dias, fchinicio) "
         "VALUES (7, 701, 1, 108, 'F', 2, '20120305')");
    exec("INSERT INTO deducciones (empresa, codigo, folio, num_conc, tipoinc, dias, fchinicio) "
         "VALUES (7, 702, 2, 109, 'E', 3, '20120312')");
    for (const char* p : {"(7, 701, 1, 1, 3, 2012, 3000, 0)", "(7, 701, 2, 12, 3, 2012, 300, 8)",
                          "(7, 701, 3, 10, 3, 2012, 150, 8)"})
      exec(std::string("INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, "
                       "ayo_operacion, nomina, horas_ex) VALUES ") + p);
    exec("INSERT INTO motivos_baja (motivo, descripcion) VALUES (9, 'CAMBIO DE RESIDENCIA')");
    exec("INSERT INTO bajas_empleados (empresa, codigo, fch_baja, motivo) VALUES (7, 702, '20120420', 9)");
    exec("INSERT INTO salarios_minimos (fecha_inicio, fecha_fin, zona_a, zona_b, zona_c) "
         "VALUES ('20120101', '20121231', 100, 100, 100)");
    recording.pdfFolder = folder.path();
    hr::report::SetReportManagerFactory([this] { return std::make_unique<Recorder>(recording); });
    registerPortalPages();
    main = new test::TRecordsMain;
    main->New(&hr::kit::App());
    main->Show();
  }
  void TearDown() override {
    hr::report::SetReportManagerFactory(nullptr);
    hr::restoreDateSettings(saved);
  }
  void exec(const std::string& sql) { folder.exec(sql); }
  void employee(int codigo, const char* paterno, const char* alta, const char* baja, int tiposal,
                const char* centro, int ocupacion, const char* sexo, const char* nacimiento) {
    exec("INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, activo, sueldo, tiposal, sexo, "
         "fecha_nacimiento, fecha_alta, fecha_baja) VALUES (7, " + std::to_string(codigo) + ", 'ANA', '" +
         paterno + "', '" + (std::string(baja) == "NULL" ? "S" : "N") + "', 250, " +
         std::to_string(tiposal) + ", '" + sexo + "', '" + nacimiento + "', '" + alta + "', " + baja + ")");
    exec("INSERT INTO llaves (empresa, codigo, centro, ocupacion, tiponom) VALUES (7, " +
         std::to_string(codigo) + ", '" + centro + "', " + std::to_string(ocupacion) + ", 1)");
  }
  TFldIndicesEstadisticas* open() {
    return test::withTextsChecked(dynamic_cast<TFldIndicesEstadisticas*>(main->OpenFolderPage("IndicesEstadisticas")));
  }
  static void click(hr::kit::TControl& root, const char* name) {
    TestDriver::Click(TestDriver::Get<TButton>(root, name));
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : driver.Boxes()) out.push_back(b.text);
    return out;
  }
  // The grid's cells of one row, as numbers from column 2.
  static std::vector<double> figures(const hr::Value& row, int last) {
    std::vector<double> out;
    for (int c = 2; c <= last; ++c) out.push_back(row.asArray()[static_cast<size_t>(c - 1)].asNumber());
    return out;
  }

  test::PortalFolder folder;
  TestDriver driver;
  hr::DateSettings saved;
  Recording recording;
  test::TRecordsMain* main = nullptr;
};

TEST_F(Indicadores, TheMonthlyFiguresAreTheHandCountedOnes) {
  TFldIndicesEstadisticas* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(main->folder()->Page(1)->Text(), "Índices y Estadísticas");
  EXPECT_EQ(page->cmbYearIndicadores->Items(), (std::vector<std::string>{"2012", "2011"}));
  EXPECT_EQ(page->cmbYearIndicadores->Text(), "2012");
  EXPECT_FALSE(page->oProgress->Visible());
  const hr::Value rows = page->arrayIndicadores->aArray();
  ASSERT_EQ(rows.asArray().size(), 12u);
  EXPECT_EQ(page->arrayIndicadores->ColumnCount(), 23);
  EXPECT_EQ(page->arrayIndicadores->Column(15)->Header(), "Índice de Ausentismo");
  // Columns 2 to 15: at the start, at the end, in the month, hires,
  // terminations, rotation 1 and 2, salary changes (of variable salaries),
  // absence, disability, both, days worked, absence index.
  struct Mes {
    const char* texto;
    std::vector<double> valores;
  };
  const Mes meses[] = {
      {"01 Enero", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // nobody: 0, no error
      {"02 Febrero", {0, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 29 + 20, 0}},
      {"03 Marzo", {2, 2, 2, 0, 0, 0, 0, 2, 1, 2, 3, 5, 31 + 31, hr::Round(5 * 100.0 / 62, 5)}},
      {"04 Abril", {2, 2, 3, 1, 1, 50, hr::Round(100.0 / 3, 4), 0, 0, 0, 0, 0, 30 + 20 + 26, 0}},
      {"05 Mayo", {2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 31 + 31, 0}},
  };
  for (size_t m = 0; m < std::size(meses); ++m) {
    SCOPED_TRACE(meses[m].texto);
    const hr::Value& row = rows.asArray()[m];
    EXPECT_EQ(row.asArray()[0].asText(), meses[m].texto);
    EXPECT_EQ(figures(row, 15), meses[m].valores);
  }
  // March's pay: overtime 300 of 3000 salary (10%), 8 hours over 8 x 31
  // days, rest day 150 (5%) in 8 hours.
  EXPECT_EQ(figures(rows.asArray()[2], 23),
            ([&] {
              std::vector<double> v = meses[2].valores;
              for (double x : {300.0, 3000.0, 10.0, 8.0, hr::Round(8 / (8.0 * 31), 2), 150.0, 5.0, 8.0})
                v.push_back(x);
              return v;
            }()));
  EXPECT_EQ(page->arrayIndicadores->CellText(3, 15), "     8.06452");
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(Indicadores, PrintsTheGridFromTheTemplatesFolderWithoutAsking) {
  TFldIndicesEstadisticas* page = open();
  ASSERT_NE(page, nullptr);
  click(*page, "btnImprimirIE");
  EXPECT_EQ(recording.loads, std::vector<std::string>{"Indicadores.fr3"});
  EXPECT_EQ(recording.variables,
            (std::vector<std::string>{"Quor Nombre.Empresa='FIJA'", "Quor RFC.Empresa='FIJ010101AA1'",
                                      "Quor RP.Empresa='Z1234567890'"}));
  ASSERT_EQ(recording.texts.size(), 1u);
  for (const char* text : {"FIJA", "01 Enero", "04 Abril", "12 Diciembre", "50.00", "33.33"})
    EXPECT_NE(recording.texts[0].find(text), std::string::npos) << text << "\n" << recording.texts[0];
  EXPECT_EQ(recording.warnings, std::vector<std::string>{});
  EXPECT_TRUE(driver.Boxes().empty());  // no "create a new report?" question
}

TEST_F(Indicadores, ChartsTheChosenColumnWithTheStoredType) {
  TFldIndicesEstadisticas* page = open();
  ASSERT_NE(page, nullptr);
  // No stored type, for the company or for a session of several (0).
  for (const char* empresa : {"7", "0"}) {
    AppData()["oEmpresa"] = empresa;
    driver.ClearBoxes();
    click(*page, "btnIGraficarColumna");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Configure el tipo de grafica a imprimir"});
    EXPECT_EQ(driver.Boxes()[0].caption, "Tipo de grafica incorrecto");
  }
  AppData()["oEmpresa"] = "7";

  // The chooser opens on "Pay" and stores the chosen type.
  bool startedOnPay = false;
  driver.OnModal<TITipoGrafica>([&](TITipoGrafica& w) {
    startedOnPay = w.opciones[0]->Checked();
    TestDriver::Click(*w.opciones[2]);  // "Barras"
    click(w, "btnAceptar");
  });
  driver.ClearBoxes();
  click(*page, "btnITipoGrafica");
  EXPECT_TRUE(startedOnPay);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Tipo de gráfica guardado."});
  EXPECT_EQ(folder.text("SELECT tipografica FROM rhindicacng WHERE empresa = 7"), "3");

  // The month column cannot be charted.
  driver.ClearBoxes();
  page->arrayIndicadores->SetColumn(1);
  click(*page, "btnIGraficarColumna");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{
                            "Seleccione la columna a graficar, la columna mes no se puede graficar."});
  EXPECT_TRUE(recording.loads.empty());

  // Hires (column 5) as bars.
  driver.ClearBoxes();
  page->arrayIndicadores->SetColumn(5);
  click(*page, "btnIGraficarColumna");
  EXPECT_TRUE(driver.Boxes().empty());
  EXPECT_EQ(recording.loads, std::vector<std::string>{"IndicadoresColumnaGraficas.fr3"});
  EXPECT_EQ(recording.variables,
            (std::vector<std::string>{"Quor Nombre.Empresa='FIJA'", "Quor RFC.Empresa='FIJ010101AA1'",
                                      "Quor RP.Empresa='Z1234567890'", "REPORTE Imprime.Columna=5",
                                      "REPORTE Imprime.Titulo='Altas'", "Quor Imprime.Grafica=3"}));
  EXPECT_EQ(recording.warnings, std::vector<std::string>{});
  ASSERT_EQ(recording.dataSets.size(), 1u);

  // The template laid out again over the same rows and variables: the
  // chart draws bars of the hires of each month.
  hr::report::test::VectorData d;
  const std::string fields = recording.dataSets[0].substr(recording.dataSets[0].find(": ") + 2);
  for (size_t at = 0; at < fields.size();) {
    size_t end = fields.find(';', at);
    d.fields.push_back(fields.substr(at, end - at));
    at = end + 1;
  }
  mdlRH rh;
  const hr::Value mensual = rh.obtenIndicadorMensual("2012", "Pantalla", 5);
  for (const auto& row : mensual.asArray())
    d.rows.push_back(row.asArray());
  std::vector<hr::report::Variable> vars;
  vars.push_back(hr::report::makeVariable("Imprime.Columna", std::string("5")));
  vars.push_back(hr::report::makeVariable("Imprime.Grafica", std::string("3")));
  vars.push_back(hr::report::makeVariable("Imprime.Titulo", std::string("'Altas'")));
  std::vector<hr::report::DataSource> sources{d.source("Datos")};
  auto tpl = std::make_shared<hr::report::Template>(
      hr::report::loadTemplate((folder.path() / "FReports" / "IndicadoresColumnaGraficas.fr3").string()));
  hr::report::PreparedReport r = hr::report::layoutReport(tpl, sources, vars);
  ASSERT_EQ(r.charts.size(), 1u);
  ASSERT_EQ(r.charts[0].series.size(), 1u);
  EXPECT_EQ(r.charts[0].series[0].type, hr::report::ChartType::Bar);
  EXPECT_EQ(r.charts[0].series[0].values,
            (std::vector<double>{0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.charts[0].series[0].labels.at(3), "04 Abril");
  // Titled with the indicator's name, the header of the column charted.
  ASSERT_FALSE(r.pages.empty());
  std::vector<std::string> texts;
  for (const auto& item : r.pages[0].items)
    if (item.kind == hr::report::Item::Kind::Text) texts.push_back(item.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Altas"), texts.end()) << testing::PrintToString(texts);
}

TEST_F(Indicadores, AChartTypeTheServerRefusesIsNotSaidStored) {
  TFldIndicesEstadisticas* page = open();
  ASSERT_NE(page, nullptr);
  exec("DROP PROCEDURE BrisendalGetTypeGraph");
  driver.OnModal<TITipoGrafica>([&](TITipoGrafica& w) { click(w, "btnAceptar"); });
  click(*page, "btnITipoGrafica");
  for (const auto& text : boxTexts()) EXPECT_NE(text, "Tipo de gráfica guardado.");
  EXPECT_EQ(folder.text("SELECT COUNT(*) FROM rhindicacng WHERE empresa = 7"), "0");
}

// The cost-centre dialog turns its print button off while its report
// prints and on again afterwards; the other dialogs leave theirs alone.
TEST_F(Indicadores, TheCentresDialogPrintsWithItsButtonOff) {
  TFldIndicesEstadisticas* page = open();
  ASSERT_NE(page, nullptr);
  TestDriver::SelectRow(*page->arrayIndicadores, 4);  // April
  struct Case {
    const char* opens;
    bool whilePrinting;
  };
  const Case cases[] = {{"btnICentrodeCostos", false}, {"btnIMotivosBaja", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opens);
    recording = {};
    hr::kit::TControl* button = nullptr;
    std::vector<bool> enabled;
    recording.whileShown = [&] { enabled.push_back(button->Enabled()); };
    auto print = [&](TIndicadorDialogo& w) {
      button = w.btnImprimir;
      click(w, "btnImprimir");
      enabled.push_back(button->Enabled());
    };
    driver.OnModal<TICentros>(print);
    driver.OnModal<TIMotivos>(print);
    click(*page, c.opens);
    EXPECT_EQ(enabled, (std::vector<bool>{c.whilePrinting, true}));
    EXPECT_TRUE(recording.shown);
  }
}

TEST_F(Indicadores, TheMonthDialogsShowAndPrintTheirBreakdowns) {
  TFldIndicesEstadisticas* page = open();
  ASSERT_NE(page, nullptr);
  TestDriver::SelectRow(*page->arrayIndicadores, 4);  // April

  std::string titulo;
  hr::Value filas;
  driver.OnModal<TIMotivos>([&](TIMotivos& w) {
    titulo = w.lblTitulo->Text();
    filas = w.oBrowse->aArray();
    click(w, "btnImprimir");
  });
  click(*page, "btnIMotivosBaja");
  EXPECT_EQ(titulo, "Bajas registradas en el mes de Abril del 2012");
  ASSERT_EQ(filas.asArray().size(), 1u);
  EXPECT_EQ(filas.asArray()[0].asArray()[1].asText(), "CAMBIO DE RESIDENCIA");
  EXPECT_EQ(filas.asArray()[0].asArray()[2].asInt(), 1);
  EXPECT_EQ(recording.loads, std::vector<std::string>{"IndicadoresBajas.fr3"});
  EXPECT_EQ(recording.variables.back(),
            "REPORTE Imprime.Titulo='Bajas registradas en el mes de Abril del 2012'");
  ASSERT_EQ(recording.texts.size(), 1u);
  EXPECT_NE(recording.texts[0].find("CAMBIO DE RESIDENCIA"), std::string::npos) << recording.texts[0];

  // The centres of April: ADM had 701 and 702, PRO hired 703.
  recording = {};
  driver.OnModal<TICentros>([&](TICentros& w) {
    titulo = w.lblTitulo->Text();
    filas = w.oBrowse->aArray();
    w.oBrowse->SetColumn(3);
    click(w, "btnImprimir");
  });
  click(*page, "btnICentrodeCostos");
  EXPECT_EQ(titulo, "Indicadores del mes de  Abril del 2012");
  ASSERT_EQ(filas.asArray().size(), 2u);
  EXPECT_EQ(filas.asArray()[0].asArray()[0].asText(), "ADM");
  EXPECT_EQ(figures(filas.asArray()[0], 6), (std::vector<double>{2, 1, 2, 0, 1}));
  EXPECT_EQ(filas.asArray()[1].asArray()[0].asText(), "PRO");
  EXPECT_EQ(figures(filas.asArray()[1], 6), (std::vector<double>{0, 1, 1, 1, 0}));
  EXPECT_EQ(recording.loads, std::vector<std::string>{"Indicadores.fr3"});
  EXPECT_EQ(recording.variables.back(), "REPORTE Imprime.Columna=3");

  // Occupation, wage level and ages.
  driver.OnModal<TIOcupacion>([&](TIOcupacion& w) {
    titulo = w.lblTitulo->Text();
    filas = w.oBrowse->aArray();
  });
  click(*page, "btnOcupacion");
  EXPECT_EQ(titulo, "Indicadores por ocupacion  del mes de Abril del 2012");
  ASSERT_EQ(filas.asArray().size(), 1u);  // at April's end: 701 and 703, both operators
  EXPECT_EQ(filas.asArray()[0].asArray()[0].asText(), "OPERADOR");
  EXPECT_EQ(filas.asArray()[0].asArray()[1].asInt(), 2);

  driver.OnModal<TINivelSalarial>([&](TINivelSalarial& w) {
    titulo = w.lblTitulo->Text();
    filas = w.oBrowse->aArray();
  });
  click(*page, "btnINivelSalarial");
  EXPECT_EQ(titulo, "Indicadores por nivel salarial del mes de Abril del 2012");
  ASSERT_EQ(filas.asArray().size(), 1u);  // 250 a day over a minimum wage of 100
  EXPECT_EQ(filas.asArray()[0].asArray()[0].asInt(), 3);
  EXPECT_EQ(filas.asArray()[0].asArray()[1].asInt(), 2);

  driver.OnModal<TIPorEdades>([&](TIPorEdades& w) {
    titulo = w.lblTitulo->Text();
    filas = w.oBrowse->aArray();
  });
  click(*page, "btnIPorEdades");
  EXPECT_EQ(titulo, "Indicadores por edades");
  int empleados = 0, hombres = 0, mujeres = 0;
  for (const auto& f : filas.asArray()) {
    empleados += f.asArray()[1].asInt();
    hombres += f.asArray()[2].asInt();
    mujeres += f.asArray()[3].asInt();
  }
  EXPECT_EQ(empleados, 2);  // the active ones
  EXPECT_EQ(hombres, 1);
  EXPECT_EQ(mujeres, 1);
}

TEST_F(Indicadores, WithoutYearsTheGridIsEmptyAndTheDialogsStayShut) {
  exec("DELETE FROM periodos WHERE empresa = 7");
  TFldIndicesEstadisticas* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->cmbYearIndicadores->ItemCount(), 0);
  EXPECT_EQ(page->arrayIndicadores->RowCount(), 0);
  for (const char* b : {"btnICentrodeCostos", "btnIMotivosBaja", "btnOcupacion", "btnINivelSalarial"})
    click(*page, b);
  EXPECT_TRUE(driver.Modals().empty());
  click(*page, "btnImprimirIE");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{
                            "El reporte no puede ser generado, no se encontro información."});
}

}  // namespace
}  // namespace brisendal
