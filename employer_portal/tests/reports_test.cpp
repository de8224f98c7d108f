// The payroll reports page and the hours-worked page, opened from a main
// window on the demo database with a small company of our own (7,
// "EMPRESA FIJA") as the session's only company: what each report sends to
// the server (the procedure swapped for one that records its arguments),
// the filters each report sets up, the stop messages, and every template
// printed to PDF (read back with pdftotext) or workbook read back with
// python3-xlrd / openpyxl.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "employer_portal/tests/pagetexts.h"
#include "employer_portal/gateways/mdldata.h"
#include "employer_portal/gateways/mdlgeneraexcel.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/reports/tfldhoraslaboradas.h"
#include "employer_portal/reports/tfldreportes.h"
#include "employer_portal/shell/folderpages.h"
#include "employer_portal/shell/tfrmmainmaster.h"
#include "employer_portal/tests/pdfrecorder.h"
#include "employer_portal/tests/portalfolder.h"
#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/testdriver.h"
#include "platform/sheets/tests/sheetreader.h"

namespace brisendal {
namespace {

namespace fs = std::filesystem;
using hr::kit::AppData;
using hr::kit::TestDriver;
using hr::sheets::testing::fact;
using test::Printed;
using test::PdfRecorder;
using Texts = std::vector<std::string>;

class TReportesMain : public TFrmMainMaster {
 protected:
  void CreateForm() override {
    SetClientSize(1000, 640);
    auto* tabs = new hr::kit::TFolder(this, "oFolder");
    tabs->SetBounds(0, 0, 1000, 640);
    OnInitialize = [this] { FormInitialize(); };
  }
};

// Company 7: one employee (701, cost centre A, schedule 1 Monday to Friday
// 8 hours, job 3) on the weekly payroll of 2012. Periods 5 (1-7 March) and
// 6 (8-14 March), both in March and closed; period 9 in April, open.
// Period 5 pays salary 2100 (ordinary), 4 hours of double overtime for 300
// and withholds 150 of income tax; period 6 pays a settlement of 1500 and
// one day of absence.
const char* const kFixture[] = {
    "INSERT INTO empresas (empresa, nombre_empresa, mes_operacion, ayo_operacion, zona_geografica, tasa_isn) "
    "VALUES (7, 'EMPRESA FIJA', 3, 2012, 'A', 0.02)",
    "INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, ap_materno, activo, sueldo, saldiaint, sindicato, rfc, "
    "afiliacion, fecha_alta) VALUES (7, 701, 'ANA', 'PEREZ', 'LUNA', 'S', 300, 320, 'N', 'PELA800101AA1', '12345678901', "
    "'20100301')",
    "INSERT INTO llaves (empresa, codigo, centro, ocupacion, tiponom, horario) VALUES (7, 701, 'A', 3, 1, 1)",
    "INSERT INTO centros (empresa, centro, nomdepto) VALUES (7, 'A', 'ADMINISTRACION')",
    "INSERT INTO tabulador (empresa, ocupacion, actividad) VALUES (7, 3, 'CAJERA')",
    "INSERT INTO horarios_catalogo (empresa, horario, nombre) VALUES (7, 1, 'MATUTINO')",
    "INSERT INTO nominas VALUES (7, 1, 'SEMANAL', 7)",
    "INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, inicio, cierre, mes, estatus) "
    "VALUES (7, 1, 2012, 5, '20120301', '20120307', 32012, 'C')",
    "INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, inicio, cierre, mes, estatus) "
    "VALUES (7, 1, 2012, 6, '20120308', '20120314', 32012, 'C')",
    "INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, inicio, cierre, mes, estatus) "
    "VALUES (7, 1, 2012, 9, '20120402', '20120408', 42012, 'A')",
    "INSERT INTO conceptos (empresa, num_conc, concepto, Ispt) VALUES (7, 1, 'SUELDO', 'S')",
    "INSERT INTO conceptos (empresa, num_conc, concepto, Ispt) VALUES (7, 11, 'TIEMPO EXTRA DOBLE', 'N')",
    "INSERT INTO conceptos (empresa, num_conc, concepto) VALUES (7, 101, 'I.S.R.')",
    "INSERT INTO conceptos (empresa, num_conc, concepto) VALUES (7, 108, 'FALTAS')",
    "INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, centro, periodo, tiponom, "
    "unidades, nomina) VALUES (7, 701, 1, 1, 3, 2012, 'A', 5, 1, 7, 2100)",
    "INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, centro, periodo, tiponom, "
    "horas_ex, nomina) VALUES (7, 701, 2, 11, 3, 2012, 'A', 5, 1, 4, 300)",
    "INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, centro, periodo, tiponom, "
    "nomina, tipo_nomina) VALUES (7, 701, 3, 1, 3, 2012, 'A', 6, 1, 1500, 'FIN')",
    "INSERT INTO deducciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, centro, periodo, tiponom, "
    "descuento) VALUES (7, 701, 4, 101, 3, 2012, 'A', 5, 1, 150)",
    "INSERT INTO deducciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, centro, periodo, tiponom, "
    "dias, fchinicio, fchtermino, descuento) VALUES (7, 701, 5, 108, 3, 2012, 'A', 6, 1, 1, '20120312', '20120312', 0)",
    "INSERT INTO Avisos_imss (empresa, codigo, mov, fch_mov, salario) VALUES (7, 701, 'MS', '20120305', 310)",
    "INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 7)",
};

class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    saved = hr::currentDateSettings();
    hr::SetDateFormat("dd/mm/yyyy");
    const char* viewer = std::getenv("HR_OPEN_COMMAND");
    if (viewer) oldViewer = viewer, hadViewer = true;
    setenv("HR_OPEN_COMMAND", "true", 1);
    folder.connect();
    AppData()["oLlaveTemporal"] = "77";
    AppData()["oNomina"] = std::make_shared<mdlNomina>();
    AppData()["oData"] = std::make_shared<mdlData>();
    AppData()["oXLS"] = std::make_shared<mdlGeneraExcel>();
    AppData()["oEncabezadoNombre"] = " EMPRESA FIJA ";
    AppData()["oEncabezadoRFC"] = "EFI010101AA1";
    AppData()["oEncabezadoRP"] = "Z1234567890";
    for (const char* sql : kFixture) folder.exec(sql);
    for (int day = 1; day <= 7; ++day)
      folder.exec("INSERT INTO detalle_horarios (empresa, horario, dia_semana, minutos, descanso) VALUES (7, 1, " +
                  std::to_string(day) + ", " + (day <= 5 ? "480, 'N')" : "0, 'S')"));
    hr::report::SetReportManagerFactory([this] { return std::make_unique<PdfRecorder>(printed, folder.path()); });
    registerPortalPages();
    main = new TReportesMain;
    main->New(&hr::kit::App());
    main->Show();
  }
  void TearDown() override {
    hr::report::SetReportManagerFactory(nullptr);
    hr::restoreDateSettings(saved);
    hadViewer ? setenv("HR_OPEN_COMMAND", oldViewer.c_str(), 1) : unsetenv("HR_OPEN_COMMAND");
  }

