// The template editor on a demo folder: centres through the centre picker,
// jobs through the job dialog with their open slots, seats through the
// seat dialog and the employee picker, and the rules that guard them; every
// result read back from the tables.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/folder.h"
#include "staffing/buscadores.h"
#include "staffing/tbustabulador.h"
#include "staffing/tcaja.h"
#include "staffing/tdetalleplantilla.h"
#include "staffing/tests/sesion.h"

namespace staffing {
namespace {

using hr::kit::TArrayBrowse;
using hr::kit::TestDriver;

class DetalleTest : public ::testing::Test {
 protected:
  test::Sesion s;
  test::RelojFijo reloj{{hr::Date::fromYmd(2026, 3, 2), 10 * 3600000}};
  int id = 0;
  std::string n;  // id as text

  void SetUp() override {
    s.folder.exec(
        "insert into plantillas (empresa, nombre, idtipo, staffing, activa) values (1, "
        "'EDITOR', 'P', 'N', 'N')");
    id = int(s.folder.value("select max(plantilla_id) from plantillas").asInt());
    n = std::to_string(id);
  }

  // Opens the editor on the template, runs the script in it and closes it.
  void editor(std::function<void(TDetallePlantilla&)> script) {
    s.driver.OnModal<TDetallePlantilla>([&](TDetallePlantilla& w) {
      script(w);
      w.Close();
    });
    TDetallePlantilla w;
    s.handOff(w);
    w.ClaveP = hr::Transform(hr::Value(id), "99999999");
    w.NombreP = "EDITOR";
    w.New();
    w.ShowModal();
  }

  void centro(const std::string& c) {
    s.folder.exec("insert into plantillas_centros values (1, '" + c + "', " + n + ")");
  }
  void puesto(int ocupacion, const std::string& c, int cantidad, int plantilla = 0) {
    s.folder.exec(
        "insert into plantillas_puestos (empresa, plantilla_id, ocupacion, cantidad, "
        "disponibles, clase, horario, tiposal, sueldo, sindicato, varia_imss, "
        "reqAutorizacion, nivelAutorizacion, autorizador1, autorizador2, autorizador3, "
        "autorizador4, centro, tiponom) values (1, " +
        std::to_string(plantilla ? plantilla : id) + ", " + std::to_string(ocupacion) + ", " +
        std::to_string(cantidad) + ", " + std::to_string(cantidad) +
        ", 'EVEN', 1, 1, 380.5, 'S', 0, 'N', 0, '', '', '', '', '" + c + "', 1)");
  }
  void caja(int ocupacion, const std::string& c, int codigo, const std::string& estatus) {
    s.folder.exec(
        "insert into plantillas_caja (idempresa, plantilla_id, centro, ocupacion, codigo, "
        "fechainicio, fechafinal, sueldo, estatus) values (1, " +
        n + ", '" + c + "', " + std::to_string(ocupacion) + ", " + std::to_string(codigo) +
        ", '20260101', '20261231', 400, '" + estatus + "')");
  }
  long long count(const std::string& sql) { return s.folder.value(sql).asInt(); }

