/*
 * The sign-in window. On initialisation it puts the session objects into application data. It then
 * either jumps straight to the company window for a user already named, or connects with the
 * CONFIG settings and shows the database and server. Entering checks both fields, reconnects a
 * dead data source, logs in through the user object, remembers the name and hands over to the
 * company window. The login window closes itself each time it hands over.
 */
#include "employer_portal/shell/tlogin.h"

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdldata.h"
#include "employer_portal/gateways/mdlgeneraexcel.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/shell/config.h"
#include "employer_portal/shell/mdlconexion.h"
#include "employer_portal/shell/mdlusuario.h"
#include "employer_portal/shell/taconfig.h"
#include "employer_portal/shell/tempresa.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/buttons.h"
#include "platform/kit/msgbox.h"
#include "platform/kitdb/adodatasource.h"

namespace brisendal {

using hr::kit::App;
using hr::kit::AppData;

namespace {

std::string currentSettings() {
  // One line per CONFIG key, in a fixed order, so any changed value changes the whole string.
  std::string all;
  for (const char* key : {"SERVER", "BD", "ID", "PWD", "AUTOWIN"})
    all += readConfig("CONFIG", key) + '\n';
  return all;
}

}  // namespace

void abreEmpresas() {
  // The company window is allocated and shown without waiting; the login window closes right
  // after, so the company window outlives it.
  auto* empresa = new TEmpresa;
  empresa->New(&App());
  empresa->Show();
}

void TLogin::CreateForm() {
  SetText("Brisendal");
  SetClientSize(420, 250);
  SetCentered(true);
  SetSysMenu(false);
  SetHelpId("Introduccion");
  SetHelpIcon(true);
  SetPicture("empresas");
  OnInitialize = [this] { FormInitialize(); };
  OnActivate = [this] { FormActivate(); };

  auto* grupo = new hr::kit::TGroupBox(this, "grpEmpresa");
  grupo->SetBounds(8, 8, 404, 44);
  lblEmpresa = new hr::kit::TLabel(grupo, "lblEmpresa");
  hr::kit::Font bold;
  bold.bold = true;
  lblEmpresa->SetFont(bold);
  lblEmpresa->SetBounds(10, 16, 384, 20);

  auto* lblUsuario = new hr::kit::TLabel(this, "lblUsuario");
  lblUsuario->SetText("Usuario");
  lblUsuario->SetBounds(100, 78, 80, 20);
  txtUsuario = new hr::kit::TEdit(this, "txtUsuario");
  txtUsuario->SetText("administrador");
  txtUsuario->SetToolTip("Escriba el usuario que le fue asignado para utilizar el sistema.");
  txtUsuario->SetBounds(190, 76, 200, 24);
  auto* lblPassword = new hr::kit::TLabel(this, "lblPassword");
  lblPassword->SetText("Password");
  lblPassword->SetBounds(100, 118, 80, 20);
  txtPassword = new hr::kit::TEdit(this, "txtPassword");
  txtPassword->SetPassword(true);
  txtPassword->SetToolTip("Escriba el password.");
  txtPassword->SetBounds(190, 116, 200, 24);

  auto* entrar = new hr::kit::TButton(this, "btnEntrar");
  entrar->SetText("Entrar");
  entrar->SetDefault(true);
  entrar->SetToolTip(
      "Escriba el usuario y el password  y presione Entrar para acceder al sistema.");
  entrar->SetBounds(100, 190, 96, 36);
  entrar->OnClick = [this] { btnEntrarClick(); };
  auto* configurar = new hr::kit::TButton(this, "btnConfigurar");
  configurar->SetText("Configurar");
  configurar->SetBounds(204, 190, 96, 36);
  configurar->OnClick = [this] { btnConfigurarClick(); };
  auto* salir = new hr::kit::TButton(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetToolTip("Salir del sistema.");
  salir->SetBounds(308, 190, 96, 36);
  salir->OnClick = [this] { btnSalirClick(); };
}

void TLogin::llenaEtiqueta() {
  lblEmpresa->SetText(readConfig("CONFIG", "BD") + " / " + readConfig("CONFIG", "SERVER"));
}

void TLogin::FormInitialize() {
  auto& data = AppData();
  data["oUsuario"] = std::make_shared<mdlUsuario>();
  data["oConexion"] = std::make_shared<mdlConexion>();
  data["oNomina"] = std::make_shared<mdlNomina>();
  data["oXLS"] = std::make_shared<mdlGeneraExcel>();
  data["oData"] = std::make_shared<mdlData>();
  data["Encrypt"] = std::make_shared<mdlEncrypta>();
  // Any value already held in UsuarioGet skips the sign-in fields.
  if (!data.Get("UsuarioGet").isNil()) {
    // A user named on the command line goes straight to the companies; the
    // company window connects by itself.
    slotObject<mdlUsuario>("oUsuario")->SetUsuario(slotText("UsuarioGet"));
    abreEmpresas();
    // Closes after the company window is up, as btnEntrarClick does.
    Close();
    return;
  }
  conecta();
  data["oXLS"] = std::make_shared<mdlGeneraExcel>();
  // The company setting is read only on this normal path; the shortcut path above never reaches
  // it.
  data["oEmpresa"] = readConfig("VARIABLES", "Empresa");
  llenaEtiqueta();
}

void TLogin::FormActivate() {
  llenaEtiqueta();
  // Closing an alert activates the window again: reconnecting every time
  // would loop on a dead server, so only changed settings reconnect.
  if (currentSettings() != settingsUsed_) conecta();
}

void TLogin::conecta() {
  // The settings are recorded before connecting, so a connection that fails is not retried on each
  // activation unless the settings change.
  settingsUsed_ = currentSettings();
  brisendal::conecta(false);
}

bool TLogin::ValidaDatos() {
  // Only empty text is refused; text made of blanks passes on to the login.
  if (txtUsuario->Text().empty()) {
    hr::kit::MSGINFO("Debe indicar un usuario.");
    return false;
  }
  if (txtPassword->Text().empty()) {
    hr::kit::MSGINFO("Debe indicar su clave.");
    return false;
  }
  return true;
}

bool TLogin::ExisteUsuario() {
  auto usuario = slotObject<mdlUsuario>("oUsuario");
  usuario->SetUsuario(txtUsuario->Text());
  usuario->SetPwd(txtPassword->Text());
  // Stored before the login result is known, so it holds the typed name even when the login fails.
  AppData()["UsuarioGet"] = txtUsuario->Text();
  return usuario->Login();
}

void TLogin::btnEntrarClick() {
  if (!ValidaDatos()) return;
  // A data source that died since the last try gets one more chance.
  auto ado = slotObject<hr::kit::TAdoDataSource>("oAdo");
  // A missing data source counts as dead too.
  if (!ado || !ado->lConnected()) conecta();
  if (!ExisteUsuario()) {
    hr::kit::MSGINFO("El usuario no existe o el usuario y la clave son incorrectos.");
    return;
  }
  // The name is only remembered for the next sign-in: a file that cannot
  // take it is told, and the user goes on.
  writeConfig("VARIABLES", "Usuario", txtUsuario->Text());
  abreEmpresas();
  Close();
}

void TLogin::btnConfigurarClick() {
  auto* config = new TAConfig;
  config->New(&App());
  config->Show();
  // The session company is refreshed from VARIABLES right after the settings window is shown.
  AppData()["oEmpresa"] = readConfig("VARIABLES", "Empresa");
}

void TLogin::btnSalirClick() { Close(); }

}  // namespace brisendal