  TFldReportes* reportes() {
    return test::withTextsChecked(dynamic_cast<TFldReportes*>(main->OpenFolderPage("Reportes")));
  }
  TFldHorasLaboradas* horas() {
    return test::withTextsChecked(dynamic_cast<TFldHorasLaboradas*>(main->OpenFolderPage("HorasLaboradas")));
  }
  static void report(TFldReportes& page, int n) { TestDriver::Select(*page.lstReportes, n); }
  static void print(hr::kit::TControl& page) { TestDriver::Click(TestDriver::Get(page, "btnImprimir")); }
  Texts boxTexts() const {
    Texts out;
    for (const auto& b : driver.Boxes()) out.push_back(b.text);
    return out;
  }
  // Swaps a procedure for one that notes its arguments, joined by "|",
  // in the table eco and returns no rows.
  void record(const std::string& name) {
    folder.exec("IF OBJECT_ID('eco') IS NULL CREATE TABLE eco (procedimiento VARCHAR(60), vals VARCHAR(800))");
    folder.exec("IF OBJECT_ID('" + name + "') IS NOT NULL DROP PROCEDURE " + name);
    std::string decl, vals = "''";
    for (int i = 1; i <= 11; ++i) {
      std::string p = "@p" + std::to_string(i);
      decl += (i > 1 ? ", " : " ") + p + " VARCHAR(200) = NULL";
      vals += std::string(i > 1 ? " + '|'" : "") + " + ISNULL(" + p + ", '')";
    }
    folder.exec("CREATE PROCEDURE " + name + decl + " AS INSERT INTO eco (procedimiento, vals) VALUES ('" + name +
                "', " + vals + ")");
  }
  // What the recording procedures received, without the unused trailing
  // arguments.
  Texts received() {
    Texts out;
    auto rows = folder.query("SELECT procedimiento, vals FROM eco");
    for (const auto& row : rows.rows) {
      std::string v = row[1].asText();
      while (!v.empty() && v.back() == '|') v.pop_back();
      out.push_back(row[0].asText() + " " + v);
    }
    folder.exec("DELETE FROM eco");
    return out;
  }

  test::PortalFolder folder;
  TestDriver driver;
  TReportesMain* main = nullptr;
  std::vector<Printed> printed;
  hr::DateSettings saved;
  std::string oldViewer;
  bool hadViewer = false;
};

