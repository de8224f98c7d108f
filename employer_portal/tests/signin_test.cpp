// Start-up and sign-in driven through the windows on the demo database:
// who gets in, what "config.ini" keeps, the command-line user, the AUTOWIN
// rule and a dead server.
#include <gtest/gtest.h>

#include "common/scramble.h"
#include "employer_portal/brisendal.h"
#include "employer_portal/shell/mdlconexion.h"
#include "employer_portal/shell/taconfig.h"
#include "employer_portal/shell/tempresa.h"
#include "employer_portal/shell/tlogin.h"
#include "employer_portal/tests/portalfolder.h"
#include "employer_portal/tests/windows.h"
#include "platform/db/engine.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/kit/testsupport/unwritable.h"
#include "platform/kitdb/adodatasource.h"

namespace brisendal {
namespace {

using hr::kit::TButton;
using hr::kit::TCheckBox;
using hr::kit::TEdit;
using hr::kit::TestDriver;
using test::openWindow;

// Opens config.ini by relative name, so it reads the file in whatever folder the test is running
// in.
std::string ini(const char* section, const char* key) {
  return hr::kit::TIni("config.ini").GetEntry(section, key).asText();
}

// Counts only the boxes with the data-controls error caption; each true comparison adds 1.
int alerts(const TestDriver& d) {
  int n = 0;
  for (const auto& b : d.Boxes()) n += b.caption == hr::kit::kDataControlsError;
  return n;
}

// A user with a scrambled password and, when system is given, a profile of it.
void addUser(test::PortalFolder& f, const std::string& user, const std::string& password,
             const std::string& system) {
  // Doubles each single quote and wraps the result in quotes, so a'b becomes 'a''b'.
  auto q = [](const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return "'" + out + "'";
  };
  // The password is stored in its scrambled form, as the sign-in expects it.
  f.exec("INSERT INTO usuarios (usuario, password) VALUES (" + q(user) + ", " +
         q(hr::common::EncriptaPWD(password).text) + ")");
  // With an empty system the user gets no profile at all.
  if (system.empty()) return;
  f.exec("INSERT INTO perfiles (descripcion, sistema, empresas) VALUES ('prueba " + system +
         "', '" + system + "', '{}')");
  // MAX(idperfil) picks up the profile just inserted, which holds only if ids grow with each
  // insert.
  f.exec("INSERT INTO perfil_usuarios (idperfil, usuario) SELECT MAX(idperfil), " + q(user) +
         " FROM perfiles");
}

struct SignIn {
  const char* name;
  const char* user;
  const char* password;
  bool enters;
};

class SignInCases : public ::testing::TestWithParam<SignIn> {};

// The saved user is set to "nadie" first so that a refused sign-in can be seen to leave it
// untouched, while a successful one writes the typed name.
TEST_P(SignInCases, EntersOnlyWithTheExactPasswordAndAPortalProfile) {
  PORTAL_FOLDER(folder);
  addUser(folder, "O'Brien", "clave'2026", "BR");
  addUser(folder, "soloplantillas", "plan2026", "PL");
  hr::kit::TIni("config.ini").SetEntry("VARIABLES", "Usuario", "nadie");
  TestDriver driver;
  folder.start();
  auto* login = openWindow<TLogin>();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(TestDriver::Get<TEdit>(*login, "txtPassword").Text(), "");
  TestDriver::Type(TestDriver::Get<TEdit>(*login, "txtUsuario"), GetParam().user);
  TestDriver::Type(TestDriver::Get<TEdit>(*login, "txtPassword"), GetParam().password);
  TestDriver::Click(TestDriver::Get<TButton>(*login, "btnEntrar"));
  if (GetParam().enters) {
    EXPECT_EQ(openWindow<TLogin>(), nullptr);
    EXPECT_NE(openWindow<TEmpresa>(), nullptr);
    EXPECT_EQ(ini("VARIABLES", "Usuario"), GetParam().user);
  } else {
    // A refusal keeps the same window open, shows one fixed message, and leaves the typed name in
    // place.
    ASSERT_EQ(openWindow<TLogin>(), login);
    ASSERT_FALSE(driver.Boxes().empty());
    EXPECT_EQ(driver.Boxes().back().text,
              "El usuario no existe o el usuario y la clave son incorrectos.");
    EXPECT_EQ(driver.Boxes().back().caption, "Brisendal");
    EXPECT_EQ(ini("VARIABLES", "Usuario"), "nadie");
    EXPECT_EQ(TestDriver::Get<TEdit>(*login, "txtUsuario").Text(), GetParam().user);
  }
  // No case, including names that contain quotes, may raise a data-controls error.
  EXPECT_EQ(alerts(driver), 0);
}

// The user name matches in any case but the password only exactly; a profile for another system
// does not let the user in.
INSTANTIATE_TEST_SUITE_P(
    Portal, SignInCases,
    ::testing::Values(SignIn{"administrator", "Administrador", "admin2026", true},
                      SignIn{"user_name_any_case", "administrador", "admin2026", true},
                      SignIn{"password_upper", "Administrador", "ADMIN2026", false},
                      SignIn{"password_mixed_case", "Administrador", "adMIN2026", false},
                      SignIn{"quote_injection", "admin'--", "x", false},
                      SignIn{"quote_in_name", "O'Brien", "clave'2026", true},
                      SignIn{"no_portal_profile", "soloplantillas", "plan2026", false},
                      SignIn{"unknown", "nadie", "admin2026", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SignIn, AsksForTheUserAndThePassword) {
  PORTAL_FOLDER(folder);
  TestDriver driver;
  folder.start();
  auto* login = openWindow<TLogin>();
  ASSERT_NE(login, nullptr);
  auto& user = TestDriver::Get<TEdit>(*login, "txtUsuario");
  TestDriver::ClearText(user);
  // An empty user is reported first; once the user is typed, the empty password is reported next.
  TestDriver::Click(TestDriver::Get<TButton>(*login, "btnEntrar"));
  TestDriver::Type(user, "Administrador");
  TestDriver::Click(TestDriver::Get<TButton>(*login, "btnEntrar"));
  ASSERT_EQ(driver.Boxes().size(), 2u);
  EXPECT_EQ(driver.Boxes()[0].text, "Debe indicar un usuario.");
  EXPECT_EQ(driver.Boxes()[1].text, "Debe indicar su clave.");
  EXPECT_EQ(openWindow<TLogin>(), login);
  EXPECT_EQ(login->Text(), "Brisendal");
  EXPECT_EQ(login->HelpId(), "Introduccion");
  EXPECT_TRUE(login->HelpIcon());
  std::vector<std::string> asked;
  hr::kit::App().OnHelp = [&](const std::string& id) { asked.push_back(id); };
  TestDriver::ClickHelpIcon(*login);
  hr::kit::App().OnHelp = nullptr;
  EXPECT_EQ(asked, (std::vector<std::string>{"Introduccion"}));
  // The label shows the database, a slash, and the server, all taken from the config.
  EXPECT_EQ(TestDriver::Get(*login, "lblEmpresa").Text(), "nomina / .");
}

TEST(SignIn, ACommandLineUserSkipsThePassword) {
  PORTAL_FOLDER(folder);
  TestDriver driver;
  // A user given at start-up skips the sign-in window and goes straight to the company window.
  folder.start("supervisor");
  EXPECT_EQ(openWindow<TLogin>(), nullptr);
  auto* empresa = openWindow<TEmpresa>();
  ASSERT_NE(empresa, nullptr);
  auto& list = TestDriver::Get<hr::kit::TArrayBrowse>(*empresa, "arrayEmpresa");
  ASSERT_EQ(list.RowCount(), 2);
  // Row 2 holds company 2, while the company slot still reads "1" before any choice is made.
  EXPECT_EQ(test::cell(list, 2, 2).asNumber(), 2);
  EXPECT_EQ(slotText("oEmpresa"), "1");
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST(Connection, TheStringFollowsAutowinExactly) {
  struct Case {
    const char* autowin;
    const char* expected;
  };
  // Only ".F." exactly yields the user-and-password string, and ".T." or ".t." the trusted one;
  // ".f.", empty, and anything else yield an empty string.
  for (const Case& c :
       {Case{".F.",
             "provider=SQLOLEDB;OLE DB Services= -2;server=srv;database=nomina;uid=sa;pwd=pw;"},
        Case{".T.",
             "Provider=SQLOLEDB;OLE DB "
             "Services=-2;Server=srv;database=nomina;Trusted_Connection=yes"},
        Case{".t.",
             "Provider=SQLOLEDB;OLE DB "
             "Services=-2;Server=srv;database=nomina;Trusted_Connection=yes"},
        Case{".f.", ""}, Case{"", ""}, Case{"S", ""}})
    EXPECT_EQ(connectionString("srv", "nomina", "sa", "pw", c.autowin), c.expected) << c.autowin;
  // A password holding ';' and another key stays the password.
  auto spec =
      hr::db::parseConnectionString(connectionString("srv", "nomina", "sa", "x;server=/o", ".F."));
  EXPECT_EQ(spec.server, "srv");
  EXPECT_EQ(spec.password, "x;server=/o");
}

// The embedded engine takes a Windows sign-in as it takes any other (a SQL
// Server refuses it clearly in the database layer); what has no
// connection string never connects.
TEST(Connection, AutowinWithoutAConnectionStringNeverConnects) {
  PORTAL_FOLDER(folder);
  struct Case {
    const char* autowin;  // nullptr: the key is missing
    bool connected;
  };
  // With ".f." or a missing key there is no string, so nothing connects and exactly one alert is
  // shown; both timeouts are 0 in every case.
  for (const Case& c : {Case{".F.", true}, Case{".T.", true}, Case{".t.", true}, Case{".f.", false},
                        Case{nullptr, false}}) {
    // A new driver each pass keeps each case's alert count separate.
    TestDriver driver;
    hr::kit::TIni config("config.ini");
    if (c.autowin)
      config.SetEntry("CONFIG", "AUTOWIN", c.autowin);
    else
      config.DelEntry("CONFIG", "AUTOWIN");
    conecta(true);
    auto ado = slotObject<hr::kit::TAdoDataSource>("oAdo");
    ASSERT_NE(ado, nullptr);
    EXPECT_EQ(ado->lConnected(), c.connected) << (c.autowin ? c.autowin : "missing");
    EXPECT_EQ(alerts(driver), c.connected ? 0 : 1) << (c.autowin ? c.autowin : "missing");
    EXPECT_EQ(ado->nConnTimeOut, 0);
    EXPECT_EQ(ado->nCommandTimeOut, 0);
  }
}

TEST(Connection, OnlyTheBoxWritesAutowin) {
  PORTAL_FOLDER(folder);
  TestDriver driver;
  folder.start();
  auto* login = openWindow<TLogin>();
  ASSERT_NE(login, nullptr);
  TestDriver::Click(TestDriver::Get<TButton>(*login, "btnConfigurar"));
  auto* config = openWindow<TAConfig>();
  ASSERT_NE(config, nullptr);
  auto& box = TestDriver::Get<TCheckBox>(*config, "chkAutentificacion");
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(TestDriver::Get<TEdit>(*config, "txtBaseDeDAtos").Text(), "nomina");
  // Each click of the box writes AUTOWIN straight away.
  TestDriver::Click(box);
  EXPECT_EQ(ini("CONFIG", "AUTOWIN"), ".T.");
  TestDriver::Click(box);
  EXPECT_EQ(ini("CONFIG", "AUTOWIN"), ".F.");
  TestDriver::Click(box);
  TestDriver::Type(TestDriver::Get<TEdit>(*config, "txtServidor"), "otro");
  TestDriver::Click(TestDriver::Get<TButton>(*config, "btnSalir"));
  // Salir leaves the typed server unwritten.
  EXPECT_EQ(ini("CONFIG", "SERVER"), ".");     // "Salir" writes no edit
  EXPECT_EQ(ini("CONFIG", "AUTOWIN"), ".T.");  // but the box's click stays

  hr::kit::TIni("config.ini").SetEntry("CONFIG", "AUTOWIN", ".t.");
  TestDriver::Click(TestDriver::Get<TButton>(*login, "btnConfigurar"));
  config = openWindow<TAConfig>();
  ASSERT_NE(config, nullptr);
  // ".t." shows the box unchecked, even though the connection treats it as trusted.
  EXPECT_FALSE(TestDriver::Get<TCheckBox>(*config, "chkAutentificacion").Checked());
  TestDriver::Type(TestDriver::Get<TEdit>(*config, "txtUsuario"), "otro");
  TestDriver::Click(TestDriver::Get<TButton>(*config, "btnEmpresa"));
  // The button writes the typed user but keeps AUTOWIN exactly as it was.
  EXPECT_EQ(ini("CONFIG", "ID"), "otro");
  EXPECT_EQ(ini("CONFIG", "AUTOWIN"), ".t.");
}

TEST(Connection, ADeadServerAlertsOnceHoweverOftenTheWindowActivates) {
  PORTAL_FOLDER(folder);
  hr::kit::TIni("config.ini").SetEntry("CONFIG", "BD", "noexiste");
  TestDriver driver;
  folder.start();
  auto* login = openWindow<TLogin>();
  ASSERT_NE(login, nullptr);
  // Repeated activations against the broken database raise only one alert.
  for (int i = 0; i < 3; ++i) TestDriver::Activate(*login);
  EXPECT_EQ(alerts(driver), 1);
  // The settings mended, the next activation reconnects and signs in.
  hr::kit::TIni("config.ini").SetEntry("CONFIG", "BD", "nomina");
  // Once the database name is corrected, the next activation reconnects; the password is typed
  // before the user here.
  TestDriver::Activate(*login);
  TestDriver::Type(TestDriver::Get<TEdit>(*login, "txtPassword"), "admin2026");
  TestDriver::Type(TestDriver::Get<TEdit>(*login, "txtUsuario"), "Administrador");
  TestDriver::Click(TestDriver::Get<TButton>(*login, "btnEntrar"));
  EXPECT_NE(openWindow<TEmpresa>(), nullptr);
  EXPECT_EQ(alerts(driver), 1);
}

// A config.ini the user may not write: the sign-in goes on to the company
// window, "Aceptar" of the configuration keeps its window open with what was
// typed; either way the user is told which file could not be written, and
// it is unchanged.
TEST(Settings, AFileThatCannotBeWrittenIsToldAndTheProgramGoesOn) {
  using hr::kit::test::Unwritable;
  // A fresh folder is set up on each pass.
  for (Unwritable how : {Unwritable::ReadOnly, Unwritable::OtherUsers}) {
    const char* what = hr::kit::test::describe(how);
    PORTAL_FOLDER(folder);
    const auto file = folder.path() / "config.ini";
    auto read = [&] { return hr::kit::test::fileBytes(file); };
    const std::string before = read();
    TestDriver driver;
    folder.start();
    auto* login = openWindow<TLogin>();
    ASSERT_NE(login, nullptr) << what;

    // Configurar > Aceptar.
    TestDriver::Click(TestDriver::Get<TButton>(*login, "btnConfigurar"));
    auto* config = openWindow<TAConfig>();
    ASSERT_NE(config, nullptr) << what;
    TestDriver::Type(TestDriver::Get<TEdit>(*config, "txtUsuario"), "otro");
    TestDriver::Type(TestDriver::Get<TEdit>(*config, "txtPassword"), "clave");
    driver.ClearBoxes();
    {
      // The file is unwritable only for this click, and the scope restores it before the checks.
      hr::kit::test::UnwritableFile locked("config.ini", how);
      TestDriver::Click(TestDriver::Get<TButton>(*config, "btnEmpresa"));
    }
    // The user is told which file could not be saved, the window keeps what was typed, and the
    // file's bytes stay the same.
    hr::kit::test::ExpectToldCannotSave(driver, file, what);
    EXPECT_EQ(openWindow<TAConfig>(), config) << what;
    EXPECT_EQ(TestDriver::Get<TEdit>(*config, "txtUsuario").Text(), "otro") << what;
    EXPECT_EQ(TestDriver::Get<TEdit>(*config, "txtPassword").Text(), "clave") << what;
    EXPECT_EQ(read(), before) << what;
    TestDriver::Click(TestDriver::Get<TButton>(*config, "btnSalir"));

    // Sign-in: the name typed is the session's user all the same.
    TestDriver::Type(TestDriver::Get<TEdit>(*login, "txtUsuario"), "supervisor");
    TestDriver::Type(TestDriver::Get<TEdit>(*login, "txtPassword"), "super2026");
    driver.ClearBoxes();
    {
      hr::kit::test::UnwritableFile locked("config.ini", how);
      TestDriver::Click(TestDriver::Get<TButton>(*login, "btnEntrar"));
    }
    hr::kit::test::ExpectToldCannotSave(driver, file, what);
    // The session user is set even though config.ini could not be updated.
    EXPECT_EQ(hr::kit::AppData().Get("UsuarioGet").asText(), "supervisor") << what;
    EXPECT_EQ(openWindow<TLogin>(), nullptr) << what;
    EXPECT_NE(openWindow<TEmpresa>(), nullptr) << what;
    EXPECT_EQ(read(), before) << what;
  }
}

}  // namespace
}  // namespace brisendal
