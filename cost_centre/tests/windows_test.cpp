// Kolvane's windows driven offscreen on the demo database: sign-in,
// company and centre choice, and one capture through each window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QCoreApplication>
#include <QKeyEvent>

#include "cost_centre/captura.h"
#include "cost_centre/inicio.h"
#include "cost_centre/reportes.h"
#include "cost_centre/wndmain.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/detail.h"
#include "platform/kit/ini.h"
#include "platform/kit/testdriver.h"
#include "platform/kit/testsupport/unwritable.h"
#include "platform/os/paths.h"
#include "platform/report/preview.h"
#include "platform/report/tests/fixtures.h"
#include "report_bridges/tcrystalpreview.h"
#include "database/testsupport/demofolder.h"
#include "staffing/tests/windows.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using hr::kit::AppData;
using hr::kit::TButton;
using hr::kit::TEdit;
using hr::kit::TestDriver;
using hr::kit::TMaskEdit;
using hr::database::test::DemoFolder;
using staffing::test::openWindow;

// The report's form behind the preview that shows it.
hr::TCrystalPreview& crystal(hr::report::TFrPreview& preview) {
  // The preview must be owned by a TCrystalPreview. Any other owner throws, so a test fails at
  // once instead of using a null pointer.
  auto* f = dynamic_cast<hr::TCrystalPreview*>(preview.Owner());
  if (!f) throw std::logic_error("the preview is not a Crystal report's");
  return *f;
}

// Every recorded message box becomes one "caption: text" line, so a test compares a whole run of
// boxes as one string. An empty string means no box was shown.
std::string boxes(const TestDriver& drv) {
  std::string out;
  for (const auto& b : drv.Boxes()) out += b.caption + ": " + b.text + "\n";
  return out;
}

// ---- sign-in ------------------------------------------------------------------

struct SignIn {
  // Each SignIn gets its own demo folder, which holds the Kolvane.ini the tests change.
  DemoFolder demo;
  // The driver records the message boxes and modal windows and runs the handlers given to OnModal.
  TestDriver drv;
  std::vector<std::string> companies;  // the company window's rows, when it opened
  // The shared AppData is cleared first, so no slot from an earlier test reaches sign-in. The
  // company window's handler only records each row as "code name".
  explicit SignIn(const hr::Value& user = {}) {
    AppData().Clear();
    drv.OnModal<oSelEmp>([this](oSelEmp& w) {
      auto& list = TestDriver::Get<hr::kit::TArrayBrowse>(w, "BrwEmpresas");
      for (int r = 1; r <= list.RowCount(); ++r)
        companies.push_back(list.CellText(r, 1) + " " + list.CellText(r, 2));
    });
    // start is stored, not called, so a test can change the database or the settings file first.
    // An empty user sends sign-in through the login window.
    start = [user] { IniciaKolvane(user); };
  }
  std::function<void()> start;
  // The helper finds the open login window, types both fields and clicks btnAccesar. A failed
  // ASSERT here returns from attempt only, not from the calling test.
  void attempt(const std::string& user, const std::string& password) {
    auto* login = openWindow<WLogin>();
    ASSERT_NE(login, nullptr);
    TestDriver::Type(TestDriver::Get<TEdit>(*login, "edtUsuario"), user);
    TestDriver::Type(TestDriver::Get<TEdit>(*login, "edtPassword"), password);
    TestDriver::Click(TestDriver::Get<TButton>(*login, "btnAccesar"));
  }
};

TEST(SignIn, RefusalsAndTheirBoxes) {
  struct Case {
    const char* name;
    std::function<void(DemoFolder&)> prepare;
    const char* user;
    const char* password;
    const char* box;  // caption: text
  };
  // The "%" case shows the user name is not taken as a LIKE pattern. The expired case shows that a
  // past expiracion is reported as an unknown user, not with a message of its own.
  const Case cases[] = {
      {"no user", nullptr, "", "", "Usuario en blanco: Esta tratando de accesar sin teclear el "
                                   "nombre del usuario\n"},
      {"empty key",
       [](DemoFolder&) { hr::kit::TIni("Kolvane.ini").SetEntry("CONEXION", "DATABASE", ""); },
       "supervisor", "super2026",
       "Fallo en de configuración: La configuración grabada es incorrecta, \nfavor de configurar "
       "correctamente\n"},
      {"unreachable server",
       [](DemoFolder&) {
         // Names under ".invalid" never resolve, so the connection must fail.
         hr::kit::TIni("Kolvane.ini").SetEntry("CONEXION", "SERVER", "no-such-host.invalid");
       },
       "supervisor", "super2026",
       "Error en la conexión: No se pudo establecer la conexión con el servidor\n"},
      {"unknown user", nullptr, "nadie", "x",
       "Usuario no valido: Favor de comunicarse con el administrador de la nómina ya que el "
       "usuario no existe\n"},
      {"pattern user", nullptr, "%", "super2026",
       "Usuario no valido: Favor de comunicarse con el administrador de la nómina ya que el "
       "usuario no existe\n"},
      {"expired user",
       [](DemoFolder& d) { d.exec("update usuarios set expiracion='20200101' where "
                                  "usuario='supervisor'"); },
       "supervisor", "super2026",
       "Usuario no valido: Favor de comunicarse con el administrador de la nómina ya que el "
       "usuario no existe\n"},
      {"wrong password", nullptr, "supervisor", "super2027",
       "Password no valido: Favor de comunicarse con el administrador de la nómina ya que la "
       "contraseña es incorrecta\n"},
  };
  // Each case runs on a fresh SignIn and tries once. It expects exactly its one box, no company
  // list, and the login window still open.
  for (const auto& c : cases) {
    SignIn s;
    if (c.prepare) c.prepare(s.demo);
    s.start();
    s.attempt(c.user, c.password);
    // Each box line ends with a newline, which is why every expected text ends with "\n".
    EXPECT_EQ(boxes(s.drv), c.box) << c.name;
    EXPECT_TRUE(s.companies.empty()) << c.name;
    EXPECT_NE(openWindow<WLogin>(), nullptr) << c.name;
  }
}

TEST(SignIn, ThreeFailuresCloseTheWindowAndARightOneOpensTheCompanies) {
  {
    SignIn s;
    s.start();
    // The login window must still be open before each of the three tries; after the third it
    // closes.
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(openWindow<WLogin>(), nullptr) << i;
      s.attempt("supervisor", "mal");
    }
    EXPECT_EQ(openWindow<WLogin>(), nullptr);
    EXPECT_EQ(s.drv.Boxes().size(), 3u);
  }
  {
    SignIn s;
    // This user's name contains a quote and his expiry is far ahead, so signing in with it checks
    // that the name is escaped in the lookup.
    s.demo.exec("insert into usuarios (usuario,password,expiracion) values ('O''Brien',"
                "'mnh`l+(-0','20991231')");
    s.start();
    s.attempt("O'Brien", "super2026");
    EXPECT_EQ(boxes(s.drv), "");
    EXPECT_EQ(openWindow<WLogin>(), nullptr);
    // Modals lists the modal windows opened, in order. Only the company choice opened here.
    EXPECT_EQ(s.drv.Modals(), (std::vector<std::string>{"oSelEmp"}));
    // The signed-in name is kept in AppData exactly as it was typed, quote included.
    EXPECT_EQ(AppData().Get("cUsuNom").asText(), "O'Brien");
  }
  {
    SignIn s;
    s.start();
    s.attempt("supervisor", "super2026");
    EXPECT_EQ(boxes(s.drv), "");
    ASSERT_EQ(s.companies.size(), 2u);
    EXPECT_NE(s.companies[0].find("MANUFACTURAS EJEMPLO DEL BAJIO"), std::string::npos);
    EXPECT_NE(s.companies[1].find("SERVICIOS ADMINISTRATIVOS EJEMPLO"), std::string::npos);
    // Signing in fills the company list and the centre count in AppData, and the work windows read
    // them later.
    EXPECT_EQ(AppData().Get("cEmpresas").asText(), "{1,2}");
    EXPECT_EQ(AppData().Get("nCentros").asInt(), 2);
  }
}

// Enter moves from the user to the password and, in the password, signs in.
TEST(SignIn, EnterInThePasswordSignsIn) {
  SignIn s;
  s.start();
  auto* login = openWindow<WLogin>();
  ASSERT_NE(login, nullptr);
  auto& user = TestDriver::Get<TEdit>(*login, "edtUsuario");
  auto& password = TestDriver::Get<TEdit>(*login, "edtPassword");
  TestDriver::Type(user, "supervisor");
  // Enter in the user field only moves on, and no modal opens.
  TestDriver::PressEnter(user);
  EXPECT_TRUE(s.drv.Modals().empty()) << "Enter in the user moves on";
  TestDriver::Type(password, "super2026");
  TestDriver::PressEnter(password);
  EXPECT_EQ(boxes(s.drv), "");
  EXPECT_EQ(s.drv.Modals(), (std::vector<std::string>{"oSelEmp"}));
  EXPECT_EQ(openWindow<WLogin>(), nullptr);
}

// With a user given to IniciaKolvane, no password is asked and the login window never stays open.
// An unknown user gets one box and leaves no form open.
TEST(SignIn, ACommandLineUserNeedsNoPasswordButMustExist) {
  {
    SignIn s(hr::Value("supervisor"));
    s.start();
    EXPECT_EQ(boxes(s.drv), "");
    EXPECT_EQ(s.companies.size(), 2u);
    EXPECT_EQ(openWindow<WLogin>(), nullptr);
  }
  {
    SignIn s(hr::Value("nadie"));
    s.start();
    EXPECT_EQ(s.drv.Boxes().size(), 1u);
    EXPECT_EQ(s.drv.Boxes()[0].caption, "Usuario no valido");
    EXPECT_TRUE(s.companies.empty());
    EXPECT_TRUE(hr::kit::App().Forms().empty());
  }
}

