// The start-up chain driven through the windows: configuration, sign-in,
// company choice and the main window on a demo database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/db/tsql/embedded.h"
#include "platform/kit/appdata.h"
#include "platform/kit/ini.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/kit/testsupport/unwritable.h"
#include "staffing/plantillas.h"
#include "staffing/taconfig.h"
#include "staffing/tempresa.h"
#include "database/testsupport/demofolder.h"
#include "staffing/tests/windows.h"
#include "staffing/tinicio.h"
#include "staffing/tlogin.h"

namespace staffing {
namespace {

using hr::kit::TArrayBrowse;
using hr::kit::TButton;
using hr::kit::TCheckBox;
using hr::kit::TControl;
using hr::kit::TEdit;
using hr::kit::TestDriver;
using test::openClasses;
using test::openWindow;

std::string ini(const char* section, const char* key) {
  return hr::kit::TIni("config.ini").GetEntry(section, key).asText();
}

bool shown(const std::vector<hr::kit::ShownBox>& boxes, const std::string& text) {
  for (const auto& b : boxes)
    if (b.text.find(text) != std::string::npos) return true;
  return false;
}

TEST(StartUp, FirstStartConfiguresSignsInChoosesACompanyAndOpensTheMainWindow) {
  hr::database::test::DemoFolder folder;
  std::filesystem::remove(folder.path() / "config.ini");
  {  // A database that is not a payroll database must stay off the list.
    hr::db::tsql::openEmbedded(folder.path().string(), "otra", true)
        ->execute("create table cosas (a int)");
  }
  TestDriver driver;
  startPlantillas();

  auto* config = openWindow<TAConfig>();
  ASSERT_NE(config, nullptr) << "open: " << openClasses().size();
  EXPECT_EQ(config->Text(), "Configuración de Empresas");
  EXPECT_TRUE(shown(driver.Boxes(), "No pudo realizarse la conexión con el servidor."));
  EXPECT_EQ(ini("CONFIG", "BD"), "master");

  auto& server = TestDriver::Get<TEdit>(*config, "edtServidor");
  TestDriver::ClearText(server);
  driver.ClearBoxes();
  TestDriver::Click(TestDriver::Get<TButton>(*config, "btnCargar"));
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "Debe indicar un servidor.");
  TestDriver::Type(server, ".");
  TestDriver::Type(TestDriver::Get<TEdit>(*config, "edtUsuario"), "sa");
  auto& autowin = TestDriver::Get<TCheckBox>(*config, "chkAutoWin");
  TestDriver::Click(autowin);
  EXPECT_EQ(ini("CONFIG", "AUTOWIN"), ".T.");
  TestDriver::Click(autowin);
  EXPECT_EQ(ini("CONFIG", "AUTOWIN"), ".F.");

  driver.ClearBoxes();
  TestDriver::Click(TestDriver::Get<TButton>(*config, "btnCargar"));
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
  auto& list = TestDriver::Get<TArrayBrowse>(*config, "oBrw");
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.CellText(1, 1), "nomina");
  EXPECT_EQ(list.CellText(2, 1), "");
  EXPECT_EQ(ini("CONFIG", "SERVER"), ".");

  TestDriver::SelectRow(list, 1);
  TestDriver::Click(TestDriver::Get<TButton>(*config, "btnAceptar"));
  EXPECT_EQ(ini("CONFIG", "BD"), "nomina");

  auto* login = openWindow<TLogin>();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(openWindow<TAConfig>(), nullptr);
  EXPECT_EQ(TestDriver::Get(*login, "lblBD").Text(), "nomina / .");
  TestDriver::Type(TestDriver::Get<TEdit>(*login, "edtUsuario"), "Administrador");
  TestDriver::Type(TestDriver::Get<TEdit>(*login, "edtPassword"), "admin2026");
  driver.ClearBoxes();
  TestDriver::Click(TestDriver::Get<TButton>(*login, "btnEntrar"));
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
  EXPECT_EQ(ini("VARIABLES", "Usuario"), "Administrador");
  EXPECT_EQ(hr::kit::AppData().Get("UsuarioGet").asText(), "Administrador");