TEST_F(Reports, ListsAndSetUpFollowTheChosenReport) {
  TFldReportes* page = reportes();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->cText, "Reportes");
  ASSERT_EQ(page->lstReportes->ItemCount(), 12);
  EXPECT_EQ(page->lstReportes->Item(11), "11 Nomina 15x11");
  EXPECT_EQ(page->lstReportes->nIndex(), 1);
  EXPECT_EQ(page->nReport, 1);
  EXPECT_EQ(page->cmbAyo->Items(), Texts{"2012"});
  EXPECT_EQ(page->cmbTipoNomina->Items(), Texts{"01 SEMANAL"});
  EXPECT_EQ(page->cmbPeriodo->Items(),
            (Texts{"05 01/03/2012 AL 07/03/2012", "06 08/03/2012 AL 14/03/2012", "09 02/04/2012 AL 08/04/2012"}));
  EXPECT_EQ(page->cmbMes->ItemCount(), 0);  // report 1 takes no month

  struct Case {
    int n;
    bool ayo, tipo, periodo, mes;  // groups enabled
    bool tipoReporte;              // its list enabled
    int tipoReporteIndex;          // the type the report leaves chosen (0: as it was)
    bool nominas;                  // kinds group enabled
    bool segundoPeriodo;           // second period list, "Activo:" and "Detalle por periodo" shown
    bool periodosActivos;          // both period lists enabled under "Todos los periodos"
    int meses;                     // months filled
  };
  const Case cases[] = {
      {2, true, true, true, true, true, 0, true, false, false, 2},
      {3, true, true, true, true, false, 1, false, false, false, 2},
      {5, true, true, true, true, false, 2, false, false, false, 2},
      {6, true, true, true, true, true, 2, true, false, false, 2},
      {7, true, true, true, true, true, 0, false, false, false, 2},
      {8, true, false, false, false, true, 0, false, false, false, 0},
      {9, true, true, false, false, true, 0, false, false, false, 0},
      {11, true, true, true, true, true, 0, true, true, true, 2},
      {12, true, true, true, true, true, 0, true, false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    page->cmbTipoReporte->SetIndex(1);
    report(*page, c.n);
    EXPECT_EQ(page->nReport, c.n);
    EXPECT_EQ(page->grpAyo->Enabled(), c.ayo);
    EXPECT_EQ(page->grpTipoNomina->Enabled(), c.tipo);
    EXPECT_EQ(page->grpPeriodo->Enabled(), c.periodo);
    EXPECT_EQ(page->grpMes->Enabled(), c.mes);
    EXPECT_EQ(page->cmbTipoReporte->Enabled(), c.tipoReporte);
    EXPECT_EQ(page->cmbTipoReporte->nIndex(), c.tipoReporteIndex ? c.tipoReporteIndex : 1);
    EXPECT_EQ(page->grpNominas->Enabled(), c.nominas);
    EXPECT_EQ(page->cmbPeriodo2->Visible(), c.segundoPeriodo);
    EXPECT_EQ(page->cmbActivo->Visible(), c.segundoPeriodo);
    EXPECT_EQ(page->chkDetallePeriodo->Visible(), c.segundoPeriodo);
    EXPECT_TRUE(page->optTodosPeriodos->Checked());
    EXPECT_EQ(page->cmbPeriodo->Enabled(), c.periodosActivos);
    EXPECT_EQ(page->cmbMes->ItemCount(), c.meses);
    EXPECT_TRUE(page->grpAyo->Visible());
    EXPECT_FALSE(page->grpFechas->Visible());
  }

  // Report 4: only the dates and the report type.
  report(*page, 4);
  EXPECT_TRUE(page->grpFechas->Visible());
  for (auto* g : {page->grpAyo, page->grpTipoNomina, page->grpPeriodo, page->grpMes}) EXPECT_FALSE(g->Visible());
  EXPECT_TRUE(page->cmbTipoReporte->Enabled());
  EXPECT_EQ(page->cmbAyo->ItemCount(), 0);

  // The radios enable the lists; "Detalle por periodo" is unchecked anew.
  report(*page, 2);
  TestDriver::Click(*page->optPeriodo);
  EXPECT_TRUE(page->cmbPeriodo->Enabled());
  TestDriver::Click(*page->optTodosPeriodos);
  EXPECT_FALSE(page->cmbPeriodo->Enabled());
  TestDriver::Click(*page->optPorMes);
  EXPECT_TRUE(page->cmbMes->Enabled());
  TestDriver::Click(*page->optSoloPeriodo);
  EXPECT_FALSE(page->cmbMes->Enabled());
  report(*page, 11);
  TestDriver::Click(*page->chkDetallePeriodo);
  report(*page, 12);
  EXPECT_FALSE(page->chkDetallePeriodo->Checked());

  // A year without payroll types: the filler, code 0. Changing the year
  // under report 3 leaves the months alone; under report 2 refills them.
  report(*page, 3);
  page->cmbAyo->SetItems({"2012", "1999"});
  page->cmbMes->SetItems({"XX"});
  TestDriver::Select(*page->cmbAyo, "1999");
  EXPECT_EQ(page->cmbTipoNomina->Items(), Texts{"00 No hay informacion"});
  EXPECT_EQ(page->cmbPeriodo->Items(), Texts{"00 No hay informacion"});
  EXPECT_EQ(page->cmbMes->Items(), Texts{"XX"});
  report(*page, 2);
  page->cmbAyo->SetItems({"2012", "1999"});
  page->cmbMes->SetItems({"XX"});
  TestDriver::Select(*page->cmbAyo, "1999");
  EXPECT_EQ(page->cmbMes->ItemCount(), 0);
}

