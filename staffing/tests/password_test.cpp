// Password change and expiry, driven through the windows.
#include <gtest/gtest.h>

#include "common/scramble.h"
#include "platform/kit/appdata.h"
#include "platform/kit/ini.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "staffing/clsusuario.h"
#include "staffing/plantillas.h"
#include "staffing/tcambiopwd.h"
#include "staffing/tempresa.h"
#include "database/testsupport/demofolder.h"
#include "staffing/tests/windows.h"
#include "staffing/tlogin.h"

namespace staffing {
namespace {

using hr::kit::TEdit;
using hr::kit::TestDriver;
using test::openWindow;

constexpr const char* kFormat = "El formato del password no es correcto.";

std::vector<std::string> texts(const TestDriver& driver) {
  std::vector<std::string> out;
  for (const auto& b : driver.Boxes()) out.push_back(b.text);
  return out;
}

class PasswordTest : public ::testing::Test {
 protected:
  hr::database::test::DemoFolder folder;
  void SetUp() override {
    // Expiry is counted from today: the program's today is the test's.
    hr::FixClock(hr::DateTime::now());
    declareSession("supervisor");
    hr::kit::TIni("config.ini").SetEntry("VARIABLES", "Usuario", "supervisor");
  }
  void TearDown() override { hr::ReleaseClock(); }
  bool signsIn(const std::string& pwd) {
    clsUsuario u;
    u.SetUsuario("supervisor");
    u.SetPwd(pwd);
    return u.Login();
  }
};

// Policy of the demo: 8 characters, 2 digits, the last 3 passwords.
TEST_F(PasswordTest, RefusalsThenAChange) {
  TestDriver driver;
  auto* window = new TCambioPwd;
  window->New(&hr::kit::App());
  window->Show();
  ASSERT_EQ(openWindow<TCambioPwd>(), window);
  EXPECT_EQ(TestDriver::Get(*window, "lblUsuario").Text(), "supervisor");

  struct Case {
    const char* actual;
    const char* nuevo;
    const char* confirma;
    std::vector<std::string> messages;
  } cases[] = {
      {"", "abcdef12", "abcdef12", {"Los campos marcados con * son requeridos."}},
      {"super2026", "   ", "abcdef12", {"Los campos marcados con * son requeridos."}},
      {"super2027", "abcdef12", "abcdef12", {"El pasword actual no es correcto."}},
      {"super2026", "abc12", "abc12", {"La longitud del password no es correcta.", kFormat}},
      {"super2026",
       "abcdefg1",
       "abcdefg1",
       {"El password no trae la cantidad de numeros requeridos.", kFormat}},
      {"super2026",
       "super2026",
       "super2026",
       {"Ese password fue utilizado recientemente.", kFormat}},
      {"super2026", "abcdef12", "abcdef13", {"El password no coincide."}},
  };
  for (const auto& c : cases) {
    driver.ClearBoxes();
    TestDriver::Get<TEdit>(*window, "edtActual").SetText(c.actual);
    TestDriver::Get<TEdit>(*window, "edtNuevo").SetText(c.nuevo);
    TestDriver::Get<TEdit>(*window, "edtConfirma").SetText(c.confirma);
    TestDriver::Click(TestDriver::Get(*window, "btnCambiar"));
    EXPECT_EQ(texts(driver), c.messages) << c.nuevo;
    EXPECT_EQ(openWindow<TCambioPwd>(), window);
  }
  EXPECT_EQ(folder.value("select count(*) from hpwd").asInt(), 0);

  // Exactly as many digits as the policy asks: accepted.
  folder.exec("update usuarios set expiracion = '20200101' where usuario = 'supervisor'");
  driver.ClearBoxes();
  TestDriver::Get<TEdit>(*window, "edtActual").SetText("super2026");
  TestDriver::Get<TEdit>(*window, "edtNuevo").SetText("abcdef12");
  TestDriver::Get<TEdit>(*window, "edtConfirma").SetText(" abcdef12 ");
  TestDriver::Click(TestDriver::Get(*window, "btnCambiar"));
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
  EXPECT_EQ(openWindow<TCambioPwd>(), nullptr);
  EXPECT_NE(openWindow<TEmpresa>(), nullptr);

  EXPECT_EQ(folder.value("select password from usuarios where usuario = 'supervisor'").asText(),
            hr::common::EncriptaPWD("abcdef12").text);
  EXPECT_EQ(folder.value("select count(*) from hpwd where usuario = 'supervisor'").asInt(), 1);
  clsUsuario u;
  u.SetUsuario("supervisor");
  double d = u.Expira();
  EXPECT_GE(d, 90.0);  // today's time of day adds its fraction
  EXPECT_LT(d, 91.0);
  EXPECT_TRUE(signsIn("abcdef12"));
  EXPECT_FALSE(signsIn("super2026"));
}

TEST_F(PasswordTest, LeavingAFieldChecksIt) {
  TestDriver driver;
  auto* window = new TCambioPwd;
  window->New(&hr::kit::App());
  window->Show();
  auto& actual = TestDriver::Get<TEdit>(*window, "edtActual");
  auto& nuevo = TestDriver::Get<TEdit>(*window, "edtNuevo");
  auto& confirma = TestDriver::Get<TEdit>(*window, "edtConfirma");
  TestDriver::Type(actual, "mala1234");
  TestDriver::Leave(actual);
  TestDriver::Type(nuevo, "corta1");
  TestDriver::Leave(nuevo);
  TestDriver::Type(confirma, "otra");
  TestDriver::Leave(confirma);
  EXPECT_EQ(texts(driver),
            (std::vector<std::string>{"El password actual no es el correcto.",
                                      "La longitud del password no es correcta.", kFormat,
                                      "El password de confirmación no coincide."}));
}

// The sign-in window's questions about the expiry; dias_aviso is 10.
TEST_F(PasswordTest, ExpiryQuestions) {
  struct Case {
    int days;          // expiry from today
    const char* time;  // of the expiry
    bool answer;       // to the question
    const char* question;
    const char* next;  // window open afterwards
  } cases[] = {
      {30, "00:00:00", false, nullptr, "TEmpresa"},
      {11, "00:00:00", false, nullptr, "TEmpresa"},
      {10, "00:00:00", false, "Su password expirará en 10 días. ¿Desea cambiarlo ahora?",
       "TEmpresa"},
      {10, "00:00:00", true, "Su password expirará en 10 días. ¿Desea cambiarlo ahora?",
       "TCambioPwd"},
      {5, "12:00:00", false, "Su password expirará en 5.50 días. ¿Desea cambiarlo ahora?",
       "TEmpresa"},
      {0, "00:00:00", false,
       "Su password ya expiró. Debe cambiarlo para poder entrar al sistema. ¿Desea cambiarlo "
       "ahora?",
       "TLogin"},
      {-3, "00:00:00", true,
       "Su password ya expiró. Debe cambiarlo para poder entrar al sistema. ¿Desea cambiarlo "
       "ahora?",
       "TCambioPwd"},
  };
  for (const auto& c : cases) {
    folder.exec("update usuarios set expiracion = '" + hr::database::test::ymd(hr::Date::today() + c.days) + " " +
                c.time + "' where usuario = 'supervisor'");
    TestDriver driver;
    driver.AnswerBoxes({c.answer});
    auto* login = new TLogin;
    login->New(&hr::kit::App());
    login->Show();
    TestDriver::Type(TestDriver::Get<TEdit>(*login, "edtUsuario"), "supervisor");
    TestDriver::Type(TestDriver::Get<TEdit>(*login, "edtPassword"), "super2026");
    TestDriver::Click(TestDriver::Get(*login, "btnEntrar"));
    if (c.question) {
      ASSERT_EQ(driver.Boxes().size(), 1u) << c.days;
      EXPECT_EQ(driver.Boxes()[0].kind, hr::kit::BoxKind::NoYes);
      EXPECT_EQ(driver.Boxes()[0].text, c.question);
    } else {
      EXPECT_TRUE(driver.Boxes().empty()) << c.days;
    }
    EXPECT_EQ(test::openClasses(), std::vector<std::string>{c.next}) << c.days;
  }
}

TEST_F(PasswordTest, SignInRefusals) {
  TestDriver driver;
  auto* login = new TLogin;
  login->New(&hr::kit::App());
  login->Show();
  auto& user = TestDriver::Get<TEdit>(*login, "edtUsuario");
  auto& pwd = TestDriver::Get<TEdit>(*login, "edtPassword");
  EXPECT_EQ(user.Text(), "supervisor");  // the last user, from config.ini
  struct Case {
    const char* user;
    const char* pwd;
    const char* message;
  } cases[] = {
      {"", "x", "Debe indicar un usuario."},
      {"   ", "x", "Debe indicar un usuario."},
      {"supervisor", "", "Debe indicar su clave."},
      {"supervisor", "  ", "Debe indicar su clave."},
      {"supervisor", "super2025", "El usuario no existe o el usuario y la clave son incorrectos."},
      // Letters that scramble to letters: only the exact bytes sign in.
      {"supervisor", "SUPer2026", "El usuario no existe o el usuario y la clave son incorrectos."},
      {"Administrador", "adMIN2026",
       "El usuario no existe o el usuario y la clave son incorrectos."},
      {"admin'--", "x", "El usuario no existe o el usuario y la clave son incorrectos."},
  };
  for (const auto& c : cases) {
    driver.ClearBoxes();
    user.SetText(c.user);
    pwd.SetText(c.pwd);
    TestDriver::Click(TestDriver::Get(*login, "btnEntrar"));
    EXPECT_EQ(texts(driver), std::vector<std::string>{c.message}) << c.user;
    EXPECT_EQ(test::openClasses(), std::vector<std::string>{"TLogin"});
  }
}

// A password holding a character the scramble cannot take: its message and
// nothing else, neither a sign-in with the part before it nor a change.
TEST_F(PasswordTest, UnscramblablePasswordIsRefused) {
  const std::string bad = "super2026\u4e2d";  // the scramble of its prefix is the stored one
  TestDriver driver;
  auto* login = new TLogin;
  login->New(&hr::kit::App());
  login->Show();
  hr::kit::AppData()["UsuarioGet"] = hr::Value();
  TestDriver::Get<TEdit>(*login, "edtUsuario").SetText("supervisor");
  TestDriver::Get<TEdit>(*login, "edtPassword").SetText(bad);
  TestDriver::Click(TestDriver::Get(*login, "btnEntrar"));
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].caption, "ENCRIPTACION INCOMPLETA");
  EXPECT_EQ(test::openClasses(), std::vector<std::string>{"TLogin"});
  EXPECT_TRUE(hr::kit::AppData().Get("UsuarioGet").isNil());
  EXPECT_FALSE(signsIn(bad));
  login->Close();

