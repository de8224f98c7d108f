// The ACTUAL template built from the payroll of a small company: one job in
// two centres, a job missing from the salary scale, a missing schedule, a
// salary with cents and no classes; refused a second time; all or nothing.
#include <gtest/gtest.h>

#include "platform/kit/statics.h"
#include "staffing/tcatalogos.h"
#include "staffing/tests/sesion.h"
#include "staffing/tinicializa.h"

namespace staffing {
namespace {

using hr::kit::TestDriver;

class InicializaTest : public ::testing::Test {
 protected:
  test::Sesion s{5};
  test::RelojFijo reloj{{hr::Date::fromYmd(2026, 3, 2), 10 * 3600000}};
  int progreso = -1;  // where the bar stood when the press was over

  void SetUp() override {
    for (const char* sql : {
             "insert into empresas (empresa, nombre_empresa) values (5, 'EMPRESA CHICA')",
             "insert into centros (empresa, centro, nomdepto) values (5, 'C1', 'UNO'), (5, 'C2', "
             "'DOS')",
             "insert into tabulador (empresa, ocupacion, actividad, garantia) values (5, 10, "
             "'OPERARIO', 123.45)",
             "insert into nominas (empresa, tiponom, nomina) values (5, 1, 'SEMANAL')",
             "insert into empleados (empresa, codigo, nombre, activo, sueldo, tiposal, sindicato, "
             "varia_imss) values (5, 1, 'ANA', 'S', 100.55, 1, 'S', 0), (5, 2, 'LUIS', 'S', "
             "200.40, 1, "
             "'N', 12.6), (5, 3, 'EVA', 'N', 300, 2, 'N', 0)",
             "insert into llaves (empresa, codigo, centro, ocupacion, tiponom, clase, horario) "
             "values "
             "(5, 1, 'C1', 10, 1, '', NULL), (5, 2, 'C2', 10, 1, '', 1), (5, 3, 'C1', 20, 1, '', "
             "1)",
         })
      s.folder.exec(sql);
  }

