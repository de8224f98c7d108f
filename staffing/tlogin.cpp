/*
 * Runs sign-in for the staffing program. CreateForm builds the window and hooks FormInitialize,
 * which either sends the user to database setup or shows the configured database and the last user
 * name. btnEntrarClick checks the fields, scrambles the password and signs in through clsUsuario.
 * It then stores the name in the configuration and in AppData, and picks the next window by how
 * many days the password has left. Every move to another window goes through openAndClose, so this
 * window closes once the next one is showing.
 */
#include "staffing/tlogin.h"

#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/msgbox.h"
#include "staffing/config.h"
#include "staffing/taconfig.h"
#include "staffing/tcambiopwd.h"
#include "staffing/tempresa.h"

namespace staffing {

using hr::kit::App;
using hr::kit::MSGINFO;
using hr::kit::MSGNOYES;

void TLogin::CreateForm() {
  SetText("Plantillas");
  SetClientSize(441, 270);
  SetColor(hr::kit::clWhite);
  SetCentered(true);
  SetSysMenu(false);
  SetIcon("folderusers");
  OnInitialize = [this] { FormInitialize(); };

  auto* configurar = new hr::kit::TBtnBmp(this, "btnConfigurar");
  configurar->SetPicture("refresh");
  configurar->SetFlat(true);
  configurar->SetToolTip("Cambiar de Base de Datos");
  configurar->SetBounds(401, 6, 32, 32);
  configurar->OnClick = [this] { btnConfigurarClick(); };

  auto* grpBD = new hr::kit::TGroupBox(this, "grpBD");
  grpBD->SetBounds(8, 8, 386, 44);
  lblBD = new hr::kit::TLabel(grpBD, "lblBD");
  lblBD->SetText("empresa");
  hr::kit::Font bold;
  bold.bold = true;
  lblBD->SetFont(bold);
  lblBD->SetBounds(10, 16, 366, 20);

  auto* grpDatos = new hr::kit::TGroupBox(this, "grpDatos");
  grpDatos->SetBounds(8, 60, 425, 140);
  auto* logo = new hr::kit::TImage(grpDatos, "imgLogo");
  logo->SetPicture("folderusers");
  logo->SetStretch(true);
  logo->SetBounds(12, 24, 96, 96);
  auto* lblUsuario = new hr::kit::TLabel(grpDatos, "lblUsuario");
  lblUsuario->SetText("Usuario");
  lblUsuario->SetBounds(124, 30, 80, 20);
  edtUsuario = new hr::kit::TEdit(grpDatos, "edtUsuario");
  edtUsuario->SetToolTip("Escriba el usuario que le fue asignado para utilizar el sistema.");
  edtUsuario->SetBounds(210, 28, 200, 24);
  auto* lblPassword = new hr::kit::TLabel(grpDatos, "lblPassword");
  lblPassword->SetText("Password");
  lblPassword->SetBounds(124, 74, 80, 20);
  edtPassword = new hr::kit::TEdit(grpDatos, "edtPassword");
  edtPassword->SetPassword(true);
  edtPassword->SetToolTip("Escriba el password.");
  edtPassword->SetBounds(210, 72, 200, 24);

  auto* entrar = new hr::kit::TBtnBmp(this, "btnEntrar");
  entrar->SetText("Entrar");
  entrar->SetPicture("correcto");
  entrar->SetPictureLeft(true);
  entrar->SetDefault(true);
  entrar->SetToolTip(
      "Escriba el usuario y el password  y presione Entrar para acceder al sistema.");
  entrar->SetBounds(221, 214, 100, 42);
  entrar->OnClick = [this] { btnEntrarClick(); };

  auto* salir = new hr::kit::TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetPictureLeft(true);
  salir->SetToolTip("Salir del sistema.");
  salir->SetBounds(333, 214, 100, 42);
  salir->OnClick = [this] { btnSalirClick(); };
}

// The next window is made on the heap, given the application rather than this form as owner, and
// shown; only then is this form closed.
template <class Window>
void TLogin::openAndClose() {
  auto* next = new Window;
  next->New(&App());
  next->Show();
  Close();
}

void TLogin::FormInitialize() {
  CNX = std::make_shared<clsConexion>();
  objUsuario = std::make_shared<clsUsuario>();
  // "master" is what btnConfigurarClick writes before opening TAConfig. A start that finds it goes
  // straight back to the setup dialog, and this window closes without signing in.
  if (readConfig("CONFIG", "BD") == "master") {
    TAConfig config;
    config.New(&App());
    config.ShowModal();
    Close();
    return;
  }
  // A throwaway connection tries the companies table. tryQuery gives no result on failure, which
  // sends the user to setup. A query that works but returns no rows leaves the label at its
  // placeholder text.
  auto probe = std::make_shared<clsConexion>();
  auto rows = probe->tryQuery("select nombre_empresa from empresas");
  if (!rows) {
    btnConfigurarClick();
    return;
  }
  if (!rows->empty())
    lblBD->SetText(readConfig("CONFIG", "BD") + " / " + readConfig("CONFIG", "SERVER"));
  edtUsuario->SetText(readConfig("VARIABLES", "Usuario"));
}

bool TLogin::ValidaDatos() {
  // A name or password of blanks only is no name or password.
  if (hr::AllTrim(edtUsuario->Text()).empty()) {
    MSGINFO("Debe indicar un usuario.");
    return false;
  }
  if (hr::AllTrim(edtPassword->Text()).empty()) {
    MSGINFO("Debe indicar su clave.");
    return false;
  }
  return true;
}

void TLogin::btnEntrarClick() {
  if (!ValidaDatos()) return;
  objUsuario->SetUsuario(edtUsuario->Text());
  objUsuario->SetPwd(edtPassword->Text());
  // A password the scramble cannot take is refused with the scramble's own
  // message and nothing more.
  if (!objUsuario->Scramble(objUsuario->GetPwd())) return;
  if (!objUsuario->Login()) {
    MSGINFO("El usuario no existe o el usuario y la clave son incorrectos.");
    return;
  }
  // The name is only remembered for the next sign-in: a file that cannot
  // take it is told, and the user goes on.
  writeConfig("VARIABLES", "Usuario", objUsuario->GetUsuario());
  hr::kit::AppData()["UsuarioGet"] = objUsuario->GetUsuario();
  // Expira gives the days left and DiasAntes the warning window. With 5 warning days: 0 or fewer
  // days left allows only a password change, and answering no keeps this window open. 3 days left
  // offers a change or entry. 10 days left goes straight to the company window.
  double d = objUsuario->Expira();
  double w = objUsuario->DiasAntes();
  if (d <= 0) {
    if (MSGNOYES(
            "Su password ya expiró. Debe cambiarlo para poder entrar al sistema. ¿Desea cambiarlo "
            "ahora?"))
      openAndClose<TCambioPwd>();
    return;
  }
  if (d <= w) {
    if (MSGNOYES("Su password expirará en " + hr::AllTrim(hr::Str(d)) +
                 " días. ¿Desea cambiarlo ahora?"))
      openAndClose<TCambioPwd>();
    else
      openAndClose<TEmpresa>();
    return;
  }
  openAndClose<TEmpresa>();
}

void TLogin::btnConfigurarClick() {
  // "master" is written first, so if setup is left unfinished, the next start opens it again
  // through FormInitialize.
  writeConfig("CONFIG", "BD", "master");
  openAndClose<TAConfig>();
}

void TLogin::btnSalirClick() { Close(); }

}  // namespace staffing
