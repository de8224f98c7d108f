// The main window on a demo database: rights on the picture menu, the
// utilities menu, the update scripts and a picture of the window.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>

#include "common/actualiza.h"
#include "database/testsupport/demofolder.h"
#include "platform/kit/appdata.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/os/paths.h"
#include "staffing/plantillas.h"
#include "staffing/tcatalogos.h"
#include "staffing/tests/windows.h"
#include "staffing/tinicio.h"
#include "staffing/ventanas.h"

namespace staffing {
namespace {

using hr::kit::TestDriver;

class MainWindowTest : public ::testing::Test {
 protected:
  hr::database::test::DemoFolder folder;
  TestDriver driver;

  // Signs the user in for company 1 and shows the main window.
  TInicio* open(const std::string& user) {
    declareSession(user);
    hr::kit::AppData()["Empresa"] = "       1";
    auto* inicio = new TInicio;
    inicio->New(&hr::kit::App());
    inicio->Show();
    return test::openWindow<TInicio>();
  }

  // A user with one profile of the staffing system granting these options.
  void addUser(const std::string& user, std::initializer_list<const char*> options) {
    folder.exec("insert into usuarios (usuario, password) values ('" + user + "', '')");
    folder.exec("insert into perfiles (descripcion, sistema, empresas) values ('" + user +
                "', 'PL', '{}')");
    folder.exec("insert into perfil_usuarios (idperfil, usuario) select idperfil, '" + user +
                "' from perfiles where descripcion = '" + user + "'");
    for (const char* option : options)
      folder.exec(
          "insert into perfil_funcion (funcion, opcion, idperfil) select funcion, opcion, "
          "idperfil from opciones o, perfiles p where o.sistema = 'PL' and opcion = '" +
          std::string(option) + "' and p.descripcion = '" + user + "'");
  }