  auto* empresa = openWindow<TEmpresa>();
  ASSERT_NE(empresa, nullptr);
  auto& companies = TestDriver::Get<TArrayBrowse>(*empresa, "oBrw");
  ASSERT_EQ(companies.RowCount(), folder.value("select count(*) from empresas").asInt());  // "{}"
  int row = 0;
  for (int r = 1; r <= companies.RowCount(); ++r)
    if (companies.CellText(r, 1) == "       2") row = r;
  ASSERT_GT(row, 0);
  TestDriver::SelectRow(companies, row);
  TestDriver::Click(TestDriver::Get<TButton>(*empresa, "btnAceptar"));

  EXPECT_EQ(hr::kit::AppData().Get("Empresa").asText(), "       2");
  EXPECT_EQ(hr::kit::AppData().Get("NombreEmpresa").asText(),
            "SERVICIOS ADMINISTRATIVOS EJEMPLO, S.C.");
  EXPECT_EQ(hr::kit::AppData().Get("RFCEmpresa").asText(), "SAE110523K17");
  EXPECT_EQ(ini("VARIABLES", "Empresa"), "       2");

  auto* inicio = openWindow<TInicio>();
  ASSERT_NE(inicio, nullptr);
  EXPECT_EQ(openClasses(), std::vector<std::string>{"TInicio"});
  EXPECT_EQ(inicio->Text(), "Plantillas -- SERVICIOS ADMINISTRATIVOS EJEMPLO, S.C.");
  // The update window ran (and closed itself): its log table is there.
  EXPECT_EQ(folder.value("select count(*) from sysobjects where name = 'ActualizaDB'").asInt(), 1);
  for (const char* letter : {"A", "B", "C", "D", "E", "K"}) {
    EXPECT_TRUE(TestDriver::Get(*inicio, std::string("btn") + letter).Enabled()) << letter;
    EXPECT_FALSE(TestDriver::Get(*inicio, std::string("imgCandado") + letter).Visible()) << letter;
  }
  EXPECT_TRUE(hr::kit::AppData().Get("oAdo").isObject());
  EXPECT_TRUE(hr::kit::AppData().Get("oOperacion").isObject());
  // Each window of the chain showed every text whole.
  EXPECT_EQ(driver.WindowsSeen(),
            (std::vector<std::string>{"TAConfig", "TLogin", "TEmpresa", "TInicio"}));
  EXPECT_EQ(driver.TextOverflowsSeen(), std::vector<std::string>{});
}

TEST(StartUp, UserOnTheCommandLineSkipsThePasswordOnlyWhenHeExists) {
  hr::database::test::DemoFolder folder;
  folder.exec(
      "update perfiles set empresas = '{1,3}' where descripcion like 'Supervisor%' or "
      "descripcion like 'Captura%'");
  {
    TestDriver driver;
    startPlantillas("supervisor");
    auto* empresa = openWindow<TEmpresa>();
    ASSERT_NE(empresa, nullptr);
    EXPECT_EQ(openWindow<TLogin>(), nullptr);
    auto& companies = TestDriver::Get<TArrayBrowse>(*empresa, "oBrw");
    ASSERT_EQ(companies.RowCount(), 2);
    std::vector<std::string> numbers = {companies.CellText(1, 1), companies.CellText(2, 1)};
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"       1", "       3"}));
  }
  for (const char* who : {"nadie", "supervisor'--", "' or '1'='1"}) {
    TestDriver driver;
    startPlantillas(who);
    EXPECT_NE(openWindow<TLogin>(), nullptr) << who;
    EXPECT_EQ(openWindow<TEmpresa>(), nullptr) << who;
    EXPECT_TRUE(hr::kit::AppData().Get("UsuarioGet").isNil());
  }
}

TEST(StartUp, CompanyWindowRefusals) {
  hr::database::test::DemoFolder folder;
  folder.exec("insert into usuarios (usuario, password) values ('sinperfil', '')");
  TestDriver driver;
  startPlantillas("sinperfil");
  auto* empresa = openWindow<TEmpresa>();
  ASSERT_NE(empresa, nullptr);
  EXPECT_EQ(TestDriver::Get<TArrayBrowse>(*empresa, "oBrw").RowCount(), 0);
  TestDriver::Click(TestDriver::Get<TButton>(*empresa, "btnAceptar"));
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text,
            "El usuario tiene permisos para ver ninguna empresa. Avise a su administrador de "
            "sistemas Quor.");
  EXPECT_EQ(openWindow<TInicio>(), nullptr);

  folder.exec("insert into empresas (empresa, nombre_empresa) values (0, 'SIN EMPRESA')");
  folder.exec("insert into perfiles (descripcion, sistema, empresas) values ('cero', 'PL', '{0}')");
  folder.exec(
      "insert into perfil_usuarios (idperfil, usuario) select idperfil, 'sinperfil' from "
      "perfiles where descripcion = 'cero'");
  driver.ClearBoxes();
  empresa->CargaEmpresas();
  TestDriver::Click(TestDriver::Get<TButton>(*empresa, "btnAceptar"));
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "Debe crear una empresa.");
}