// With Kolvane.ini removed, sign-in writes it with the defaults below and opens the settings
// window before anything else. The default server is not the demo's, so the connection then fails.
TEST(SignIn, AMissingSettingsFileIsWrittenWithTheDefaults) {
  SignIn s;
  fs::remove("Kolvane.ini");
  s.start();
  s.attempt("supervisor", "super2026");
  EXPECT_EQ(s.drv.Modals().front(), "WndCnfig");
  hr::kit::TIni ini("Kolvane.ini");
  EXPECT_EQ(ini.GetEntry("CONEXION", "PROVIDER").asText(), "SQLOLEDB");
  EXPECT_EQ(ini.GetEntry("CONEXION", "SERVER").asText(), "(local)");
  EXPECT_EQ(ini.GetEntry("CONEXION", "DATABASE").asText(), "quorsistemas");
  EXPECT_EQ(ini.GetEntry("CONEXION", "MOTOR").asText(), "SQLSERVER");
  EXPECT_EQ(ini.GetEntry("CONEXION", "USUARIO").asText(), "sa");
  EXPECT_EQ(ini.GetEntry("CONEXION", "PASSW").asText(), "");
  // The file then names a server that is not there.
  ASSERT_FALSE(s.drv.Boxes().empty());
  EXPECT_EQ(s.drv.Boxes().back().caption, "Error en la conexión");
}

// The settings window's handler replaces the default server and database with the demo's and saves
// them. The same sign-in then connects and reaches the company choice.
TEST(SignIn, SettingsSavedInTheWindowAreUsedAtOnce) {
  SignIn s;
  fs::remove("Kolvane.ini");
  s.drv.OnModal<WndCnfig>([&](WndCnfig& w) {
    EXPECT_EQ(TestDriver::Get<TEdit>(w, "edtServidor").Text(), "(local)");
    TestDriver::Type(TestDriver::Get<TEdit>(w, "edtServidor"), ".");
    TestDriver::Type(TestDriver::Get<TEdit>(w, "edtBase"), "nomina");
    TestDriver::Click(TestDriver::Get<hr::kit::TBtnBmp>(w, "btnGrabar"));
  });
  s.start();
  s.attempt("supervisor", "super2026");
  EXPECT_EQ(boxes(s.drv), "");
  EXPECT_EQ(s.companies.size(), 2u);
  hr::kit::TIni ini("Kolvane.ini");
  EXPECT_EQ(ini.GetEntry("CONEXION", "SERVER").asText(), ".");
  EXPECT_EQ(ini.GetEntry("CONEXION", "PROVIDER").asText(), "SQLOLEDB");
}

// A Kolvane.ini the user may not write: "Grabar cambios" tells which file
// could not be written and keeps its window open with what was typed; the
// file is unchanged.
TEST(SignIn, SettingsThatCannotBeWrittenAreToldAndTheWindowStays) {
  using hr::kit::test::Unwritable;
  // The same check runs once for each way of making the file unwritable.
  for (Unwritable how : {Unwritable::ReadOnly, Unwritable::OtherUsers}) {
    const char* what = hr::kit::test::describe(how);
    SignIn s;
    const auto file = s.demo.path() / "Kolvane.ini";
    // The file's bytes before and after are compared, to show nothing was written.
    auto read = [&] { return hr::kit::test::fileBytes(file); };
    const std::string before = read();
    bool open = false;
    std::string server;
    s.drv.OnModal<WndCnfig>([&](WndCnfig& w) {
      TestDriver::Type(TestDriver::Get<TEdit>(w, "edtServidor"), "otro");
      // locked lives only inside the handler, so the file is unwritable just for this click.
      hr::kit::test::UnwritableFile locked("Kolvane.ini", how);
      TestDriver::Click(TestDriver::Get<hr::kit::TBtnBmp>(w, "btnGrabar"));
      // The window's state is read while the handler runs, before the modal returns.
      open = w.IsOpen();
      server = TestDriver::Get<TEdit>(w, "edtServidor").Text();
    });
    s.start();
    auto* login = openWindow<WLogin>();
    ASSERT_NE(login, nullptr) << what;
    // btnConfigurar opens the settings window straight from the login window, and the handler
    // above runs there.
    TestDriver::Click(TestDriver::Get<TButton>(*login, "btnConfigurar"));
    hr::kit::test::ExpectToldCannotSave(s.drv, file, what);
    EXPECT_TRUE(open) << what;
    EXPECT_EQ(server, "otro") << what;
    EXPECT_EQ(read(), before) << what;
    // The login window afterwards is the same object, so the failed save did not reopen it.
    EXPECT_EQ(openWindow<WLogin>(), login) << what;
  }
}

// ---- the session, for the work windows ------------------------------------------

class Session : public testing::Test {
 protected:
  // Every window a test shows has its texts checked against its controls.
  void TearDown() override {
    // The driver collects every text that did not fit its control in the windows shown. Any such
    // text fails the test here.
    EXPECT_EQ(drv_.TextOverflowsSeen(), std::vector<std::string>{});
  }
  // SetUp plays the part of a signed-in supervisor without the sign-in windows. It sets the
  // British date format with the century on, which the dates typed and compared later rely on. It
  // opens the demo connection and fills the AppData slots the work windows read.
  void SetUp() override {
    AppData().Clear();
    hr::kit::App().cTitle = "Kolvane";
    hr::SetDate("BRITISH");
    hr::SetCentury(true);
    cn_ = std::make_shared<hr::ado::Connection>();
    cn_->Open("provider=SQLOLEDB; OLE DB Services = -2; server=" + demo_.path().string() +
              ";database=nomina;uid=sa;pwd=");
    // Each slot is declared with AddData before any Set fills it.
    for (const char* slot : {"cUsuNom", "oOdbc", "oRs", "cUsuario", "cUsuarioperfil", "aEmpresa",
                             "cEmpresas", "cOpciones", "nCentros", "SalminReg", "SalminDf"})
      AppData().AddData(slot);
    AppData().Set("oOdbc", cn_);
    AppData().Set("cUsuario", "supervisor");
    AppData().Set("nCentros", 0);
    AppData().Set("SalminDf", 278.8);
    AppData().Set("SalminReg", 278.8);
    // The company row holds the code, padded to 5 as Empresa writes it, and the name. It is
    // resized to 14 entries, and the rest stay empty.
    hr::Array company{hr::Value("    1"), hr::Value("MANUFACTURAS EJEMPLO DEL BAJIO")};
    company.resize(14);
    AppData().Set("aEmpresa", hr::Value(company));
    // The fixture worker: 80 a day, schedule 1 (8 hours a shift), class SIND.
    demo_.exec("update empleados set sueldo=80, saldiaint=83.94 where empresa=1 and "
               "codigo=1003");
    // This takes the first active period of payroll type 1. rows.at(0) throws if the demo has
    // none.
    auto p = demo_.query("select periodo,ayo_operacion,inicio,cierre,pago,mes from periodos "
                         "where empresa=1 and tiponom=1 and estatus='A'")
                 .rows.at(0);
    // The fields follow Periodo's order: payroll type, period, year, start, close, payment, month
    // and flag.
    c_.aPer = {1, static_cast<int>(p[0].asInt()), static_cast<int>(p[1].asInt()),
               p[2].asDate(), p[3].asDate(), p[4].asDate(),
               static_cast<int>(p[5].asInt() / 10000), true};
    c_.nCod = 1003;
    c_.cNom = "PATRICIA PRUEBA";
    // The Captura values repeat the row just updated: 80 a day, 83.94 as the integrated daily
    // wage, schedule 1 and class SIND.
    c_.nSueldo = 80;
    c_.nHrsTurno = 8;
    c_.cClase = "SIND";
    c_.nSdI = 83.94;
    c_.nHor = 1;
  }

  // Opens the capture window of a conc with a script; returns the script's view.
  template <class W>
  void capture(int conc, std::function<void(W&)> script) {
    // The concept is set on the shared Captura, which AbreCaptura hands to the window.
    c_.nNum_Conc = conc;
    // The handler runs while window W is shown modally. It records whether the window is still
    // open after the script, which is how the tests tell a refused save from an accepted one.
    drv_.OnModal<W>([&](W& w) {
      script(w);
      stillOpen_ = w.IsOpen();
    });
    // This reset makes a window that never opens read as closed.
    stillOpen_ = false;
    // Concepts of 100 and above are deductions, built with ItemConMarca and marca_. So 104 with
    // the mark "P" reaches the loan window exactly as Despacho routes it for the main window.
    AbreCaptura(Despacho(conc >= 100, conc >= 100
                                             ? ItemConMarca(conc, "X", marca_)
                                             : ItemConcepto(conc, "X")),
                c_, nullptr);
  }
  // The helper types into a masked edit and then leaves it. Values that depend on the field, such
  // as eTotal, are read only after the leave.
  static void type(hr::kit::TForm& w, const std::string& edit, const std::string& text) {
    auto& e = TestDriver::Get<TMaskEdit>(w, edit);
    TestDriver::Type(e, text);
    TestDriver::Leave(e);
  }
  static void grabar(hr::kit::TForm& w) {
    TestDriver::Click(TestDriver::Get<hr::kit::TBtnBmp>(w, "btnGrabar"));
  }
  // per returns the newest staged perception, the highest idper, with the given columns, or an
  // empty vector when there is none. Tests check for empty before indexing.
  std::vector<hr::Value> per(const std::string& columns) {
    auto rows = demo_.query("select " + columns + " from kolvane_per order by idper desc").rows;
    return rows.empty() ? std::vector<hr::Value>{} : rows.front();
  }
  // This is the same as per, for the staged deductions, newest Idded first.
  std::vector<hr::Value> ded(const std::string& columns) {
    auto rows = demo_.query("select " + columns + " from Kolvane_ded order by Idded desc").rows;
    return rows.empty() ? std::vector<hr::Value>{} : rows.front();
  }
  // Both staging tables are counted together, so a refusal can be shown to have written nothing in
  // either.
  int staged() {
    return static_cast<int>(
        demo_.value("select (select count(*) from kolvane_per)+(select count(*) from "
                    "Kolvane_ded)")
            .asInt());
  }

  DemoFolder demo_;
  TestDriver drv_;
  std::shared_ptr<hr::ado::Connection> cn_;
  Captura c_;
  // The mark for deduction items; empty unless a test sets it, as the loan does with "P".
  std::string marca_;
  bool stillOpen_ = false;
};

