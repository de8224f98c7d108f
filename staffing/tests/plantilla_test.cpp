// The template list and the header dialog on a demo folder, driven as a
// user would: what the list shows, the rights on its buttons, new and
// changed headers read back from the table, deleting and printing.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/sqlliteral.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/application.h"
#include "platform/report/preview.h"
#include "staffing/tdetalleplantilla.h"
#include "staffing/tests/sesion.h"
#include "staffing/tests/windows.h"
#include "staffing/tnuevaplantilla.h"
#include "staffing/tplantilla.h"

namespace staffing {
namespace {

using hr::kit::TArrayBrowse;
using hr::kit::TestDriver;

class PlantillaTest : public ::testing::Test {
 protected:
  test::Sesion s;

  // Opens the list as button A does, runs the script inside it and closes.
  void lista(std::function<void(TPlantilla&)> script, int empresa = 1,
             const std::string& usuario = "Administrador") {
    s.selectCompany(empresa);
    s.usuario->SetUsuario(usuario);
    s.driver.OnModal<TPlantilla>([&](TPlantilla& w) {
      script(w);
      w.Close();
    });
    ASSERT_TRUE(
        openStaffingWindow("TPlantilla", {s.cnx, slotText("Empresa"), "EMPRESA", s.usuario}));
  }

  static TArrayBrowse& browse(TPlantilla& w) {
    return TestDriver::Get<TArrayBrowse>(w, "arrayPlantillas");
  }

  static int rowNamed(TPlantilla& w, const std::string& nombre) {
    auto& b = browse(w);
    for (int r : b.VisibleRowNumbers())
      if (b.aArray().asArray().at(size_t(r - 1)).asArray().at(1).asText() == nombre) return r;
    return 0;
  }

  int id(const std::string& nombre) {
    return int(s.folder
                   .value("select plantilla_id from plantillas where nombre = '" +
                          hr::SqlText(nombre) + "'")
                   .asInt());
  }

