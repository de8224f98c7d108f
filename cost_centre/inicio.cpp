/*
 * Starts the program and takes the user from login to the main window. Startup sets the date
 * rules, maps drive C and shows the login window. Login reads the connection settings from the ini
 * file, opens the connection, checks the user and password and runs the database script. It then
 * opens the company picker, which loads the user's rights, lists the companies and, on entry,
 * stores the minimum wages and the chosen company. Every step shares its state through named
 * AppData slots, which the login window creates; the later windows read them.
 */
#include "cost_centre/inicio.h"

#include "common/scramble.h"
#include "cost_centre/acceso.h"
#include "cost_centre/wndmain.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/ini.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace kolvane {

using hr::kit::App;
using hr::kit::AppData;
using hr::kit::MSGINFO;
using hr::kit::MSGSTOP;

namespace {

// A relative file name. mapDrives, LeeConexion, the configuration window and the login's existence
// check all open this one name.
const char* const kIni = "Kolvane.ini";

hr::kit::TBtnBmp* bitmapButton(hr::kit::TControl* parent, const std::string& name,
                               const std::string& caption, const std::string& picture, int left,
                               int top, int width = 100, int height = 42) {
  auto* b = new hr::kit::TBtnBmp(parent, name);
  b->SetText(caption);
  b->SetPicture(picture);
  b->SetPictureLeft(true);
  b->SetBounds(left, top, width, height);
  return b;
}

hr::kit::TLabel* label(hr::kit::TControl* parent, const std::string& text, int left, int top,
                       int width = 120) {
  auto* l = new hr::kit::TLabel(parent);
  l->SetText(text);
  l->SetBounds(left, top, width, 20);
  return l;
}

// Drive C: of the program is the folder of key C of [UNIDADES], by default
// C under the folder the program runs in, made when missing.
void mapDrives() {
  // An empty or blank entry falls back to a C folder under the current folder. MakeDir runs every
  // time, so the folder exists before drive C is pointed at it.
  hr::kit::TIni ini(kIni);
  std::string folder = hr::AllTrim(ini.GetEntry("UNIDADES", "C").asText());
  if (folder.empty()) folder = hr::os::currentFolder() + "/C";
  hr::os::MakeDir(folder);
  hr::os::setDrive('C', folder);
}

}  // namespace

// Only AdoError is caught and turned into a stop box and false. Any other exception from step
// passes on to the caller.
bool Ejecuta(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const hr::ado::AdoError& e) {
    MSGSTOP(std::string(e.what()));
    return false;
  }
}

std::shared_ptr<hr::ado::Connection> Odbc() {
  return AppData().Get("oOdbc").asObject<hr::ado::Connection>();
}

Db SesionDb() { return Db(Odbc()); }

// The first cell of the stored company row, read as text and converted to a number. The result is
// 0 while no company has been chosen, because the slot is then not a non-empty array.
int EmpresaActual() {
  const hr::Value& e = AppData().Get("aEmpresa");
  if (!e.isArray() || e.asArray().empty()) return 0;
  return static_cast<int>(hr::Val(e.asArray()[0].asText()));
}

// Each key that is missing from [CONEXION] takes the default given beside it, so the result always
// has a value in every field.
Conexion LeeConexion() {
  hr::kit::TIni ini(kIni);
  Conexion c;
  c.provider = ini.GetEntry("CONEXION", "PROVIDER", hr::Value("SQLOLEDB")).asText();
  c.motor = ini.GetEntry("CONEXION", "MOTOR", hr::Value("SQLSERVER")).asText();
  c.server = ini.GetEntry("CONEXION", "SERVER", hr::Value("(local)")).asText();
  c.database = ini.GetEntry("CONEXION", "DATABASE", hr::Value("quorsistemas")).asText();
  c.usuario = ini.GetEntry("CONEXION", "Usuario", hr::Value("sa")).asText();
  c.passw = ini.GetEntry("CONEXION", "Passw", hr::Value("mirt")).asText();
  c.timeout = static_cast<int>(ini.GetEntry("CONEXION", "Timeout", hr::Value(30)).asInt());
  c.autoWin = ini.GetEntry("CONEXION", "AutoWin", hr::Value(false)).asBool();
  return c;
}