// The value per hour is the daily wage over the hours of a shift: 80 / 8 = 10. Two double hours
// give 40 and two triple hours give 60. Concept 11 is the non-integrable double, so nothing of its
// 40 is taxable. Concept 13's whole 60 is taxable.
TEST_F(Session, OvertimeDoubleAndTriple) {
  struct Case {
    int conc;
    double total, taxable;
    const char* caption;
  };
  const Case cases[] = {{11, 40, 0, "Pagar tiempo extra doble NO integrable a PATRICIA PRUEBA"},
                        {13, 60, 60, "Pagar tiempo extra triple a PATRICIA PRUEBA"}};
  for (const auto& c : cases) {
    std::string caption;
    capture<WndTpoExtra>(c.conc, [&](WndTpoExtra& w) {
      caption = w.Text();
      EXPECT_DOUBLE_EQ(TestDriver::Get<TMaskEdit>(w, "eValorHora").Value().asNumber(), 10);
      type(w, "eHoras", "2");
      grabar(w);
    });
    EXPECT_EQ(caption, c.caption);
    EXPECT_FALSE(stillOpen_);
    auto r = per("num_conc,horas_ex,nomina,variable,varia_imss,partevaria,unidades,folio,clase");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].asInt(), c.conc);
    EXPECT_DOUBLE_EQ(r[1].asNumber(), 2);
    EXPECT_DOUBLE_EQ(r[2].asNumber(), c.total);
    EXPECT_DOUBLE_EQ(r[3].asNumber(), c.taxable);
    EXPECT_DOUBLE_EQ(r[4].asNumber(), c.taxable);
    // The share over 31 days is stored to two decimals, so 60 / 31 = 1.935... is compared within
    // 0.005.
    EXPECT_NEAR(r[5].asNumber(), c.taxable / 31, 0.005);
    // This is the first row written for the worker, so its folio is 1.
    EXPECT_EQ(r[7].asInt(), 1);
  }
  // With 0 hours a shift the value per hour is 0.
  capture<WndTpoExtra>(10, [&](WndTpoExtra& w) {
    type(w, "eTurno", "0");
    type(w, "eHoras", "3");
    EXPECT_DOUBLE_EQ(TestDriver::Get<TMaskEdit>(w, "eTotal").Value().asNumber(), 0);
  });
}

TEST_F(Session, VacationOfZeroDaysIsWrittenWithZeros) {
  // The window writes the Captura folio plus one, so 4 gives the row folio 5.
  c_.folio = 4;
  capture<WndAddVac>(8, [&](WndAddVac& w) {
    EXPECT_EQ(w.Text(), "Pagar vacaciones a PATRICIA PRUEBA");
    type(w, "eDias", "0");
    grabar(w);
  });
  auto r = per("num_conc,unidades,nomina,variable,partevaria,folio,fch_pago,fch_real,siempre,"
               "origen,centro");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0].asInt(), 8);
  // The four amounts are summed because each of them must be zero.
  EXPECT_DOUBLE_EQ(r[1].asNumber() + r[2].asNumber() + r[3].asNumber() + r[4].asNumber(), 0);
  EXPECT_EQ(r[5].asInt(), 5);
  // fch_pago takes the period's start and fch_real its payment date.
  EXPECT_EQ(r[6].asDate(), c_.aPer.inicio);
  EXPECT_EQ(r[7].asDate(), c_.aPer.pago);
  EXPECT_EQ(r[8].asText() + r[9].asText(), "NC");
  EXPECT_EQ(r[10].asText(), std::string(15, ' '));
}

// Concept 20 enables only its first variable and labels it from the concept row. Variables the
// concept does not use keep their default label and stay disabled.
TEST_F(Session, OtherPerceptionByFormulaWithExemptAboveTotal) {
  capture<WndOtrosP>(20, [&](WndOtrosP& w) {
    EXPECT_TRUE(TestDriver::Get<TMaskEdit>(w, "eVarI").Enabled());
    EXPECT_FALSE(TestDriver::Get<TMaskEdit>(w, "eVarJ").Enabled());
    EXPECT_EQ(TestDriver::Get<hr::kit::TLabel>(w, "lblVarI").Text(), "PORCENTAJE");
    EXPECT_EQ(TestDriver::Get<hr::kit::TLabel>(w, "lblVarJ").Text(), "VARIABLE J");
    type(w, "eVarI", "5");  // 80 * 5 / 100 * 15 = 60
    EXPECT_DOUBLE_EQ(TestDriver::Get<TMaskEdit>(w, "eTotal").Value().asNumber(), 60);
    grabar(w);
  });
  auto r = per("num_conc,nomina,variable,varia_imss,partevaria,varia1");
  ASSERT_FALSE(r.empty());
  // The exempt amount covers the whole 60, so the taxable amounts and the share over 31 below are
  // all zero.
  EXPECT_DOUBLE_EQ(r[1].asNumber(), 60);  // exempt 80 * 15 * 0.10 = 120 > 60
  EXPECT_DOUBLE_EQ(r[2].asNumber(), 0);
  EXPECT_DOUBLE_EQ(r[3].asNumber(), 0);
  EXPECT_DOUBLE_EQ(r[4].asNumber(), 0);
  // varia1 keeps the value typed into the first variable.
  EXPECT_DOUBLE_EQ(r[5].asNumber(), 5);
  // Conc 21's general row comes before its SIND row: the SIND worker gets
  // the general one, A*C*0.10.
  capture<WndOtrosP>(21, [&](WndOtrosP& w) { grabar(w); });
  // Concept 21's total, 80 * 15 * 0.10, comes from the general row's mask.
  r = per("num_conc,nomina,clase,variable");
  EXPECT_NEAR(r[1].asNumber(), 80 * 15 * 0.10, 1e-9);
  EXPECT_EQ(hr::RTrim(r[2].asText()), "");
  EXPECT_NEAR(r[3].asNumber(), 120, 1e-9);  // conc 21 has no exempt formula
}

TEST_F(Session, AbsenceOfTypePWithFactorFifty) {
  hr::Date date = c_.aPer.inicio;
  // The period's first day is made a working day with factor 50 in schedule 1. The absence window
  // then reads that factor for its date.
  demo_.exec("update detalle_horarios set factor=50, descanso='F' where empresa=1 and horario=1 "
             "and dia_semana=" + std::to_string(DiaSemana(date)));
  capture<WndFaltas>(108, [&](WndFaltas& w) {
    EXPECT_DOUBLE_EQ(w.nFactor, 50);
    type(w, "eDias", "2");
    // Two days of 80 at factor 50 give 80, which is 2 * 80 * 50 / 100.
    EXPECT_DOUBLE_EQ(TestDriver::Get<TMaskEdit>(w, "eImporte").Value().asNumber(), 80);
    // A lowercase "p" is stored as "P" in justificar. tipoinc stays "F" for this concept.
    type(w, "eTipo", "p");
    grabar(w);
  });
  EXPECT_EQ(boxes(drv_), "");
  auto r = ded("num_conc,tipoinc,dias,descuento,justificar,fchinicio,fchtermino");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0].asInt(), 108);
  EXPECT_EQ(r[1].asText(), "F");
  EXPECT_EQ(r[2].asInt(), 2);
  EXPECT_DOUBLE_EQ(r[3].asNumber(), 80);
  EXPECT_EQ(r[4].asText(), "P");
  EXPECT_EQ(r[5].asDate(), date);
  // Two days starting on the date end on the next day.
  EXPECT_EQ(r[6].asDate(), date + 1);

  // A date on a rest day warns when it is left, and can still be written.
  hr::Date sunday = date + (DiaSemana(date) == 7 ? 7 : 7 - DiaSemana(date));
  drv_.ClearBoxes();
  capture<WndFaltas>(108, [&](WndFaltas& w) {
    auto& picker = TestDriver::Get<hr::kit::TDatePicker>(w, "dFecha");
    TestDriver::SetDate(picker, sunday);
    TestDriver::Leave(picker);
    // Schedule 1's Sunday row has factor 0, so the window's factor drops to 0 when the picker is
    // left on that day.
    EXPECT_DOUBLE_EQ(w.nFactor, 0);
    type(w, "eDias", "1");
    type(w, "eTipo", "F");
    grabar(w);
  });
  // The rest-day warning is the only box, yet the window closes and the row is written with the
  // Sunday.
  ASSERT_EQ(drv_.Boxes().size(), 1u);
  EXPECT_EQ(drv_.Boxes()[0].text, "Estas registrando un aucentismo en el dia de descanso");
  EXPECT_EQ(drv_.Boxes()[0].caption, "¡¡¡ Alerta !!!");
  EXPECT_FALSE(stillOpen_);
  EXPECT_EQ(ded("fchinicio").at(0).asDate(), sunday);
}

TEST_F(Session, DisabilityAndLoan) {
  // Three days of illness at 80 give 240. The end date is the start + 2, and inicsubs is "1".
  capture<WndInca>(109, [&](WndInca& w) {
    EXPECT_EQ(w.Text(), "Registrar Incapacidad por enfermedad a PATRICIA PRUEBA");
    // The risk choice is disabled for this concept.
    EXPECT_FALSE(TestDriver::Get<hr::kit::TComboBox>(w, "cmbRiesgo").Enabled());
    type(w, "eDias", "3");
    type(w, "eFolio", "AB1234");
    grabar(w);
  });
  auto r = ded("num_conc,tipoinc,dias,numeroinc,inicsubs,varia1,varia2,descuento,fchtermino");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[1].asText(), "E");
  EXPECT_EQ(r[3].asText(), "AB1234");
  EXPECT_EQ(r[4].asText(), "1");
  EXPECT_DOUBLE_EQ(r[5].asNumber() + r[6].asNumber(), 0);
  EXPECT_DOUBLE_EQ(r[7].asNumber(), 240);
  EXPECT_EQ(r[8].asDate(), c_.aPer.inicio + 2);

  marca_ = "P";
  // A loan of 1200 over 12 months shows 24 periods and a payment of 50 each. Changing to 6 months
  // writes a term of 12 and a payment of 1200 / 12 = 100.
  capture<WndPrest>(104, [&](WndPrest& w) {
    type(w, "eImporte", "1200");
    type(w, "eMeses", "12");
    EXPECT_DOUBLE_EQ(TestDriver::Get<TMaskEdit>(w, "ePeriodos").Value().asNumber(), 24);
    EXPECT_DOUBLE_EQ(TestDriver::Get<TMaskEdit>(w, "eAbono").Value().asNumber(), 50);
    type(w, "eMeses", "6");
    type(w, "eReferencia", "R'1");
    grabar(w);
  });
  r = ded("num_conc,tipoinc,credito,saldo,plazo,descuento,numeroinc,dias,minutos");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0].asInt(), 104);
  EXPECT_EQ(r[1].asText(), "D");
  EXPECT_DOUBLE_EQ(r[2].asNumber(), 1200);
  EXPECT_DOUBLE_EQ(r[3].asNumber(), 1200);
  EXPECT_DOUBLE_EQ(r[4].asNumber(), 12);
  EXPECT_DOUBLE_EQ(r[5].asNumber(), 100);
  EXPECT_EQ(r[6].asText(), "R'1");
  // A loan row is written with one day and one minute.
  EXPECT_EQ(r[7].asInt(), 1);
  EXPECT_EQ(r[8].asInt(), 1);
}