  std::string stored =
      folder.value("select password from usuarios where usuario='supervisor'").asText();
  auto* window = new TCambioPwd;
  window->New(&hr::kit::App());
  window->Show();
  struct Case {
    std::string actual, nuevo;
  } cases[] = {{"super2026", "abcdef12\u4e2d"}, {bad, "abcdef12"}};
  for (const auto& c : cases) {
    driver.ClearBoxes();
    TestDriver::Get<TEdit>(*window, "edtActual").SetText(c.actual);
    TestDriver::Get<TEdit>(*window, "edtNuevo").SetText(c.nuevo);
    TestDriver::Get<TEdit>(*window, "edtConfirma").SetText(c.nuevo);
    TestDriver::Click(TestDriver::Get(*window, "btnCambiar"));
    ASSERT_EQ(driver.Boxes().size(), 1u) << c.nuevo;
    EXPECT_EQ(driver.Boxes()[0].caption, "ENCRIPTACION INCOMPLETA");
    EXPECT_EQ(openWindow<TCambioPwd>(), window);
  }
  EXPECT_EQ(folder.value("select password from usuarios where usuario='supervisor'").asText(),
            stored);
  EXPECT_EQ(folder.value("select count(*) from hpwd").asInt(), 0);
}

}  // namespace
}  // namespace staffing
