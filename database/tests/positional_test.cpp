// The programs insert into some tables by position: each statement below is
// sent in the program's own shape, and every value must land in the column
// that the program means it for.
#include <gtest/gtest.h>

#include "database/testsupport/demofolder.h"

namespace hr::database {
namespace {

using test::scalarNumber;
using test::scalarText;

class PositionalInserts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::embeddedEngineMissing())
      GTEST_SKIP() << "the embedded engine is not part of this build";
    ASSERT_EQ(test::copyDemoFolder(dir.path()), "");
    db = test::openFolder(dir.path());
  }
  // The values of one row, each column read as text ("" for NULL).
  std::vector<std::string> row(const std::string& columns, const std::string& from) {
    std::vector<std::string> out;
    auto rs = db->execute("select " + columns + " " + from);
    EXPECT_EQ(rs.rows.size(), 1u) << from;
    if (rs.rows.size() != 1) return out;
    for (const auto& v : rs.rows[0]) {
      if (v.type() == hr::Value::Type::Number) {
        double n = v.asNumber();
        char buf[64];
        std::snprintf(buf, sizeof buf, n == static_cast<long long>(n) ? "%.0f" : "%.2f", n);
        out.push_back(buf);
      } else {
        out.push_back(v.isNil() ? "" : v.asText());
      }
    }
    return out;
  }
  test::TempFolder dir;
  std::unique_ptr<hr::db::Connection> db;
};

TEST_F(PositionalInserts, PasswordHistory) {
  db->execute(" Insert into hpwd values(  'supervisor', getdate(), 'mnh`l+(-0')");
  EXPECT_EQ(row("usuario, password", "from hpwd"),
            (std::vector<std::string>{"supervisor", "mnh`l+(-0"}));
  EXPECT_EQ(scalarNumber(*db, "select count(*) from hpwd where fch_modifico is not null"), 1);
}

TEST_F(PositionalInserts, TemplateCentres) {
  db->execute(" insert into plantillas_centros values(       1,'ALM',77)");
  EXPECT_EQ(row("empresa, centro, plantilla_id", "from plantillas_centros where plantilla_id=77"),
            (std::vector<std::string>{"1", "ALM", "77"}));
}

TEST_F(PositionalInserts, TemplateJobsOfTheGeneratedTemplate) {
  db->execute(
      " insert into plantillas_puestos values(       1,77,     103,1,1,'SIND',1,1,   "
      "380.50,'S',0,'N',1,'','','','','PRO1',2)");
  EXPECT_EQ(row("empresa, plantilla_id, ocupacion, cantidad, disponibles, clase, horario, tiposal, "
                "sueldo, sindicato, "
                "varia_imss, reqAutorizacion, nivelAutorizacion, autorizador1, autorizador2, "
                "autorizador3, autorizador4, "
                "centro, tiponom",
                "from plantillas_puestos where plantilla_id=77"),
            (std::vector<std::string>{"1", "77", "103", "1", "1", "SIND", "1", "1", "380.50", "S",
                                      "0", "N", "1", "", "", "", "", "PRO1", "2"}));
}

TEST_F(PositionalInserts, Proposals) {
  db->execute(
      " insert into plantilla_propuestos values (       1,77,103,'S',3,'N',       2,'SIND',       "
      "1,       1,"
      "    380.50,'S',    5.25,'PRO1')");
  EXPECT_EQ(row("empresa, idplantilla, ocupacion, tipo, clave, autorizado, tiponom, clase, "
                "horario, tiposal, sueldo, "
                "sindicato, varia_imss, centro",
                "from plantilla_propuestos where idplantilla=77"),
            (std::vector<std::string>{"1", "77", "103", "S", "3", "N", "2", "SIND", "1", "1",
                                      "380.50", "S", "5.25", "PRO1"}));
}

TEST_F(PositionalInserts, VacancyRecipients) {
  db->execute("Insert into plantillas_VacanteVe values (3,'supervisor')");
  db->execute("Insert into plantillas_VacanteContrata values (3,'supervisor')");
  for (const char* table : {"plantillas_VacanteVe", "plantillas_VacanteContrata"})
    EXPECT_EQ(row("idempresa, usuario", std::string("from ") + table + " where idempresa=3"),
              (std::vector<std::string>{"3", "supervisor"}))
        << table;
}

TEST_F(PositionalInserts, AuditRowOfACopyIntoPayroll) {
  db->execute(
      "Insert into bitacora values (    1, GETDATE()  ,'10:20:30','D',0,'D1','','Selecciono el "
      "Periodo:        "
      "23 Año:      2026','Administrador','','','CC')");
  EXPECT_EQ(row("empresa, hora, tipo, num_conc, opcion, clave, descripcion, usuario, dato1, dato2, "
                "sistema",
                "from bitacora"),
            (std::vector<std::string>{"1", "10:20:30", "D", "0", "D1", "",
                                      "Selecciono el Periodo:        23 Año:      2026",
                                      "Administrador", "", "", "CC"}));
  EXPECT_EQ(scalarNumber(*db, "select count(*) from bitacora where fecha is not null"), 1);
}