// Every refused capture leaves the window open and writes nothing.
TEST_F(Session, RefusalsKeepTheWindowOpen) {
  const hr::Date d = c_.aPer.inicio;
  const std::string day = hr::DtoS(d), before = hr::DtoS(d - 1), after = hr::DtoS(d + 1);
  // The helper replaces worker 1003's notices with the rows given; an empty argument leaves him
  // none.
  auto notice = [&](const std::string& rows) {
    demo_.exec("delete from Avisos_imss where empresa=1 and codigo=1003");
    if (!rows.empty())
      demo_.exec("insert into Avisos_imss (empresa,codigo,mov,fch_mov) values " + rows);
  };
  struct Case {
    const char* name;
    std::function<void()> prepare;
    int conc;
    const char* folio;  // disability folio, or absence type for 108
    const char* days;
    std::string box;  // caption of the box shown, "" for none
  };
  // payrollInc is an unfinished insert of a concept 110 disability running from the day before to
  // the day after. Each case appends its folio and the closing bracket.
  const std::string payrollInc =
      "insert into deducciones (empresa,codigo,folio,num_conc,fchinicio,fchtermino,numeroinc) "
      "values (1,1003,99,110,'" + before + "','" + after + "',";
  // stagedInc is the same, in the staging table, as Idded 500 and concept 111. Rows with Idded 500
  // are left out of the nothing-staged count.
  const std::string stagedInc =
      "insert into Kolvane_ded (Idded,empresa,codigo,folio,num_conc,fchinicio,fchtermino,"
      "numeroinc) values (500,1,1003,9,111,'" + before + "','" + after + "',";
  // Each case expects a refusal. A termination on or before the date refuses. So does a disability
  // in either table overlapping the date, a folio already used, a blank folio, or an unknown
  // absence type. Zero days refuses with no box at all. A dropped staging table makes the insert
  // fail with a box captioned "Kolvane".
  const Case cases[] = {
      {"terminated before", [&] { notice("(1,1003,'B','" + before + "')"); }, 108, "F", "1",
       "Trabajador dado de baja"},
      {"terminated that day", [&] { notice("(1,1003,'B','" + day + "')"); }, 109, "X1", "1",
       "Trabajador dado de baja"},
      {"absence in payroll disability", [&] { demo_.exec(payrollInc + "'P1')"); }, 108, "F", "1",
       "Trabajador incapcitado"},
      {"absence in staged disability", [&] { demo_.exec(stagedInc + "'S1')"); }, 108, "F", "1",
       "Trabajador incapcitado"},
      {"folio in payroll", [&] { demo_.exec(payrollInc.substr(0, payrollInc.size()) + "'F9')"); },
       109, "F9", "1", "Trabajador incapcitado"},
      {"folio staged", [&] { demo_.exec(stagedInc + "'F8')"); }, 109, "F8", "1",
       "Trabajador incapcitado"},
      {"disability overlap in payroll", [&] { demo_.exec(payrollInc + "'P2')"); }, 109, "N1", "1",
       "Trabajador incapcitado"},
      {"blank folio", nullptr, 109, "", "1", "Información incompleta"},
      {"absence type X", nullptr, 108, "X", "1", "Grabar faltas"},
      {"absence of 0 days", nullptr, 108, "F", "0", ""},
      {"insert failure", [&] { demo_.exec("drop table Kolvane_ded"); }, 108, "F", "1", "Kolvane"},
  };
  // Each case starts from no notices, an empty staging table and no folio 99 in payroll. The
  // object_id guard lets the reset run after the case that drops the table.
  for (const auto& c : cases) {
    notice("");
    demo_.exec("if object_id('Kolvane_ded') is not null delete from Kolvane_ded");
    demo_.exec("delete from deducciones where empresa=1 and codigo=1003 and folio=99");
    if (c.prepare) c.prepare();
    // The payroll rows are counted first, to show that a refusal does not write to deducciones.
    int rowsBefore = static_cast<int>(
        demo_.value("select count(*) from deducciones where empresa=1 and codigo=1003").asInt());
    drv_.ClearBoxes();
    auto script = [&](hr::kit::TForm& w) {
      type(w, "eDias", c.days);
      // For concept 108 the folio column of the case holds the absence type, typed into eTipo.
      type(w, c.conc == 108 ? "eTipo" : "eFolio", c.folio);
      grabar(w);
    };
    if (c.conc == 108)
      capture<WndFaltas>(108, script);
    else
      capture<WndInca>(109, script);
    EXPECT_TRUE(stillOpen_) << c.name;
    // Only the last box's caption is compared, which is "" when none was shown.
    std::string caption = drv_.Boxes().empty() ? "" : drv_.Boxes().back().caption;
    EXPECT_EQ(caption, c.box) << c.name << "\n" << boxes(drv_);
    EXPECT_EQ(demo_.value("select count(*) from deducciones where empresa=1 and codigo=1003")
                  .asInt(),
              rowsBefore)
        << c.name;
    // After the insert-failure case the staging table no longer exists, so it cannot be counted.
    if (std::string(c.name) != "insert failure") {
      EXPECT_EQ(demo_.value("select count(*) from Kolvane_ded where Idded<>500").asInt(), 0)
          << c.name;
    }
  }
  // A notice after the date, or another notice after a termination: accepted.
  for (const std::string& rows :
       {"(1,1003,'B','" + after + "')", "(1,1003,'B','" + before + "'),(1,1003,'M','" + day + "')"}) {
    notice(rows);
    capture<WndAddVac>(8, [&](WndAddVac& w) { grabar(w); });
    EXPECT_FALSE(stillOpen_) << rows;
  }
}

// The date typed into a capture window is the date checked and written: a
// disability typed on a day of one already in payroll is refused by the
// overlap check, one typed the day after it is written with that day.
TEST_F(Session, TheTypedDateIsTheOneCheckedAndWritten) {
  // The payroll disability runs from the day before start to the day after it. Typing start falls
  // inside it and is refused. start + 2 is past its end and is written with that day.
  const hr::Date start = c_.aPer.inicio + 4;
  demo_.exec("insert into deducciones (empresa,codigo,folio,num_conc,fchinicio,fchtermino,"
             "numeroinc) values (1,1003,99,109,'" + hr::DtoS(start - 1) + "','" +
             hr::DtoS(start + 1) + "','P7')");
  struct Case {
    hr::Date typed;
    const char* box;  // caption, "" when written
  };
  const Case cases[] = {{start, "Trabajador incapcitado"}, {start + 2, ""}};
  for (const Case& c : cases) {
    drv_.ClearBoxes();
    capture<WndInca>(109, [&](WndInca& w) {
      auto& picker = TestDriver::Get<hr::kit::TDatePicker>(w, "dFecha");
      // The picker is clicked, the date typed as dd/mm/yyyy text and the picker left, as a user
      // would do. Its value must then be the typed date.
      TestDriver::Click(picker);
      TestDriver::Type(picker, hr::DtoC(c.typed, "dd/mm/yyyy"));
      TestDriver::Leave(picker);
      EXPECT_EQ(picker.Value(), c.typed);
      type(w, "eDias", "1");
      type(w, "eFolio", "T1");
      grabar(w);
    });
    std::string caption = drv_.Boxes().empty() ? "" : drv_.Boxes().back().caption;
    EXPECT_EQ(caption, c.box) << boxes(drv_);
    auto r = ded("fchinicio,numeroinc");
    // A non-empty expected caption marks a refusal. The window stays open and no staged row
    // exists.
    if (*c.box) {
      EXPECT_TRUE(stillOpen_);
      EXPECT_TRUE(r.empty());
    } else {
      ASSERT_FALSE(r.empty());
      EXPECT_EQ(r[0].asDate(), c.typed);
    }
  }
}