  std::string openLetters(TInicio& inicio) {
    std::string letters;
    for (const char* letter : {"A", "B", "C", "D", "E", "K"}) {
      bool enabled = TestDriver::Get(inicio, std::string("btn") + letter).Enabled();
      bool locked = TestDriver::Get(inicio, std::string("imgCandado") + letter).Visible();
      EXPECT_NE(enabled, locked) << letter;
      if (enabled) letters += letter;
    }
    return letters;
  }
};

TEST_F(MainWindowTest, PadlocksFollowTheRights) {
  addUser("solo_a3", {"A3"});
  addUser("solo_c4_e1", {"C4", "E1"});
  struct Case {
    const char* user;
    const char* open;
  } cases[] = {
      {"Administrador", "ABCDEK"}, {"supervisor", "ABCE"}, {"solo_a3", "A"},
      {"solo_c4_e1", "CE"},        {"nadie", ""},
  };
  for (const auto& c : cases) {
    TInicio* inicio = open(c.user);
    ASSERT_NE(inicio, nullptr);
    EXPECT_EQ(openLetters(*inicio), c.open) << c.user;
    inicio->Close();
  }
}

TEST_F(MainWindowTest, ALetterWithoutOptionsIsLockedForEverybody) {
  folder.exec("delete from opciones where sistema = 'PL' and funcion = 'B'");
  TInicio* inicio = open("Administrador");
  ASSERT_NE(inicio, nullptr);
  EXPECT_EQ(openLetters(*inicio), "ACDEK");
}

TEST_F(MainWindowTest, UtilitiesNeedOptionK1) {
  folder.exec(
      "insert into opciones (opcion, sistema, funcion, descripcion) values ('K2', 'PL', "
      "'K', 'Otra utileria')");
  addUser("solo_k2", {"K2"});
  struct Case {
    const char* user;
    bool enabled;
  } cases[] = {{"solo_k2", false}, {"Administrador", true}};
  for (const auto& c : cases) {
    TInicio* inicio = open(c.user);
    ASSERT_NE(inicio, nullptr);
    EXPECT_EQ(openLetters(*inicio).find('K') != std::string::npos, true) << c.user;
    int scripted = 0;
    driver.OnModal<TCatalogos>([&](TCatalogos& menu) {
      ++scripted;
      for (const char* tool :
           {"btnInicializarPlantillas", "btnVeVacantas", "btnAutorizacion", "btnConfigMail"})
        EXPECT_EQ(TestDriver::Get(menu, tool).Enabled(), c.enabled) << c.user << " " << tool;
      EXPECT_EQ(TestDriver::Get(menu, "btnVeVacantas").Text(), "Usuarios que\npueden VER vacantes");
      TestDriver::Click(TestDriver::Get(menu, "btnSalir"));
    });
    TestDriver::Click(TestDriver::Get(*inicio, "btnK"));
    EXPECT_EQ(scripted, 1) << c.user;
    inicio->Close();
  }
}

TEST_F(MainWindowTest, UpdateScriptsRunOnceAndAgainAfterAnEdit) {
  folder.exec("create table bitacora_prueba (n int)");
  std::string script = "  insert into bitacora_prueba values (1)\r\nGO\r\n";
  folder.write("ActualDB/ActualDB_Plantillas900.Sql", script);
  folder.write("ActualDB/actualdb_plantillas901.SQL",
               "insert into bitacora_prueba values (2)\nGO\n");
  folder.write("ActualDB/ActualizaBrisendal900.Sql",
               "insert into bitacora_prueba values (3)\nGO\n");
  auto count = [&] { return folder.value("select count(*) from bitacora_prueba").asInt(); };
  auto checksum = [&](const char* name) {
    return folder
        .value(std::string("select CheckSum from dbo.ActualizaDB where Script = '") + name + "'")
        .asNumber();
  };

  open("Administrador")->Close();
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(checksum("ActualDB_Plantillas900.Sql"),
            hr::common::scriptChecksum(script, hr::common::ScriptChecksum::Crc32));
  EXPECT_EQ(folder
                .value("select Longitud from dbo.ActualizaDB where Script = "
                       "'ActualDB_Plantillas900.Sql'")
                .asNumber(),
            script.size());
  EXPECT_EQ(
      folder.value("select count(*) from dbo.ActualizaDB where Script like 'ActualizaB%'").asInt(),
      0);

  open("Administrador")->Close();
  EXPECT_EQ(count(), 2);

  std::string edited = "insert into bitacora_prueba values (10)\r\nGO\r\n";
  folder.write("ActualDB/ActualDB_Plantillas900.Sql", edited);
  open("Administrador")->Close();
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(checksum("ActualDB_Plantillas900.Sql"),
            hr::common::scriptChecksum(edited, hr::common::ScriptChecksum::Crc32));
  EXPECT_EQ(folder.value("select count(*) from dbo.ActualizaDB").asInt(), 2);
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
}

// A script with a failed batch: the batch's alert, then the script named as
// not complete; it is not recorded, so once what it needs is there the next
// start runs it again and records it.
TEST_F(MainWindowTest, AScriptWithAFailedBatchIsNotRecordedAndRunsAgain) {
  folder.exec("create table bitacora_prueba (n int)");
  folder.write(
      "ActualDB/ActualDB_Plantillas950.Sql",
      "insert into no_existe values (1)\nGO\ninsert into bitacora_prueba values (1)\nGO\n");
  folder.write("ActualDB/ActualDB_Plantillas951.Sql",
               "insert into bitacora_prueba values (5)\nGO\n");
  auto recorded = [&](const char* name) {
    return folder
        .value(std::string("select count(*) from dbo.ActualizaDB where Script = '") + name + "'")
        .asInt();
  };
  open("Administrador")->Close();
  ASSERT_EQ(driver.Boxes().size(), 2u);
  EXPECT_EQ(driver.Boxes()[0].caption, "Xailer: DataControls error");
  EXPECT_EQ(driver.Boxes()[1].kind, hr::kit::BoxKind::Stop);
  EXPECT_NE(driver.Boxes()[1].text.find("ActualDB_Plantillas950.Sql"), std::string::npos);
  EXPECT_EQ(driver.Boxes()[1].text.find("ActualDB_Plantillas951.Sql"), std::string::npos);
  EXPECT_EQ(folder.value("select sum(n) from bitacora_prueba").asInt(), 6);
  EXPECT_EQ(recorded("ActualDB_Plantillas950.Sql"), 0);
  EXPECT_EQ(recorded("ActualDB_Plantillas951.Sql"), 1);

  folder.exec("create table no_existe (n int)");
  driver.ClearBoxes();
  open("Administrador")->Close();
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
  EXPECT_EQ(folder.value("select count(*) from no_existe").asInt(), 1);
  EXPECT_EQ(folder.value("select sum(n) from bitacora_prueba").asInt(), 7);
  EXPECT_EQ(recorded("ActualDB_Plantillas950.Sql"), 1);

  driver.ClearBoxes();
  open("Administrador")->Close();
  EXPECT_EQ(folder.value("select sum(n) from bitacora_prueba").asInt(), 7);
}

TEST_F(MainWindowTest, WithoutScriptsTheLogTableIsStillCreated) {
  std::filesystem::remove_all(folder.path() / "ActualDB");
  folder.exec("if object_id('ActualizaDB') is not null drop table dbo.ActualizaDB");
  open("Administrador")->Close();
  EXPECT_EQ(folder.value("select count(*) from dbo.ActualizaDB").asInt(), 0);
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
}

// A work window as the later ones will be: it records what it was handed.
class TPlantillaDePrueba : public StaffingWindow {
 public:
  std::string ClassName() const override { return "TPlantilla"; }
};

TEST_F(MainWindowTest, AreasOpenTheirWindowWithWhatItNeeds) {
  registerStaffingWindow("TPlantilla", [] { return std::make_unique<TPlantillaDePrueba>(); });
  TInicio* inicio = open("Administrador");
  ASSERT_NE(inicio, nullptr);
  int opened = 0;
  driver.OnModal("TPlantilla", [&](hr::kit::TForm& form) {
    auto& window = dynamic_cast<TPlantillaDePrueba&>(form);
    ++opened;
    EXPECT_EQ(window.Empresa, "       1");
    EXPECT_EQ(window.NombreEmpresa, "MANUFACTURAS EJEMPLO DEL BAJIO, S.A. DE C.V.");
    EXPECT_EQ(window.CNX, inicio->CNX);
    EXPECT_EQ(window.objUsuario, inicio->objUsuario);
    EXPECT_EQ(window.objUsuario->GetUsuario(), "Administrador");
    window.Close();
  });
  TestDriver::Click(TestDriver::Get(*inicio, "btnA"));
  EXPECT_EQ(opened, 1);
  // A window that is not registered opens nothing. Which area buttons have
  // their window depends on what else this process registered, so the
  // hand-off is asked for a class no build has.
  size_t modals = driver.Modals().size();
  EXPECT_FALSE(
      openStaffingWindow("TSinVentana", HandOff{inicio->CNX, "       1", "", inicio->objUsuario}));
  EXPECT_EQ(driver.Modals().size(), modals);
  EXPECT_EQ(driver.Modals().back(), "TPlantilla");
}

TEST_F(MainWindowTest, PictureOfTheMainWindow) {
  addUser("dos_areas", {"A3", "C1"});
  TInicio* inicio = open("dos_areas");
  ASSERT_NE(inicio, nullptr);
  EXPECT_EQ(inicio->ClientWidth(), 789);
  EXPECT_EQ(inicio->ClientHeight(), 701);
  // Beside the test program, in the build folder; never in the sources.
  std::string path = hr::os::programFolder() + "/plantillas-main-window.png";
  ASSERT_TRUE(TestDriver::SavePng(*inicio, path));
  QImage png(QString::fromStdString(path));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.width(), 789);
  EXPECT_EQ(png.height(), 701);
  // A point of the padlock's gold body (the picture is 44 x 30 at its
  // place, unscaled), where each letter's padlock sits: shown over the
  // locked letters only.
  struct Lock {
    const char* letter;
    int left, top;
    bool locked;
  } locks[] = {{"A", 240, 76, false}, {"B", 432, 64, true},  {"C", 524, 388, false},
               {"D", 284, 468, true}, {"E", 220, 360, true}, {"K", 296, 252, true}};
  const QColor gold(218, 165, 32);
  for (const Lock& lock : locks) {
    QColor seen = png.pixelColor(lock.left + 14, lock.top + 22);
    EXPECT_EQ(seen == gold, lock.locked) << lock.letter << " " << seen.name().toStdString();
  }
}

}  // namespace
}  // namespace staffing
