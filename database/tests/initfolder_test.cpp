#include "database/initfolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

#include "common/scramble.h"
#include "database/bigcompany.h"
#include "database/testsupport/demofolder.h"

namespace hr::database {
namespace {

namespace fs = std::filesystem;
using test::scalarNumber;
using test::scalarText;

// section -> key -> value, names upper-cased as the programs compare them.
using Ini = std::map<std::string, std::map<std::string, std::string>>;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

Ini readIni(const fs::path& file) {
  Ini ini;
  std::ifstream in(file);
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = upper(line.substr(1, line.find(']') - 1));
    } else if (auto eq = line.find('='); eq != std::string::npos) {
      ini[section][upper(line.substr(0, eq))] = line.substr(eq + 1);
    }
  }
  return ini;
}

TEST(SettingsFiles, PointEveryProgramAtTheFolderDatabase) {
  test::TempFolder dir;
  writeSettingsFiles(dir.path());

  Ini config = readIni(dir.path() / "config.ini");
  EXPECT_EQ(config["CONFIG"]["SERVER"], ".");
  EXPECT_EQ(config["CONFIG"]["BD"], "nomina");
  EXPECT_EQ(config["CONFIG"]["ID"], "sa");
  EXPECT_EQ(config["CONFIG"]["AUTOWIN"], ".F.");
  EXPECT_TRUE(config["CONFIG"].count("PWD"));
  EXPECT_EQ(config["VARIABLES"]["USUARIO"], "Administrador");
  EXPECT_EQ(config["VARIABLES"]["EMPRESA"], "1");

  Ini kolvane = readIni(dir.path() / "Kolvane.ini");
  EXPECT_EQ(kolvane["CONEXION"]["PROVIDER"], "SQLOLEDB");
  EXPECT_EQ(kolvane["CONEXION"]["MOTOR"], "SQLSERVER");
  EXPECT_EQ(kolvane["CONEXION"]["SERVER"], ".");
  EXPECT_EQ(kolvane["CONEXION"]["DATABASE"], "nomina");
  EXPECT_EQ(kolvane["CONEXION"]["USUARIO"], "sa");
  // Written empty: a missing key would give the program's own default.
  EXPECT_TRUE(kolvane["CONEXION"].count("PASSW"));

  for (const char* name : {"QuorAdo.ini", "quorado.ini"}) {
    Ini ado = readIni(dir.path() / name);
    EXPECT_EQ(ado["ADO"]["SERVER"], ".") << name;
    EXPECT_EQ(ado["ADO"]["BD"], "nomina") << name;
    EXPECT_EQ(ado["ADO"]["USER"], "sa") << name;
    EXPECT_TRUE(ado["ADO"].count("PASS")) << name;
    EXPECT_EQ(ado["ADO"]["AUTOWIN"], ".F.") << name;
  }
}

TEST(InitFolder, RefusesAFolderThatHoldsADatabase) {
  test::TempFolder dir;
  std::ofstream(dir.path() / "nomina.db") << "precious";
  EXPECT_THROW(initFolder(dir.path()), std::runtime_error);
  std::ifstream in(dir.path() / "nomina.db");
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "precious");
}

class WithEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::embeddedEngineMissing())
      GTEST_SKIP() << "the embedded engine is not part of this build";
  }
};

using InitFolderOnEngine = WithEngine;

TEST_F(InitFolderOnEngine, LaysOutDatabaseSettingsAndShippedFolders) {
  test::TempFolder shipped, dir;
  fs::create_directories(shipped.path() / "FReports");
  std::ofstream(shipped.path() / "FReports" / "plantillasReporteCaja.fr3") << "<TfrxReport/>";
  std::ofstream(shipped.path() / "spanish.xml") << "<idioma/>";
  InitOptions options;
  options.shipped = shipped.path();
  initFolder(dir.path() / "work", options);

  fs::path work = dir.path() / "work";
  EXPECT_TRUE(fs::exists(work / "nomina.db"));
  for (const char* f : {"config.ini", "Kolvane.ini", "QuorAdo.ini", "quorado.ini"})
    EXPECT_TRUE(fs::exists(work / f)) << f;
  EXPECT_TRUE(fs::exists(work / "FReports" / "plantillasReporteCaja.fr3"));
  EXPECT_TRUE(fs::is_directory(work / "reportes"));
  EXPECT_TRUE(fs::is_directory(work / "ActualDB"));
  EXPECT_TRUE(fs::exists(work / "spanish.xml"));
  std::ifstream dll(work / "Kolvane.DLL");
  std::string script((std::istreambuf_iterator<char>(dll)), std::istreambuf_iterator<char>());
  EXPECT_NE(script.find("CREATE TABLE Kolvane_conf"), std::string::npos);

  // The connection the settings describe, opened from the folder as the
  // programs open it, reaches the demo database.
  fs::path before = fs::current_path();
  fs::current_path(work);
  auto db = hr::db::connect(hr::db::parseConnectionString(
      "provider=SQLOLEDB;OLE DB Services= -2;server=.;database=nomina;uid=sa;pwd=;"));
  fs::current_path(before);
  EXPECT_EQ(scalarNumber(*db, "select count(*) from empresas"), 3);
}