// The absence type takes the letter typed after a click into it.
TEST_F(Session, AbsenceTypeTakesTheLetterTypedAfterAClick) {
  capture<WndFaltas>(108, [&](WndFaltas& w) {
    type(w, "eDias", "1");
    auto& tipo = TestDriver::Get<TMaskEdit>(w, "eTipo");
    TestDriver::Click(tipo);
    // The key is sent to the widget that holds focus after the click, so it passes through the
    // window's own key handling, not through type().
    QKeyEvent key(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    QCoreApplication::sendEvent(tipo.impl().focusWidget(), &key);
    // The lowercase letter is stored uppercase, and the save then writes "S" into justificar.
    EXPECT_EQ(tipo.Value().asText(), "S");
    grabar(w);
  });
  EXPECT_EQ(boxes(drv_), "");
  EXPECT_EQ(ded("justificar").at(0).asText(), "S");
}

// Negative amounts and amounts wider than their pictures are refused in
// every capture window with a box that names the field: the window stays
// open and nothing is staged.
TEST_F(Session, NegativeAndOversizedAmountsAreRefusedInEveryWindow) {
  struct Case {
    int conc;
    const char* marca;
    std::vector<std::pair<const char*, const char*>> typed;  // edit, text
    const char* text;                                        // the box's text
  };
  // The refusal text names the field by its label. The label for a concept's variable is the
  // concept's own, such as "PORCENTAJE".
  const auto neg = [](const char* field) {
    return "El valor de \"" + std::string(field) +
           "\" no puede ser negativo.\nCorríjalo; no se grabó nada.";
  };
  // An oversized value's text also gives the largest value the field's picture can hold, as the
  // picture shows it.
  const auto wide = [](const char* field, const char* largest) {
    return "El valor de \"" + std::string(field) + "\" no cabe en su formato: el mayor es " +
           largest + ".\nCorríjalo; no se grabó nada.";
  };
  struct Row {
    Case c;
    std::string box;
  };
  // Each row gives a concept, its mark, the fields typed in order and the box text expected. The
  // total for concept 8 is refused with 2000 a day over 99999 days. The total for concept 120 is
  // refused with 999999 * 999999.
  const Row rows[] = {
      {{8, "", {{"eDias", "-3"}}, ""}, neg("Días que pagará")},
      {{8, "", {{"eDias", "123456"}}, ""}, wide("Días que pagará", "99,999.99")},
      {{8, "", {{"eSueldo", "2000"}, {"eDias", "99999"}}, ""},
       wide("Total a pagar", "999,999.99")},
      {{10, "", {{"eHoras", "-2"}}, ""}, neg("Horas a pagar")},
      {{10, "", {{"eTurno", "-8"}}, ""}, neg("Horas laboradas por turno")},
      {{12, "", {{"eHoras", "12345"}}, ""}, wide("Horas a pagar", "9999.99")},
      {{20, "", {{"eVarI", "-5"}}, ""}, neg("PORCENTAJE")},
      {{20, "", {{"eTotal", "1234567"}}, ""}, wide("Total a pagar", "999,999.99")},
      {{108, "", {{"eDias", "-2"}, {"eTipo", "F"}}, ""}, neg("Días")},
      {{108, "", {{"eDias", "100"}, {"eTipo", "F"}}, ""}, wide("Días", "99")},
      {{108, "", {{"eDias", "1"}, {"eTipo", "F"}, {"eImporte", "-80"}}, ""}, neg("Importe")},
      {{109, "", {{"eDias", "-3"}, {"eFolio", "N9"}}, ""}, neg("Días")},
      {{109, "", {{"eDias", "1000"}, {"eFolio", "N9"}}, ""}, wide("Días", "999")},
      {{104, "P", {{"eImporte", "-1200"}}, ""}, neg("Importe del crédito")},
      {{104, "P", {{"eCada", "-1"}}, ""},
       neg("Cada cuantos periodos desea descontar el préstamo")},
      {{104, "P", {{"eCredito", "123456"}}, ""}, wide("No. de crédito", "99999")},
      {{120, "", {{"eVarI", "3"}, {"eVarJ", "-40"}}, ""}, neg("PRECIO")},
      {{120, "", {{"eVarI", "999999"}, {"eVarJ", "999999"}}, ""}, wide("Total a pagar", "999,999.99")},
  };
  for (const Row& r : rows) {
    const Case& c = r.c;
    marca_ = c.marca;
    drv_.ClearBoxes();
    const int before = staged();
    std::string label = std::to_string(c.conc);
    // The label lists the concept and every typed field, so a failure shows its case.
    for (auto [edit, text] : c.typed) label += std::string(" ") + edit + "=" + text;
    auto script = [&](hr::kit::TForm& w) {
      for (auto [edit, text] : c.typed) type(w, edit, text);
      grabar(w);
    };
    // The window type must match the one Despacho opens for the concept. The default covers
    // concept 120, an other deduction.
    switch (c.conc) {
      case 8: capture<WndAddVac>(c.conc, script); break;
      case 10:
      case 12: capture<WndTpoExtra>(c.conc, script); break;
      case 20: capture<WndOtrosP>(c.conc, script); break;
      case 108: capture<WndFaltas>(c.conc, script); break;
      case 109: capture<WndInca>(c.conc, script); break;
      case 104: capture<WndPrest>(c.conc, script); break;
      default: capture<OtrosDesc>(c.conc, script); break;
    }
    EXPECT_TRUE(stillOpen_) << label;
    // Exactly one box is expected, so a refusal must not also show another message.
    ASSERT_EQ(drv_.Boxes().size(), 1u) << label << "\n" << boxes(drv_);
    EXPECT_EQ(drv_.Boxes()[0].caption, "Valor no válido") << label;
    EXPECT_EQ(drv_.Boxes()[0].text, r.box) << label;
    EXPECT_EQ(staged(), before) << label;
  }
  // The same windows with sound amounts write their row.
  marca_ = "";
  drv_.ClearBoxes();
  const int before = staged();
  capture<WndAddVac>(8, [&](WndAddVac& w) {
    type(w, "eDias", "3");
    grabar(w);
  });
  // Three at 40 gives a deduction of 120, which the newest staged row must hold.
  capture<OtrosDesc>(120, [&](OtrosDesc& w) {
    type(w, "eVarI", "3");
    type(w, "eVarJ", "40");
    grabar(w);
  });
  EXPECT_EQ(boxes(drv_), "");
  EXPECT_EQ(staged(), before + 2);
  EXPECT_DOUBLE_EQ(ded("descuento").at(0).asNumber(), 120);
}

// ---- the main window ----------------------------------------------------------------

TEST(MainWindow, SupervisorSeesHisCentresAndPeriodWithoutDeletions) {
  SignIn s;
  std::vector<std::string> centres;
  std::string period, caption;
  // The flags start opposite to their expected values, so a main window that never opened fails
  // the checks.
  bool eliPer = true, eliDed = true, incluir = true, addPer = false;
  // Company 1 in zone C: its regional minimum wage is zona_c of the newest
  // year, the general one zona_a.
  s.demo.exec("update empresas set zona_geografica='C' where empresa=1");
  double salminDf = 0, salminReg = 0;
  // The first company is chosen and entered. The centre window's handler then records every centre
  // offered and picks PRO1.
  s.drv.OnModal<oSelEmp>([&](oSelEmp& w) {
    TestDriver::SelectRow(TestDriver::Get<hr::kit::TArrayBrowse>(w, "BrwEmpresas"), 1);
    TestDriver::Click(TestDriver::Get<TButton>(w, "btnEntrar"));
  });
  s.drv.OnModal<SelecCC>([&](SelecCC& w) {
    auto& list = TestDriver::Get<hr::kit::TArrayBrowse>(w, "BrwCentro");
    for (int r = 1; r <= list.RowCount(); ++r) centres.push_back(list.CellText(r, 1));
    for (int r = 1; r <= list.RowCount(); ++r)
      if (list.CellText(r, 1) == "PRO1") TestDriver::SelectRow(list, r);
    TestDriver::Click(TestDriver::Get<TButton>(w, "btnAceptar"));
  });
  s.drv.OnModal<WndMain>([&](WndMain& w) {
    caption = w.Text();
    // The minimum wages are read inside the main window, after the company choice has set them.
    salminDf = AppData().Get("SalminDf").asNumber();
    salminReg = AppData().Get("SalminReg").asNumber();
    // btnLupa opens the centre choice, and the period label is read after the worker list is
    // filled.
    TestDriver::Click(TestDriver::Get<TButton>(w, "btnLupa"));
    period = TestDriver::Get<hr::kit::TLabel>(w, "lblPeriodo").Text();
    eliPer = TestDriver::Get<TButton>(w, "btnEliPer").Enabled();
    eliDed = TestDriver::Get<TButton>(w, "btnEliDed").Enabled();
    incluir = TestDriver::Get<TButton>(w, "btnIncluir").Enabled();
    addPer = TestDriver::Get<TButton>(w, "btnAddPer").Enabled();
  });
  s.start();
  s.attempt("supervisor", "super2026");
  EXPECT_EQ(boxes(s.drv), "");
  // The offered centres are sorted, because their order is not what is checked.
  std::sort(centres.begin(), centres.end());
  EXPECT_EQ(centres, (std::vector<std::string>{"PRO1", "PRO2"}));
  auto e = s.demo.query("select nombre_empresa,mes_operacion,ayo_operacion from empresas where "
                        "empresa=1")
               .rows.at(0);
  // In the caption, the operating month has two digits with a leading zero and the year has four.
  EXPECT_EQ(caption, "Quor-Kolvane :  1.- " + e[0].asText() + " [Mes operación: " +
                         hr::StrZero(e[1].asNumber(), 2) + "/" + hr::Str(e[2].asNumber(), 4) +
                         "]");
  // PRO1's first active worker is 1002, on the fortnightly payroll.
  auto p = s.demo.query("select periodo,inicio,cierre,pago from periodos where empresa=1 and "
                        "tiponom=2 and estatus='A'")
               .rows.at(0);
  // The label shows the fortnightly payroll's active period, with the number in a 999 picture and
  // its three dates in the set date format.
  EXPECT_EQ(period, "Tipo de nomina:  2 Periodo: " + hr::Transform(p[0], "999") +
                        " Fecha de inicio: " + hr::DtoC(p[1].asDate()) +
                        " Fecha de cierre: " + hr::DtoC(p[2].asDate()) +
                        " Fecha de pago: " + hr::DtoC(p[3].asDate()));
  // These are the demo's general and zone C minimum wages for the newest year.
  EXPECT_DOUBLE_EQ(salminDf, 315.04);
  EXPECT_DOUBLE_EQ(salminReg, 440.87);
  // The supervisor may add perceptions but has no rights to delete or include.
  EXPECT_FALSE(eliPer);
  EXPECT_FALSE(eliDed);
  EXPECT_FALSE(incluir);
  EXPECT_TRUE(addPer);
}

}  // namespace
}  // namespace kolvane

