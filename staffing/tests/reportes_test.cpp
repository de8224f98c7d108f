// The report menu and its filters on a demo folder: rights, modeless
// filters, the template argument, and every report exported to PDF from the
// preview and read back with pdftotext.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/text.h"
#include "platform/kit/testdriver.h"
#include "platform/report/preview.h"
#include "platform/report/tests/fixtures.h"
#include "staffing/tests/sesion_inicio.h"
#include "staffing/treportes.h"

namespace staffing {
namespace {

using hr::kit::TestDriver;

class ReportesTest : public test::SesionTest {
 protected:
  void SetUp() override {
    // Job 103 of centre PRO1 has fewer slots than active holders (over),
    // every other job one slot more (short).
    folder.exec("update plantillas_puestos set cantidad=3 where ocupacion=103 and centro='PRO1'");
    folder.exec("insert into plantillas (empresa, nombre, idtipo, staffing) values (1, 'SEGUNDA', 'P', 'N')");
    segunda = std::to_string(folder.value("select plantilla_id from plantillas where nombre='SEGUNDA'").asInt());
    folder.exec("insert into plantillas_centros values (1, 'VTA', " + segunda + ")");
    folder.exec("insert into plantillas_puestos (empresa, plantilla_id, ocupacion, cantidad, disponibles, "
                "clase, horario, tiposal, sueldo, sindicato, varia_imss, reqAutorizacion, centro, tiponom) "
                "values (1, " + segunda + ", 108, 9, 9, 'CONF', 1, 1, 500, 'N', 0, 'N', 'VTA', 1)");
    folder.exec("insert into plantillas (empresa, nombre, idtipo, staffing) values (1, 'VACIA', 'P', 'N')");
  }

  void sesion(const std::string& usuario) {
    abre(usuario);
    hr::kit::AppData()["NombreEmpresa"] = std::string("MANUFACTURAS O'HARA, S.A.");
    hr::kit::AppData()["RegistroPatronalEmpresa"] = std::string("Y1234567100");
    hr::kit::AppData()["RFCEmpresa"] = std::string("MOH010101AB1");
  }

  // Presses Generar in a filter; the preview, when one opens, is exported
  // to PDF and its text returned.
  std::string genera(TFiltroBase& filtro) {
    std::string text;
    std::string pdf = (folder.path() / "reporte.pdf").string();
    std::filesystem::remove(pdf);
    driver.OnModal<hr::report::TFrPreview>([&](hr::report::TFrPreview& p) {
      driver.AnswerFileSave(pdf);
      TestDriver::Click(*p.btnPdf);
      text = hr::report::test::pdfText(pdf);
      p.Close();
    });
    TestDriver::Click(TestDriver::Get(filtro, "btnGenerar"));
    return text;
  }

  // Selects a template of the filter's list by number.
  static void elige(TFiltroBase& filtro, const std::string& numero) {
    TestDriver::Click(*filtro.optUna);
    const hr::Value shown = filtro.arrayPlantillas->aArray();
    for (size_t i = 0; i < shown.asArray().size(); ++i)
      if (hr::AllTrim(shown.asArray()[i][1].asText()) == numero)
        return TestDriver::SelectRow(*filtro.arrayPlantillas, int(i) + 1);
    FAIL() << "template " << numero << " not listed";
  }

