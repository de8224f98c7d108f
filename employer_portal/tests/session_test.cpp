// From the company window to the main window and back on the demo
// database: the session company set on the server, the hand-offs, the
// change of company, the update scripts, the rights and the close.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <set>

#include "common/actualiza.h"
#include "employer_portal/brisendal.h"
#include "employer_portal/shell/folderpages.h"
#include "employer_portal/shell/tbusmultiples.h"
#include "employer_portal/shell/tempresa.h"
#include "employer_portal/shell/tencabezadoreportes.h"
#include "employer_portal/shell/tlogin.h"
#include "employer_portal/shell/tprincipal.h"
#include "employer_portal/tests/portalfolder.h"
#include "employer_portal/tests/windows.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/os/paths.h"
#include "platform/kitdb/adodatasource.h"

namespace brisendal {
namespace {

namespace fs = std::filesystem;
using hr::kit::TArrayBrowse;
using hr::kit::TButton;
using hr::kit::TCheckBox;
using hr::kit::TEdit;
using hr::kit::TestDriver;
using test::openWindow;

// Signs in through the sign-in window.
TEmpresa* signIn(test::PortalFolder& folder, const std::string& user, const std::string& pwd) {
  // start() has to run before openWindow, since it is what brings up the sign-in window; if no
  // sign-in window is found the result is nullptr, otherwise it is whatever company window follows
  // the click, which is also nullptr when the sign-in is refused.
  folder.start();
  auto* login = openWindow<TLogin>();
  if (!login) return nullptr;
  TestDriver::Type(TestDriver::Get<TEdit>(*login, "txtUsuario"), user);
  TestDriver::Type(TestDriver::Get<TEdit>(*login, "txtPassword"), pwd);
  TestDriver::Click(TestDriver::Get<TButton>(*login, "btnEntrar"));
  return openWindow<TEmpresa>();
}

// Makes TEmpresa draw these keys in turn.
struct Keys {
  // Saves the current drawer so the destructor can put it back, then installs one that serves the
  // given keys; the queue sits behind a shared_ptr so the lambda stays copyable into std::function
  // and can still shorten the queue without being mutable.
  explicit Keys(std::deque<double> keys) : saved(TEmpresa::Random) {
    TEmpresa::Random = [k = std::make_shared<std::deque<double>>(std::move(keys))] {
      // The queue must not be empty, since front() on an empty deque is undefined.
      double v = k->front();
      // The last key is never removed, so it repeats: {77.2, 41.0, 4321.4} yields 77.2, 41.0,
      // 4321.4, 4321.4 and so on.
      if (k->size() > 1) k->pop_front();
      return v;
    };
  }
  // Restoring on destruction ties the fixed keys to this object's scope, so a Keys must outlive
  // every draw the test depends on, and later tests get the previous drawer back.
  ~Keys() { TEmpresa::Random = saved; }
  std::function<double()> saved;
};

// Returns the companies filed under one session key as "a,b," in ascending order, or an empty
// string when there are none; the key is pasted into the SQL as is, so it must be numeric text.
std::string rowsUnder(test::PortalFolder& f, const std::string& key) {
  std::string out;
  for (const auto& r :
       f.query("SELECT empresa FROM tmpAccesoBrisendal WHERE llave = " + key + " ORDER BY empresa")
           .rows)
    out += std::to_string(r[0].asInt()) + ",";
  return out;
}

TEST(Session, ChoosingChangingAndClosing) {
  PORTAL_FOLDER(folder);
  // Two statements, each closed by a GO line with CRLF endings; it is written into ActualDB before
  // the program starts so that the sign-in runs it.
  const std::string script =
      "CREATE TABLE corridas (n INT)\r\nGO\r\nINSERT INTO corridas VALUES (1)\r\nGO\r\n";
  folder.write("ActualDB/ActualizaBrisendal01.Sql", script);
  // Key 77 is planted as held by another session with company 9, so the first draw below lands on
  // a key already in use.
  folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 9)");
  // Declared before signIn so the fixed draws are in force when the company window draws its
  // session key.
  Keys keys({77.2, 41.0, 4321.4});
  TestDriver driver;
  auto* empresa = signIn(folder, "Administrador", "admin2026");
  ASSERT_NE(empresa, nullptr);
  // The update script ran exactly once during sign-in, and its recorded checksum is the Adler-32
  // variant seeded from zero over the same text that was written.
  EXPECT_EQ(folder.text("SELECT COUNT(*) FROM corridas"), "1");
  EXPECT_EQ(
      folder.text("SELECT CheckSum FROM ActualizaDB WHERE Script = 'ActualizaBrisendal01.Sql'"),
      std::to_string(
          hr::common::scriptChecksum(script, hr::common::ScriptChecksum::Adler32FromZero)));