namespace kolvane {
namespace {

// ---- reports and the bank file ------------------------------------------------------

class Reports : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    fs::create_directories(demo_.path() / "C");
    hr::os::setDrive('C', (demo_.path() / "C").string());
    drv_.OnModal<hr::report::TFrPreview>([this](hr::report::TFrPreview& p) {
      auto& f = crystal(p);
      shown_.push_back({f.cReport, f.oCRReport ? f.oCRReport->RenderedText() : ""});
      if (f.oCRReport) {
        prestamo_ = f.oCRReport->ParameterFields("Prestamo").IsSet()
                        ? f.oCRReport->ParameterFields("Prestamo").CurrentValue().asText()
                        : "(none)";
        conc_ = f.oCRReport->ParameterFields("Conc").CurrentValue().asInt();
      }
      runRows_ = static_cast<int>(demo_.value("select count(*) from rhreportes").asInt());
    });
  }
  void TearDown() override {
    // The drive mapping is removed before Session's own teardown checks run.
    hr::os::clearDrives();
    Session::TearDown();
  }
  // The perception is written straight into staging. Its key is computed in SQL as the highest
  // idper + 1, or 1 on an empty table through isnull. It uses the fixture's period with a blank
  // centre and class.
  void stagePer(int codigo, int conc, const std::string& amount) {
    demo_.exec("insert into kolvane_per (idper,empresa,codigo,folio,num_conc,mes_operacion,"
               "ayo_operacion,periodo,tiponom,nomina,centro,clase) select isnull(max(idper),0)+1,"
               "1," + std::to_string(codigo) + ",1," + std::to_string(conc) + "," +
               std::to_string(c_.aPer.mes) + "," + std::to_string(c_.aPer.ayo) + "," +
               std::to_string(c_.aPer.periodo) + ",1," + amount + ",'               ','' from "
               "kolvane_per");
  }
  // This opens the print window for one kind of report. It selects the item when one is given,
  // runs the extra script and clicks Imprimir. The handler refers to this call's arguments and
  // runs during ShowModal below.
  void print(const std::string& kind, const std::string& item,
             std::function<void(PrintConc&)> more = nullptr) {
    drv_.OnModal<PrintConc>([&](PrintConc& w) {
      auto& list = TestDriver::Get<hr::kit::TListBox>(w, "lstConceptos");
      if (!item.empty()) TestDriver::Select(list, item);
      if (more) more(w);
      TestDriver::Click(TestDriver::Get<hr::kit::TBtnBmp>(w, "btnImprimir"));
    });
    PrintConc w;
    w.nTipo = kind;
    w.aPer = w.aNominas = c_.aPer;
    w.New();
    w.ShowModal();
  }
  std::vector<std::pair<std::string, std::string>> shown_;
  std::string prestamo_;
  long long conc_ = -1;
  int runRows_ = -1;
};

TEST_F(Reports, BankFileThenItsReportThenNoRowsLeft) {
  stagePer(1003, 20, "1234.56");
  stagePer(1019, 20, "50.00");  // no bank account
  // The bank file window defaults its path to C:\Nomina.PAG; the issuer and sequence typed here
  // shape the name of the file written.
  print("Disquete de enlace bancario", "  20", [](PrintConc& w) {
    EXPECT_EQ(TestDriver::Get<TEdit>(w, "edtRuta").Text(), "C:\\Nomina.PAG");
    type(w, "eEmisora", "123");
    type(w, "eConsecutivo", "1");
  });
  ASSERT_EQ(drv_.Boxes().size(), 1u) << boxes(drv_);
  EXPECT_EQ(drv_.Boxes()[0].caption, "!! Atención !!");
  // The box gives the name under C: and the path in the mapped folder. It counts one registro, for
  // the only worker with an account.
  EXPECT_EQ(drv_.Boxes()[0].text,
            "Se genero el archivo de enlace bancario :C:\\NI0012301.PAG\n(en este equipo: " +
                (fs::absolute(demo_.path()) / "C" / "NI0012301.PAG").lexically_normal().string() +
                ")\ncon     1 registros");
  std::ifstream in(demo_.path() / "C" / "NI0012301.PAG", std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file holds two lines of 167 bytes. 1234.56 appears in the second line as fifteen digits,
  // zero-padded, with no decimal point.
  ASSERT_EQ(file.size(), 2u * 167);
  EXPECT_EQ(file.substr(167 + 99, 15), "000000000123456");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].first, "./reportes/EnlaceBanco.rpt");
  const std::string& text = shown_[0].second;
  EXPECT_NE(text.find("MANUFACTURAS EJEMPLO DEL BAJIO"), std::string::npos) << text;
  EXPECT_NE(text.find("Disco de pago del periodo"), std::string::npos) << text;
  EXPECT_NE(text.find("TRABAJADORES EN DISCO DE PAGO\n1003\n"), std::string::npos) << text;
  EXPECT_NE(text.find("TRABAJADORES SIN CUENTA\n1019\n"), std::string::npos) << text;
  // Both staged workers are in rhreportes while the report shows, and the table is empty again
  // afterwards.
  EXPECT_EQ(runRows_, 2);
  EXPECT_EQ(demo_.value("select count(*) from rhreportes").asInt(), 0);
}

// The advances report runs on the centre shown, on every centre of the
// company, or on the user's own centres when his profile lists some; the
// run's rows go when the preview closes.
// The advances report prints from the program's preview, to a printer (a
// file printer here) and to PDF: column headings, the company's name, the
// rows of the centre and their total.
TEST_F(Reports, TheAdvancesReportPrintsAndExportsWithHeadingsCompanyAndTotal) {
  // Two staged rows of PRO1's worker 1003 sum to 124.50 over 2 movements.
  stagePer(1003, 20, "100.00");
  stagePer(1003, 21, "24.50");
  const std::string pdf = (demo_.path() / "adelantos.pdf").string();
  const std::string printed = (demo_.path() / "impreso.pdf").string();
  // The driver answers the save dialog with the PDF path and the printer setup with a printer that
  // writes to a file. Both outputs are then read back as PDF text.
  drv_.AnswerFileSave(pdf);
  drv_.AnswerPrinterSetup(printed);
  drv_.OnModal<CnfReportes>([](CnfReportes& w) {
    TestDriver::Click(TestDriver::Get<hr::kit::TBtnBmp>(w, "btnImprimir"));
  });
  // In the preview, export to PDF, then print, then close.
  drv_.OnModal<hr::report::TFrPreview>([](hr::report::TFrPreview& p) {
    TestDriver::Click(*p.btnPdf);
    TestDriver::Click(*p.btnImprimir);
    TestDriver::Click(*p.btnCerrar);
  });
  ReporteAdelantos(nullptr, "PRO1");
  EXPECT_EQ(boxes(drv_), "");
  const std::string company = hr::AllTrim(
      demo_.value("select nombre_empresa from empresas where empresa=1").asText());
  for (const std::string& file : {pdf, printed}) {
    const std::string text = hr::report::test::pdfText(file);
    for (const char* heading : {"Centro", "Código", "Nombre", "Concepto", "Importe"})
      EXPECT_NE(text.find(heading), std::string::npos) << file << " " << heading << "\n" << text;
    EXPECT_NE(text.find(company), std::string::npos) << file << "\n" << text;
    // The company's name is printed, not the text "Empresa 1".
    EXPECT_EQ(text.find("Empresa 1"), std::string::npos) << file << "\n" << text;
    EXPECT_NE(text.find("124.50"), std::string::npos) << file << "\n" << text;  // 100 + 24.50
    EXPECT_NE(text.find("Movimientos 2"), std::string::npos) << file << "\n" << text;
  }
}

TEST_F(Reports, AdvancesReportForTheCentreShownOrEveryCentreOfTheUser) {
  // There is one staged row per centre, so the rendered text shows which centres the report
  // covered.
  stagePer(1003, 20, "100.00");  // PRO1
  stagePer(1004, 20, "50.00");   // PRO2
  stagePer(1005, 20, "25.00");   // ALM
  std::string centres, text;
  drv_.OnModal<hr::report::TFrPreview>([&](hr::report::TFrPreview& p) {
    auto& f = crystal(p);
    shown_.push_back({f.cReport, ""});
    // The centres in rhreportes are read while the preview is open, before the run's rows go.
    for (const auto& r : demo_.query("select rtrim(centro) from rhreportes order by centro").rows)
      centres += r[0].asText() + " ";
    text = f.oCRReport ? f.oCRReport->RenderedText() : "";
  });
  // The profile is looked up by its description and set as the user's profile in every case. With
  // nCentros 2, rbTodos lists the profile's centres, PRO1 and PRO2. With 0, it lists every centre
  // of the company.
  const long long perfil =
      demo_.value("select idperfil from perfiles where descripcion='Captura de supervisores'")
          .asInt();
  struct Case {
    const char* button;  // in the choice window
    const char* radio;   // clicked first, when set
    int nCentros;
    const char* centres;  // rhreportes while the report shows; null: no report
    std::vector<std::string> listed, left;
  };
  const Case cases[] = {
      {"btnImprimir", nullptr, 0, "PRO1 ", {"1003"}, {"1004", "1005"}},
      {"btnImprimir", "rbTodos", 0, "ADM ALM MTO PRO1 PRO2 VTA ", {"1003", "1004", "1005"}, {}},
      {"btnImprimir", "rbTodos", 2, "PRO1 PRO2 ", {"1003", "1004"}, {"1005"}},
      {"btnCerrar", "rbTodos", 0, nullptr, {}, {}},
  };
  for (const auto& c : cases) {
    AppData().Set("nCentros", c.nCentros);
    AppData().Set("cUsuarioperfil", perfil);
    drv_.OnModal<CnfReportes>([&](CnfReportes& w) {
      if (c.radio) TestDriver::Click(TestDriver::Get<hr::kit::TRadioButton>(w, c.radio));
      TestDriver::Click(TestDriver::Get<hr::kit::TBtnBmp>(w, c.button));
    });
    shown_.clear();
    centres.clear();
    text.clear();
    ReporteAdelantos(nullptr, "PRO1");
    // A null centres field marks the Cerrar case, where no report may be shown.
    if (!c.centres) {
      EXPECT_TRUE(shown_.empty());
    } else {
      ASSERT_EQ(shown_.size(), 1u) << c.centres << boxes(drv_);
      EXPECT_EQ(shown_[0].first, "./reportes/Adelantos.rpt");
      EXPECT_EQ(centres, c.centres);
      for (const auto& code : c.listed)
        EXPECT_NE(text.find(code), std::string::npos) << c.centres << " " << code << "\n" << text;
      for (const auto& code : c.left)
        EXPECT_EQ(text.find(code), std::string::npos) << c.centres << " " << code << "\n" << text;
    }
    // The run's rows are gone after each case, shown or not.
    EXPECT_EQ(demo_.value("select count(*) from rhreportes").asInt(), 0);
  }
  EXPECT_EQ(boxes(drv_), "");
}