TEST(CompanyList, BracesAroundNumbers) {
  struct Case {
    hr::Value empresas;
    std::optional<std::string> list;  // nullopt: no company at all
  } cases[] = {
      {"{}", ""},
      {"{1,3}", "1,3"},
      {" {1, 3} ", "1,3"},
      {"{2}", "2"},
      {hr::Value(), std::nullopt},
      {"", std::nullopt},
      {"{ }", std::nullopt},
      {"{1;3}", std::nullopt},
      {"{uno}", std::nullopt},
      {"1,3", std::nullopt},
      {"{1,,3}", std::nullopt},
      {"{1) or (1=1}", std::nullopt},
      {"{1,3);drop table x--}", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(companyList(c.empresas), c.list) << c.empresas.asText();
}

// Every profile of the user holds the value; the window lists what it allows.
TEST(StartUp, ADamagedProfileListsNoCompany) {
  hr::database::test::DemoFolder folder;
  int all = folder.value("select count(*) from empresas").asInt();
  struct Case {
    const char* empresas;  // null: NULL in the table
    int listed;
  } cases[] = {
      {"{}", all},  {"{1,3}", 2}, {nullptr, 0}, {"", 0},
      {"{1;3}", 0}, {"{uno}", 0}, {"1,3", 0},   {"{1) or (1=1}", 0},
  };
  for (const auto& c : cases) {
    folder.exec("update perfiles set empresas = " +
                (c.empresas ? "'" + std::string(c.empresas) + "'" : std::string("null")) +
                " where idperfil in (select idperfil from perfil_usuarios where usuario = "
                "'supervisor')");
    TestDriver driver;
    startPlantillas("supervisor");
    auto* empresa = openWindow<TEmpresa>();
    ASSERT_NE(empresa, nullptr);
    EXPECT_EQ(TestDriver::Get<TArrayBrowse>(*empresa, "oBrw").RowCount(), c.listed)
        << (c.empresas ? c.empresas : "NULL");
    EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
  }
}

// The configuration window's sign-in kind is written on Aceptar as the box
// shows it, so a first start that never touches the box signs in with the
// server login it was given.
TEST(StartUp, FirstStartWithoutTouchingTheBoxUsesServerSignIn) {
  hr::database::test::DemoFolder folder;
  std::filesystem::remove(folder.path() / "config.ini");
  TestDriver driver;
  startPlantillas();
  auto* config = openWindow<TAConfig>();
  ASSERT_NE(config, nullptr);
  EXPECT_FALSE(TestDriver::Get<TCheckBox>(*config, "chkAutoWin").Checked());
  auto& server = TestDriver::Get<TEdit>(*config, "edtServidor");
  TestDriver::ClearText(server);
  TestDriver::Type(server, ".");
  TestDriver::Type(TestDriver::Get<TEdit>(*config, "edtUsuario"), "sa");
  TestDriver::Click(TestDriver::Get<TButton>(*config, "btnCargar"));
  auto& list = TestDriver::Get<TArrayBrowse>(*config, "oBrw");
  ASSERT_GE(list.RowCount(), 1);
  EXPECT_EQ(ini("CONFIG", "AUTOWIN"), "");
  TestDriver::SelectRow(list, 1);
  TestDriver::Click(TestDriver::Get<TButton>(*config, "btnAceptar"));
  EXPECT_EQ(ini("CONFIG", "AUTOWIN"), ".F.");
  EXPECT_EQ(ini("CONFIG", "BD"), "nomina");

  auto* login = openWindow<TLogin>();
  ASSERT_NE(login, nullptr);
  TestDriver::Type(TestDriver::Get<TEdit>(*login, "edtUsuario"), "supervisor");
  TestDriver::Type(TestDriver::Get<TEdit>(*login, "edtPassword"), "super2026");
  driver.ClearBoxes();
  TestDriver::Click(TestDriver::Get<TButton>(*login, "btnEntrar"));
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
  EXPECT_EQ(openClasses(), std::vector<std::string>{"TEmpresa"});
}

// One database of the server that cannot be read is left off the list; the
// payroll databases around it still list.
TEST(StartUp, ADatabaseFailingItsCheckIsLeftOut) {
  hr::database::test::DemoFolder folder;
  std::filesystem::copy_file(folder.path() / "nomina.db", folder.path() / "copia.db");
  {
    std::ofstream broken(folder.path() / "danada.db", std::ios::binary);
    broken << "this is not a database file, whatever its name says";
  }
  hr::kit::TIni("config.ini").SetEntry("CONFIG", "BD", "master");
  TestDriver driver;
  auto* config = new TAConfig;
  config->New(&hr::kit::App());
  config->Show();
  auto& list = TestDriver::Get<TArrayBrowse>(*config, "oBrw");
  std::vector<std::string> names;
  for (int r = 1; r <= list.RowCount(); ++r) names.push_back(list.CellText(r, 1));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"", "copia", "nomina"}));
  EXPECT_FALSE(shown(driver.Boxes(), "No pudo realizarse la conexión con el servidor."));
}