// The dates use the British order with four-digit years, and two-digit years are read in the
// century that starts at 1950. A user name that is not text is stored as empty, which makes the
// login ask for a name. The login window is shown without being modal; MAIN then runs the event
// loop.
void IniciaKolvane(const hr::Value& usuario) {
  hr::SetDate("BRITISH");
  hr::SetCentury(true);
  hr::SetEpoch(1950);
  App().cTitle = "Kolvane";
  App().lEnterAsTab = true;
  App().cDirectory = hr::os::programFolder();
  App().AddResourceFolder(App().cDirectory + "/res");
  AppData().AddData("cUsuNom", usuario.isText() ? usuario : hr::Value(""));
  mapDrives();
  auto* login = new WLogin;
  login->New(&App());
  login->Show();
}

int MAIN(const hr::Value& usuario) {
  IniciaKolvane(usuario);
  App().Run();
  return 0;
}

// ---- WLogin ---------------------------------------------------------------

void WLogin::CreateForm() {
  SetText("Control de acceso al Kolvane");
  SetClientSize(360, 190);
  SetCentered(true);
  SetSysMenu(false);
  OnInitialize = [this] { inicia(); };
  auto* grupo = new hr::kit::TGroupBox(this, "grpAcceso");
  grupo->SetBounds(8, 8, 344, 110);
  label(grupo, "Usuario :", 16, 30);
  edtUsuario = new hr::kit::TEdit(grupo, "edtUsuario");
  edtUsuario->SetBounds(140, 28, 180, 24);
  label(grupo, "Contraseña :", 16, 66);
  edtPassword = new hr::kit::TEdit(grupo, "edtPassword");
  edtPassword->SetPassword(true);
  edtPassword->SetBounds(140, 64, 180, 24);
  bitmapButton(this, "btnAccesar", "Accesar", "correcto", 20, 130)->OnClick = [this] {
    ClickBtnAcceder();
  };
  bitmapButton(this, "btnConfigurar", "Configurar", "Config", 130, 130)->OnClick = [this] {
    ClickBtnCnf();
  };
  bitmapButton(this, "btnSalir", "Salir", "Error", 240, 130)->OnClick = [this] { Close(); };
}

// Creates every shared slot, and sets the minimum wages and the number of centres to 0. When a
// user name came in at startup, the window closes and login goes straight on with that name, and
// the password check is skipped below.
void WLogin::inicia() {
  nIntentos = 0;
  for (const char* slot : {"oOdbc", "oRs", "cUsuario", "cUsuarioperfil", "aEmpresa", "cEmpresas",
                           "cOpciones", "nCentros", "SalminReg", "SalminDf"})
    AppData().AddData(slot);
  AppData().Set("SalminReg", 0);
  AppData().Set("SalminDf", 0);
  AppData().Set("nCentros", 0);
  std::string named = AppData().Get("cUsuNom").asText();
  if (!named.empty()) {
    AppData().Set("cUsuario", named);
    Close();
    ClickBtnAcceder();
  }
}

void WLogin::ClickBtnCnf() {
  WndCnfig w;
  w.New(this);
  w.ShowModal();
}

// The third failed attempt closes the login window. A connection or configuration failure does not
// count as an attempt.
void WLogin::fallo() {
  if (++nIntentos >= 3) Close();
}

// Keeps the result in encriptado. An incomplete encryption shows a stop box but still returns the
// partial text, which is then compared with the stored password.
std::string WLogin::EncriptaPWD() {
  auto r = hr::common::EncriptaPWD(edtPassword->Text());
  encriptado = r.text;
  if (!r.complete()) MSGSTOP("EncriptaPWD\r\n" + r.error, "ENCRIPTACION INCOMPLETA");
  return encriptado;
}