  auto& list = TestDriver::Get<TArrayBrowse>(*empresa, "arrayEmpresa");
  // The administrator sees three companies; rows are numbered from 1.
  ASSERT_EQ(list.RowCount(), 3);
  // Accepting with nothing marked raises a single box and leaves the same company window open.
  TestDriver::Click(TestDriver::Get<TButton>(*empresa, "btnAceptar"));
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "No ha seleccionado ninguna empresa.");
  EXPECT_EQ(driver.Boxes()[0].caption, "Atención!!!");
  EXPECT_EQ(openWindow<TEmpresa>(), empresa);

  // "Seleccionar Todos" on and off clears marks set one by one.
  TestDriver::DblClickRow(list, 2);
  // A double-click marks a row; the mark in column 1 reads back as a single space, while an
  // unmarked cell reads as empty.
  EXPECT_EQ(test::cell(list, 2, 1).asText(), " ");
  auto& todos = TestDriver::Get<TCheckBox>(*empresa, "chkTodo");
  // Checking and then unchecking "all" wipes every mark, including the one set by hand on row 2.
  TestDriver::Click(todos);
  TestDriver::Click(todos);
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(test::cell(list, row, 1).asText(), "") << row;

  TestDriver::DblClickRow(list, 1);
  TestDriver::Click(TestDriver::Get<TButton>(*empresa, "btnAceptar"));
  auto* principal = openWindow<TPrincipal>();
  ASSERT_NE(principal, nullptr);
  // Accepting hands over to the main window and closes the company window.
  EXPECT_EQ(openWindow<TEmpresa>(), nullptr);
  // The planted key 77 is held by another session: the next one is drawn.
  EXPECT_EQ(slotText("oLlaveTemporal"), "   41");
  // The new key 41 holds only the chosen company 1, and the other session's rows under 77 are left
  // alone.
  EXPECT_EQ(rowsUnder(folder, "41"), "1,");
  EXPECT_EQ(rowsUnder(folder, "77"), "9,");
  // The company number is kept as padded text, and the label shows exactly the same string.
  EXPECT_EQ(slotText("oEmpresa"), "       1");
  EXPECT_EQ(TestDriver::Get(*principal, "lblEmpresa").Text(), "       1");
  std::string nombre = folder.text("SELECT nombre_empresa FROM empresas WHERE empresa = 1");
  EXPECT_EQ(TestDriver::Get(*principal, "lblNombreEmpresa").Text(), nombre);
  EXPECT_EQ(slotText("oEncabezadoNombre"), nombre);
  EXPECT_EQ(slotText("oEncabezadoRFC"), TestDriver::Get(*principal, "lblRFC").Text());
  // With a single company, both the company-list and report-settings buttons stay hidden.
  EXPECT_FALSE(TestDriver::Get(*principal, "btnVerEmpresas").Visible());
  EXPECT_FALSE(TestDriver::Get(*principal, "btnConfiguracionReportes").Visible());

  // Change of company: two companies this time.
  driver.OnModal<TEmpresa>([](TEmpresa& w) {
    auto& l = TestDriver::Get<TArrayBrowse>(w, "arrayEmpresa");
    TestDriver::DblClickRow(l, 2);
    TestDriver::DblClickRow(l, 3);
    TestDriver::Click(TestDriver::Get<TButton>(w, "btnAceptar"));
  });
  // Earlier boxes are cleared so the empty-box check further down covers only the change of
  // company.
  driver.ClearBoxes();
  TestDriver::Click(TestDriver::Get<TButton>(*principal, "btnCambiarEmpresa"));
  // Lets the modal window and its hand-off finish; the main window is then looked up again instead
  // of reusing the old pointer.
  TestDriver::ProcessEvents();
  principal = openWindow<TPrincipal>();
  ASSERT_NE(principal, nullptr);
  // The previous key's rows are deleted, and the third draw, 4321, now holds companies 2 and 3.
  EXPECT_EQ(rowsUnder(folder, "41"), "");
  EXPECT_EQ(slotText("oLlaveTemporal"), " 4321");
  EXPECT_EQ(rowsUnder(folder, "4321"), "2,3,");
  // With several companies the company slot is "0", the labels read MULTIPLE and empty, and the
  // RFC button appears.
  EXPECT_EQ(slotText("oEmpresa"), "0");
  EXPECT_EQ(TestDriver::Get(*principal, "lblNombreEmpresa").Text(), "MULTIPLE");
  EXPECT_EQ(TestDriver::Get(*principal, "lblEmpresa").Text(), "");
  EXPECT_EQ(slotText("oEncabezadoRP"), "MULTIPLE");
  EXPECT_TRUE(TestDriver::Get(*principal, "btnVerRFC").Visible());
  // The update script ran once, not again at the change.
  EXPECT_EQ(folder.text("SELECT COUNT(*) FROM corridas"), "1");
  // front() is streamed only when the expectation fails, which is exactly when the list is not
  // empty.
  EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;