  static TArrayBrowse& lista(TDetallePlantilla& w, const char* name) {
    return TestDriver::Get<TArrayBrowse>(w, name);
  }
  // Acts on a control after bringing its page to the front, as a user must.
  static void pagina(TDetallePlantilla& w, const char* name) {
    auto& folder = TestDriver::Get<hr::kit::TFolder>(w, "oFolder1");
    for (int i = 1; i <= folder.PageCount(); ++i)
      if (folder.Page(i)->Find(name) && folder.nIndex() != i) TestDriver::SelectPage(folder, i);
  }
  static void click(TDetallePlantilla& w, const char* name) {
    pagina(w, name);
    TestDriver::Click(TestDriver::Get(w, name));
  }
  static void select(TDetallePlantilla& w, const char* name, const std::string& item) {
    pagina(w, name);
    TestDriver::Select(TestDriver::Get(w, name), item);
  }
  static void selectRow(TDetallePlantilla& w, const char* name, int row) {
    pagina(w, name);
    TestDriver::SelectRow(lista(w, name), row);
  }
  static int rowWith(TArrayBrowse& b, int column, const std::string& text) {
    hr::Value all = b.aArray();
    for (int r : b.VisibleRowNumbers()) {
      const hr::Value& v = all.asArray().at(size_t(r - 1)).asArray().at(size_t(column - 1));
      if ((v.isNumber() ? std::to_string(v.asInt()) : hr::AllTrim(v.asText())) == text) return r;
    }
    return 0;
  }
};

TEST_F(DetalleTest, CentresJobsAndSeatsFromAnEmptyTemplate) {
  // Five authorised proposals for job 103 in PRO1, and others that do not count.
  for (int clave : {1, 2, 3, 4, 5})
    s.folder.exec(
        "insert into plantilla_propuestos (empresa, idplantilla, ocupacion, tipo, clave, "
        "autorizado, centro) values (1, " +
        n + ", 103, 'E', " + std::to_string(clave) + ", 'S', 'PRO1')");
  s.folder.exec(
      "insert into plantilla_propuestos (empresa, idplantilla, ocupacion, tipo, clave, "
      "autorizado, centro) values (1, " +
      n + ", 103, 'E', 9, 'N', 'PRO1'), (1, " + n + ", 103, 'E', 8, 'S', 'ALM')");
  std::string elegido = "PRO1";
  s.driver.OnModal<TBuscc>([&](TBuscc& b) {
    auto& browse = TestDriver::Get<TArrayBrowse>(b, "arrayPlantillas");
    if (elegido.empty())
      TestDriver::Click(TestDriver::Get(b, "btnSalir"));
    else
      TestDriver::DblClickRow(browse, rowWith(browse, 1, elegido));
  });
  s.driver.OnModal<TBusTabulador>([&](TBusTabulador& d) {
    EXPECT_EQ(TestDriver::Get(d, "lblCentro").Text(), "PRO1 ");
    TestDriver::Select(TestDriver::Get(d, "cmbPuesto"), "103-");
    TestDriver::Type(TestDriver::Get(d, "txtPlazas"), "3");
    TestDriver::Click(TestDriver::Get(d, "btnGuardar"));
  });
  s.driver.OnModal<TCaja>([&](TCaja& c) {
    s.driver.OnModal<TBusEmpleados>([&](TBusEmpleados& e) {
      TestDriver::DblClickRow(TestDriver::Get<TArrayBrowse>(e, "arrayEmpleados"), 1);
    });
    TestDriver::Click(TestDriver::Get(c, "btnBuscaEmpleado"));
    TestDriver::Type(TestDriver::Get(c, "txtSueldo"), "450.75");
    TestDriver::Click(TestDriver::Get(c, "btn_guardar"));
  });
  std::vector<std::string> centros, boxes;
  size_t puestos = 0, cajas = 0;
  std::string nombreCaja;
  editor([&](TDetallePlantilla& w) {
    EXPECT_EQ(TestDriver::Get(w, "lblNombrePlantilla").Text(),
              "Plantilla:" + hr::Transform(hr::Value(id), "99999999") + " - EDITOR");
    EXPECT_FALSE(TestDriver::Get(w, "lblIdPlantilla").Visible());
    EXPECT_EQ(lista(w, "arrayCCPlantilla").RowCount(), 0);
    click(w, "btnAgregaPuesto");
    click(w, "btnAgregaEmpleado");
    EXPECT_EQ(s.takeBoxes(), (std::vector<std::string>{"Debe seleccionar un centro de costos",
                                                       "Debe seleccionar un Centro de Costos"}));
    click(w, "btnAgregarCentro");
    EXPECT_EQ(s.takeBoxes(), std::vector<std::string>{"Datos Guardados"});
    click(w, "btnAgregarCentro");  // the same centre again
    EXPECT_EQ(s.takeBoxes(),
              (std::vector<std::string>{"Ese centro de costos ya fue asignado a la plantilla.",
                                        "Datos Guardados"}));
    elegido = "";
    click(w, "btnAgregarCentro");  // left with "Salir"
    EXPECT_EQ(s.takeBoxes(), std::vector<std::string>{"Datos Guardados"});
    EXPECT_EQ(lista(w, "arrayCCPlantilla").RowCount(), 1);

    select(w, "cmbCentroCostos1", "PRO1");
    click(w, "btnAgregaPuesto");
    puestos = lista(w, "arrayplantpuesto").VisibleRowNumbers().size();

    select(w, "cmbCentroCostos", "PRO1");
    select(w, "cmbPuestos", "103");
    click(w, "btnAgregaEmpleado");
    auto& seats = lista(w, "arrayEmpleados");
    cajas = seats.VisibleRowNumbers().size();
    if (cajas) nombreCaja = seats.aArray().asArray().at(0).asArray().at(2).asText();
    boxes = s.takeBoxes();
  });
  EXPECT_EQ(boxes, std::vector<std::string>{"Datos guardados"});
  EXPECT_EQ(count("select count(*) from plantillas_centros where plantilla_id = " + n), 1);
  EXPECT_EQ(
      count("select count(*) from plantillas_centros where centro = 'PRO1' and plantilla_id = " +
            n),
      1);

  auto job = s.folder.query(
      "select cantidad, disponibles, sueldo, centro, tiposal, varia_imss from "
      "plantillas_puestos where plantilla_id = " +
      n + " and ocupacion = 103");
  ASSERT_EQ(job.rows.size(), 1u);
  EXPECT_EQ(job.rows[0][0].asInt(), 3);
  EXPECT_EQ(job.rows[0][1].asInt(), -2);
  EXPECT_EQ(job.rows[0][2].asNumber(),
            s.folder.value("select garantia from tabulador where empresa = 1 and ocupacion = 103")
                .asNumber());
  EXPECT_EQ(job.rows[0][3].asText(), "PRO1");
  EXPECT_EQ(job.rows[0][4].asInt(), 1);
  EXPECT_EQ(job.rows[0][5].asNumber(), 0);
  EXPECT_EQ(puestos, 1u);

  auto seat = s.folder.query(
      "select codigo, sueldo, estatus, centro, ocupacion, fechainicio from "
      "plantillas_caja where plantilla_id = " +
      n);
  ASSERT_EQ(seat.rows.size(), 1u);
  auto holder = s.folder.query(
      "select min(l.codigo) from llaves l where l.empresa = 1 and l.ocupacion = 103");
  EXPECT_EQ(seat.rows[0][0].asInt(), holder.rows[0][0].asInt());
  EXPECT_EQ(seat.rows[0][1].asNumber(), 450.75);
  EXPECT_EQ(seat.rows[0][2].asText(), "Activo");
  EXPECT_EQ(seat.rows[0][3].asText(), "PRO1");
  EXPECT_EQ(seat.rows[0][4].asInt(), 103);
  EXPECT_EQ(seat.rows[0][5].asDate(), hr::Date::fromYmd(2026, 3, 2));
  EXPECT_EQ(cajas, 1u);
  auto name =
      s.folder.query("select nombre, ap_paterno from empleados where empresa = 1 and codigo = " +
                     std::to_string(holder.rows[0][0].asInt()));
  EXPECT_NE(nombreCaja.find(hr::AllTrim(name.rows[0][1].asText())), std::string::npos)
      << nombreCaja;
}

TEST_F(DetalleTest, SeatLimitCountsTheActiveSeatsOfTheJob) {
  centro("PRO1");
  puesto(103, "PRO1", 2);
  caja(103, "PRO1", 1003, "Activo");
  caja(103, "PRO1", 1009, "Activo");
  caja(103, "PRO1", 1011, "Vacante");
  const std::string limite =
      "El limite de puestos esta cubierto.\nDebe modificar las plazas del puesto o eliminar alguno "
      "existente";
  int abiertas = 0;
  s.driver.OnModal<TCaja>([&](TCaja& c) {
    ++abiertas;
    if (hr::AllTrim(c.idCaja) == "0") {
      TestDriver::Click(TestDriver::Get(c, "btnSalir"));
      return;
    }
    TestDriver::Select(TestDriver::Get(c, "cmbEstatus"), "Vacante");
    TestDriver::Click(TestDriver::Get(c, "btn_guardar"));
  });
  struct Step {
    const char* what;
    std::function<void(TDetallePlantilla&)> before;
    std::vector<std::string> boxes;
    int opened;  // seat dialogs opened by the press
  };
  editor([&](TDetallePlantilla& w) {
    select(w, "cmbCentroCostos", "PRO1");
    select(w, "cmbPuestos", "103");
    auto& seats = lista(w, "arrayEmpleados");
    Step steps[] = {
        {"two active of two", [](TDetallePlantilla&) {}, {limite}, 0},
        {"filter hides rows",
         [&](TDetallePlantilla&) { TestDriver::TypeFilter(seats, 7, "Vacante"); },
         {limite},
         0},
        {"one made vacant",
         [&](TDetallePlantilla& d) {
           TestDriver::TypeFilter(seats, 7, "");
           selectRow(d, "arrayEmpleados", rowWith(seats, 2, "1009"));
           click(d, "btnModificaPuesto");
           EXPECT_EQ(s.takeBoxes(), std::vector<std::string>{"Datos guardados"});
         },
         {},
         1},
        {"job row gone",
         [&](TDetallePlantilla&) {
           s.folder.exec("delete from plantillas_puestos where plantilla_id = " + n);
         },
         {limite},
         0},
    };
    for (auto& step : steps) {
      SCOPED_TRACE(step.what);
      step.before(w);
      int antes = abiertas;
      click(w, "btnAgregaEmpleado");
      EXPECT_EQ(s.takeBoxes(), step.boxes);
      EXPECT_EQ(abiertas - antes, step.opened);
    }
  });
  EXPECT_EQ(
      count("select count(*) from plantillas_caja where estatus = 'Vacante' and plantilla_id = " +
            n),
      2);
}

TEST_F(DetalleTest, CentresWithJobsStayAndOtherTemplatesDoNotBlock) {
  centro("PRO1");
  centro("ALM");
  puesto(103, "PRO1", 2);
  // Another template of the company plans a job in ALM.
  s.folder.exec("insert into plantillas (empresa, nombre) values (1, 'OTRA')");
  int otra = int(s.folder.value("select max(plantilla_id) from plantillas").asInt());
  puesto(105, "ALM", 1, otra);
  // A seat of PRO1's job, and one left over in ALM: the centre's deletion
  // takes its own seats only.
  caja(103, "PRO1", 1003, "Activo");
  caja(105, "ALM", 1005, "Activo");
  editor([&](TDetallePlantilla& w) {
    auto& cc = lista(w, "arrayCCPlantilla");
    selectRow(w, "arrayCCPlantilla", rowWith(cc, 1, "PRO1"));
    click(w, "btnEliminarCentro");
    EXPECT_EQ(s.takeBoxes(),
              std::vector<std::string>{
                  "Debe de borrar los puestos relacionados a este centro de costos."});
    selectRow(w, "arrayCCPlantilla", rowWith(cc, 1, "ALM"));
    click(w, "btnEliminarCentro");
    EXPECT_TRUE(s.takeBoxes().empty());
    EXPECT_EQ(cc.RowCount(), 1);
  });
  EXPECT_EQ(count("select count(*) from plantillas_centros where plantilla_id = " + n +
                  " and centro = 'PRO1'"),
            1);
  EXPECT_EQ(count("select count(*) from plantillas_centros where plantilla_id = " + n +
                  " and centro = 'ALM'"),
            0);
  EXPECT_EQ(
      count("select count(*) from plantillas_puestos where plantilla_id = " + std::to_string(otra)),
      1);
  for (const auto& [centre, seats] : {std::pair{"PRO1", 1}, std::pair{"ALM", 0}})
    EXPECT_EQ(count("select count(*) from plantillas_caja where plantilla_id = " + n +
                    " and centro = '" + centre + "'"),
              seats)
        << centre;
}

TEST_F(DetalleTest, JobsFollowTheirOwnCentre) {
  centro("PRO1");
  centro("ALM");
  puesto(103, "PRO1", 2);
  puesto(103, "ALM", 4);
  caja(103, "PRO1", 1003, "Activo");
  caja(103, "ALM", 1009, "Activo");
  s.folder.exec(
      "insert into plantilla_propuestos (empresa, idplantilla, ocupacion, tipo, clave, "
      "autorizado, centro) values (1, " +
      n + ", 103, 'E', 1003, 'S', 'PRO1')");
  s.driver.OnModal<TPuestoMod>([&](TPuestoMod& d) {
    EXPECT_EQ(TestDriver::Get(d, "cmbPuesto").Text().substr(0, 4), "103-");
    TestDriver::Type(TestDriver::Get(d, "txtPlazas"), "7");
    TestDriver::Click(TestDriver::Get(d, "btnGuardar"));
  });
  int tabuladores = 0;
  s.driver.OnModal<TBusTabulador>([&](TBusTabulador& d) {
    ++tabuladores;
    TestDriver::Select(TestDriver::Get(d, "cmbPuesto"), "103-");
    TestDriver::Click(TestDriver::Get(d, "btnGuardar"));
  });
  editor([&](TDetallePlantilla& w) {
    auto& jobs = lista(w, "arrayplantpuesto");
    select(w, "cmbCentroCostos1", "PRO1");
    click(w, "btnCargarCC");
    ASSERT_EQ(jobs.RowCount(), 1);
    // The combo moves to ALM without a reload: the row still acts on PRO1.
    select(w, "cmbCentroCostos1", "ALM");
    selectRow(w, "arrayplantpuesto", 1);
    click(w, "btnModificarPuesto");
    // The same job is refused in the combo's centre though the list shows PRO1.
    select(w, "cmbCentroCostos1", "PRO1");
    click(w, "btnCargarCC");
    select(w, "cmbCentroCostos1", "ALM");
    click(w, "btnAgregaPuesto");
    auto boxes = s.takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(" Ya fue asignado el puesto 103-", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find(" al centro de costos ALM - ALMACEN"), std::string::npos) << boxes[0];
    // Removing the PRO1 job takes its seats and leaves the proposals; the
    // list then shows the combo's centre.
    selectRow(w, "arrayplantpuesto", 1);
    click(w, "btnEliminaPuesto");
    ASSERT_EQ(jobs.RowCount(), 1);
    EXPECT_EQ(jobs.aArray().asArray().at(0).asArray().at(12).asText(), "ALM");
  });
  EXPECT_EQ(tabuladores, 1);
  EXPECT_EQ(count("select count(*) from plantillas_puestos where plantilla_id = " + n +
                  " and centro = 'PRO1'"),
            0);
  auto alm = s.folder.query(
      "select cantidad, disponibles from plantillas_puestos where plantilla_id = " + n +
      " and centro = 'ALM'");
  ASSERT_EQ(alm.rows.size(), 1u);
  EXPECT_EQ(alm.rows[0][0].asInt(), 4);
  EXPECT_EQ(count("select count(*) from plantillas_caja where plantilla_id = " + n +
                  " and centro = 'PRO1'"),
            0);
  EXPECT_EQ(count("select count(*) from plantillas_caja where plantilla_id = " + n +
                  " and centro = 'ALM'"),
            1);
  EXPECT_EQ(count("select count(*) from plantilla_propuestos where idplantilla = " + n), 1);
}

TEST_F(DetalleTest, ChangingAJobRecomputesItsOpenSlots) {
  centro("PRO1");
  puesto(103, "PRO1", 2);
  for (int clave : {1, 2})
    s.folder.exec(
        "insert into plantilla_propuestos (empresa, idplantilla, ocupacion, tipo, clave, "
        "autorizado, centro) values (1, " +
        n + ", 103, 'E', " + std::to_string(clave) + ", 'S', 'PRO1')");
  s.driver.OnModal<TPuestoMod>([&](TPuestoMod& d) {
    TestDriver::Type(TestDriver::Get(d, "txtPlazas"), "5");
    TestDriver::Click(TestDriver::Get(d, "btnGuardar"));
  });
  editor([&](TDetallePlantilla& w) {
    select(w, "cmbCentroCostos1", "PRO1");
    click(w, "btnCargarCC");
    click(w, "btnModificarPuesto");
  });
  auto r = s.folder.query(
      "select cantidad, disponibles, clase, horario, nivelAutorizacion from "
      "plantillas_puestos where plantilla_id = " +
      n);
  EXPECT_EQ(r.rows[0][0].asInt(), 5);
  EXPECT_EQ(r.rows[0][1].asInt(), 3);
  EXPECT_EQ(r.rows[0][2].asText(), "EVEN");
  EXPECT_EQ(r.rows[0][3].asInt(), 1);
  EXPECT_EQ(r.rows[0][4].asInt(), 0);
}

TEST_F(DetalleTest, AllCentresInAndOut) {
  s.driver.AnswerBoxes({true, true});
  long long todos = count("select count(*) from centros where empresa = 1 and centro <> ''");
  long long dentro = 0;
  editor([&](TDetallePlantilla& w) {
    click(w, "btnTodosCC");
    dentro = lista(w, "arrayCCPlantilla").RowCount();
    select(w, "cmbCentroCostos1", "PRO1");
    click(w, "btnEliminaTodosCC");
    EXPECT_EQ(lista(w, "arrayCCPlantilla").RowCount(), 0);
  });
  EXPECT_EQ(dentro, todos);
  ASSERT_EQ(s.driver.Boxes().size(), 2u);
  EXPECT_EQ(
      s.driver.Boxes()[1].text,
      " Desea ELIMINAR todos los centros de costos a las plantillas. \n Esta acción eliminará "
      "también los puestos y los empleados asignados.");
  EXPECT_EQ(count("select count(*) from plantillas_centros where plantilla_id = " + n), 0);
}

}  // namespace
}  // namespace staffing