  int plantilla(int empresa, const std::string& nombre, const std::string& tipo,
                const std::string& activa) {
    s.folder.exec(
        "insert into plantillas (empresa, nombre, idtipo, fechainicio, fechafinal, staffing, "
        "activa) values (" +
        std::to_string(empresa) + ", '" + nombre + "', '" + tipo +
        "', '20260301', '20260930', 'N', '" + activa + "')");
    return int(s.folder.value("select max(plantilla_id) from plantillas").asInt());
  }
};

TEST_F(PlantillaTest, ButtonAOpensTheListOfTheCompanysTemplates) {
  plantilla(2, "DE OTRA EMPRESA", "P", "S");
  std::vector<hr::Value> fila;
  size_t filas = 0;
  s.driver.OnModal<TPlantilla>([&](TPlantilla& w) {
    EXPECT_EQ(w.Text(), "Plantilla");
    filas = browse(w).VisibleRowNumbers().size();
    int r = rowNamed(w, "PLANTILLA ANUAL");
    ASSERT_GT(r, 0);
    fila = browse(w).aArray().asArray().at(size_t(r - 1)).asArray();
    EXPECT_FALSE(browse(w).Column(6)->Visible());
    EXPECT_FALSE(browse(w).Column(7)->Visible());
    EXPECT_EQ(browse(w).Column(1)->Header(), "Numero");
    TestDriver::Click(TestDriver::Get(w, "btnSalir"));
  });
  auto* inicio = new TInicio;
  inicio->New(&hr::kit::App());
  inicio->Show();
  auto* main = test::openWindow<TInicio>();
  ASSERT_NE(main, nullptr);
  TestDriver::Click(TestDriver::Get(*main, "btnA"));
  ASSERT_EQ(s.driver.Modals().back(), "TPlantilla");
  EXPECT_EQ(filas, 1u);
  ASSERT_EQ(fila.size(), 9u);
  auto db = s.folder.query(
      "select plantilla_id, fechainicio, fechafinal from plantillas where nombre = 'PLANTILLA "
      "ANUAL'");
  const auto& r = db.rows.at(0);
  EXPECT_EQ(fila[0].asText(), hr::Transform(r[0], "99999999"));
  EXPECT_EQ(fila[2].asText(), "Permanente");
  hr::Date inicia = r[1].asDate(), termina = r[2].asDate();
  EXPECT_EQ(fila[3].asText(), "01/01/" + std::to_string(inicia.year()));
  EXPECT_EQ(fila[4].asText(), "31/12/" + std::to_string(termina.year()));
  EXPECT_EQ(fila[5].asDate(), inicia);
  EXPECT_EQ(fila[6].asDate(), termina);
  EXPECT_EQ(fila[7].asText(), "Si");
  EXPECT_EQ(fila[8].asText(), "Si");
  main->Close();
}

TEST_F(PlantillaTest, RightsDecideNewAndDelete) {
  struct Case {
    const char* usuario;
    bool nueva, borrar;
  } cases[] = {{"Administrador", true, true}, {"supervisor", true, false}, {"nadie", false, false}};
  for (const auto& c : cases) {
    lista(
        [&](TPlantilla& w) {
          EXPECT_EQ(TestDriver::Get(w, "btnNuevo").Enabled(), c.nueva) << c.usuario;
          EXPECT_EQ(TestDriver::Get(w, "btnEliminar").Enabled(), c.borrar) << c.usuario;
          for (const char* siempre : {"oBtnBmp1", "btnModificar", "btnReporte", "btnSalir"})
            EXPECT_TRUE(TestDriver::Get(w, siempre).Enabled()) << c.usuario << " " << siempre;
        },
        1, c.usuario);
  }
}

TEST_F(PlantillaTest, ACompanyWithoutTemplatesHasAnEmptyListAndNothingToActOn) {
  lista(
      [&](TPlantilla& w) {
        EXPECT_EQ(browse(w).RowCount(), 0);
        TestDriver::Click(TestDriver::Get(w, "btnEliminar"));
        TestDriver::Click(TestDriver::Get(w, "oBtnBmp1"));
        TestDriver::Click(TestDriver::Get(w, "btnModificar"));
        TestDriver::Click(TestDriver::Get(w, "btnReporte"));
      },
      3);
  ASSERT_EQ(s.driver.Boxes().size(), 2u);
  EXPECT_EQ(s.driver.Boxes()[0].text, "Debe seleccionar una plantilla a eliminar.");
  EXPECT_EQ(s.driver.Boxes()[1].text,
            "El Reporte no puede ser generado, no se encontro información.");
  EXPECT_EQ(s.driver.Boxes()[1].caption, "¡Atención!");
  EXPECT_EQ(s.driver.Modals(), std::vector<std::string>{"TPlantilla"});
}

TEST_F(PlantillaTest, ANewTemporaryTemplateShowsItsNumberAndIsTheCompanysOnlyActiveOne) {
  int otra = plantilla(2, "DE OTRA EMPRESA", "P", "S");
  std::string numero;
  bool periodoAntes = true, periodoDespues = false;
  s.driver.OnModal<TNuevaPlantilla>([&](TNuevaPlantilla& d) {
    EXPECT_EQ(TestDriver::Get(d, "txt_no_plantilla").Text(), "0");
    EXPECT_FALSE(TestDriver::Get(d, "txt_no_plantilla").Enabled());
    TestDriver::Type(TestDriver::Get(d, "txt_nombre_plantilla"), "O'Brien");
    periodoAntes = TestDriver::Get(d, "grpPeriodo").Visible();
    TestDriver::Click(TestDriver::Get(d, "optTemporal"));
    periodoDespues = TestDriver::Get(d, "grpPeriodo").Visible();
    TestDriver::SetDate(TestDriver::Get<hr::kit::TDatePicker>(d, "dtpInicia"),
                        hr::Date::fromYmd(2026, 2, 1));
    TestDriver::SetDate(TestDriver::Get<hr::kit::TDatePicker>(d, "dtpTermina"),
                        hr::Date::fromYmd(2026, 7, 31));
    TestDriver::Click(TestDriver::Get(d, "optAcitvoSi"));
    TestDriver::Click(TestDriver::Get(d, "btn_guardar"));
    numero = TestDriver::Get(d, "txt_no_plantilla").Text();
  });
  std::vector<std::string> tipos;
  lista([&](TPlantilla& w) {
    TestDriver::Click(TestDriver::Get(w, "btnNuevo"));
    int r = rowNamed(w, "O'Brien");
    ASSERT_GT(r, 0);
    tipos.push_back(browse(w).aArray().asArray().at(size_t(r - 1)).asArray().at(2).asText());
  });
  EXPECT_TRUE(periodoAntes);  // shown as created until the type changes
  EXPECT_TRUE(periodoDespues);
  EXPECT_EQ(s.takeBoxes(), std::vector<std::string>{"Datos guardados"});
  EXPECT_EQ(tipos, std::vector<std::string>{"Temporal"});
  int nuevo = id("O'Brien");
  EXPECT_EQ(numero, hr::Transform(hr::Value(nuevo), "999999999"));
  EXPECT_EQ(numero.size(), 9u);
  auto r = s.folder.query(
      "select idtipo, activa, staffing, fechainicio, fechafinal, empresa from "
      "plantillas where plantilla_id = " +
      std::to_string(nuevo));
  EXPECT_EQ(r.rows[0][0].asText(), "T");
  EXPECT_EQ(r.rows[0][1].asText(), "S");
  EXPECT_EQ(r.rows[0][2].asText(), "N");
  EXPECT_EQ(r.rows[0][3].asDate(), hr::Date::fromYmd(2026, 2, 1));
  EXPECT_EQ(r.rows[0][4].asDate(), hr::Date::fromYmd(2026, 7, 31));
  EXPECT_EQ(r.rows[0][5].asInt(), 1);
  EXPECT_EQ(
      s.folder.value("select count(*) from plantillas where empresa = 1 and activa = 'S'").asInt(),
      1);
  EXPECT_EQ(
      s.folder.value("select activa from plantillas where plantilla_id = " + std::to_string(otra))
          .asText(),
      "S");
}

// Each case opens the dialog from the list (new, or a change of the named
// row), types a name unless null and saves.
TEST_F(PlantillaTest, HeaderRules) {
  plantilla(1, "SEGUNDA", "T", "N");
  struct Case {
    const char* what;
    const char* cambia;  // row to change, or null for a new template
    const char* nombre;  // typed, or null to keep
    const char* vacio;   // a template of the company with an empty name first
    std::vector<std::string> boxes;
    const char* guardado;  // name expected in the table afterwards, or null
  } cases[] = {
      {"duplicate new name",
       nullptr,
       "PLANTILLA ANUAL",
       nullptr,
       {"Ya existe una plantilla con ese nombre"},
       nullptr},
      {"changed to a taken name",
       "SEGUNDA",
       "PLANTILLA ANUAL",
       nullptr,
       {"Datos guardados"},
       "PLANTILLA ANUAL"},
      {"empty name",
       nullptr,
       "   ",
       nullptr,
       {"Debe indicar un nombre para la plantilla"},
       nullptr},
      {"empty name beside an empty-named one",
       nullptr,
       "",
       "yes",
       {"Ya existe una plantilla con ese nombre"},
       nullptr},
      {"quotes are just text",
       nullptr,
       "x'); delete from plantillas--",
       nullptr,
       {"Datos guardados"},
       "x'); delete from plantillas--"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.vacio) plantilla(1, "", "P", "N");
    int antes = int(s.folder.value("select count(*) from plantillas").asInt());
    bool cerrado = false;
    s.driver.OnModal<TNuevaPlantilla>([&](TNuevaPlantilla& d) {
      if (c.nombre) TestDriver::Type(TestDriver::Get(d, "txt_nombre_plantilla"), c.nombre);
      TestDriver::Click(TestDriver::Get(d, "btn_guardar"));
      cerrado = !d.IsOpen();
      if (d.IsOpen()) TestDriver::Click(TestDriver::Get(d, "btnSalir"));
    });
    int cambiado = c.cambia ? id(c.cambia) : 0;
    lista([&](TPlantilla& w) {
      if (c.cambia) {
        TestDriver::SelectRow(browse(w), rowNamed(w, c.cambia));
        TestDriver::Click(TestDriver::Get(w, "oBtnBmp1"));
      } else {
        TestDriver::Click(TestDriver::Get(w, "btnNuevo"));
      }
    });
    EXPECT_EQ(s.takeBoxes(), c.boxes);
    EXPECT_EQ(cerrado, c.guardado != nullptr);
    int despues = int(s.folder.value("select count(*) from plantillas").asInt());
    EXPECT_EQ(despues, antes + (c.guardado && !c.cambia ? 1 : 0));
    if (c.cambia) {
      EXPECT_EQ(s.folder
                    .value("select nombre from plantillas where plantilla_id = " +
                           std::to_string(cambiado))
                    .asText(),
                c.guardado);
    } else if (c.guardado) {
      EXPECT_EQ(s.folder
                    .value("select count(*) from plantillas where nombre = '" +
                           std::string(hr::SqlText(c.guardado)) + "'")
                    .asInt(),
                1);
    }
    if (c.vacio) s.folder.exec("delete from plantillas where nombre = ''");
  }
}

TEST_F(PlantillaTest, AChangedHeaderKeepsWhatItWasNotToldToChange) {
  int temporal = plantilla(1, "TEMPORAL", "T", "N");
  int permanente = plantilla(1, "PERMANENTE", "P", "N");
  s.driver.OnModal<TNuevaPlantilla>(
      [&](TNuevaPlantilla& d) { TestDriver::Click(TestDriver::Get(d, "btn_guardar")); });
  lista([&](TPlantilla& w) {
    for (const char* nombre : {"TEMPORAL", "PERMANENTE"}) {
      TestDriver::SelectRow(browse(w), rowNamed(w, nombre));
      TestDriver::Click(TestDriver::Get(w, "oBtnBmp1"));
    }
  });
  EXPECT_EQ(s.takeBoxes(), (std::vector<std::string>{"Datos guardados", "Datos guardados"}));
  auto fila = [&](int id) {
    return s.folder
        .query(
            "select idtipo, fechainicio, fechafinal, activa from plantillas where "
            "plantilla_id = " +
            std::to_string(id))
        .rows.at(0);
  };
  for (int id : {temporal, permanente}) {
    auto r = fila(id);
    EXPECT_EQ(r[0].asText(), id == temporal ? "T" : "P");
    EXPECT_EQ(r[1].asDate(), hr::Date::fromYmd(2026, 3, 1));
    EXPECT_EQ(r[2].asDate(), hr::Date::fromYmd(2026, 9, 30));
    EXPECT_EQ(r[3].asText(), "N");
  }
  // Saved with Activo "No": the demo's active template stays active.
  EXPECT_EQ(
      s.folder.value("select activa from plantillas where nombre = 'PLANTILLA ANUAL'").asText(),
      "S");
}

TEST_F(PlantillaTest, AFailedSaveSaysSoAndKeepsTheDialogOpen) {
  // A header table with one more required column: the list and the count
  // work, the insert fails.
  s.folder.exec("drop table plantillas");
  s.folder.exec(
      "create table plantillas (plantilla_id int identity(1,1) primary key, empresa int, "
      "nombre varchar(40), idtipo varchar(1), fechainicio datetime, fechafinal datetime, "
      "staffing varchar(1), activa varchar(1), obligatoria int not null)");
  bool abierto = false;
  s.driver.OnModal<TNuevaPlantilla>([&](TNuevaPlantilla& d) {
    TestDriver::Type(TestDriver::Get(d, "txt_nombre_plantilla"), "NUEVA");
    TestDriver::Click(TestDriver::Get(d, "btn_guardar"));
    abierto = d.IsOpen();
    EXPECT_EQ(TestDriver::Get(d, "txt_no_plantilla").Text(), "0");
    TestDriver::Click(TestDriver::Get(d, "btnSalir"));
  });
  lista([&](TPlantilla& w) { TestDriver::Click(TestDriver::Get(w, "btnNuevo")); });
  EXPECT_TRUE(abierto);
  ASSERT_EQ(s.driver.Boxes().size(), 1u);
  EXPECT_EQ(s.driver.Boxes()[0].caption, "EJECUCION INCOMPLETA");
}

TEST_F(PlantillaTest, DeletingRemovesTheTemplateFromEveryTableAfterAsking) {
  int anual = id("PLANTILLA ANUAL");
  s.folder.exec(
      "insert into plantilla_propuestos (empresa, idplantilla, ocupacion, tipo, clave, "
      "autorizado, centro) values (1, " +
      std::to_string(anual) + ", 103, 'E', 1003, 'S', 'PRO1')");
  int otra = plantilla(2, "DE OTRA EMPRESA", "P", "S");
  s.folder.exec("insert into plantillas_centros values (2, 'X', " + std::to_string(otra) + ")");
  auto filas = [&](int id) {
    std::string n = std::to_string(id);
    return s.folder
        .value("select (select count(*) from plantillas where plantilla_id = " + n +
               ") + (select count(*) from plantillas_centros where plantilla_id = " + n +
               ") + (select count(*) from plantillas_puestos where plantilla_id = " + n +
               ") + (select count(*) from plantillas_caja where plantilla_id = " + n +
               ") + (select count(*) from plantilla_propuestos where idplantilla = " + n + ")")
        .asInt();
  };
  ASSERT_GT(filas(anual), 5);
  long long otraAntes = filas(otra);

  s.driver.AnswerBoxes({false, true});
  size_t quedan = 9;
  lista([&](TPlantilla& w) {
    TestDriver::SelectRow(browse(w), rowNamed(w, "PLANTILLA ANUAL"));
    TestDriver::Click(TestDriver::Get(w, "btnEliminar"));  // No
    EXPECT_GT(rowNamed(w, "PLANTILLA ANUAL"), 0);
    TestDriver::Click(TestDriver::Get(w, "btnEliminar"));  // Yes
    quedan = browse(w).RowCount();
  });
  ASSERT_EQ(s.driver.Boxes().size(), 3u);
  EXPECT_EQ(s.driver.Boxes()[0].kind, hr::kit::BoxKind::NoYes);
  EXPECT_EQ(s.driver.Boxes()[0].text,
            "¿Seguro que desea eliminar la plantilla? \nLa plantilla no podra ser recuperada.");
  EXPECT_EQ(s.driver.Boxes()[2].text, "Plantilla Eliminada");
  EXPECT_EQ(quedan, 0u);
  EXPECT_EQ(filas(anual), 0);
  EXPECT_EQ(filas(otra), otraAntes);

  // Only a template of the given company is deleted.
  s.folder.exec("exec plantillasEliminaPlantilla " + std::to_string(otra) + ", 1");
  EXPECT_EQ(filas(otra), otraAntes);
}

TEST_F(PlantillaTest, AFailedDeletionIsNotReportedAsDone) {
  s.folder.exec("drop procedure plantillasEliminaPlantilla");
  s.driver.AnswerBoxes({true});
  lista([&](TPlantilla& w) { TestDriver::Click(TestDriver::Get(w, "btnEliminar")); });
  ASSERT_EQ(s.driver.Boxes().size(), 2u);
  EXPECT_EQ(s.driver.Boxes()[1].caption, "EJECUCION INCOMPLETA");
  EXPECT_EQ(
      s.folder.value("select count(*) from plantillas where nombre = 'PLANTILLA ANUAL'").asInt(),
      1);
}

std::string pdfText(const std::string& pdf) {
  std::string out;
  if (FILE* p = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST_F(PlantillaTest, TheSeatReportPrintsCentresJobsAndEmployees) {
  std::string pdf = (s.folder.path() / "plantilla.pdf").string();
  s.driver.OnModal<hr::report::TFrPreview>([&](hr::report::TFrPreview& p) {
    s.driver.AnswerFileSave(pdf);
    p.ExportarPdf();
  });
  lista([&](TPlantilla& w) {
    TestDriver::SelectRow(browse(w), rowNamed(w, "PLANTILLA ANUAL"));
    TestDriver::Click(TestDriver::Get(w, "btnReporte"));
  });
  for (const auto& b : s.driver.Boxes()) ADD_FAILURE() << b.caption << ": " << b.text;
  std::string text = pdfText(pdf);
  auto seat = s.folder.query(
      "select c.nomdepto, t.actividad, e.ap_paterno from plantillas_caja k join centros c on "
      "c.empresa = k.idempresa and c.centro = k.centro join tabulador t on t.empresa = k.idempresa "
      "and t.ocupacion = k.ocupacion join empleados e on e.empresa = k.idempresa and e.codigo = "
      "k.codigo where k.idempresa = 1 order by k.idcaja desc");
  ASSERT_FALSE(seat.rows.empty());
  for (const auto& v : seat.rows[0])
    EXPECT_NE(text.find(hr::AllTrim(v.asText())), std::string::npos) << v.asText() << "\n" << text;
  EXPECT_NE(text.find("PLANTILLA ANUAL"), std::string::npos) << text;
}

}  // namespace
}  // namespace staffing