void WLogin::ClickBtnAcceder() {
  std::string cUsuNom = AppData().Get("cUsuNom").asText();
  std::string typed = hr::AllTrim(edtUsuario->Text());
  if (typed.empty() && cUsuNom.empty()) {
    MSGINFO("Esta tratando de accesar sin teclear el nombre del usuario", "Usuario en blanco");
    fallo();
    return;
  }
  // With no ini file, the configuration window is shown modally first. LeeConexion then reads what
  // was saved there, or its defaults.
  if (!hr::os::File(kIni)) {
    WndCnfig w;
    w.New(this);
    w.ShowModal();
  }
  Conexion c = LeeConexion();
  // The password is the only setting that may be empty.
  if (c.provider.empty() || c.motor.empty() || c.server.empty() || c.database.empty() ||
      c.usuario.empty()) {
    MSGSTOP("La configuración grabada es incorrecta, \rfavor de configurar correctamente",
            "Fallo en de configuración");
    return;
  }
  auto cn = std::make_shared<hr::ado::Connection>();
  auto rs = std::make_shared<hr::ado::Recordset>();
  try {
    cn->Open(CadenaConexion(c));
  } catch (const hr::ado::AdoError&) {
    MSGSTOP("No se pudo establecer la conexión con el servidor", "Error en la conexión");
    return;
  }
  // The connection and recordset are published before the user is checked. Any later Odbc or
  // SesionDb call reaches this connection.
  rs->ActiveConnection = cn;
  rs->Properties(hr::ado::Recordset::kCommandTimeoutProperty).Value = c.timeout;
  AppData().Set("oOdbc", cn);
  AppData().Set("oRs", rs);
  // A name given at startup takes precedence over the typed one.
  std::string usuario = cUsuNom.empty() ? typed : cUsuNom;
  AppData().Set("cUsuario", usuario);

  Db db(cn);
  std::optional<std::string> stored;
  // The rights are registered before the user's stored password is looked up. A database error in
  // either call shows its box and ends the attempt without counting it.
  if (!Ejecuta([&] {
        RegistraDerechos(db);
        stored = PasswordUsuario(db, usuario, hr::Date::today());
      }))
    return;
  if (!stored) {
    MSGSTOP("Favor de comunicarse con el administrador de la nómina ya que el usuario no existe",
            "Usuario no valido");
    fallo();
    return;
  }
  bool fromCommandLine = !cUsuNom.empty();
  // The stored value is compared with the encrypted typed password.
  if (!fromCommandLine && EncriptaPWD() != *stored) {
    MSGSTOP("Favor de comunicarse con el administrador de la nómina ya que la contraseña es "
            "incorrecta",
            "Password no valido");
    fallo();
    return;
  }
  // The script runs only after the user has been authenticated. If it fails, the login window
  // stays open.
  if (!Ejecuta([&] { EjecutaScript(db); })) return;
  Close();
  // The typed name is kept in cUsuNom for the windows that come after login.
  if (cUsuNom.empty()) AppData().Set("cUsuNom", typed);
  oSelEmp empresas;
  empresas.New(&App());
  empresas.ShowModal();
}

// ---- WndCnfig -------------------------------------------------------------