// A config.ini the user may not write: the sign-in goes on to the company
// window, the configuration window stays open as it was left; either way
// the user is told which file could not be written, and it is unchanged.
TEST(Settings, AFileThatCannotBeWrittenIsToldAndTheProgramGoesOn) {
  using hr::kit::test::Unwritable;
  for (Unwritable how : {Unwritable::ReadOnly, Unwritable::OtherUsers}) {
    const char* what = hr::kit::test::describe(how);
    hr::database::test::DemoFolder folder;
    const auto file = folder.path() / "config.ini";
    auto read = [&] { return hr::kit::test::fileBytes(file); };
    {  // Sign-in: the name typed is the session's user all the same.
      TestDriver driver;
      startPlantillas();
      auto* login = openWindow<TLogin>();
      ASSERT_NE(login, nullptr) << what;
      TestDriver::Type(TestDriver::Get<TEdit>(*login, "edtUsuario"), "supervisor");
      TestDriver::Type(TestDriver::Get<TEdit>(*login, "edtPassword"), "super2026");
      const std::string before = read();
      driver.ClearBoxes();
      {
        hr::kit::test::UnwritableFile locked("config.ini", how);
        TestDriver::Click(TestDriver::Get<TButton>(*login, "btnEntrar"));
      }
      hr::kit::test::ExpectToldCannotSave(driver, file, what);
      EXPECT_EQ(hr::kit::AppData().Get("UsuarioGet").asText(), "supervisor") << what;
      EXPECT_EQ(openClasses(), std::vector<std::string>{"TEmpresa"}) << what;
      EXPECT_EQ(read(), before) << what;
    }
    {  // The configuration window: the database chosen stays chosen.
      hr::kit::TIni("config.ini").SetEntry("CONFIG", "BD", "master");
      TestDriver driver;
      auto* config = new TAConfig;
      config->New(&hr::kit::App());
      config->Show();
      auto& list = TestDriver::Get<TArrayBrowse>(*config, "oBrw");
      ASSERT_GE(list.RowCount(), 2) << what;
      TestDriver::SelectRow(list, 1);
      const std::string before = read();
      driver.ClearBoxes();
      {
        hr::kit::test::UnwritableFile locked("config.ini", how);
        TestDriver::Click(TestDriver::Get<TButton>(*config, "btnAceptar"));
      }
      hr::kit::test::ExpectToldCannotSave(driver, file, what);
      EXPECT_EQ(openClasses(), std::vector<std::string>{"TAConfig"}) << what;
      EXPECT_EQ(list.nArrayAt(), 1) << what;
      EXPECT_EQ(list.CellText(1, 1), "nomina") << what;
      EXPECT_EQ(read(), before) << what;
      // Once the file can be written again, the same click saves.
      TestDriver::Click(TestDriver::Get<TButton>(*config, "btnAceptar"));
      EXPECT_EQ(ini("CONFIG", "BD"), "nomina") << what;
      EXPECT_EQ(openClasses(), std::vector<std::string>{"TLogin"}) << what;
    }
  }
}

}  // namespace
}  // namespace staffing
