// The pickers on a demo folder: what each lists, what it hands back on a
// choice, on "Salir", on the close box and from an empty list, where it
// takes the company from, and what a failing query shows.
#include "staffing/buscadores.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/text.h"
#include "staffing/tests/sesion.h"

namespace staffing {
namespace {

using hr::kit::TArrayBrowse;
using hr::kit::TestDriver;

class BuscadoresTest : public ::testing::Test {
 protected:
  test::Sesion s;

  void SetUp() override {
    s.folder.exec(
        "insert into plantillas (empresa, nombre, idtipo, staffing, activa) values "
        "(1, 'SEGUNDA', 'T', 'N', 'N')");
    s.folder.exec(
        "insert into plantillas (empresa, nombre, idtipo, staffing, activa) values "
        "(2, 'DE OTRA EMPRESA', 'P', 'N', 'S')");
  }

  // Opens the picker, lets the script act on it and returns what it
  // handed back.
  template <class T>
  std::vector<std::string> pick(T& picker, std::function<void(T&)> script,
                                std::function<std::vector<std::string>(T&)> results) {
    s.handOff(picker);
    s.driver.OnModal<T>(script);
    picker.New();
    picker.ShowModal();
    return results(picker);
  }

  static int rowWith(TArrayBrowse& browse, int column, const std::string& text) {
    for (int r : browse.VisibleRowNumbers())
      if (hr::AllTrim(browse.CellText(r, column)) == text) return r;
    return 0;
  }