void WndCnfig::CreateForm() {
  SetText("Configurar conección");
  SetClientSize(400, 230);
  SetCentered(true);
  SetSysMenu(false);
  SetMaximizeBox(false);
  OnInitialize = [this] { initial(); };
  auto* grupo = new hr::kit::TGroupBox(this, "grpConexion");
  grupo->SetText("Confugurar datos de conección");
  grupo->SetBounds(8, 8, 384, 160);
  label(grupo, "Nombre del servidor :", 12, 28, 150);
  edtServidor = new hr::kit::TEdit(grupo, "edtServidor");
  edtServidor->SetBounds(170, 26, 200, 24);
  label(grupo, "Base de datos :", 12, 60, 150);
  edtBase = new hr::kit::TEdit(grupo, "edtBase");
  edtBase->SetBounds(170, 58, 200, 24);
  label(grupo, "Usuario :", 12, 92, 150);
  edtUsuario = new hr::kit::TEdit(grupo, "edtUsuario");
  edtUsuario->SetBounds(170, 90, 200, 24);
  label(grupo, "Contraseña :", 12, 124, 150);
  edtPassword = new hr::kit::TEdit(grupo, "edtPassword");
  edtPassword->SetPassword(true);
  edtPassword->SetBounds(170, 122, 200, 24);
  bitmapButton(this, "btnGrabar", "Grabar cambios", "correcto", 120, 178, 130)->OnClick =
      [this] { click_ok(); };
  bitmapButton(this, "btnSalir", "Salir sin grabar", "Error", 260, 178, 130)->OnClick = [this] {
    Close();
  };
}

// When the ini file is missing, default [CONEXION] entries are written first, then all settings
// are read back. Provider and engine have no edits, so they are held in members and written back
// unchanged by click_ok.
void WndCnfig::initial() {
  hr::kit::TIni ini(kIni);
  if (!hr::os::File(kIni)) {
    // A file that cannot be made is told; the window shows the same values.
    hr::kit::SaveSettings([&] {
      ini.SetEntries("CONEXION", {{"PROVIDER", "SQLOLEDB"},
                                  {"SERVER", "(local)"},
                                  {"DATABASE", "quorsistemas"},
                                  {"MOTOR", "SQLSERVER"},
                                  {"USUARIO", "sa"},
                                  {"PASSW", " "},
                                  {"SERVERREL", ""},
                                  {"DATABASEREL", ""},
                                  {"USUARIOREL", ""},
                                  {"PASSWREL", ""}});
    });
  }
  Conexion c = LeeConexion();
  cProvaider = c.provider;
  cMotor = c.motor;
  edtServidor->SetText(c.server);
  edtBase->SetText(c.database);
  edtUsuario->SetText(c.usuario);
  edtPassword->SetText(c.passw);
}

// SaveSettings returning false keeps the window open. Only a successful save closes it.
void WndCnfig::click_ok() {
  hr::kit::TIni ini(kIni);
  // Settings that cannot be saved keep the window open with what was typed.
  if (!hr::kit::SaveSettings([&] {
        ini.SetEntries("CONEXION", {{"PROVIDER", cProvaider},
                                    {"SERVER", edtServidor->Text()},
                                    {"DATABASE", edtBase->Text()},
                                    {"MOTOR", cMotor},
                                    {"USUARIO", edtUsuario->Text()},
                                    {"PASSW", edtPassword->Text()}});
      }))
    return;
  Close();
}

// ---- oSelEmp --------------------------------------------------------------

void oSelEmp::CreateForm() {
  SetText("Seleccione la empresa");
  SetClientSize(620, 360);
  SetCentered(true);
  SetSysMenu(false);
  OnInitialize = [this] { InitialWnd(); };
  BrwEmpresas = new hr::kit::TArrayBrowse(this, "BrwEmpresas");
  BrwEmpresas->SetRecordSelector(false);
  BrwEmpresas->SetBounds(8, 8, 604, 290);
  BrwEmpresas->OnDblClick = [this] { ClickEntrar(); };
  bitmapButton(this, "btnEntrar", "Entrar", "correcto", 400, 308)->OnClick = [this] {
    ClickEntrar();
  };
  bitmapButton(this, "btnSalir", "Salir", "Error", 510, 308)->OnClick = [this] { Close(); };
}