  std::string segunda;
};

template <class T>
std::vector<T*> abiertas() {
  std::vector<T*> out;
  for (auto* f : hr::kit::App().Forms())
    if (auto* w = dynamic_cast<T*>(f)) out.push_back(w);
  return out;
}

TEST_F(ReportesTest, CostCentresNeedE1AndFiltersStandBesideTheMenu) {
  usuario("sin_e1", "", {"A1"});
  struct Case {
    const char* usuario;
    bool e1;
  } cases[] = {{"Administrador", true}, {"sin_e1", false}};
  for (const auto& c : cases) {
    sesion(c.usuario);
    driver.OnModal<TReportes>([&](TReportes& m) {
      EXPECT_EQ(TestDriver::Get(m, "btnImprimirR").Enabled(), c.e1) << c.usuario;
      EXPECT_EQ(TestDriver::Get(m, "btnAuditoriaFaltantes").Text(), "Auditoria \nde Plazas\nFaltantes");
      for (const char* b : {"btnAuditoria", "btnAuditoriaFaltantes", "oBtnBmp1", "oBtnBmp2", "oBtnBmp3"})
        EXPECT_TRUE(TestDriver::Get(m, b).Enabled()) << b;
      // The same report twice: two filters open beside the menu.
      size_t antes = abiertas<TFiltro>().size(), antesAuditoria = abiertas<TFiltroAuditoria>().size();
      TestDriver::Click(TestDriver::Get(m, "btnAuditoria"));
      TestDriver::Click(TestDriver::Get(m, "btnAuditoria"));
      TestDriver::Click(TestDriver::Get(m, "btnAuditoriaExcedente"));
      auto filtros = abiertas<TFiltro>();
      ASSERT_EQ(filtros.size(), antes + 2);
      for (size_t i = antes; i < filtros.size(); ++i) {
        EXPECT_EQ(filtros[i]->Text(), "frmFiltro");
        EXPECT_EQ(filtros[i]->Reporte, "Auditoria");
        EXPECT_EQ(filtros[i]->Owner(), &m);
        EXPECT_FALSE(filtros[i]->IsModal());
      }
      auto auditorias = abiertas<TFiltroAuditoria>();
      ASSERT_EQ(auditorias.size(), antesAuditoria + 1);
      EXPECT_EQ(auditorias.back()->Text(), "Filtro Auditoria de Plazas");
      EXPECT_EQ(auditorias.back()->Reporte, "Excedentes");
      EXPECT_EQ(TestDriver::Get<hr::kit::TButton>(*auditorias.back(), "btnGenerar").Cursor(), "Normal01");
      for (auto* f : abiertas<TFiltroBase>()) f->Close();
      m.Close();
    });
    ventana("TReportes");
    inicio->Close();
  }
}

TEST_F(ReportesTest, FiltersCloseWithTheMenuThatOpenedThem) {
  sesion("Administrador");
  driver.OnModal<TReportes>([&](TReportes& m) {
    TestDriver::Click(TestDriver::Get(m, "oBtnBmp2"));
    TestDriver::Click(TestDriver::Get(m, "btnAuditoriaExcedente"));
    ASSERT_EQ(abiertas<TFiltroBase>().size(), 2u);
    TestDriver::Click(TestDriver::Get(m, "btnSalir"));
    EXPECT_FALSE(m.IsOpen());
    EXPECT_TRUE(abiertas<TFiltroBase>().empty());
  });
  ventana("TReportes");
  EXPECT_TRUE(abiertas<TFiltroBase>().empty());
}

TEST_F(ReportesTest, EveryReportPrintsTheCompanyAndItsRows) {
  sesion("Administrador");
  struct Case {
    const char* boton;
    bool auditoria;
    std::vector<std::string> shows;
    std::vector<std::string> hides;
  };
  std::vector<Case> cases{
      {"btnAuditoria", false, {"AUDITORIA DE PLAZAS", "ALMACENISTA", "OPERADOR DE MAQUINA", "VENDEDOR"}, {}},
      {"btnAuditoriaFaltantes", true, {"ALMACENISTA", "GERENTE DE PLANTA"}, {"OPERADOR DE MAQUINA"}},
      {"btnAuditoriaExcedente", true, {"OPERADOR DE MAQUINA"}, {"ALMACENISTA"}},
      {"btnImprimirR", false, {"CENTROS DE COSTOS POR PLANTILLA", "ADMINISTRACION", "SEGUNDA"}, {}},
      {"oBtnBmp2", false, {"GENERAL DE PLANTILLAS", "PLANTILLA ANUAL", "SEGUNDA", "VACIA"}, {}},
      {"oBtnBmp1", false, {"PUESTOS DE LA PLANTILLA", "TECNICO DE MANTENIMIENTO", "1,450.00"}, {}},
      {"oBtnBmp3", false, {"EMPLEADOS POR PLANTILLA", "Centro de costos: ALM - ALMACEN", "Activo"}, {}},
  };
  driver.OnModal<TReportes>([&](TReportes& m) {
    for (const auto& c : cases) {
      TestDriver::Click(TestDriver::Get(m, c.boton));
      TFiltroBase* filtro = c.auditoria ? static_cast<TFiltroBase*>(abiertas<TFiltroAuditoria>().back())
                                        : static_cast<TFiltroBase*>(abiertas<TFiltro>().back());
      std::string text = genera(*filtro);
      EXPECT_NE(text.find("MANUFACTURAS O'HARA, S.A."), std::string::npos) << c.boton << text;
      EXPECT_NE(text.find("MOH010101AB1"), std::string::npos) << c.boton;
      for (const auto& s : c.shows) EXPECT_NE(text.find(s), std::string::npos) << c.boton << ": " << s;
      for (const auto& s : c.hides) EXPECT_EQ(text.find(s), std::string::npos) << c.boton << ": " << s;
      filtro->Close();
    }
    m.Close();
  });
  ventana("TReportes");
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
}

TEST_F(ReportesTest, OneTemplateOrAllAndTheNoRowsBox) {
  sesion("Administrador");
  std::string vacia = std::to_string(folder.value("select plantilla_id from plantillas where nombre='VACIA'").asInt());
  driver.OnModal<TReportes>([&](TReportes& m) {
    TestDriver::Click(TestDriver::Get(m, "oBtnBmp1"));
    TFiltro& f = *abiertas<TFiltro>().back();
    EXPECT_EQ(f.plantilla(), "0");
    std::string todas = genera(f);
    EXPECT_NE(todas.find("VENDEDOR"), std::string::npos);
    EXPECT_NE(todas.find("ALMACENISTA"), std::string::npos);
    elige(f, segunda);
    EXPECT_EQ(f.plantilla(), std::string(8 - segunda.size(), ' ') + segunda);
    std::string una = genera(f);
    EXPECT_NE(una.find("VENDEDOR"), std::string::npos);
    EXPECT_EQ(una.find("ALMACENISTA"), std::string::npos);
    // A template without jobs: the box, no preview, the filter stays.
    elige(f, vacia);
    EXPECT_EQ(genera(f), "");
    TestDriver::Click(TestDriver::Get(m, "btnAuditoriaFaltantes"));
    TFiltroAuditoria& a = *abiertas<TFiltroAuditoria>().back();
    elige(a, vacia);
    EXPECT_EQ(genera(a), "");
    EXPECT_EQ(abiertas<TFiltro>().size(), 1u);
    m.Close();
  });
  ventana("TReportes");
  ASSERT_EQ(driver.Boxes().size(), 2u);
  EXPECT_EQ(driver.Boxes()[0].text, "El Reporte no puede ser generado, no se encontro información.");
  EXPECT_EQ(driver.Boxes()[0].caption, "Atención!!!");
  EXPECT_EQ(driver.Boxes()[1].text, "El Reporte no puede ser generado, no se encontró información.");
  EXPECT_EQ(driver.Boxes()[0].kind, hr::kit::BoxKind::Stop);
}

}  // namespace
}  // namespace staffing