  // Written from inside the modal handler, then checked after the click returns.
  int listed = 0;
  driver.OnModal<TBusMultiples>([&](TBusMultiples& w) {
    auto& rfc = TestDriver::Get<TArrayBrowse>(w, "arrayRFC");
    EXPECT_TRUE(rfc.Visible());
    EXPECT_FALSE(TestDriver::Get<TArrayBrowse>(w, "arrayEmpresa").Visible());
    listed = rfc.RowCount();
    TestDriver::Click(TestDriver::Get<TButton>(w, "btnSalir"));
  });
  TestDriver::Click(TestDriver::Get<TButton>(*principal, "btnVerRFC"));
  // The RFC list showed two rows, and the company list was hidden.
  EXPECT_EQ(listed, 2);

  // Closing empties XMLtmp of the receipts, drops the set and disconnects.
  folder.write("XMLtmp/recibo.PDF", "x");
  folder.write("XMLtmp/recibo.xml", "x");
  folder.write("XMLtmp/leeme.txt", "x");
  // Taken before closing so the data source can still be checked once the main window has gone.
  auto ado = slotObject<hr::kit::TAdoDataSource>("oAdo");
  TestDriver::Click(TestDriver::Get<TButton>(*principal, "btnSalir"));
  EXPECT_EQ(openWindow<TPrincipal>(), nullptr);
  // Closing deletes the session's rows in the access table.
  EXPECT_EQ(rowsUnder(folder, "4321"), "");
  EXPECT_FALSE(ado->lConnected());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder.path() / "XMLtmp"))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, (std::vector<std::string>{"leeme.txt"}));
  // Every window of the way showed its texts whole.
  EXPECT_EQ(driver.TextOverflowsSeen(), std::vector<std::string>{});
}

TEST(Session, AFailedInsertStillOpensTheMainWindow) {
  PORTAL_FOLDER(folder);
  // Without this procedure, saving the chosen companies fails on the server.
  folder.exec("DROP PROCEDURE BrisendalInsertaEmpresasSeleccionadas");
  TestDriver driver;
  auto* empresa = signIn(folder, "supervisor", "super2026");
  ASSERT_NE(empresa, nullptr);
  auto& list = TestDriver::Get<TArrayBrowse>(*empresa, "arrayEmpresa");
  // The supervisor sees two companies.
  ASSERT_EQ(list.RowCount(), 2);
  TestDriver::DblClickRow(list, 2);
  TestDriver::Click(TestDriver::Get<TButton>(*empresa, "btnAceptar"));
  // The main window opens anyway, and the failure shows up as one data-controls error box.
  EXPECT_NE(openWindow<TPrincipal>(), nullptr);
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].caption, hr::kit::kDataControlsError);
}

TEST(Session, LeavingWithoutACompanyEndsTheSession) {
  PORTAL_FOLDER(folder);
  TestDriver driver;
  auto* empresa = signIn(folder, "Administrador", "admin2026");
  ASSERT_NE(empresa, nullptr);
  TestDriver::Click(TestDriver::Get<TButton>(*empresa, "btnSalir"));
  // Leaving with no company chosen sets cIniciado to ".t." and closes every form.
  EXPECT_EQ(slotText("cIniciado"), ".t.");
  EXPECT_TRUE(hr::kit::App().Forms().empty());
  // A main window that becomes active then closes itself.
  auto* principal = new TPrincipal;
  principal->New(&hr::kit::App());
  principal->Show();
  TestDriver::Activate(*principal);
  EXPECT_EQ(openWindow<TPrincipal>(), nullptr);
}