TEST_F(Reports, WhatEachReportSendsToTheServer) {
  TFldReportes* page = reportes();
  const char* const procedures[] = {"Obten_BrisendalIncapacidadesAnuales", "Obten_BrisendalPoliza",
                                    "Obten_BrisendalImpuestoSobreNomina",  "Obten_BrisendalReporteEmpleados",
                                    "Obten_BrisendalGravaExenISR",         "Obten_BrisendalSabanaxCentros",
                                    "Obten_BrisendalTiempoExtraxEmpelado", "Obten_BrisendalTiempoExtraAnual",
                                    "Obten_BrisendalComparativo",          "Obten_BrisendalUltimaMS",
                                    "BrisendalObtenNomina15x11",           "portalDetalladoConceptos"};
  for (const char* p : procedures) record(p);
  const std::string todas = "'ORD','FIN','VAC','VAL','PTU','AGI','OTR'";

  struct Case {
    int n;
    std::function<void(TFldReportes&)> set;  // after choosing the report
    std::string sent;
  };
  auto periodo6 = [](TFldReportes& p) {
    TestDriver::Click(*p.optPeriodo);
    TestDriver::Select(*p.cmbPeriodo, "06");
  };
  auto porMes = [](TFldReportes& p) {
    TestDriver::Click(*p.optPorMes);
    TestDriver::Select(*p.cmbMes, "03");
  };
  auto departamentos = [](TFldReportes& p) { TestDriver::Select(*p.cmbTipoReporte, "Por Departamentos"); };
  const Case cases[] = {
      {1, nullptr, "Obten_BrisendalIncapacidadesAnuales 1|0|2012|1|77"},
      {1, periodo6, "Obten_BrisendalIncapacidadesAnuales 1|6|2012|1|77"},
      // "Por mes" left chosen by another report.
      {1, [&](TFldReportes& p) { periodo6(p), p.optPorMes->SetChecked(true); },
       "Obten_BrisendalIncapacidadesAnuales 1|0|2012|1|77"},
      {2, [](TFldReportes& p) { TestDriver::Click(*p.chkNominas[1]); },
       "Obten_BrisendalPoliza 1|0|2012||'FIN'|1|77"},
      {2, [&](TFldReportes& p) { periodo6(p), departamentos(p); },
       "Obten_BrisendalPoliza 1|6|2012||" + todas + "|2|77"},
      {3, [&](TFldReportes& p) { periodo6(p), porMes(p); }, "Obten_BrisendalImpuestoSobreNomina 1|0|2012|03 MARZO|77"},
      {4,
       [](TFldReportes& p) {
         p.dtpDel->SetValue(hr::Date::fromYmd(2012, 3, 1));
         p.dtpAl->SetValue(hr::Date::fromYmd(2012, 3, 31));
         TestDriver::Select(*p.cmbTipoReporte, "Por Departamentos");
       },
       "Obten_BrisendalReporteEmpleados 20120301|20120331|2|77"},
      {5, periodo6, "Obten_BrisendalGravaExenISR 1|6|2012||77"},
      {6, [&](TFldReportes& p) { periodo6(p), porMes(p); },
       "Obten_BrisendalSabanaxCentros 1|6|2012|03 MARZO|MES|" + todas + "|77"},
      {6, periodo6, "Obten_BrisendalSabanaxCentros 1|6|2012||PER|" + todas + "|77"},
      {7, [&](TFldReportes& p) { periodo6(p), porMes(p); },
       "Obten_BrisendalTiempoExtraxEmpelado 1|0|2012|03 MARZO|1|77"},
      {8, departamentos, "Obten_BrisendalTiempoExtraAnual 0|0|2012|2|77"},
      {9, nullptr, "Obten_BrisendalComparativo 1|0|0|0|0|2|77"},
      {9, departamentos, "Obten_BrisendalComparativo 1|0|0|0|0|1|77"},
      {10, nullptr, "Obten_BrisendalUltimaMS 1|2012|77"},
      {11, nullptr, "BrisendalObtenNomina15x11 1|0|0|2012|E|" + todas + "||1|77"},
      {11,
       [](TFldReportes& p) {
         TestDriver::Click(*p.optPeriodo);
         TestDriver::Select(*p.cmbPeriodo, "05");
         TestDriver::Select(*p.cmbPeriodo2, "06");
         TestDriver::Select(*p.cmbActivo, "Agregar");
         TestDriver::Select(*p.cmbTipoReporte, "Por Departamentos");
         TestDriver::Click(*p.chkNominas[0]);
         TestDriver::Click(*p.chkNominas[6]);
       },
       "BrisendalObtenNomina15x11 1|5|6|2012|C|'ORD','OTR'||3|77"},
      {11,
       [&](TFldReportes& p) {
         periodo6(p), porMes(p);
         TestDriver::Click(*p.chkDetallePeriodo);
       },
       "BrisendalObtenNomina15x11 1|0|0|2012|P|" + todas + "|03 MARZO|1|77"},
      {12, periodo6, "portalDetalladoConceptos 1|" + todas + "|2012|6||1|EMPRESA FIJA|77"},
      {12, [&](TFldReportes& p) { periodo6(p), porMes(p); },
       "portalDetalladoConceptos 1|" + todas + "|2012|0|03 MARZO|1|EMPRESA FIJA|77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    driver.ClearBoxes();
    page->optSoloPeriodo->SetChecked(true);
    page->cmbTipoReporte->SetIndex(1);
    page->cmbActivo->SetIndex(1);
    if (!page->chkTodas->Checked()) TestDriver::Click(*page->chkTodas);
    for (auto* k : page->chkNominas)
      if (k->Checked()) TestDriver::Click(*k);
    report(*page, c.n);
    if (c.set) c.set(*page);
    print(*page);
    EXPECT_EQ(received(), Texts{c.sent});
    EXPECT_EQ(boxTexts(), Texts{"El reporte no puede ser generado, no se encontro información."});
    EXPECT_EQ(page->lblCargando->Text(), "");
  }
  EXPECT_TRUE(printed.empty());

  // Checking a kind under "Todas" leaves "Todas" unchecked.
  report(*page, 12);
  ASSERT_TRUE(page->chkTodas->Checked());
  TestDriver::Click(*page->chkNominas[2]);
  print(*page);
  EXPECT_FALSE(page->chkTodas->Checked());
  EXPECT_EQ(received(), Texts{"portalDetalladoConceptos 1|'VAC'|2012|0|03 MARZO|1|EMPRESA FIJA|77"});
}

TEST_F(Reports, StopMessagesLeaveTheServerAlone) {
  TFldReportes* page = reportes();
  record("Obten_BrisendalPoliza");
  record("BrisendalObtenNomina15x11");
  for (int n : {2, 6, 11, 12}) {
    SCOPED_TRACE(n);
    driver.ClearBoxes();
    report(*page, n);
    if (page->chkTodas->Checked()) TestDriver::Click(*page->chkTodas);
    print(*page);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text, "Debe seleccionar las nominas a imprimir.");
    EXPECT_EQ(driver.Boxes()[0].caption, "Atención!!!");
  }
  driver.ClearBoxes();
  TestDriver::Click(*page->chkTodas);
  report(*page, 11);
  TestDriver::Click(*page->optPeriodo);
  TestDriver::Select(*page->cmbPeriodo, "06");
  TestDriver::Select(*page->cmbPeriodo2, "05");
  print(*page);
  EXPECT_EQ(boxTexts(), Texts{"El rango de periodos es incorrecto."});
  // Under "Por mes" the periods are not read, so the range cannot be wrong.
  driver.ClearBoxes();
  TestDriver::Click(*page->optPorMes);
  print(*page);
  EXPECT_EQ(boxTexts(), Texts{"El reporte no puede ser generado, no se encontro información."});
  EXPECT_EQ(received().size(), 1u);
}