TEST_F(InitFolderOnEngine, AFailedScriptLeavesNoDatabaseBehind) {
  test::TempFolder scripts, dir;
  fs::create_directories(scripts.path() / "schema");
  std::ofstream(scripts.path() / "schema" / "01-bad.sql")
      << "CREATE TABLE a (x INT)\nGO\nTHIS IS NOT SQL\nGO\n";
  InitOptions options;
  options.scripts = scripts.path();
  EXPECT_THROW(initFolder(dir.path(), options), hr::db::DbError);
  EXPECT_FALSE(fs::exists(dir.path() / "nomina.db"));
}

// Procedures load after the tables they use and before the demo data, which
// may call them.
TEST_F(InitFolderOnEngine, LoadsSchemaThenProceduresThenDemo) {
  test::TempFolder scripts, dir;
  for (const char* folder : {"schema", "procedures", "demo"})
    fs::create_directories(scripts.path() / folder);
  std::ofstream(scripts.path() / "schema" / "01-t.sql") << "CREATE TABLE t (x INT)\nGO\n";
  std::ofstream(scripts.path() / "procedures" / "addT.sql")
      << "CREATE PROCEDURE addT @x INT\nAS\nINSERT INTO t (x) VALUES (@x)\nGO\n";
  std::ofstream(scripts.path() / "demo" / "01-rows.sql") << "exec addT 5\nGO\nexec addT 7\n";
  InitOptions options;
  options.scripts = scripts.path();
  initFolder(dir.path(), options);
  auto db = test::openFolder(dir.path());
  EXPECT_EQ(scalarNumber(*db, "select sum(x) from t"), 12);
}

TEST_F(InitFolderOnEngine, EmployeesOptionAddsALargeCompanyWithAYearOfPayrollAndIncidents) {
  test::TempFolder dir;
  InitOptions options;
  options.employees = 40;
  options.demo = false;
  initFolder(dir.path(), options);
  auto db = test::openFolder(dir.path());
  const std::string c = std::to_string(kBigCompany);
  EXPECT_EQ(scalarNumber(*db, "select count(*) from empleados where empresa=" + c), 40);
  EXPECT_EQ(scalarNumber(*db, "select count(*) from llaves where empresa=" + c), 40);
  EXPECT_EQ(
      scalarNumber(*db, "select count(*) from periodos where empresa=" + c + " and estatus='C'"),
      24);
  EXPECT_EQ(scalarNumber(*db, "select count(distinct centro) from llaves where empresa=" + c), 10);
  // Salary, income tax and IMSS once in each period an employee worked
  // whole; some joined or left during the year.
  const std::string employed =
      "select count(*) from empleados e join periodos p on p.empresa = e.empresa where e.empresa=" + c +
      " and e.fecha_alta <= p.inicio and (e.fecha_baja is null or e.fecha_baja >= p.cierre)";
  const double worked = scalarNumber(*db, employed);
  EXPECT_LT(worked, 40 * 24);
  EXPECT_GT(worked, 30 * 24);
  for (const char* movimiento :
       {"percepciones where num_conc = 1", "deducciones where num_conc = 102",
        "deducciones where num_conc = 101 and tipo_nomina is null"})
    EXPECT_EQ(scalarNumber(*db, std::string("select count(*) from ") + movimiento + " and empresa=" + c),
              worked)
        << movimiento;
  EXPECT_EQ(scalarNumber(*db, "select count(*) from percepciones m join empleados e on e.empresa = "
                              "m.empresa and e.codigo = m.codigo join periodos p on p.empresa = "
                              "m.empresa and p.periodo = m.periodo where m.empresa=" + c +
                              " and (p.inicio < e.fecha_alta or p.cierre > e.fecha_baja)"),
            0);
  // Every kind of work the pages show: overtime, rest days, vacations, the
  // Christmas bonus; loans, Infonavit, absences and the three disabilities.
  for (int num : {8, 10, 12, 13, 27})
    EXPECT_GT(scalarNumber(*db, "select count(*) from percepciones where empresa=" + c +
                                    " and num_conc=" + std::to_string(num)),
              0)
        << num;
  for (int num : {103, 104, 108, 109, 110, 111})
    EXPECT_GT(scalarNumber(*db, "select count(*) from deducciones where empresa=" + c +
                                    " and num_conc=" + std::to_string(num)),
              0)
        << num;
  // Each termination has its notice and its reason; hires and salary
  // changes of the year are notified too.
  const double bajas = scalarNumber(*db, "select count(*) from empleados where empresa=" + c +
                                             " and fecha_baja is not null and activo = 'N'");
  EXPECT_GT(bajas, 0);
  EXPECT_EQ(scalarNumber(*db, "select count(*) from Avisos_imss a join empleados e on e.empresa = "
                              "a.empresa and e.codigo = a.codigo and e.fecha_baja = a.fch_mov "
                              "where a.mov = 'B' and a.empresa=" + c),
            bajas);
  EXPECT_EQ(scalarNumber(*db, "select count(*) from bajas_empleados where empresa=" + c), bajas);
  EXPECT_GT(scalarNumber(*db, "select count(*) from Avisos_imss a join periodos p on p.empresa = "
                              "a.empresa and p.periodo = 1 where a.mov = 'A' and a.fch_mov > "
                              "p.inicio and a.empresa=" + c),
            0);
  EXPECT_GT(scalarNumber(*db, "select count(*) from Avisos_imss where mov = 'MS' and empresa=" + c), 0);
  // The receipts' runs: the 24 fortnights and the bonus.
  EXPECT_EQ(scalarNumber(*db, "select count(*) from portal_nominas where empresa=" + c), 25);
}