// Every page the main window can open, opened in it once after a real
// sign-in on the demo database: a page registered later is held to the
// test main's rule that its texts fit their controls too.
TEST(Session, EveryRegisteredPageOpensInTheMainWindow) {
  PORTAL_FOLDER(folder);
  TestDriver driver;
  auto* empresa = signIn(folder, "Administrador", "admin2026");
  ASSERT_NE(empresa, nullptr);
  TestDriver::DblClickRow(TestDriver::Get<TArrayBrowse>(*empresa, "arrayEmpresa"), 1);
  TestDriver::Click(TestDriver::Get<TButton>(*empresa, "btnAceptar"));
  auto* principal = openWindow<TPrincipal>();
  ASSERT_NE(principal, nullptr);
  const std::vector<std::string> pages = RegisteredFolderPages();
  // At least thirteen pages are expected to be registered.
  ASSERT_GE(pages.size(), 13u);
  // Each page as the user sees it, beside the test program, for a person
  // to look at; the test main holds each to the rule that its controls lie
  // inside the folder.
  const fs::path pictures = fs::path(hr::os::programFolder()) / "windows" / "pages";
  fs::create_directories(pictures);
  for (const std::string& name : pages) {
    // The first four characters of the registered name are dropped to get the key that
    // OpenFolderPage accepts; the next line checks that the page type carries the full registered
    // name.
    TFormFolder* page = principal->OpenFolderPage(name.substr(4));
    ASSERT_NE(page, nullptr) << name;
    EXPECT_EQ(TestDriver::NameOf(typeid(*page)), name);
    EXPECT_TRUE(TestDriver::SavePng(*principal, (pictures / (name + ".png")).string())) << name;
  }
  // Every function button names its function.
  std::set<std::string> tips;
  for (const Funcion& f : kFunciones) {
    const std::string tip = TestDriver::Get(*principal, f.boton).ToolTip();
    EXPECT_FALSE(tip.empty()) << f.letra;
    tips.insert(tip);
  }
  // Thirteen distinct tips means no two function buttons share a tooltip.
  EXPECT_EQ(tips.size(), 13u);
  // One tab per registered page shows that each open added its own tab.
  EXPECT_EQ(TestDriver::Get<hr::kit::TFolder>(*principal, "oFolder").PageCount(),
            static_cast<int>(pages.size()));
}

// One rights scenario: setup run against the folder, the credentials to sign in with, and the
// letters expected to be allowed.
struct Rights {
  const char* name;
  std::function<void(test::PortalFolder&)> prepare;
  const char* user;
  const char* password;
  const char* allowed;  // the letters whose button shows
};

class RightsCases : public ::testing::TestWithParam<Rights> {};

// Letters are gathered in kFunciones order and compared to allowed as a string, so allowed must
// list its letters in that same order.
TEST_P(RightsCases, ShowAButtonOrItsPadlockPerLetter) {
  PORTAL_FOLDER(folder);
  GetParam().prepare(folder);
  TestDriver driver;
  auto* empresa = signIn(folder, GetParam().user, GetParam().password);
  ASSERT_NE(empresa, nullptr);
  TestDriver::DblClickRow(TestDriver::Get<TArrayBrowse>(*empresa, "arrayEmpresa"), 1);
  TestDriver::Click(TestDriver::Get<TButton>(*empresa, "btnAceptar"));
  auto* principal = openWindow<TPrincipal>();
  ASSERT_NE(principal, nullptr);
  std::string shown, locked, menuOn;
  for (const Funcion& f : kFunciones) {
    if (TestDriver::Get(*principal, f.boton).Visible()) shown += f.letra;
    if (TestDriver::Get(*principal, std::string("BtnBloquea") + f.letra).Visible())
      locked += f.letra;
    if (auto* item = principal->menuDe(f.letra); item && item->Enabled()) menuOn += f.letra;
  }
  std::string all = "ABCDEFGHIJKLM", expectedLocked;
  // Every letter from A to M that is not allowed is expected to show its padlock.
  for (char c : all)
    if (std::string(GetParam().allowed).find(c) == std::string::npos) expectedLocked += c;
  EXPECT_EQ(shown, GetParam().allowed);
  EXPECT_EQ(locked, expectedLocked);
  std::string expectedMenu;
  for (char c : std::string(GetParam().allowed))
    if (c != 'G') expectedMenu += c;
  EXPECT_EQ(menuOn, expectedMenu);
  std::string png = (folder.path() / "principal.png").string();
  EXPECT_TRUE(TestDriver::SavePng(*principal, png));
  // The saved picture must be over 1000 bytes, a rough check that something was drawn.
  EXPECT_GT(fs::file_size(png), 1000u);
}

// Setup for the cases that change nothing in the database.
void nothing(test::PortalFolder&) {}

INSTANTIATE_TEST_SUITE_P(
    Portal, RightsCases,
    ::testing::Values(
        Rights{"administrator", nothing, "Administrador", "admin2026", "ABCDEFGHIJKLM"},
        Rights{"supervisor", nothing, "supervisor", "super2026", "ADEHIKL"},
        Rights{"profile_without_options",
               [](test::PortalFolder& f) {
                 // Removing every function from the supervisor's profile leaves that user with no
                 // letters at all.
                 f.exec(
                     "DELETE FROM perfil_funcion WHERE idperfil IN (SELECT idperfil FROM "
                     "perfiles WHERE descripcion = 'Supervisor del portal')");
               },
               "supervisor", "super2026", ""},
        Rights{"rights_procedure_missing",
               [](test::PortalFolder& f) { f.exec("DROP PROCEDURE userAccess"); }, "Administrador",
               "admin2026", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brisendal