TEST_F(Reports, EveryTemplatePrintsTheFixture) {
  TFldReportes* page = reportes();
  struct Case {
    int n;
    bool departamentos;
    std::string file, shows;
  };
  const Case cases[] = {
      {1, false, "portalAusentismos.fr3", "FALTAS"},
      {2, false, "portalPoliza.fr3", "3,900.00"},
      {3, false, "portalImpuestoEstatal.fr3", "78.00"},  // 2% of 2100 + 300 + 1500
      {4, false, "portalEmpleados.fr3", "PELA800101AA1"},
      {4, true, "portalEmpleadosCC.fr3", "Centro de costos: A ADMINISTRACION"},
      {5, false, "portalGravableExentoISR.fr3", "3,600.00"},
      {7, false, "portalTiempoExtraEmpleado.fr3", "300.00"},
      {8, false, "portalTiempoExtraAnual.fr3", "PEREZ LUNA ANA"},
      {10, false, "portalUltimoMS.fr3", "310.00"},
      {10, true, "portalUltimoMSCC.fr3", "Centro de costos: A"},
      {12, false, "portalDetalladoConceptos.fr3", "Empleado: 701 PEREZ LUNA ANA"},
      {12, true, "portalDetalladoConceptosCC.fr3", "TIEMPO EXTRA DOBLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    printed.clear();
    driver.ClearBoxes();
    report(*page, c.n);
    if (c.n == 4) {
      page->dtpDel->SetValue(hr::Date::fromYmd(2012, 3, 1));
      page->dtpAl->SetValue(hr::Date::fromYmd(2012, 3, 31));
    }
    if (page->cmbTipoReporte->Enabled())
      TestDriver::Select(*page->cmbTipoReporte, c.departamentos ? "Por Departamentos" : "General");
    print(*page);
    EXPECT_EQ(boxTexts(), Texts{});
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].file, c.file);
    EXPECT_EQ(printed[0].warnings, Texts{});
    EXPECT_NE(printed[0].text.find(c.shows), std::string::npos) << printed[0].text;
    EXPECT_NE(printed[0].text.find("EMPRESA FIJA"), std::string::npos);
  }
}

// The printed line holding a label, or "" when no line does.
std::string lineOf(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  if (at == std::string::npos) return "";
  size_t from = text.rfind('\n', at);
  size_t to = text.find('\n', at);
  return text.substr(from == std::string::npos ? 0 : from + 1,
                     to == std::string::npos ? std::string::npos : to - (from == std::string::npos ? 0 : from + 1));
}
// The last blank-separated word of a line.
std::string lastWord(const std::string& line) {
  std::string l = hr::RTrim(line);
  size_t blank = l.find_last_of(' ');
  return blank == std::string::npos ? l : l.substr(blank + 1);
}

// Report 12 adds perceptions and deductions apart and gives their
// difference. The fixture's employee 701 has perceptions 2100 + 300 + 1500
// = 3,900.00 and deductions 150 + 0 = 150.00: a net of 3,900 - 150 =
// 3,750.00, for the employee, the centre and the whole report alike (never
// the 4,050.00 of all amounts added together).
TEST_F(Reports, ConceptDetailTotalsPerceptionsAndDeductionsApart) {
  TFldReportes* page = reportes();
  struct Case {
    bool departamentos;
    std::string label, amount;
  };
  const Case cases[] = {
      {false, "Percepciones del empleado:", "3,900.00"}, {false, "Deducciones del empleado:", "150.00"},
      {false, "Neto del empleado:", "3,750.00"},         {false, "Percepciones del reporte:", "3,900.00"},
      {false, "Deducciones del reporte:", "150.00"},     {false, "Neto del reporte:", "3,750.00"},
      {true, "Percepciones del empleado:", "3,900.00"},  {true, "Neto del empleado:", "3,750.00"},
      {true, "Percepciones del centro:", "3,900.00"},    {true, "Deducciones del centro:", "150.00"},
      {true, "Neto del centro:", "3,750.00"},            {true, "Neto del reporte:", "3,750.00"},
  };
  std::string printedText[2];
  for (bool departamentos : {false, true}) {
    printed.clear();
    report(*page, 12);
    TestDriver::Select(*page->cmbTipoReporte, departamentos ? "Por Departamentos" : "General");
    print(*page);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].warnings, Texts{});
    printedText[departamentos] = printed[0].text;
    EXPECT_EQ(printed[0].text.find("4,050.00"), std::string::npos) << printed[0].text;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + (c.departamentos ? " (CC)" : ""));
    const std::string& text = printedText[c.departamentos];
    EXPECT_EQ(lastWord(lineOf(text, c.label)), c.amount) << text;
  }
}