// The header of the generated template leaves activa without a value, which
// the list reads as 'N'.
TEST_F(PositionalInserts, GeneratedTemplateHeaderLeavesActiveFlagEmpty) {
  db->execute(
      "Insert into PLANTILLAs (empresa,NOMBRE, idtipo, fechainicio,fechafinal,staffing) values "
      "(3,'ACTUAL','P',"
      "GETDATE(),GETDATE(),'N')");
  EXPECT_EQ(
      scalarText(*db,
                 "Select isnull(activa,'N') from plantillas where empresa=3 and nombre='ACTUAL'"),
      "N");
  double id =
      scalarNumber(*db, "Select isnull(max(plantilla_id),0) from plantillas where empresa=3");
  EXPECT_GT(
      id, scalarNumber(*db, "Select isnull(max(plantilla_id),0) from plantillas where empresa=1"));
}

// The cost-centre program registers its rights model by position when the
// database lacks it.
TEST_F(PositionalInserts, CostCentreRightsBootstrap) {
  for (const char* sql :
       {"delete from perfil_funcion where idperfil in (select idperfil from perfiles where "
        "sistema='CC')",
        "delete from perfil_usuarios where idperfil in (select idperfil from perfiles where "
        "sistema='CC')",
        "delete from perfil_centro where idperfil in (select idperfil from perfiles where "
        "sistema='CC')",
        "delete from perfiles where sistema='CC'", "delete from opciones where sistema='CC'",
        "delete from funciones where sistema='CC'", "delete from sistema where sistema='CC'"})
    db->execute(sql);

  db->execute(
      "INSERT INTO [sistema]([sistema], [Nombre]) VALUES('CC', 'PORTAL P/CAPTURA POR CENTRO DE "
      "COSTOS')");
  const char* functions[][2] = {{"A", "Captura de percepciones"},
                                {"B", "Captura de deducciones"},
                                {"C", "Generar reportes y disco de pago"},
                                {"D", "Incorporar incidencias en nómina"},
                                {"E", "Configurar conceptos de captura"}};
  for (auto& f : functions)
    db->execute(std::string("insert into funciones values ('CC', '") + f[0] + "', '" + f[1] +
                "') ");
  const char* options[][3] = {{"A1", "A", "Registrar percepciones"},
                              {"A3", "A", "Eliminar percepciones"},
                              {"B1", "B", "Registrar deducciones"},
                              {"B3", "B", "Eliminar deducciones"},
                              {"C1", "C", "Imprimir pre-nómina para adelantos"},
                              {"C2", "C", "Imprimir reporte de validación de pre-nómina"},
                              {"C3", "C", "Generar disquete de enlace bancario"},
                              {"D1", "D", "Importar incidencias a nómina"},
                              {"E1", "E", "Configurar conceptos de captura"}};
  for (auto& o : options)
    db->execute(std::string("insert into opciones values ('") + o[0] + "','CC', '" + o[1] + "', '" +
                o[2] + "') ");
  db->execute(
      "insert into perfiles(descripcion,sistema,empresas,nomina,actualizar,sueldo) values ('Admon "
      "de portal "
      "captura/CC','CC','{}','{}','S','N') ");
  db->execute(
      "insert into perfil_usuarios Select idperfil, 'Administrador' from perfiles where "
      "descripcion='Admon de "
      "portal captura/CC' ");
  db->execute(
      "insert into perfil_funcion Select funcion,opcion,(Select idperfil from perfiles where "
      "descripcion='Admon "
      "de portal captura/CC') from opciones where sistema='CC' ");

  EXPECT_EQ(row("sistema, Nombre", "from sistema where sistema='CC'"),
            (std::vector<std::string>{"CC", "PORTAL P/CAPTURA POR CENTRO DE COSTOS"}));
  EXPECT_EQ(
      row("sistema, funcion, descripcion", "from funciones where sistema='CC' and funcion='D'"),
      (std::vector<std::string>{"CC", "D", "Incorporar incidencias en nómina"}));
  EXPECT_EQ(
      row("opcion, sistema, funcion, descripcion",
          "from opciones where sistema='CC' and opcion='C2'"),
      (std::vector<std::string>{"C2", "CC", "C", "Imprimir reporte de validación de pre-nómina"}));
  std::string id = scalarText(
      *db, "select idperfil from perfiles where descripcion='Admon de portal captura/CC'");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(row("idperfil, usuario", "from perfil_usuarios where idperfil=" + id),
            (std::vector<std::string>{id, "Administrador"}));
  EXPECT_EQ(
      row("funcion, opcion, idperfil", "from perfil_funcion where opcion='B3' and idperfil=" + id),
      (std::vector<std::string>{"B", "B3", id}));
  EXPECT_EQ(scalarNumber(*db, "select count(*) from funciones where sistema='CC'"), 5);
  EXPECT_EQ(scalarNumber(*db, "select count(*) from opciones where sistema='CC'"), 9);
  EXPECT_EQ(scalarNumber(*db, "select count(*) from perfil_funcion where idperfil=" + id), 9);
}

}  // namespace
}  // namespace hr::database