TEST_F(Reports, ValidationReportByConceptKind) {
  stagePer(1003, 20, "100.00");
  struct Case {
    std::string item;
    const char* report;
    const char* prestamo;
    long long conc;
  };
  // Concept 20 uses Validacap with no Prestamo parameter. Loan concept 104 uses Validacap2 with
  // Prestamo "P". No concept selected uses Validacap with Conc 0.
  const Case cases[] = {{"  20", "./reportes/Validacap.rpt", "(none)", 20},
                        {" 104", "./reportes/Validacap2.rpt", "P", 104},
                        {"", "./reportes/Validacap.rpt", "(none)", 0}};
  for (const auto& c : cases) {
    shown_.clear();
    print("Validación de pre-nómina", c.item);
    ASSERT_EQ(shown_.size(), 1u) << c.item << boxes(drv_);
    EXPECT_EQ(shown_[0].first, c.report) << c.item;
    EXPECT_EQ(prestamo_, c.prestamo) << c.item;
    EXPECT_EQ(conc_, c.conc) << c.item;
    EXPECT_EQ(demo_.value("select count(*) from rhreportes").asInt(), 0) << c.item;
  }
  // Concept 20's report lists the staged row under its centre.
  shown_.clear();
  print("Validación de pre-nómina", "  20");
  // The rendered report lists the centre, then the staged worker under it.
  EXPECT_NE(shown_.at(0).second.find("PRO1\n1003\n"), std::string::npos) << shown_[0].second;
  EXPECT_GT(runRows_, 0);
}

}  // namespace
}  // namespace kolvane

namespace kolvane {
namespace {

// ---- the main window with every right -----------------------------------------------

class Main : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    // The user changes to Administrador with a wider option list, so deletion and inclusion are
    // allowed in these tests.
    AppData().Set("cUsuario", "Administrador");
    AppData().Set("cOpciones", "{,A,B,C,D,E}");
    // Each centre search picks the centre named in centre_, so a test can change it between
    // searches.
    drv_.OnModal<SelecCC>([this](SelecCC& w) {
      auto& list = TestDriver::Get<hr::kit::TArrayBrowse>(w, "BrwCentro");
      for (int r = 1; r <= list.RowCount(); ++r)
        if (list.CellText(r, 1) == centre_) TestDriver::SelectRow(list, r);
      TestDriver::Click(TestDriver::Get<TButton>(w, "btnAceptar"));
    });
  }
  // The script runs as the main window's modal handler, on a fresh WndMain.
  void run(std::function<void(WndMain&)> script) {
    drv_.OnModal<WndMain>(script);
    WndMain w;
    w.New();
    w.ShowModal();
  }
  static void click(hr::kit::TForm& w, const std::string& name) {
    TestDriver::Click(TestDriver::Get<TButton>(w, name));
  }
  // The column's cells are trimmed, so padded codes and folios compare as plain text.
  static std::vector<std::string> column(hr::kit::TForm& w, const std::string& browse, int col) {
    auto& b = TestDriver::Get<hr::kit::TArrayBrowse>(w, browse);
    std::vector<std::string> out;
    for (int r = 1; r <= b.RowCount(); ++r) out.push_back(hr::AllTrim(b.CellText(r, col)));
    return out;
  }
  std::string centre_ = "PRO1";
};