// The rights slots are cleared before the load, so a failed load leaves no rights rather than the
// previous user's. The profile is only set when the loaded one is nonzero.
void oSelEmp::CHEKAFUN() {
  AppData().Set("cEmpresas", "");
  AppData().Set("cOpciones", "");
  AppData().Set("nCentros", 0);
  Ejecuta([&] {
    Db db = SesionDb();
    Derechos d = CargaDerechos(db, AppData().Get("cUsuario").asText());
    AppData().Set("cOpciones", d.cOpciones);
    AppData().Set("cEmpresas", d.cEmpresas);
    AppData().Set("nCentros", d.nCentros);
    if (d.perfil != 0) AppData().Set("cUsuarioperfil", d.perfil);
  });
}

void oSelEmp::InitialWnd() {
  CHEKAFUN();
  hr::Array companies, shown;
  Ejecuta([&] {
    Db db = SesionDb();
    // The query's fifteen columns are numbered 0 to 14, with zona_geografica at 12 and referencia
    // at 14.
    auto rows = db.Rows(
        "select empresa,nombre_empresa,Emps,mes_operacion,ayo_operacion,direccion_empresa,"
        "poblacion_empresa,rfc_empresa,colonia_empresa,codigo_postal_empresa,representante_legal,"
        "puesto_representante, zona_geografica,actividad_empresa,referencia from v_resumenemp " +
        FiltroEmpresas(AppData().Get("cEmpresas").asText()));
    for (auto& r : rows) {
      // Both arrays take the first fourteen columns in the same order. The browse therefore shows
      // the reference in place of the name when one exists, while aEmpresas keeps the real name.
      hr::Array row(r.begin(), r.begin() + 14);
      row[0] = hr::Value(Empresa(static_cast<int>(r[0].asInt())));
      companies.push_back(hr::Value(row));
      std::string referencia = hr::AllTrim(r[14].asText());
      if (!referencia.empty()) row[1] = hr::Value(referencia);
      shown.push_back(hr::Value(row));
    }
  });
  aEmpresas = hr::Value(companies);
  BrwEmpresas->SetArray(hr::Value(shown),
                        {"No.", "Nombre", "No. Emps", "Mes op", "Año op.", "Direccion",
                         "Población", "R.F.C.", "Colonia", "C.P.", "Rep. legal", "Puesto rep.",
                         "Zona geografica", "Actividad"});
  // Hides columns 6 to 14. Column can return null, so the check keeps a missing column from being
  // touched.
  for (int c = 6; c <= 14; ++c)
    if (auto* col = BrwEmpresas->Column(c)) col->SetVisible(false);
}

void oSelEmp::ClickEntrar() {
  // nArrayAt counts from 1 and gives 0 when no row is selected. aEmpresas is filled in the same
  // order as the browse, so at - 1 picks the matching company.
  int at = BrwEmpresas->nArrayAt();
  if (at == 0) return;
  const hr::Value company = aEmpresas.asArray()[at - 1];
  if (!Ejecuta([&] {
        Db db = SesionDb();
        // The newest minimum-wage row by end date gives SalminDf its zone A value. SalminReg takes
        // the value of the company's zone. With no row, or a zone other than A, B or C, those
        // slots keep their earlier values and the company is still entered.
        auto row = db.First(
            "Select top 1 zona_a,zona_b,zona_c from salarios_minimos Order by fecha_fin desc");
        if (!row) return;
        AppData().Set("SalminDf", (*row)[0].asNumber());
        std::string zone = hr::AllTrim(company.asArray()[12].asText());
        if (zone == "A") AppData().Set("SalminReg", (*row)[0].asNumber());
        if (zone == "B") AppData().Set("SalminReg", (*row)[1].asNumber());
        if (zone == "C") AppData().Set("SalminReg", (*row)[2].asNumber());
      }))
    return;
  // The company is stored only after the wages load without error, and only then does the main
  // window open modally.
  AppData().Set("aEmpresa", company);
  Close();
  WndMain main;
  main.New(&App());
  main.ShowModal();
}

}  // namespace kolvane
