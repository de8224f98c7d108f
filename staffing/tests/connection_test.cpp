#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/db/engine.h"
#include "platform/kit/ini.h"
#include "platform/kit/testdriver.h"
#include "staffing/clsconexion.h"
#include "staffing/plantillas.h"
#include "database/testsupport/demofolder.h"
#include "staffing/tinicio.h"

namespace staffing {
namespace {

using hr::kit::BoxKind;
using hr::kit::TestDriver;

constexpr const char* kSqlSignIn =
    "provider=SQLOLEDB;OLE DB Services= -2;server=S;database=D;uid=U;pwd=P;";
constexpr const char* kWindowsSignIn =
    "Provider=SQLOLEDB;OLE DB Services= -2;Server=S;database=D;Trusted_Connection=yes";

TEST(ConnectionString, AutowinChoosesTheSignIn) {
  struct Case {
    const char* autowin;
    const char* expected;
  } cases[] = {
      {".F.", kSqlSignIn},     {".f.", kSqlSignIn},   {"  .F. ", kSqlSignIn},
      {"", kWindowsSignIn},    {"F", kWindowsSignIn}, {"false", kWindowsSignIn},
      {".T.", kWindowsSignIn},
  };
  for (const auto& c : cases)
    EXPECT_EQ(connectionStringFor("S", "D", "U", "P", c.autowin), c.expected) << c.autowin;
}

TEST(ConnectionString, DataSourceOfTheMainWindow) {
  EXPECT_EQ(dataSourceConnectFor("S", "D", "U", "P", ".F."), kSqlSignIn);
  EXPECT_EQ(dataSourceConnectFor("S", "D", "U", "P", ".T."),
            "Provider=SQLOLEDB;OLE DB Services=-2;Server=S;database=D;Trusted_Connection=yes");
  // Any other value follows the connection object's rule: Windows sign-in.
  EXPECT_EQ(dataSourceConnectFor("S", "D", "U", "P", "X"),
            "Provider=SQLOLEDB;OLE DB Services=-2;Server=S;database=D;Trusted_Connection=yes");
}

class ConnectionTest : public ::testing::Test {
 protected:
  hr::database::test::DemoFolder folder;
  TestDriver driver;
  void SetUp() override { declareSession(); }
};

// A password holding ';' and a key of its own stays the password: the
// connection still reaches the configured server's database.
TEST_F(ConnectionTest, APasswordCannotSetAnotherKey) {
  const std::string server = hr::kit::TIni("config.ini").GetEntry("CONFIG", "SERVER").asText();
  for (const char* pwd : {"x;server=/tmp/other", "a\"b';database=master"}) {
    hr::kit::TIni("config.ini").SetEntry("CONFIG", "PWD", pwd);
    ASSERT_EQ(hr::kit::TIni("config.ini").GetEntry("CONFIG", "PWD").asText(), pwd);
    auto spec =
        hr::db::parseConnectionString(connectionStringFor(server, "nomina", "sa", pwd, ".F."));
    EXPECT_EQ(spec.server, server) << pwd;
    EXPECT_EQ(spec.database, "nomina") << pwd;
    EXPECT_EQ(spec.password, pwd);
    clsConexion cn;
    EXPECT_EQ(cn.firstValue("select count(*) from empresas").asInt(),
              folder.value("select count(*) from empresas").asInt())
        << pwd;
  }
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
}

TEST_F(ConnectionTest, FailedOpenIsShownAndTriedAgainOnTheNextCall) {
  folder.write(
      "config.ini",
      "[CONFIG]\r\nSERVER=/no/such/folder/anywhere\r\nBD=nomina\r\nID=sa\r\nPWD=Secreto99\r\n"
      "AUTOWIN=.F.\r\n");
  clsConexion cnx;
  EXPECT_EQ(cnx.Conexion(), nullptr);
  EXPECT_EQ(cnx.Conexion(), nullptr);
  ASSERT_EQ(driver.Boxes().size(), 2u);
  for (const auto& box : driver.Boxes()) {
    EXPECT_EQ(box.kind, BoxKind::Info);
    EXPECT_EQ(box.caption, "CONEXION NO REALIZADA.");
    EXPECT_EQ(box.text.find("Secreto99"), std::string::npos) << box.text;
  }
}

TEST_F(ConnectionTest, FailedStatementsAreShownAndTheCallerGoesOn) {
  clsConexion never;
  EXPECT_FALSE(never.Ejecuta("update usuarios set email=''"));  // Conexion never called
  clsConexion cnx;
  ASSERT_NE(cnx.Conexion(), nullptr);
  EXPECT_FALSE(cnx.Ejecuta("update no_such_table set x=1"));
  EXPECT_TRUE(cnx.Ejecuta("update usuarios set email='dos' where usuario='supervisor'"));
  ASSERT_EQ(driver.Boxes().size(), 2u);
  for (const auto& box : driver.Boxes()) {
    EXPECT_EQ(box.kind, BoxKind::Stop);
    EXPECT_EQ(box.caption, "EJECUCION INCOMPLETA");
  }
  EXPECT_EQ(folder.value("select email from usuarios where usuario='supervisor'").asText(), "dos");
}

// However a transaction's body ends short of its commit, the connection it
// ran on is left with no transaction and its rows as they were.
TEST_F(ConnectionTest, ATransactionThatDoesNotCommitIsRolledBackOnItsConnection) {
  struct Case {
    const char* what;
    std::function<bool(clsConexion&)> rest;  // after the update
    bool throws;
    size_t boxes;
  };
  const Case cases[] = {
      {"the body gives up", [](clsConexion&) { return false; }, false, 0},
      {"a statement fails",
       [](clsConexion& c) { return c.Ejecuta("insert into no_such_table values (1)"); }, false, 1},
      {"an exception", [](clsConexion&) -> bool { throw std::runtime_error("fallo"); }, true, 0},
      {"the rollback itself fails",
       [](clsConexion& c) {
         // The window's connection lost under it: the rollback cannot run.
         c.oOdbc->Close();
         return false;
       },
       false, 0},
  };
  const std::string email = "select email from usuarios where usuario='supervisor'";
  const std::string before = folder.value(email).asText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    driver.ClearBoxes();
    clsConexion cnx;
    ASSERT_NE(cnx.Conexion(), nullptr);
    auto body = [&] {
      return cnx.Ejecuta("update usuarios set email='a medias' where usuario='supervisor'") &&
             c.rest(cnx);
    };
    if (c.throws)
      EXPECT_THROW(cnx.EnTransaccion(body), std::runtime_error);
    else
      EXPECT_FALSE(cnx.EnTransaccion(body));
    EXPECT_EQ(driver.Boxes().size(), c.boxes);
    EXPECT_EQ(cnx.firstValue("select @@TRANCOUNT").asInt(), 0);
    EXPECT_EQ(cnx.firstValue(email).asText(), before);
    EXPECT_EQ(folder.value(email).asText(), before);
  }
  clsConexion cnx;
  ASSERT_NE(cnx.Conexion(), nullptr);
  EXPECT_TRUE(cnx.EnTransaccion(
      [&] { return cnx.Ejecuta("update usuarios set email='hecho' where usuario='supervisor'"); }));
  EXPECT_EQ(folder.value(email).asText(), "hecho");
}

}  // namespace
}  // namespace staffing