  std::string id(const std::string& nombre) {
    return std::to_string(
        s.folder.value("select plantilla_id from plantillas where nombre = '" + nombre + "'")
            .asInt());
  }
};

auto plantillaResults = [](TBusPlantilla& p) {
  return std::vector<std::string>{p.vCodigo, p.vNombre};
};
auto centroResults = [](TBuscc& p) { return std::vector<std::string>{p.vCodigo, p.vNombre}; };
auto puestoResults = [](TCatTabulador& p) {
  return std::vector<std::string>{p.vCodigo, p.vNombre, p.vPlazas, p.vDisponibles};
};
auto empleadoResults = [](TBusEmpleados& p) {
  return std::vector<std::string>{p.vCodigo, p.vNombre, p.vPaterno, p.vMaterno, p.vEstatus};
};

TEST_F(BuscadoresTest, TemplatePickerListsTheCompanysTemplatesAndHandsOneBack) {
  size_t shown = 0;
  TBusPlantilla picker;
  auto got = pick<TBusPlantilla>(
      picker,
      [&](TBusPlantilla& w) {
        EXPECT_EQ(w.Text(), "Plantillas Base");
        auto& browse = TestDriver::Get<TArrayBrowse>(w, "arrayPlantillas");
        shown = browse.VisibleRowNumbers().size();
        int row = rowWith(browse, 2, "SEGUNDA");
        ASSERT_GT(row, 0);
        TestDriver::SelectRow(browse, row);
        TestDriver::Click(TestDriver::Get(w, "btnAceptar"));
      },
      plantillaResults);
  EXPECT_EQ(shown, 2u);  // the other company's template is not offered
  EXPECT_EQ(got, (std::vector<std::string>{id("SEGUNDA"), "SEGUNDA"}));
}

TEST_F(BuscadoresTest, EveryWayOutWithoutAChoiceGivesTheCancelValues) {
  using Way = std::function<void(hr::kit::TForm&)>;
  struct Case {
    const char* way;
    int empresa;
    Way act;
  } cases[] = {
      {"Salir", 1, [](hr::kit::TForm& w) { TestDriver::Click(TestDriver::Get(w, "btnSalir")); }},
      {"close box", 1, [](hr::kit::TForm& w) { TestDriver::CloseWindow(w); }},
      {"filter hides every row", 1,
       [](hr::kit::TForm& w) {
         auto& browse =
             *w.Find<TArrayBrowse>(w.Find("arrayEmpleados") ? "arrayEmpleados" : "arrayPlantillas");
         TestDriver::TypeFilter(browse, 2, "zzzz no existe");
         if (auto* aceptar = w.Find("btnAceptar"))
           TestDriver::Click(*aceptar);
         else
           w.Close();  // the job picker chooses by double click only
       }},
      {"empty list", 4,
       [](hr::kit::TForm& w) {
         if (auto* aceptar = w.Find("btnAceptar"))
           TestDriver::Click(*aceptar);
         else
           w.Close();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    s.selectCompany(c.empresa);
    TBusPlantilla plantillas;
    EXPECT_EQ(pick<TBusPlantilla>(plantillas, c.act, plantillaResults),
              (std::vector<std::string>{"", ""}));
    TBuscc centros;
    EXPECT_EQ(pick<TBuscc>(centros, c.act, centroResults), (std::vector<std::string>{"", ""}));
    TCatTabulador puestos;
    puestos.plantilla = "1";
    EXPECT_EQ(pick<TCatTabulador>(puestos, c.act, puestoResults),
              (std::vector<std::string>{"0", "", "0", "0"}));
    TBusEmpleados empleados;
    empleados.idPuesto = "103";
    EXPECT_EQ(pick<TBusEmpleados>(empleados, c.act, empleadoResults),
              (std::vector<std::string>(5, "")));
  }
  EXPECT_TRUE(s.driver.Boxes().empty());
}

TEST_F(BuscadoresTest, CentrePickerLeavesOutTheEmptyCode) {
  s.folder.exec("insert into centros (empresa, centro, nomdepto) values (1, '', 'SIN CODIGO')");
  int expected =
      s.folder.value("select count(*) from centros where empresa = 1 and centro <> ''").asInt();
  TBuscc picker;
  size_t shown = 0;
  auto got = pick<TBuscc>(
      picker,
      [&](TBuscc& w) {
        EXPECT_EQ(w.Text(), "Centros de Costos");
        auto& browse = TestDriver::Get<TArrayBrowse>(w, "arrayPlantillas");
        shown = browse.VisibleRowNumbers().size();
        EXPECT_EQ(rowWith(browse, 2, "SIN CODIGO"), 0);
        TestDriver::DblClickRow(browse, rowWith(browse, 1, "PRO2"));
      },
      centroResults);
  EXPECT_EQ(shown, size_t(expected));
  std::string nombre = hr::AllTrim(
      s.folder.value("select nomdepto from centros where empresa = 1 and centro = 'PRO2'")
          .asText());
  EXPECT_EQ(got, (std::vector<std::string>{"PRO2", nombre}));
}

TEST_F(BuscadoresTest, JobPickerShowsEachCentreRowOfTheTemplateWithItsCounts) {
  // Job 103 planned in a second centre, and a job missing from the scale.
  s.folder.exec(
      "insert into plantillas_puestos (empresa, plantilla_id, ocupacion, cantidad, disponibles, "
      "centro) values (1, 1, 103, 3, -2, 'ALM'), (1, 1, 999, 4, 4, 'ALM')");
  int expected = s.folder
                     .value(
                         "select count(*) from plantillas_puestos p join tabulador t on "
                         "t.empresa = p.empresa and t.ocupacion = p.ocupacion where "
                         "p.plantilla_id = 1")
                     .asInt();
  TCatTabulador picker;
  picker.plantilla = "       1";
  size_t shown = 0;
  auto got = pick<TCatTabulador>(
      picker,
      [&](TCatTabulador& w) {
        auto& browse = TestDriver::Get<TArrayBrowse>(w, "arrayPlantillas");
        EXPECT_EQ(w.Find("btnAceptar"), nullptr);
        EXPECT_FALSE(browse.Column(4)->Visible());
        shown = browse.VisibleRowNumbers().size();
        EXPECT_EQ(rowWith(browse, 1, "999"), 0);
        int row = 0;
        hr::Value all = browse.aArray();
        for (int r : browse.VisibleRowNumbers()) {
          const auto& cells = all.asArray().at(size_t(r - 1)).asArray();
          if (cells.at(0).asText() == "103" && hr::AllTrim(cells.at(3).asText()) == "-2") row = r;
        }
        ASSERT_GT(row, 0);
        TestDriver::DblClickRow(browse, row);
      },
      puestoResults);
  EXPECT_EQ(shown, size_t(expected));
  std::string actividad = hr::AllTrim(
      s.folder.value("select actividad from tabulador where empresa = 1 and ocupacion = 103")
          .asText());
  EXPECT_EQ(got, (std::vector<std::string>{"103", actividad, "        3", "       -2"}));
}

TEST_F(BuscadoresTest, EmployeePickerListsTheHoldersOfTheJob) {
  auto holders = s.folder.query(
      "select e.codigo, e.nombre, e.ap_paterno, e.ap_materno from empleados e join llaves l on "
      "l.empresa = e.empresa and l.codigo = e.codigo where e.empresa = 1 and l.ocupacion = 103 "
      "order by e.codigo");
  ASSERT_GE(holders.rows.size(), 2u);
  const auto& second = holders.rows[1];
  TBusEmpleados picker;
  picker.idPuesto = "103";
  size_t shown = 0;
  auto got = pick<TBusEmpleados>(
      picker,
      [&](TBusEmpleados& w) {
        EXPECT_EQ(TestDriver::Get(w, "lblTitulo").Text(), "CATALOGO DE EMPLEADOS");
        auto& browse = TestDriver::Get<TArrayBrowse>(w, "arrayEmpleados");
        EXPECT_FALSE(browse.Column(5)->Visible());
        EXPECT_FALSE(browse.Column(6)->Visible());
        shown = browse.VisibleRowNumbers().size();
        TestDriver::DblClickRow(browse, 2);
      },
      empleadoResults);
  EXPECT_EQ(shown, holders.rows.size());
  EXPECT_EQ(got, (std::vector<std::string>{
                     std::to_string(second[0].asInt()), hr::AllTrim(second[1].asText()),
                     hr::AllTrim(second[2].asText()), hr::AllTrim(second[3].asText()), "ACTIVO"}));
}

TEST_F(BuscadoresTest, TheFirstThreeTakeTheCompanyFromTheSettingsFile) {
  hr::kit::AppData()["Empresa"] = "       1";
  writeConfig("VARIABLES", "Empresa", "2");
  TBusPlantilla plantillas;
  auto got = pick<TBusPlantilla>(
      plantillas,
      [](TBusPlantilla& w) {
        TestDriver::SelectRow(TestDriver::Get<TArrayBrowse>(w, "arrayPlantillas"), 1);
        TestDriver::Click(TestDriver::Get(w, "btnAceptar"));
      },
      plantillaResults);
  EXPECT_EQ(got, (std::vector<std::string>{id("DE OTRA EMPRESA"), "DE OTRA EMPRESA"}));
  EXPECT_EQ(hr::AllTrim(slotText("Empresa")), "2");

  // The employee picker keeps the session's company as it is.
  hr::kit::AppData()["Empresa"] = "       1";
  TBusEmpleados empleados;
  empleados.idPuesto = "103";
  size_t shown = 0;
  pick<TBusEmpleados>(
      empleados,
      [&](TBusEmpleados& w) {
        shown = TestDriver::Get<TArrayBrowse>(w, "arrayEmpleados").VisibleRowNumbers().size();
        TestDriver::Click(TestDriver::Get(w, "btnSalir"));
      },
      empleadoResults);
  EXPECT_GT(shown, 0u);
  EXPECT_EQ(slotText("Empresa"), "       1");
}

TEST_F(BuscadoresTest, AFailingQueryShowsItsMessageAndAnEmptyList) {
  s.folder.exec("drop procedure plantillasBusquedaEmpleado");
  s.folder.exec("drop table tabulador");
  s.folder.exec("drop table centros");
  s.folder.exec("drop table plantillas");
  auto listed = [](hr::kit::TForm& w, const char* name) {
    auto n = TestDriver::Get<TArrayBrowse>(w, name).VisibleRowNumbers().size();
    TestDriver::Click(TestDriver::Get(w, "btnSalir"));
    return n;
  };
  size_t n[4] = {9, 9, 9, 9};
  TBusPlantilla a;
  pick<TBusPlantilla>(
      a, [&](TBusPlantilla& w) { n[0] = listed(w, "arrayPlantillas"); }, plantillaResults);
  TBuscc b;
  pick<TBuscc>(
      b, [&](TBuscc& w) { n[1] = listed(w, "arrayPlantillas"); }, centroResults);
  TCatTabulador c;
  c.plantilla = "1";
  pick<TCatTabulador>(
      c, [&](TCatTabulador& w) { n[2] = listed(w, "arrayPlantillas"); }, puestoResults);
  TBusEmpleados d;
  d.idPuesto = "103";
  pick<TBusEmpleados>(
      d, [&](TBusEmpleados& w) { n[3] = listed(w, "arrayEmpleados"); }, empleadoResults);
  for (size_t shown : n) EXPECT_EQ(shown, 0u);
  ASSERT_EQ(s.driver.Boxes().size(), 4u);
  EXPECT_EQ(s.driver.Boxes()[0].text, "Las plantillas no pudieron cargarse.");
  EXPECT_EQ(s.driver.Boxes()[1].text, "Los centros de costos no pudieron cargarse.");
  EXPECT_EQ(s.driver.Boxes()[2].text, "Los puestos no pudieron cargarse.");
  EXPECT_EQ(s.driver.Boxes()[3].caption, "Xailer: DataControls error");
}

}  // namespace
}  // namespace staffing