// Report 3 prints each company's rate as stored, so that rate x base can be
// checked on paper: base 2100 + 300 + 1500 = 3,900.00.
TEST_F(Reports, StatePayrollTaxPrintsTheRateAsStored) {
  TFldReportes* page = reportes();
  struct Case {
    const char* tasa;
    std::string impuesto;
  };
  const Case cases[] = {
      {"0.023", "89.70"},  // 3900 x 0.023
      {"0.018", "70.20"},  // 3900 x 0.018
      {"0.0235", "91.65"}, // 3900 x 0.0235 = 91.65
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tasa);
    folder.exec(std::string("UPDATE empresas SET tasa_isn = ") + c.tasa + " WHERE empresa = 7");
    printed.clear();
    report(*page, 3);
    print(*page);
    ASSERT_EQ(printed.size(), 1u);
    const std::string line = lineOf(printed[0].text, "3,900.00");
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    ASSERT_GE(w.size(), 3u) << printed[0].text;
    EXPECT_EQ(w[w.size() - 3], c.tasa) << line;
    EXPECT_EQ(w[w.size() - 1], c.impuesto) << line;
  }
}

TEST_F(Reports, DetailLinesAndVariables) {
  TFldReportes* page = reportes();
  report(*page, 2);
  TestDriver::Click(*page->chkNominas[0]);
  TestDriver::Click(*page->optPorMes);
  TestDriver::Select(*page->cmbMes, "03");
  print(*page);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].variables, (std::vector<Texts>{{"Quor", "Nombre.Empresa", "'EMPRESA FIJA'"},
                                                      {"Quor", "RFC.Empresa", "'EFI010101AA1'"},
                                                      {"Quor", "REG_PAT.Empresa", "'Z1234567890'"},
                                                      {"Quor", "DETALL.Reporte", "'POLIZA: 1MES: 03 MARZO EJERCICIO: 2012'"},
                                                      {"Quor", "TipoReporte", "1"}}));
  // Ordinary payroll only: the salary and overtime, not the settlement.
  EXPECT_NE(printed[0].text.find("2,400.00"), std::string::npos) << printed[0].text;
  EXPECT_EQ(printed[0].text.find("3,900.00"), std::string::npos) << printed[0].text;

  struct Case {
    int n;
    std::function<void(TFldReportes&)> set;
    std::string detalle;
  };
  auto periodo = [](const char* p) {
    return [p](TFldReportes& page) {
      TestDriver::Click(*page.optPeriodo);
      TestDriver::Select(*page.cmbPeriodo, p);
    };
  };
  const Case cases[] = {
      {1, periodo("06"), "NOMINA: 1 PERIODO: 6 EJERCICIO: 2012"},
      {3, [](TFldReportes& p) { TestDriver::Click(*p.optPorMes), TestDriver::Select(*p.cmbMes, "03"); },
       "NOMINA: 1Mes: 03 MARZO EJERCICIO: 2012"},
      {3, periodo("05"), "NOMINA: 1 PERIODO: 5 EJERCICIO: 2012"},
      {5, periodo("05"), "NOMINA: 1 PERIODO: 5 EJERCICIO: 2012"},
      {8, nullptr, "EJERCICIO: 2012"},
      {10, nullptr, "EJERCICIO: 2012 NOMINA: 1"},
      {12, nullptr, "EJERCICIO: 2012 NOMINA: 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detalle);
    printed.clear();
    page->optSoloPeriodo->SetChecked(true);
    report(*page, c.n);
    if (c.set) c.set(*page);
    print(*page);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].variables.at(3).at(2), "'" + c.detalle + "'");
  }
  printed.clear();
  report(*page, 4);
  page->dtpDel->SetValue(hr::Date::fromYmd(2012, 3, 1));
  page->dtpAl->SetValue(hr::Date::fromYmd(2012, 3, 31));
  print(*page);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].variables.at(3).at(2), "'Del: 20120301 Al: 20120331'");
}