class Demo : public WithEngine {
 protected:
  void SetUp() override {
    WithEngine::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(test::copyDemoFolder(dir.path()), "");
    db = test::openFolder(dir.path());
  }
  test::TempFolder dir;
  std::unique_ptr<hr::db::Connection> db;
};

TEST_F(Demo, HasThreeCompaniesOneWithAReference) {
  EXPECT_EQ(scalarNumber(*db, "select count(*) from empresas"), 3);
  EXPECT_EQ(scalarNumber(*db, "select count(*) from empresas where referencia<>''"), 1);
  EXPECT_EQ(scalarNumber(*db, "select count(*) from v_resumenemp"), 3);
}

TEST_F(Demo, HasAboutSixtyEmployeesOverSeveralCentres) {
  double employees = scalarNumber(*db, "select count(*) from empleados");
  EXPECT_GE(employees, 55);
  EXPECT_LE(employees, 65);
  EXPECT_EQ(scalarNumber(*db, "select count(*) from llaves"), employees);
  EXPECT_GE(scalarNumber(*db, "select count(distinct centro) from llaves where empresa=1"), 4);
  EXPECT_GE(scalarNumber(*db, "select count(*) from empleados where activo='N'"), 1);
}

TEST_F(Demo, HasOpenAndClosedPeriodsOfThisYearAndLast) {
  EXPECT_GE(
      scalarNumber(
          *db, "select count(*) from periodos where estatus='A' and ayo_operacion=YEAR(GETDATE())"),
      1);
  EXPECT_GE(
      scalarNumber(
          *db,
          "select count(*) from periodos where estatus='C' and ayo_operacion=YEAR(GETDATE())-1"),
      24);
  EXPECT_GE(
      scalarNumber(*db, "select count(*) from percepciones where ayo_operacion=YEAR(GETDATE())-1"),
      1);
  EXPECT_GE(
      scalarNumber(*db, "select count(*) from deducciones where ayo_operacion=YEAR(GETDATE())-1"),
      1);
  // Every employee on a payroll type with periods has his active period.
  EXPECT_EQ(scalarNumber(
                *db,
                "select count(*) from llaves a left join periodos as b on a.tiponom=b.tiponom and "
                "b.estatus='A' and a.empresa=b.empresa where b.periodo is null"),
            0);
}

TEST_F(Demo, HasNoticesMinimumWagesAndTheIncidentsTheProgramsLookFor) {
  for (const char* mov : {"A", "B", "MS", "RI"})
    EXPECT_GE(
        scalarNumber(*db, std::string("select count(*) from Avisos_imss where mov='") + mov + "'"),
        1)
        << mov;
  EXPECT_GE(scalarNumber(*db, "select count(*) from salarios_minimos"), 1);
  EXPECT_GE(scalarNumber(*db, "select count(*) from deducciones where num_conc in (109,110,111)"),
            1);
  EXPECT_GE(scalarNumber(*db, "select count(*) from deducciones where num_conc=108"), 1);
}

TEST_F(Demo, StoresTheUsersPasswordsScrambled) {
  for (auto [user, plain] :
       {std::pair{"Administrador", "admin2026"}, std::pair{"supervisor", "super2026"}}) {
    auto scrambled = hr::common::EncriptaPWD(plain);
    ASSERT_TRUE(scrambled.complete());
    EXPECT_EQ(
        scalarText(*db, std::string("select password from usuarios where usuario='") + user + "'"),
        scrambled.text)
        << user;
  }
  EXPECT_EQ(scalarNumber(*db, "select count(*) from ctrl_usuarios"), 1);
}

TEST_F(Demo, GivesTheAdministratorEveryOptionAndTheSupervisorFewer) {
  for (const char* system : {"PL", "BR", "CC"}) {
    std::string s = system;
    double options = scalarNumber(*db, "select count(*) from opciones where sistema='" + s + "'");
    auto granted = [&](const std::string& user) {
      return scalarNumber(
          *db,
          "select count(distinct pf.opcion) from perfil_usuarios pu, perfiles p, perfil_funcion pf "
          "where pu.idperfil=p.idperfil and pf.idperfil=p.idperfil and p.sistema='" +
              s + "' and pu.usuario='" + user + "'");
    };
    EXPECT_GT(options, 0) << s;
    EXPECT_EQ(granted("Administrador"), options) << s;
    EXPECT_GT(granted("supervisor"), 0) << s;
    EXPECT_LT(granted("supervisor"), options) << s;
  }
}

}  // namespace
}  // namespace hr::database