namespace staffing {
namespace {

TEST_F(DetalleTest, AFailedWriteBackKeepsTheCentresAndSaysNothingSaved) {
  centro("PRO1");
  // A centre table with one more required column: the old rows are read
  // and deleted, no insert of three values can succeed.
  s.folder.exec("create table pc_viejo (empresa int, centro varchar(15), plantilla_id int)");
  s.folder.exec(
      "insert into pc_viejo select empresa, centro, plantilla_id from plantillas_centros");
  s.folder.exec("drop table plantillas_centros");
  s.folder.exec(
      "create table plantillas_centros (empresa int not null, centro varchar(15) not "
      "null, plantilla_id int not null, extra int not null)");
  s.folder.exec(
      "insert into plantillas_centros select empresa, centro, plantilla_id, 0 from pc_viejo");
  s.driver.OnModal<TBuscc>([&](TBuscc& b) {
    auto& browse = TestDriver::Get<TArrayBrowse>(b, "arrayPlantillas");
    TestDriver::DblClickRow(browse, rowWith(browse, 1, "ALM"));
  });
  editor([&](TDetallePlantilla& w) {
    click(w, "btnAgregarCentro");
    // The window's own connection holds no transaction and reads the list
    // as it was: the failed delete and inserts were rolled back.
    EXPECT_EQ(w.CNX->firstValue("select @@TRANCOUNT").asInt(), 0);
    EXPECT_EQ(lista(w, "arrayCCPlantilla").RowCount(), 1);
  });
  ASSERT_EQ(s.driver.Boxes().size(), 1u);
  EXPECT_EQ(s.driver.Boxes()[0].caption, "EJECUCION INCOMPLETA");
  EXPECT_EQ(count("select count(*) from plantillas_centros where plantilla_id = " + n), 1);
  EXPECT_EQ(
      count("select count(*) from plantillas_centros where centro = 'PRO1' and plantilla_id = " +
            n),
      1);
}

}  // namespace
}  // namespace staffing
