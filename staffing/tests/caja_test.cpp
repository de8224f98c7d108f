// The seat dialog: a new seat's defaults and refusals, the employee looked
// up by number, and new and changed seats read back from the table.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/format.h"
#include "platform/kit/edits.h"
#include "platform/kit/lists.h"
#include "platform/kit/pickers.h"
#include "staffing/buscadores.h"
#include "staffing/tcaja.h"
#include "staffing/tests/sesion.h"

namespace staffing {
namespace {

using hr::kit::TestDriver;

class CajaTest : public ::testing::Test {
 protected:
  test::Sesion s;
  test::RelojFijo reloj{{hr::Date::fromYmd(2026, 3, 2), 10 * 3600000}};
  std::string plantilla;

  void SetUp() override {
    plantilla = std::to_string(
        s.folder.value("select plantilla_id from plantillas where nombre = 'PLANTILLA ANUAL'")
            .asInt());
  }

  // A seat dialog for job 103 in PRO1, as the editor opens it.
  bool caja(const std::string& idCaja, std::function<void(TCaja&)> script) {
    TCaja c;
    s.handOff(c);
    c.idPlantilla = plantilla;
    c.idCaja = idCaja;
    c.idPuesto = "103 ";
    c.idcentro = "PRO1 ";
    bool open = true;
    s.driver.OnModal<TCaja>([&](TCaja& w) {
      script(w);
      open = w.IsOpen();
    });
    c.New();
    c.ShowModal();
    return open;
  }
  long long seats() { return s.folder.value("select count(*) from plantillas_caja").asInt(); }
};

TEST_F(CajaTest, ANewSeatStartsEmptyAndNeedsAnEmployeeAndASalary) {
  long long antes = seats();
  struct Step {
    const char* empleado;  // typed, or null
    const char* sueldo;
    const char* box;
  } steps[] = {
      {nullptr, nullptr, "Debe indicar un empleado"},
      {"1003", nullptr, "Debe indicar un sueldo"},
      {"1003", "0", "Debe indicar un sueldo"},
  };
  bool abierta = caja("0", [&](TCaja& w) {
    EXPECT_EQ(w.Text(), "Caja");
    EXPECT_EQ(TestDriver::Get(w, "txtIdCaja").Text(), "0");
    EXPECT_EQ(TestDriver::Get<hr::kit::TMaskEdit>(w, "txtIdEmpleado").Value(),
              hr::Value(std::string()));
    EXPECT_EQ(TestDriver::Get<hr::kit::TDatePicker>(w, "dtpFechaInicio").Value(),
              hr::Date::fromYmd(2026, 3, 2));
    EXPECT_EQ(TestDriver::Get<hr::kit::TDatePicker>(w, "dtpFechaFinal").Value(),
              hr::Date::fromYmd(2026, 3, 2));
    EXPECT_EQ(TestDriver::Get(w, "txtSueldo").Text(), "         0.00");
    EXPECT_EQ(TestDriver::Get(w, "cmbEstatus").Text(), "Activo");
    for (const auto& step : steps) {
      if (step.empleado) TestDriver::Type(TestDriver::Get(w, "txtIdEmpleado"), step.empleado);
      if (step.sueldo) TestDriver::Type(TestDriver::Get(w, "txtSueldo"), step.sueldo);
      TestDriver::Click(TestDriver::Get(w, "btn_guardar"));
      EXPECT_EQ(s.takeBoxes(), std::vector<std::string>{step.box}) << step.box;
    }
  });
  EXPECT_TRUE(abierta);
  EXPECT_EQ(seats(), antes);
}

TEST_F(CajaTest, AnEmployeeWithoutTheJobIsNotedAndStillSaved) {
  // 1001 holds another job than 103.
  ASSERT_NE(
      s.folder.value("select ocupacion from llaves where empresa = 1 and codigo = 1001").asInt(),
      103);
  std::string nombre, tieneNombre;
  bool abierta = caja("0", [&](TCaja& w) {
    TestDriver::Type(TestDriver::Get(w, "txtIdEmpleado"), "1003");
    TestDriver::Click(TestDriver::Get(w, "txtIdEmpleado"));
    tieneNombre = TestDriver::Get(w, "txtNombreEmpleado").Text();
    TestDriver::Type(TestDriver::Get(w, "txtIdEmpleado"), "1001");
    TestDriver::Click(TestDriver::Get(w, "txtIdEmpleado"));
    nombre = TestDriver::Get(w, "txtNombreEmpleado").Text();
    TestDriver::Type(TestDriver::Get(w, "txtSueldo"), "512.3");
    TestDriver::Select(TestDriver::Get(w, "cmbEstatus"), "Vacante");
    TestDriver::SetDate(TestDriver::Get<hr::kit::TDatePicker>(w, "dtpFechaFinal"),
                        hr::Date::fromYmd(2027, 6, 30));
    TestDriver::Click(TestDriver::Get(w, "btn_guardar"));
    EXPECT_EQ(
        TestDriver::Get(w, "txtIdCaja").Text(),
        hr::Transform(s.folder.value("select max(idcaja) from plantillas_caja"), "999999999"));
  });
  EXPECT_FALSE(abierta);
  auto holder = s.folder.query(
      "select nombre, ap_paterno, ap_materno from empleados where empresa = 1 and codigo = 1003");
  EXPECT_EQ(tieneNombre, holder.rows[0][0].asText() + " " + holder.rows[0][1].asText() + " " +
                             holder.rows[0][2].asText());
  EXPECT_EQ(nombre, "");
  EXPECT_EQ(s.takeBoxes(),
            (std::vector<std::string>{"El empleado no existe o no tiene asignado el puesto: 103 \n"
                                      "Intente buscar al empleado con el catalogo de busqueda",
                                      "Datos guardados"}));
  auto r = s.folder.query(
      "select codigo, sueldo, estatus, centro, ocupacion, fechafinal, plantilla_id "
      "from plantillas_caja where idcaja = (select max(idcaja) from plantillas_caja)");
  EXPECT_EQ(r.rows[0][0].asInt(), 1001);
  EXPECT_EQ(r.rows[0][1].asNumber(), 512.3);
  EXPECT_EQ(r.rows[0][2].asText(), "Vacante");
  EXPECT_EQ(r.rows[0][3].asText(), "PRO1");
  EXPECT_EQ(r.rows[0][4].asInt(), 103);
  EXPECT_EQ(r.rows[0][5].asDate(), hr::Date::fromYmd(2027, 6, 30));
  EXPECT_EQ(std::to_string(r.rows[0][6].asInt()), plantilla);
}

TEST_F(CajaTest, AChangedSeatKeepsItsNumber) {
  auto seat = s.folder.query(
      "select idcaja, codigo, sueldo from plantillas_caja where idempresa = 1 "
      "and centro = 'PRO1' and ocupacion = 103 order by idcaja");
  ASSERT_FALSE(seat.rows.empty());
  long long id = seat.rows[0][0].asInt();
  long long antes = seats();
  std::string shownCodigo;
  double shownSueldo = 0;
  caja(hr::Transform(hr::Value(double(id)), "99999999"), [&](TCaja& w) {
    shownCodigo = TestDriver::Get<hr::kit::TMaskEdit>(w, "txtIdEmpleado").Value().asText();
    shownSueldo = TestDriver::Get<hr::kit::TMaskEdit>(w, "txtSueldo").Value().asNumber();
    TestDriver::Type(TestDriver::Get(w, "txtSueldo"), "999.99");
    TestDriver::Click(TestDriver::Get(w, "btn_guardar"));
  });
  EXPECT_EQ(shownCodigo, hr::Transform(seat.rows[0][1], "99999999"));
  EXPECT_EQ(shownSueldo, seat.rows[0][2].asNumber());
  EXPECT_EQ(seats(), antes);
  EXPECT_EQ(
      s.folder.value("select sueldo from plantillas_caja where idcaja = " + std::to_string(id))
          .asNumber(),
      999.99);
  EXPECT_EQ(s.takeBoxes(), std::vector<std::string>{"Datos guardados"});
}

TEST_F(CajaTest, AFailedSaveKeepsTheDialogOpen) {
  s.folder.exec("drop procedure plantillasInsertaCaja");
  long long antes = seats();
  bool abierta = caja("0", [&](TCaja& w) {
    TestDriver::Type(TestDriver::Get(w, "txtIdEmpleado"), "1003");
    TestDriver::Type(TestDriver::Get(w, "txtSueldo"), "100");
    TestDriver::Click(TestDriver::Get(w, "btn_guardar"));
    EXPECT_EQ(TestDriver::Get(w, "txtIdCaja").Text(), "0");
  });
  EXPECT_TRUE(abierta);
  ASSERT_EQ(s.driver.Boxes().size(), 1u);
  EXPECT_EQ(s.driver.Boxes()[0].caption, "EJECUCION INCOMPLETA");
  EXPECT_EQ(seats(), antes);
}

TEST_F(CajaTest, LeavingTheEmployeePickerEmptiesTheNumber) {
  std::string numero = "x";
  caja("0", [&](TCaja& w) {
    TestDriver::Type(TestDriver::Get(w, "txtIdEmpleado"), "1003");
    s.driver.OnModal<TBusEmpleados>(
        [](TBusEmpleados& e) { TestDriver::Click(TestDriver::Get(e, "btnSalir")); });
    TestDriver::Click(TestDriver::Get(w, "btnBuscaEmpleado"));
    numero = TestDriver::Get<hr::kit::TMaskEdit>(w, "txtIdEmpleado").Value().asText();
    TestDriver::Click(TestDriver::Get(w, "btn_guardar"));
    TestDriver::Click(TestDriver::Get(w, "btnSalir"));
  });
  EXPECT_EQ(numero, "");
  EXPECT_EQ(s.takeBoxes(), std::vector<std::string>{"Debe indicar un empleado"});
}

}  // namespace
}  // namespace staffing