TEST_F(Main, AddListDeleteAndStepThroughWorkers) {
  run([&](WndMain& w) {
    auto& folder = TestDriver::Get<hr::kit::TFolder>(w, "oFolder");
    EXPECT_FALSE(folder.Enabled());
    // No period yet: the error list asks for one.
    auto& tree = TestDriver::Get<hr::kit::TTreeView>(w, "oTree");
    // Printing the error list before a centre is chosen gives one box captioned "Sucursal".
    TestDriver::SelectTreeItem(tree, 4);
    click(w, "btnImprimir");
    ASSERT_EQ(drv_.Boxes().size(), 1u);
    EXPECT_EQ(drv_.Boxes()[0].caption, "Sucursal");
    drv_.ClearBoxes();

    click(w, "btnLupa");
    // PRO1's active workers are listed, and the first of them is shown.
    EXPECT_EQ(column(w, "BrwTrab", 1),
              (std::vector<std::string>{"1002", "1003", "1009", "1011", "1012", "1017", "1020",
                                        "1025"}));
    EXPECT_TRUE(folder.Enabled());
    EXPECT_EQ(TestDriver::Get<hr::kit::TLabel>(w, "lblCodigo").Text(), "      1002");
    auto& trab = TestDriver::Get<hr::kit::TArrayBrowse>(w, "BrwTrab");
    TestDriver::SelectRow(trab, 2);
    // Choosing worker 1003 switches the current payroll to his type, 1.
    EXPECT_EQ(w.aNominaAct.tiponom, 1);

    // A vacation through its window, listed under the concept's name.
    TestDriver::SelectPage(folder, 2);
    EXPECT_FALSE(TestDriver::Get<TButton>(w, "btnEliPer").Enabled());
    // The combo's entries are the padded concept numbers that ItemConcepto writes.
    TestDriver::Select(TestDriver::Get<hr::kit::TComboBox>(w, "cmbPer"), "   8");
    drv_.OnModal<WndAddVac>([](WndAddVac& v) {
      type(v, "eDias", "2");
      grabar(v);
    });
    click(w, "btnAddPer");
    EXPECT_EQ(column(w, "BrwPer", 3), (std::vector<std::string>{"VACACIONES"}));
    EXPECT_EQ(column(w, "BrwPer", 1), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(TestDriver::Get<TButton>(w, "btnEliPer").Enabled());

    // An absence of type S, listed by its kind.
    TestDriver::SelectPage(folder, 3);
    TestDriver::Select(TestDriver::Get<hr::kit::TComboBox>(w, "cmbDed"), " 108");
    drv_.OnModal<WndFaltas>([](WndFaltas& v) {
      type(v, "eDias", "1");
      type(v, "eTipo", "S");
      grabar(v);
    });
    click(w, "btnAddDed");
    // Absence type S is listed under its kind's description, not under the concept's name.
    EXPECT_EQ(column(w, "BrwDed", 3), (std::vector<std::string>{"SUSPENCION DICIPLINARIA"}));

    // Deleting the only perception disables its "Eliminar".
    TestDriver::SelectPage(folder, 2);
    click(w, "btnEliPer");
    EXPECT_TRUE(column(w, "BrwPer", 1).empty());
    EXPECT_FALSE(TestDriver::Get<TButton>(w, "btnEliPer").Enabled());

    // Next worker, up to the last.
    TestDriver::SelectRow(trab, 7);
    click(w, "btnSigPer");
    EXPECT_EQ(trab.nArrayAt(), 8);
    click(w, "btnSigPer");
    EXPECT_EQ(trab.nArrayAt(), 8);
    EXPECT_EQ(TestDriver::Get<hr::kit::TLabel>(w, "lblCodigo").Text(), "      1025");

    // "Agregar" without a concept.
    drv_.ClearBoxes();
    // Index 0 of the combo is no concept, so "Agregar" refuses with a box.
    TestDriver::Get<hr::kit::TComboBox>(w, "cmbPer").SetIndex(0);
    click(w, "btnAddPer");
    ASSERT_EQ(drv_.Boxes().size(), 1u);
    EXPECT_EQ(drv_.Boxes()[0].text, "Debe seleccionar un concepto");
    EXPECT_EQ(drv_.Boxes()[0].caption, "Agregar Percepción");
  });
  // The deleted vacation is gone from staging, and the absence stays with its type S.
  EXPECT_EQ(demo_.value("select count(*) from kolvane_per").asInt(), 0);
  EXPECT_EQ(demo_.value("select justificar from Kolvane_ded").asText(), "S");
}

TEST_F(Main, NoWorkerRowBeforeACentreNorForACentreWithoutWorkers) {
  // The new centre has no workers.
  demo_.exec("insert into centros (empresa,centro,nomdepto) values (1,'VACIO','SIN GENTE')");
  run([&](WndMain& w) {
    auto& folder = TestDriver::Get<hr::kit::TFolder>(w, "oFolder");
    auto& code = TestDriver::Get<hr::kit::TLabel>(w, "lblCodigo");
    EXPECT_TRUE(column(w, "BrwTrab", 1).empty());

    // A centre with workers, then one without: its list is empty and the
    // previous worker is no longer offered for capture.
    click(w, "btnLupa");
    EXPECT_EQ(code.Text(), "      1002");
    EXPECT_TRUE(folder.Enabled());
    centre_ = "VACIO";
    // Searching again with the empty centre clears the list, the code and the name, and disables
    // the folder, so no earlier worker can be captured.
    click(w, "btnLupa");
    EXPECT_TRUE(column(w, "BrwTrab", 1).empty());
    EXPECT_EQ(code.Text(), "");
    EXPECT_EQ(TestDriver::Get<hr::kit::TLabel>(w, "lblNombre").Text(), "");
    EXPECT_FALSE(folder.Enabled());
  });
  // Each btnLupa opens one centre choice, after the main window itself.
  EXPECT_EQ(drv_.Modals(), (std::vector<std::string>{"WndMain", "SelecCC", "SelecCC"}));
  EXPECT_EQ(demo_.value("select count(*) from kolvane_per").asInt(), 0);
}

TEST_F(Main, ConceptAuthorisationKeepsOneRowPerConcept) {
  demo_.exec("delete from Kolvane_conf where empresa=1 and num_conc=22");
  // rows counts concept 22's authorisation rows.
  auto rows = [&] {
    return demo_.value("select count(*) from Kolvane_conf where empresa=1 and num_conc=22")
        .asInt();
  };
  drv_.OnModal<CfgConcCap>([&](CfgConcCap& w) {
    auto& all = TestDriver::Get<hr::kit::TListBox>(w, "lstConceptos");
    auto& granted = TestDriver::Get<hr::kit::TListBox>(w, "lstAutorizados");
    int before = granted.ItemCount();
    TestDriver::Select(all, "  22");
    click(w, "btnAgregar");
    EXPECT_EQ(rows(), 1);
    // A second "Agregar" of the same concept keeps a single row and a single list entry.
    click(w, "btnAgregar");
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(granted.ItemCount(), before + 1);
    TestDriver::Select(granted, "  22");
    click(w, "btnQuitar");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(granted.ItemCount(), before);
    EXPECT_TRUE(drv_.Boxes().empty()) << boxes(drv_);
  });
  run([&](WndMain& w) { click(w, "btnConfig"); });
  EXPECT_EQ(drv_.Modals(), (std::vector<std::string>{"WndMain", "CfgConcCap"}));
}

// Concept 21 has a general row and a SIND row in every demo company: each
// concept list names it once.
TEST_F(Main, ConceptListsNameEachConceptOnce) {
  // count21 counts the items that ConceptoDeItem reads back as 21.
  auto count21 = [](const std::vector<std::string>& items) {
    return std::count_if(items.begin(), items.end(),
                         [](const std::string& i) { return ConceptoDeItem(i) == 21; });
  };
  std::vector<std::pair<std::string, std::vector<std::string>>> lists;
  // Both lists of the authorisation window and the print window's list are gathered, along with
  // the main window's perception combo.
  drv_.OnModal<CfgConcCap>([&](CfgConcCap& w) {
    for (const char* name : {"lstConceptos", "lstAutorizados"})
      lists.push_back({name, TestDriver::Get<hr::kit::TListBox>(w, name).Items()});
  });
  drv_.OnModal<PrintConc>([&](PrintConc& w) {
    lists.push_back({"PrintConc", TestDriver::Get<hr::kit::TListBox>(w, "lstConceptos").Items()});
  });
  run([&](WndMain& w) {
    lists.push_back({"cmbPer", TestDriver::Get<hr::kit::TComboBox>(w, "cmbPer").Items()});
    click(w, "btnConfig");
    PrintConc p;
    p.New();
    p.ShowModal();
  });
  ASSERT_EQ(lists.size(), 4u);
  for (const auto& [name, items] : lists) EXPECT_EQ(count21(items), 1) << name;
}

// The two pages of the worker 1003: the perception page adds vacations,
// the deduction page absences; each opens its capture window, which saves.
struct Pagina {
  // Each page is described by its folder page and the names of its concept combo and item, its add
  // and delete buttons and its list.
  const char* name;
  int page;
  const char *combo, *item, *add, *remove, *browse;
};
const Pagina kPaginas[] = {
    {"percepciones", 2, "cmbPer", "   8", "btnAddPer", "btnEliPer", "BrwPer"},
    {"deducciones", 3, "cmbDed", " 108", "btnAddDed", "btnEliDed", "BrwDed"},
};

class Pages : public Main {
 protected:
  void SetUp() override {
    Main::SetUp();
    // Both handlers save one day at each add, so every click on the add button writes a row.
    drv_.OnModal<WndAddVac>([](WndAddVac& v) {
      type(v, "eDias", "1");
      grabar(v);
    });
    drv_.OnModal<WndFaltas>([](WndFaltas& v) {
      type(v, "eDias", "1");
      type(v, "eTipo", "F");
      grabar(v);
    });
  }
  // open searches the centre, chooses worker 1003, turns to the page and selects its concept.
  static void open(WndMain& w, const Pagina& p) {
    click(w, "btnLupa");
    TestDriver::SelectRow(TestDriver::Get<hr::kit::TArrayBrowse>(w, "BrwTrab"), 2);
    TestDriver::SelectPage(TestDriver::Get<hr::kit::TFolder>(w, "oFolder"), p.page);
    TestDriver::Select(TestDriver::Get<hr::kit::TComboBox>(w, p.combo), p.item);
  }
};

// A new row takes the highest folio on the page plus one, whether the page
// holds one, two or three rows, and after a row in the middle was deleted.
TEST_F(Pages, AddNumbersAfterTheHighestFolioAndDeleteTakesTheSelectedRow) {
  using Folios = std::vector<std::string>;
  for (const Pagina& p : kPaginas) {
    run([&](WndMain& w) {
      open(w, p);
      Folios expected;
      // Each add must list folios 1 up to n, in order.
      for (int n = 1; n <= 4; ++n) {
        click(w, p.add);
        expected.push_back(std::to_string(n));
        ASSERT_EQ(column(w, p.browse, 1), expected) << p.name;
      }
      ASSERT_TRUE(TestDriver::Get<TButton>(w, p.remove).Enabled()) << p.name;
      TestDriver::SelectRow(TestDriver::Get<hr::kit::TArrayBrowse>(w, p.browse), 2);
      click(w, p.remove);
      // Deleting the second row removes folio 2 and leaves the others.
      EXPECT_EQ(column(w, p.browse, 1), (Folios{"1", "3", "4"})) << p.name;
      click(w, p.add);
      // The next add takes folio 5, the highest + 1, not the row count + 1, which would give 4.
      EXPECT_EQ(column(w, p.browse, 1), (Folios{"1", "3", "4", "5"})) << p.name;
    });
    EXPECT_EQ(boxes(drv_), "") << p.name;
  }
  // Per table, four rows remain: the four added, less the one deleted, plus one more.
  EXPECT_EQ(demo_.value("select count(*) from kolvane_per where codigo=1003").asInt(), 4);
  EXPECT_EQ(demo_.value("select count(*) from Kolvane_ded where codigo=1003").asInt(), 4);
}

// The supervisor may add rows but not delete them: with rows on the page,
// "Eliminar" stays disabled and the rows stay.
TEST_F(Pages, WithoutTheDeleteOptionRowsCannotBeDeleted) {
  AppData().Set("cUsuario", "supervisor");
  for (const Pagina& p : kPaginas) {
    run([&](WndMain& w) {
      open(w, p);
      for (int n = 1; n <= 3; ++n) {
        click(w, p.add);
        EXPECT_FALSE(TestDriver::Get<TButton>(w, p.remove).Enabled()) << p.name << " " << n;
      }
      EXPECT_EQ(column(w, p.browse, 1), (std::vector<std::string>{"1", "2", "3"})) << p.name;
      // Clicking a disabled button throws from the driver, so the rows stay.
      EXPECT_THROW(click(w, p.remove), std::runtime_error) << p.name;
      EXPECT_EQ(column(w, p.browse, 1).size(), 3u) << p.name;
    });
  }
  EXPECT_EQ(demo_.value("select count(*) from kolvane_per where codigo=1003").asInt(), 3);
  EXPECT_EQ(demo_.value("select count(*) from Kolvane_ded where codigo=1003").asInt(), 3);
}

TEST_F(Main, ReportsNeedTheirOption) {
  AppData().Set("cUsuario", "supervisor");
  run([&](WndMain& w) {
    auto& tree = TestDriver::Get<hr::kit::TTreeView>(w, "oTree");
    TestDriver::SelectTreeItem(tree, 3);  // the bank file: C3, which he lacks
    click(w, "btnImprimir");
    ASSERT_EQ(drv_.Boxes().size(), 1u);
    EXPECT_EQ(drv_.Boxes()[0].text, "Usted no tiene derecho a usar esta opción");
    EXPECT_EQ(drv_.Boxes()[0].caption, "Acceso denegado");
    drv_.ClearBoxes();
    // Report C2 is allowed, but with no centre chosen yet it asks for one.
    TestDriver::SelectTreeItem(tree, 2);  // C2, but no period yet
    click(w, "btnImprimir");
    ASSERT_EQ(drv_.Boxes().size(), 1u);
    EXPECT_EQ(drv_.Boxes()[0].text, "Seleccione un centro de costos");
  });
}

// The copy window on the period of the worker chosen: one copy, however
// often it runs.
TEST_F(Main, CopyWindowIncludesTheStagedRows) {
  // A vacation is staged for worker 1003 in the fixture's period, ready to be included.
  demo_.exec("insert into kolvane_per (idper,empresa,codigo,folio,num_conc,mes_operacion,"
             "ayo_operacion,periodo,tiponom,nomina,centro,clase) values (1,1,1003,1,8," +
             std::to_string(c_.aPer.mes) + "," + std::to_string(c_.aPer.ayo) + "," +
             std::to_string(c_.aPer.periodo) + ",1,300,'               ','')");
  drv_.OnModal<IncluirInc>([&](IncluirInc& w) { click(w, "btnIncluir"); });
  run([&](WndMain& w) {
    click(w, "btnLupa");
    TestDriver::SelectRow(TestDriver::Get<hr::kit::TArrayBrowse>(w, "BrwTrab"), 2);
    // btnIncluir is clicked twice. Each click opens IncluirInc, whose handler confirms.
    click(w, "btnIncluir");
    click(w, "btnIncluir");
  });
  ASSERT_EQ(drv_.Boxes().size(), 2u) << boxes(drv_);
  EXPECT_EQ(drv_.Boxes()[0].text, "Se incluyeron las incidencias a la nómina");
  // Two runs still give a single row with origen 'P' in payroll, yet the log has one entry per
  // run.
  EXPECT_EQ(demo_.value("select count(*) from percepciones where origen='P'").asInt(), 1);
  EXPECT_EQ(demo_.value("select count(*) from bitacora where usuario='Administrador'").asInt(),
            2);
}

// The other deductions open the formula window with the deduction's
// caption; the advances report first asks whose centres it lists: the one
// chosen, every centre of the company, or none ("Cerrar").
TEST_F(Session, OtherDeductionAndTheAdvancesReportChoice) {
  std::string caption;
  // The handler only reads the caption and then returns.
  capture<OtrosDesc>(107, [&](OtrosDesc& w) { caption = w.Text(); });
  EXPECT_EQ(caption, "Agregar: Otros conceptos a PATRICIA PRUEBA");

  // Choosing every centre must put one rhreportes row per centre, so there must be more than one
  // centre for that case to differ from a single centre.
  const int centres = static_cast<int>(
      demo_.value("select count(*) from centros where empresa=1").asInt());
  ASSERT_GT(centres, 1);
  struct Case {
    const char* button;
    bool all;
    int rows;  // rhreportes rows while the report shows; -1: no report
  };
  const Case cases[] = {{"btnCerrar", false, -1}, {"btnImprimir", false, 1},
                        {"btnImprimir", true, centres}};
  for (const auto& c : cases) {
    drv_.OnModal<CnfReportes>([&](CnfReportes& w) {
      if (c.all) TestDriver::Click(TestDriver::Get<hr::kit::TRadioButton>(w, "rbTodos"));
      TestDriver::Click(TestDriver::Get<hr::kit::TBtnBmp>(w, c.button));
    });
    int rows = -1;
    // The preview is matched by its class name. Its handler counts the run's rows and then closes
    // it, so rows stays -1 when no report is shown.
    drv_.OnModal("TFrPreview", [&](hr::kit::TForm& w) {
      rows = static_cast<int>(demo_.value("select count(*) from rhreportes").asInt());
      w.Close();
    });
    ReporteAdelantos(nullptr, "CENTRO");
    EXPECT_EQ(rows, c.rows) << c.button << " " << boxes(drv_);
    // The run's rows are gone after each choice, Cerrar included.
    EXPECT_EQ(demo_.value("select count(*) from rhreportes").asInt(), 0) << c.button;
  }
}

}  // namespace
}  // namespace kolvane