TEST_F(Reports, WorkbooksOfTheComparisonAndThe15x11) {
  TFldReportes* page = reportes();
  using hr::sheets::testing::readXls;
  report(*page, 9);
  print(*page);
  std::string error;
  auto facts = readXls((folder.path() / "portalComparativo.xls").string(), &error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(fact(facts, {"cell", "1", "1"}).at(4), "COMPARATIVO NOMINAL ACTUAL-ANTERIOR");
  EXPECT_EQ(fact(facts, {"cell", "2", "1"}).at(4), "EJERCICIO: 2012");
  EXPECT_EQ(fact(facts, {"cell", "5", "3"}).at(4), "701.0");
  EXPECT_EQ(fact(facts, {"cell", "5", "5"}).at(4), "1500.0");  // period 6 against period 5
  EXPECT_EQ(fact(facts, {"cell", "5", "6"}).at(4), "2400.0");
  // Centro, the centre or '' (varchar(15) in llaves), is as wide as the
  // procedure's column declares, whatever the rows hold.
  EXPECT_EQ(fact(facts, {"cell", "4", "2"}).at(4), "Centro");
  EXPECT_EQ(fact(facts, {"width", "2"}), (std::vector<std::string>{"width", "2", "15"}));

  struct Case {
    const char *desde, *hasta;
    std::string detalle;
  };
  const Case cases[] = {{"05", "05", " NOMINA: 1 PERIODO: 5 EJERCICIO: 2012"},
                        {"05", "06", " NOMINA: 1 PERIODO: 5 AL PERIODO:6 EJERCICIO: 2012"}};
  report(*page, 11);
  TestDriver::Click(*page->optPeriodo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detalle);
    TestDriver::Select(*page->cmbPeriodo, c.desde);
    TestDriver::Select(*page->cmbPeriodo2, c.hasta);
    print(*page);
    facts = readXls((folder.path() / "BrisendalNomina15x11.xls").string(), &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(fact(facts, {"cell", "1", "1"}).at(4), "REPORTE DE NOMINA 15X11");
    EXPECT_EQ(fact(facts, {"cell", "2", "1"}).at(4), "EMPRESA FIJA");
    EXPECT_EQ(fact(facts, {"cell", "3", "1"}).at(4), c.detalle);
    EXPECT_EQ(fact(facts, {"cell", "6", "1"}).at(4), "701");
  }
  EXPECT_EQ(boxTexts(), Texts{});
}

// A company too large for an Excel 2.x sheet: the two procedures swapped
// for ones giving as many rows as it takes to pass row 16,384 by one
// (values from row 5 in the comparison, from row 6 in the 15x11).
TEST_F(Reports, WorkbooksPastTheSheetAreRefusedAndNoFileIsMade) {
  const char* const digits = "(VALUES (0),(1),(2),(3),(4),(5),(6),(7),(8),(9))";
  auto rowsProcedure = [&](const std::string& name, int rows) {
    folder.exec("DROP PROCEDURE " + name);
    std::string from;
    for (const char* t : {"a", "b", "c", "d", "e"})
      from += std::string(from.empty() ? " FROM " : " CROSS JOIN ") + digits + " " + t + "(n)";
    folder.exec("CREATE PROCEDURE " + name + " @p1 VARCHAR(200) = NULL, @p2 VARCHAR(200) = NULL, " +
                "@p3 VARCHAR(200) = NULL, @p4 VARCHAR(200) = NULL, @p5 VARCHAR(200) = NULL, " +
                "@p6 VARCHAR(200) = NULL, @p7 VARCHAR(200) = NULL, @p8 VARCHAR(200) = NULL, " +
                "@p9 VARCHAR(200) = NULL, @p10 VARCHAR(200) = NULL, @p11 VARCHAR(200) = NULL AS " +
                "SELECT TOP " + std::to_string(rows) +
                " a.n + 10 * b.n + 100 * c.n + 1000 * d.n + 10000 * e.n AS codigo, 'NOMBRE' AS nombre, " +
                "7 AS dias" + from);
  };
  rowsProcedure("Obten_BrisendalComparativo", 16381);
  rowsProcedure("BrisendalObtenNomina15x11", 16380);
  TFldReportes* page = reportes();
  const std::string says = "El reporte no cabe en una hoja de Excel (.xls): ocupa 16,385 renglones y 3 columnas, "
                           "y la hoja admite hasta 16,384 renglones y 256 columnas. No se generó el archivo ";
  for (const auto& [n, file] : {std::pair{9, "portalComparativo.xls"}, std::pair{11, "BrisendalNomina15x11.xls"}}) {
    SCOPED_TRACE(file);
    driver.ClearBoxes();
    report(*page, n);
    print(*page);
    EXPECT_EQ(boxTexts(), Texts{says + file + "."});
    EXPECT_FALSE(fs::exists(folder.path() / file));
  }
}

TEST_F(Reports, TotalsPerCostCentreThroughExcel) {
  TFldReportes* page = reportes();
  report(*page, 6);
  print(*page);
  const fs::path file = folder.path() / "TotPerDed.xlsx";
  ASSERT_EQ(boxTexts(), Texts{"Se genero correctamente el archivo: " + file.string()});
  std::string error;
  auto facts = hr::sheets::testing::readXlsx(file.string(), &error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(fact(facts, {"cell", "1", "2"}).at(4), "EMPRESA FIJA");
  EXPECT_EQ(fact(facts, {"cell", "2", "2"}).at(4), "TOTAL DE PERCEPCIONES-DEDUCCIONES POR CC");
  EXPECT_EQ(fact(facts, {"cell", "5", "1"}).at(4), "A");
  EXPECT_EQ(std::stod(fact(facts, {"cell", "5", "3"}).at(4)), 3900);

  // An existing workbook: No keeps it byte for byte; Yes writes it anew.
  std::ofstream(file, std::ios::binary) << "anterior";
  driver.ClearBoxes();
  driver.AnswerBox(false);
  print(*page);
  ASSERT_EQ(driver.Boxes().size(), 2u);
  EXPECT_EQ(driver.Boxes()[0].text, "Ya existe el reporte, desea reemplazarlo?");
  EXPECT_EQ(driver.Boxes()[1].text, "Proceso Cancelado");
  EXPECT_EQ(driver.Boxes()[1].caption, "Atención!!!");
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "anterior");
  driver.ClearBoxes();
  driver.AnswerBox(true);
  print(*page);
  EXPECT_EQ(boxTexts(), (Texts{"Ya existe el reporte, desea reemplazarlo?",
                               "Se genero correctamente el archivo: " + file.string()}));
  EXPECT_EQ(hr::sheets::testing::readXlsx(file.string(), &error).empty(), false);
  EXPECT_EQ(error, "");
}

// ---- hours worked

TEST_F(Reports, HoursListsAndChecks) {
  TFldHorasLaboradas* page = horas();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->cText, "Horas Laboradas");
  EXPECT_EQ(page->cmbAyo->Items(), Texts{"2012"});
  EXPECT_EQ(page->cmbTipoNomina->Text(), "01 SEMANAL");
  EXPECT_EQ(page->cmbPeriodo->Items(), (Texts{"05", "06", "09"}));
  EXPECT_EQ(page->cmbAlPeriodo->Text(), "05");

  // The check box follows the grouping; the order follows the mode.
  EXPECT_FALSE(page->chkDesglozado->Enabled());
  TestDriver::Click(*page->optCentro);
  EXPECT_TRUE(page->chkDesglozado->Enabled());
  TestDriver::Click(*page->optPuestoReporte);
  EXPECT_TRUE(page->chkDesglozado->Enabled());
  TestDriver::Click(*page->optHorarioCC);
  EXPECT_FALSE(page->chkDesglozado->Enabled());
  TestDriver::Click(*page->optTotalGeneral);
  EXPECT_FALSE(page->grpOrden->Enabled());
  TestDriver::Click(*page->optDetalle);
  EXPECT_TRUE(page->grpOrden->Enabled());

  struct Case {
    int vacia;  // the list emptied: 0 year, 1 type, 2 start, 3 end
    std::string message;
  };
  const Case cases[] = {{0, "Debe indicar un año a consultar."},
                        {1, "Debe indicar un tipo de nómina."},
                        {2, "Debe indicar un periodo de inicio."},
                        {3, "Debe indicar un periodo final."}};
  hr::kit::TComboBox* lists[] = {page->cmbAyo, page->cmbTipoNomina, page->cmbPeriodo, page->cmbAlPeriodo};
  record("BrisendalGetHorasLaboradas");
  for (const Case& c : cases) {
    driver.ClearBoxes();
    page->FormInitialize();
    lists[c.vacia]->SetItems({});
    print(*page);
    EXPECT_EQ(boxTexts(), Texts{c.message});
  }
  EXPECT_EQ(received(), Texts{});

  // A payroll type without periods leaves both period lists empty.
  page->FormInitialize();
  page->cmbTipoNomina->SetItems({"01 SEMANAL", "04 MENSUAL"});
  TestDriver::Select(*page->cmbTipoNomina, "04");
  EXPECT_EQ(page->cmbPeriodo->ItemCount(), 0);
  EXPECT_EQ(page->cmbAlPeriodo->ItemCount(), 0);
}

