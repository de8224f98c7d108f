// The sign-in steps without windows, on the demo database.
#include "cost_centre/acceso.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/db/engine.h"
#include "platform/os/paths.h"
#include "database/testsupport/demofolder.h"

namespace {

namespace fs = std::filesystem;
using hr::database::test::DemoFolder;

TEST(Acceso, ConnectionStringsOfBothSignIns) {
  kolvane::Conexion c;
  c.provider = "SQLOLEDB ";
  c.server = " srv ";
  c.database = "nomina ";
  c.usuario = " sa";
  c.passw = " x ";
  EXPECT_EQ(kolvane::CadenaConexion(c),
            "provider=SQLOLEDB ; OLE DB Services = -2; server=srv;database=nomina;uid=sa;pwd=x");
  c.autoWin = true;
  EXPECT_EQ(kolvane::CadenaConexion(c),
            "provider=SQLOLEDB ; OLE DB Services = -2; server=srv;database=nomina; "
            "Trusted_Connection=yes");
  // A password holding ';' and another key stays the password.
  c.autoWin = false;
  c.passw = "x;server=/tmp/other";
  auto spec = hr::db::parseConnectionString(kolvane::CadenaConexion(c));
  EXPECT_EQ(spec.server, "srv");
  EXPECT_EQ(spec.password, "x;server=/tmp/other");
}

TEST(Acceso, CompanyFilterTakesOnlyTheNumbersOfTheList) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"{}", " "},
      {"{1,2}", " Where empresa in (1,2)"},
      {"{3, 7}", " Where empresa in (3,7)"},
      {"{1) or (1=1}", " Where empresa in (1,1,1)"},
  };
  for (const auto& [stored, filter] : cases)
    EXPECT_EQ(kolvane::FiltroEmpresas(stored), filter) << stored;
}

class AccesoDemo : public testing::Test {
 protected:
  void SetUp() override {
    cn_ = std::make_shared<hr::ado::Connection>();
    cn_->Open("provider=SQLOLEDB; OLE DB Services = -2; server=" + demo_.path().string() +
              ";database=nomina;uid=sa;pwd=");
    db_ = std::make_unique<kolvane::Db>(cn_);
  }
  int count(const std::string& sql) { return static_cast<int>(demo_.value(sql).asInt()); }
  // The rows of system 'CC', by table.
  std::vector<int> rights() {
    return {count("select count(*) from sistema where sistema='CC'"),
            count("select count(*) from funciones where sistema='CC'"),
            count("select count(*) from opciones where sistema='CC'"),
            count("select count(*) from perfiles where descripcion='Admon de portal captura/CC'"),
            count("select count(*) from perfil_usuarios u join perfiles p on "
                  "p.idperfil=u.idperfil where p.descripcion='Admon de portal captura/CC' and "
                  "u.usuario='Administrador'"),
            count("select count(*) from perfil_funcion f join perfiles p on "
                  "p.idperfil=f.idperfil where p.descripcion='Admon de portal captura/CC'")};
  }
  void dropRights() {
    demo_.exec("delete from perfil_funcion where idperfil in (select idperfil from perfiles where "
               "sistema='CC')");
    demo_.exec("delete from perfil_usuarios where idperfil in (select idperfil from perfiles "
               "where sistema='CC')");
    demo_.exec("delete from perfil_centro");
    demo_.exec("delete from perfiles where sistema='CC'");
    demo_.exec("delete from opciones where sistema='CC'");
    demo_.exec("delete from funciones where sistema='CC'");
    demo_.exec("delete from sistema where sistema='CC'");
  }
  DemoFolder demo_;
  std::shared_ptr<hr::ado::Connection> cn_;
  std::unique_ptr<kolvane::Db> db_;
};

