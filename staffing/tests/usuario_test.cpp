#include <gtest/gtest.h>

#include "common/scramble.h"
#include "platform/kit/testdriver.h"
#include "staffing/clsusuario.h"
#include "staffing/plantillas.h"
#include "database/testsupport/demofolder.h"

namespace staffing {
namespace {

using hr::kit::TestDriver;

class UsuarioTest : public ::testing::Test {
 protected:
  hr::database::test::DemoFolder folder;
  TestDriver driver;
  // Expiry is counted from today: the program's today is the test's.
  void SetUp() override {
    hr::FixClock(hr::DateTime::now());
    declareSession();
  }
  void TearDown() override { hr::ReleaseClock(); }

  clsUsuario user(const std::string& name, const std::string& pwd = {}) {
    clsUsuario u;
    u.SetUsuario(name);
    u.SetPwd(pwd);
    return u;
  }
  void addUser(const std::string& name, const std::string& pwd) {
    folder.exec("insert into usuarios (usuario, password, expiracion) values ('" + name + "', '" +
                hr::common::EncriptaPWD(pwd).text + "', '20991231')");
  }
  void policy(const std::string& assignments) {
    folder.exec("update ctrl_usuarios set " + assignments);
  }
};

TEST_F(UsuarioTest, LoginComparesTheScrambledPassword) {
  folder.exec("insert into usuarios (usuario, password, expiracion) values ('O''Brien', '" +
              hr::common::EncriptaPWD("Tr3bol'26").text + "', '20991231')");
  struct Case {
    const char* name;
    const char* pwd;
    bool ok;
  } cases[] = {
      {"Administrador", "admin2026", true},
      {"Administrador", "Admin2026", false},
      {"supervisor", "admin2026", false},
      {"admin'--", "x", false},
      {"Administrador'--", "", false},
      {"' or '1'='1", "' or '1'='1", false},
      {"O'Brien", "Tr3bol'26", true},
      // Scrambles that differ only in the case of their letters.
      {"Administrador", "adMIN2026", false},
      {"supervisor", "SUPer2026", false},
      {"supervisor", "super2026", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(user(c.name, c.pwd).Login(), c.ok) << c.name << " " << c.pwd;
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
}

TEST_F(UsuarioTest, RightsFromEitherProfileOfTheSystem) {
  addUser("dos_perfiles", "x");
  folder.exec(
      "insert into perfiles (descripcion, sistema, empresas) values ('P uno', 'PL', '{}') "
      "insert into perfiles (descripcion, sistema, empresas) values ('P dos', 'PL', '{}') "
      "insert into perfiles (descripcion, sistema, empresas) values ('Portal', 'BR', '{}')");
  folder.exec(
      "insert into perfil_usuarios (idperfil, usuario) select idperfil, 'dos_perfiles' from "
      "perfiles "
      "where descripcion in ('P uno', 'P dos', 'Portal') "
      "insert into perfil_funcion (funcion, opcion, idperfil) select 'A', 'A1', idperfil from "
      "perfiles where descripcion = 'P uno' "
      "insert into perfil_funcion (funcion, opcion, idperfil) select 'C', 'C2', idperfil from "
      "perfiles where descripcion = 'P dos' "
      "insert into perfil_funcion (funcion, opcion, idperfil) select 'D', 'D1', idperfil from "
      "perfiles where descripcion = 'Portal'");
  auto u = user("dos_perfiles");
  EXPECT_TRUE(u.TienePermiso("PL", "A", "A1"));
  EXPECT_TRUE(u.TienePermiso("PL", "C", "C2"));
  EXPECT_FALSE(u.TienePermiso("PL", "D", "D1"));  // granted in another system only
  EXPECT_FALSE(u.TienePermiso("PL", "C", "A1"));
  EXPECT_FALSE(user("dos_perfiles'--").TienePermiso("PL", "A", "A1"));
}

TEST_F(UsuarioTest, DigitRule) {
  struct Case {
    int required;
    const char* pwd;
    bool ok;
  } cases[] = {
      {2, "abcdefg1", false},  {2, "abcdef12", true}, {2, "1a2b3c", true},
      {0, "sinnumeros", true}, {3, "", false},
  };
  for (const auto& c : cases) {
    policy("requiere_numeros = " + std::to_string(c.required));
    auto u = user("supervisor", c.pwd);
    EXPECT_EQ(u.ValidaNumPWD(), std::optional<bool>(c.ok)) << c.required << " " << c.pwd;
  }
  folder.exec("delete from ctrl_usuarios");
  EXPECT_EQ(user("supervisor", "x").ValidaNumPWD(), std::nullopt);
}

TEST_F(UsuarioTest, LengthRuleCountsEveryCharacter) {
  policy("longitud_password = 8");
  EXPECT_FALSE(user("supervisor", "abc1234").ValidaLongPWD());
  EXPECT_TRUE(user("supervisor", "abc 1234").ValidaLongPWD());
  EXPECT_TRUE(user("supervisor", "  ab12  ").ValidaLongPWD());  // blanks count
  EXPECT_TRUE(user("supervisor", "ñandú123").ValidaLongPWD());  // characters, not bytes
  folder.exec("delete from ctrl_usuarios");
  EXPECT_TRUE(user("supervisor", "a").ValidaLongPWD());
}

TEST_F(UsuarioTest, PolicyDaysAndExpiry) {
  EXPECT_EQ(user("supervisor").DiasAntes(), 10);
  EXPECT_EQ(user("supervisor").Vigencia().asNumber(), 90);
  policy("dias_aviso = null");
  EXPECT_EQ(user("supervisor").DiasAntes(), 0);
  folder.exec("update usuarios set expiracion = '" + hr::database::test::ymd(hr::Date::today() + 5) +
              " 12:00:00' where usuario = 'supervisor'");
  EXPECT_DOUBLE_EQ(user("supervisor").Expira(), 5.5);
  EXPECT_EQ(user("nadie").Expira(), 0);
  folder.exec("delete from ctrl_usuarios");
  EXPECT_EQ(user("supervisor").DiasAntes(), 0);
  EXPECT_EQ(user("supervisor").Vigencia(), hr::Value(""));
}

// Recent passwords: the current one and the newest rotacion_password rows
// of the history.
TEST_F(UsuarioTest, ReuseRule) {
  addUser("rota", "actual1234");
  for (const char* old : {"viejo0001", "viejo0002", "viejo0003", "viejo0004"}) {
    folder.exec("insert into hpwd values ('rota', getdate(), '" +
                hr::common::EncriptaPWD(old).text + "')");
    folder.exec("update hpwd set fch_modifico = '2020" + std::string(old).substr(7, 2) +
                "01' where password = '" + hr::common::EncriptaPWD(old).text + "'");
  }
  policy("rotacion_password = '3'");
  struct Case {
    const char* pwd;
    bool recent;
  } cases[] = {
      {"actual1234", true}, {"viejo0004", true},
      {"viejo0002", true},  {"viejo0001", false},  // fourth newest: old enough
      {"VIEJO0004", false},                        // letter case counts
      {"nuevo5678", false},
  };
  for (const auto& c : cases) EXPECT_EQ(user("rota", c.pwd).ValidaRotacionPWD(), c.recent) << c.pwd;
  policy("rotacion_password = '0'");
  EXPECT_FALSE(user("rota", "actual1234").ValidaRotacionPWD());
  policy("rotacion_password = 'x'");
  EXPECT_FALSE(user("rota", "viejo0004").ValidaRotacionPWD());
}

TEST_F(UsuarioTest, ScrambleFailureIsShownWithWhatWasBuilt) {
  clsUsuario u;
  EXPECT_EQ(u.EncriptaPWD("ab\u4e2dcd"), "[[");  // a character Windows-1252 lacks
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].kind, hr::kit::BoxKind::Stop);
  EXPECT_EQ(driver.Boxes()[0].caption, "ENCRIPTACION INCOMPLETA");
  EXPECT_EQ(u.EncriptaPWD("admin"), "[]edh");
  EXPECT_EQ(driver.Boxes().size(), 1u);
}

TEST_F(UsuarioTest, ChangeStoresScrambleExpiryAndHistory) {
  auto u = user("supervisor", "Nuevo2027");
  EXPECT_TRUE(u.CambiarPwd());
  EXPECT_EQ(folder.value("select password from usuarios where usuario='supervisor'").asText(),
            hr::common::EncriptaPWD("Nuevo2027").text);
  EXPECT_EQ(folder.value("select count(*) from hpwd where usuario='supervisor'").asInt(), 1);
  double d = user("supervisor").Expira();
  EXPECT_GE(d, 90.0);  // the time of day of the change adds its fraction
  EXPECT_LT(d, 91.0);
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
}

TEST_F(UsuarioTest, ChangeWithoutPolicyIsRefusedAndKeepsNoHistory) {
  folder.exec("delete from ctrl_usuarios");
  std::string stored =
      folder.value("select password from usuarios where usuario='supervisor'").asText();
  auto u = user("supervisor", "Nuevo2027");
  EXPECT_FALSE(u.CambiarPwd());
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_NE(driver.Boxes()[0].text.find("el password no se cambió"), std::string::npos)
      << driver.Boxes()[0].text;
  EXPECT_EQ(folder.value("select password from usuarios where usuario='supervisor'").asText(),
            stored);
  EXPECT_EQ(folder.value("select count(*) from hpwd where usuario='supervisor'").asInt(), 0);
}

}  // namespace
}  // namespace staffing