TEST_F(Reports, HoursSendTheRangeAsChosen) {
  TFldHorasLaboradas* page = horas();
  record("BrisendalGetHorasLaboradas");
  TestDriver::Click(*page->optNombre);
  TestDriver::Click(*page->optTotalGeneral);
  TestDriver::Click(*page->optCentro);
  TestDriver::Click(*page->chkDesglozado);
  TestDriver::Select(*page->cmbPeriodo, "09");
  TestDriver::Select(*page->cmbAlPeriodo, "05");
  print(*page);
  // Total General still sends the order last chosen; the labour split is "N".
  EXPECT_EQ(received(), Texts{"BrisendalGetHorasLaboradas 77|1|9|5|2012|2|2|N|N"});
  EXPECT_EQ(boxTexts(), Texts{"El reporte no puede ser generado, no se encontro información."});
}

TEST_F(Reports, HoursTemplatesShowTheEmployeesHours) {
  TFldHorasLaboradas* page = horas();
  TestDriver::Select(*page->cmbAlPeriodo, "06");
  hr::kit::TRadioButton* grupos[] = {page->optHorario, page->optHorarioCC, page->optCentro, page->optPuestoReporte};
  const char* const detalle[] = {"horasLaboradasDetallexHorario.fr3", "horasLaboradasDetallexHorarioyCC.fr3",
                                 "horasLaboradasDetallexCC.fr3", "horasLaboradasDetallexPuesto.fr3"};
  const char* const total[] = {"horasLaboradasTotalGeneral.fr3", "horasLaboradasTotalGeneralxHorarioyCC.fr3",
                               "horasLaboradasTotalGeneralxCC.fr3", "horasLaboradasTotalGeneralxPuesto.fr3"};
  const char* const grupo[] = {"Horario: 1 MATUTINO", "Centro de costos: A ADMINISTRACION",
                               "Centro de costos: A ADMINISTRACION", "Puesto: 3 CAJERA"};
  for (int modo = 0; modo < 2; ++modo) {
    TestDriver::Click(modo == 0 ? *page->optDetalle : *page->optTotalGeneral);
    for (int g = 0; g < 4; ++g) {
      SCOPED_TRACE(modo == 0 ? detalle[g] : total[g]);
      printed.clear();
      TestDriver::Click(*grupos[g]);
      print(*page);
      ASSERT_EQ(printed.size(), 1u);
      EXPECT_EQ(printed[0].file, modo == 0 ? detalle[g] : total[g]);
      EXPECT_EQ(printed[0].warnings, Texts{});
      const std::string& text = printed[0].text;
      EXPECT_NE(text.find(grupo[g]), std::string::npos) << text;
      // 1-14 March 2012: ten working days of 8 hours, one day absent, 4
      // hours of overtime.
      for (const char* figure : {"80.00", "8.00", "4.00", "76.00"})
        EXPECT_NE(text.find(figure), std::string::npos) << figure << "\n" << text;
      EXPECT_EQ(text.find("PEREZ LUNA ANA") != std::string::npos, modo == 0) << text;
      EXPECT_EQ(printed[0].variables, (std::vector<Texts>{{"Quor", "Nombre.Empresa", "' EMPRESA FIJA '"},
                                                          {"Quor", "RFC.Empresa", "'EFI010101AA1'"},
                                                          {"Quor", "RP.Empresa", "'Z1234567890'"}}));
    }
  }
  EXPECT_EQ(boxTexts(), Texts{});
}

}  // namespace
}  // namespace brisendal