TEST_F(AccesoDemo, RightsModelIsRegisteredOnceAndWhole) {
  dropRights();
  EXPECT_EQ(rights(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(kolvane::RegistraDerechos(*db_));
  EXPECT_EQ(rights(), (std::vector<int>{1, 5, 9, 1, 1, 9}));
  EXPECT_EQ(demo_.value("select descripcion from opciones where sistema='CC' and opcion='C2'")
                .asText(),
            "Imprimir reporte de validación de pre-nómina");
  EXPECT_FALSE(kolvane::RegistraDerechos(*db_));
  EXPECT_EQ(rights(), (std::vector<int>{1, 5, 9, 1, 1, 9}));
  auto d = kolvane::CargaDerechos(*db_, "Administrador");
  EXPECT_EQ(d.cOpciones, "{,A,B,C,D,E}");
  EXPECT_EQ(d.cOpc, "{,A1,A3,B1,B3,C1,C2,C3,D1,E1}");
  EXPECT_EQ(d.cEmpresas, "{}");
  EXPECT_EQ(d.nCentros, 0);
}

// A half-registered model (a function row left behind) makes the bootstrap
// fail; it then leaves nothing of its own.
TEST_F(AccesoDemo, AFailedBootstrapLeavesNothing) {
  dropRights();
  demo_.exec("insert into funciones values ('CC','C','resto')");
  EXPECT_THROW(kolvane::RegistraDerechos(*db_), hr::ado::AdoError);
  EXPECT_EQ(rights(), (std::vector<int>{0, 1, 0, 0, 0, 0}));
}

TEST_F(AccesoDemo, UsersAreMatchedExactlyAndUnexpired) {
  demo_.exec("insert into usuarios (usuario,password,expiracion) values ('O''Brien','x',"
             "'20991231')");
  demo_.exec("insert into usuarios (usuario,password,expiracion) values ('vencido','y',"
             "'20200101')");
  const hr::Date today = hr::Date::fromYmd(2026, 12, 13);
  struct Case {
    const char* user;
    bool found;
  };
  const Case cases[] = {{"supervisor", true}, {"O'Brien", true}, {"vencido", false},
                        {"%", false},         {"super%", false}, {"supervisor_", false},
                        {"nadie", false},     {"' or ''='", false}};
  for (const auto& c : cases)
    EXPECT_EQ(kolvane::PasswordUsuario(*db_, c.user, today).has_value(), c.found) << c.user;
  EXPECT_EQ(*kolvane::PasswordUsuario(*db_, "supervisor", today), "mnh`l+(-0");
  EXPECT_TRUE(kolvane::PasswordUsuario(*db_, "vencido", hr::Date::fromYmd(2020, 1, 1)));
}

TEST_F(AccesoDemo, SupervisorRightsCompaniesAndCentres) {
  auto d = kolvane::CargaDerechos(*db_, "supervisor");
  EXPECT_EQ(d.cOpciones, "{,A,B,C}");
  EXPECT_EQ(d.cOpc, "{,A1,B1,C1,C2}");
  EXPECT_EQ(d.cEmpresas, "{1,2}");
  EXPECT_EQ(d.nCentros, 2);
  EXPECT_NE(d.perfil, 0);
  auto none = kolvane::CargaDerechos(*db_, "nadie");
  EXPECT_EQ(none.cOpciones, "{}");
  EXPECT_EQ(none.cEmpresas, "");
}

TEST_F(AccesoDemo, SetUpScriptRunsWhileItsTableIsMissing) {
  struct Case {
    std::string name, script;
    std::vector<std::string> tables;  // made by the script
  };
  // 851 characters: whole, its last one would spoil the statement.
  std::string longLine = "create table t851 (a int";
  longLine += std::string(849 - longLine.size(), ' ') + ")x";
  const Case cases[] = {
      {"no final GO", "create table t1 (a int)\nGO\ncreate table t2 (a int)\n", {"t1"}},
      {"go in any case", "create table t1 (a int)\r\n  go  \r\ncreate table t2 (a int)\nGo\n",
       {"t1", "t2"}},
      {"GOTO ends a batch too",
       "create table t1 (a int)\nGOTO x\ncreate table t2 (a int)\nGO\n", {"t1", "t2"}},
      {"a line cut at 850", longLine + "\nGO\n", {"t851"}},
      {"the shipped script", "", {"Kolvane_conf"}},
  };
  for (const auto& c : cases) {
    demo_.exec("if object_id('Kolvane_conf') is not null drop table Kolvane_conf");
    for (const char* t : {"t1", "t2", "t851"})
      demo_.exec(std::string("if object_id('") + t + "') is not null drop table " + t);
    if (!c.script.empty()) demo_.write("Kolvane.DLL", c.script);
    ASSERT_TRUE(fs::exists("Kolvane.DLL")) << c.name;
    EXPECT_TRUE(kolvane::EjecutaScript(*db_)) << c.name;
    for (const auto& t : c.tables)
      EXPECT_EQ(count("select count(*) from sysobjects where name='" + t + "' and type='U'"), 1)
          << c.name << " " << t;
    EXPECT_EQ(count("select count(*) from sysobjects where type='U' and name in "
                    "('t1','t2','t851')") +
                  count("select count(*) from sysobjects where type='U' and "
                        "name='Kolvane_conf'"),
              static_cast<int>(c.tables.size()))
        << c.name;
    EXPECT_FALSE(fs::exists("Kolvane.DLL")) << c.name;
    // Restores the shipped script for the last case.
    if (c.name == "a line cut at 850")
      fs::copy_file(fs::path(HR_SOURCE_DIR) / "database" / "Kolvane.DLL", "Kolvane.DLL");
  }
  // With the table there, the file stays and nothing runs.
  demo_.write("Kolvane.DLL", "create table t1 (a int)\nGO\n");
  EXPECT_FALSE(kolvane::EjecutaScript(*db_));
  EXPECT_TRUE(fs::exists("Kolvane.DLL"));
  EXPECT_EQ(count("select count(*) from sysobjects where name='t1'"), 0);
}

TEST_F(AccesoDemo, SetUpScriptIsKeptInTheDevelopmentFolder) {
  demo_.exec("drop table Kolvane_conf");
  fs::create_directories(demo_.path() / "C" / "desarrollo" / "Kolvane" / "prueba");
  hr::os::setDrive('C', (demo_.path() / "C").string());
  fs::current_path(demo_.path() / "C" / "desarrollo" / "Kolvane" / "prueba");
  std::ofstream("Kolvane.DLL") << "create table t1 (a int)\nGO\n";
  EXPECT_TRUE(kolvane::EjecutaScript(*db_));
  EXPECT_TRUE(fs::exists("Kolvane.DLL"));
  fs::current_path(demo_.path() / "C");
  std::ofstream("Kolvane.DLL") << "create table t2 (a int)\nGO\n";
  EXPECT_TRUE(kolvane::EjecutaScript(*db_));
  EXPECT_FALSE(fs::exists("Kolvane.DLL"));
  fs::current_path(demo_.path());
  hr::os::clearDrives();
}

}  // namespace