  // Opens the window from the utilities menu and presses its button.
  bool genera() {
    bool abierta = true;
    s.driver.OnModal<TInicializa>([&](TInicializa& w) {
      EXPECT_EQ(w.Text(), "Inicializa");
      TestDriver::Click(TestDriver::Get(w, "btnInicio"));
      abierta = w.IsOpen();
      progreso = TestDriver::Get<hr::kit::TProgressBar>(w, "pbInicializa").Position();
      if (abierta) TestDriver::Click(TestDriver::Get(w, "btnSalir"));
    });
    s.driver.OnModal<TCatalogos>([](TCatalogos& menu) {
      TestDriver::Click(TestDriver::Get(menu, "btnInicializarPlantillas"));
      TestDriver::Click(TestDriver::Get(menu, "btnSalir"));
    });
    TCatalogos menu;
    menu.CNX = s.cnx;
    menu.Empresa = slotText("Empresa");
    menu.objusuario = s.usuario;
    menu.New();
    menu.ShowModal();
    return !abierta;
  }
  long long count(const std::string& sql) { return s.folder.value(sql).asInt(); }
};

TEST_F(InicializaTest, ThePayrollBecomesTheActualTemplate) {
  ASSERT_TRUE(genera());
  EXPECT_EQ(s.takeBoxes(), std::vector<std::string>{"Plantilla Inicial Creada"});
  EXPECT_EQ(progreso, 100);
  auto h = s.folder.query(
      "select plantilla_id, idtipo, staffing, activa, fechainicio from plantillas "
      "where empresa = 5 and nombre = 'ACTUAL'");
  ASSERT_EQ(h.rows.size(), 1u);
  std::string id = std::to_string(h.rows[0][0].asInt());
  EXPECT_EQ(h.rows[0][1].asText(), "P");
  EXPECT_EQ(h.rows[0][2].asText(), "N");
  EXPECT_TRUE(h.rows[0][3].isNil());
  EXPECT_EQ(h.rows[0][4].asDate(), hr::Date::fromYmd(2026, 3, 2));
  EXPECT_EQ(count("select count(*) from plantillas_centros where plantilla_id = " + id), 2);

  auto jobs = s.folder.query(
      "select ocupacion, cantidad, disponibles, clase, horario, sueldo, "
      "sindicato, reqAutorizacion, nivelAutorizacion, centro, tiponom from "
      "plantillas_puestos where plantilla_id = " +
      id);
  ASSERT_EQ(jobs.rows.size(), 1u);  // the job missing from the scale gets no row
  const auto& j = jobs.rows[0];
  EXPECT_EQ(j[0].asInt(), 10);
  EXPECT_EQ(j[1].asInt(), 2);  // both centres' holders
  EXPECT_EQ(j[2].asInt(), 0);
  EXPECT_EQ(j[3].asText(), "");  // no classes
  EXPECT_EQ(j[4].asInt(), 0);    // no schedules
  EXPECT_EQ(j[5].asNumber(), 123.45);
  EXPECT_EQ(j[6].asText(), "S");
  EXPECT_EQ(j[7].asText(), "N");
  EXPECT_EQ(j[8].asInt(), 1);
  EXPECT_TRUE(j[9].asText() == "C1" || j[9].asText() == "C2") << j[9].asText();
  EXPECT_EQ(j[10].asInt(), 1);

  auto p = s.folder.query(
      "select clave, ocupacion, tipo, autorizado, centro, sueldo, horario, "
      "tiposal, sindicato, varia_imss from plantilla_propuestos where "
      "idplantilla = " +
      id + " order by clave");
  ASSERT_EQ(p.rows.size(), 3u);
  EXPECT_EQ(p.rows[0][4].asText(), "C1");
  EXPECT_EQ(p.rows[1][4].asText(), "C2");
  EXPECT_EQ(p.rows[0][5].asNumber(), 101);  // to the whole unit
  EXPECT_EQ(p.rows[1][5].asNumber(), 200);
  EXPECT_TRUE(p.rows[0][6].isNil());
  EXPECT_EQ(p.rows[1][9].asNumber(), 13);
  EXPECT_EQ(p.rows[2][1].asInt(), 20);  // proposals only for the unknown job
  for (const auto& r : p.rows) {
    EXPECT_EQ(r[2].asText(), "E");
    EXPECT_EQ(r[3].asText(), "S");
  }
  EXPECT_EQ(p.rows[2][7].asInt(), 2);

  // A second press is refused and the window stays open.
  EXPECT_FALSE(genera());
  EXPECT_EQ(s.takeBoxes(), std::vector<std::string>{"Ya existe la plantilla de inicio."});
  EXPECT_EQ(count("select count(*) from plantillas where empresa = 5"), 1);
}

TEST_F(InicializaTest, AFailedStepLeavesNothingAndARetryRuns) {
  s.folder.exec("drop table plantilla_propuestos");
  EXPECT_FALSE(genera());
  EXPECT_EQ(progreso, 0);
  auto boxes = s.driver.Boxes();
  ASSERT_FALSE(boxes.empty());
  for (const auto& b : boxes) EXPECT_NE(b.text, "Plantilla Inicial Creada");
  EXPECT_EQ(boxes.front().caption, "EJECUCION INCOMPLETA");
  s.driver.ClearBoxes();
  EXPECT_EQ(count("select count(*) from plantillas where empresa = 5"), 0);
  EXPECT_EQ(count("select count(*) from plantillas_centros where empresa = 5"), 0);
  EXPECT_EQ(count("select count(*) from plantillas_puestos where empresa = 5"), 0);

  s.folder.exec(
      "create table plantilla_propuestos (empresa int not null, idplantilla int not null, "
      "ocupacion int not null, tipo varchar(1) not null, clave int not null, autorizado "
      "varchar(1), tiponom int, clase varchar(10), horario int, tiposal int, sueldo "
      "numeric(18,2), sindicato varchar(1), varia_imss numeric(18,2), centro varchar(15))");
  EXPECT_TRUE(genera());
  EXPECT_EQ(s.takeBoxes(), std::vector<std::string>{"Plantilla Inicial Creada"});
  EXPECT_EQ(count("select count(*) from plantilla_propuestos where empresa = 5"), 3);
}

}  // namespace
}  // namespace staffing
