/*
 * Builds and runs the password-change window for the user named in the configuration. Each
 * password edit checks its own rule when focus leaves it, so mistakes show early. The Cambiar
 * button then repeats every check in a fixed order before anything is stored. All checks and the
 * final store go through one clsUsuario created in FormInitialize, whose policy methods test the
 * password last given to SetPwd. After a successful change the company window opens and this one
 * closes.
 */
#include "staffing/tcambiopwd.h"

#include "platform/core/text.h"
#include "platform/kit/application.h"
#include "platform/kit/msgbox.h"
#include "staffing/config.h"
#include "staffing/tempresa.h"

namespace staffing {

using hr::AllTrim;
using hr::kit::MSGINFO;

// Lays out one required row at the given top: caption at x 16, masked edit at x 140 and red star
// at x 296. The three rows sit 34 pixels apart (44, 78, 112). Control names are built from name,
// so "Actual" gives lblActual, edtActual and lblReqActual.
hr::kit::TEdit* TCambioPwd::addPasswordField(const char* name, const char* caption, const char* tip,
                                             int top) {
  auto* label = new hr::kit::TLabel(this, std::string("lbl") + name);
  label->SetText(caption);
  label->SetBounds(16, top + 3, 120, 20);
  auto* edit = new hr::kit::TEdit(this, std::string("edt") + name);
  edit->SetPassword(true);
  edit->SetToolTip(tip);
  edit->SetBounds(140, top, 150, 24);
  auto* star = new hr::kit::TLabel(this, std::string("lblReq") + name);
  star->SetText("*");
  star->SetTextColor(hr::kit::clRed);
  star->SetBounds(296, top + 3, 10, 20);
  return edit;
}

void TCambioPwd::CreateForm() {
  SetText("Cambiar Password");
  SetClientSize(320, 203);
  SetColor(hr::kit::clWhite);
  SetCentered(true);
  SetSysMenu(false);
  SetMaximizeBox(false);
  OnInitialize = [this] { FormInitialize(); };

  lblUsuario = new hr::kit::TLabel(this, "lblUsuario");
  hr::kit::Font bold;
  bold.bold = true;
  lblUsuario->SetFont(bold);
  lblUsuario->SetBounds(16, 12, 288, 20);
  edtActual = addPasswordField("Actual", "Password Actual",
                               "Escribir el password actualmente utilizado.", 44);
  edtNuevo = addPasswordField("Nuevo", "Password Nuevo", "Escribir el password nuevo.", 78);
  edtConfirma = addPasswordField("Confirma", "Confirmar Nuevo",
                                 "Escribir la confirmacion del password nuevo.", 112);

  edtActual->OnExit = [this] {
    std::string actual = AllTrim(edtActual->Text());
    if (!actual.empty() && !objUsuario->ValidaPwdActual(actual))
      MSGINFO("El password actual no es el correcto.");
  };
  // The policy methods test the password held by objUsuario, so SetPwd has to come before
  // ValidaPassworD.
  edtNuevo->OnExit = [this] {
    if (edtNuevo->Text().empty()) return;
    objUsuario->SetPwd(edtNuevo->Text());
    ValidaPassworD();
  };
  edtConfirma->OnExit = [this] {
    std::string confirma = AllTrim(edtConfirma->Text());
    if (!confirma.empty() && confirma != AllTrim(edtNuevo->Text()))
      MSGINFO("El password de confirmación no coincide.");
  };

  auto* cambiar = new hr::kit::TButton(this, "btnCambiar");
  cambiar->SetText("&Cambiar");
  cambiar->SetToolTip("Cambiar el password.");
  cambiar->SetBounds(100, 156, 100, 32);
  cambiar->OnClick = [this] { btnCambiarClick(); };
  auto* salir = new hr::kit::TButton(this, "btnSalir");
  salir->SetText("&Salir");
  salir->SetToolTip("Cierra la pantalla sin cambiar el password.");
  salir->SetBounds(208, 156, 100, 32);
  salir->OnClick = [this] { btnSalirClick(); };
}

// objUsuario is created only here, so the exit handlers and the button rely on OnInitialize having
// run first. The user name is trimmed for the object but shown in the label as read.
void TCambioPwd::FormInitialize() {
  std::string user = readConfig("VARIABLES", "Usuario");
  objUsuario = std::make_shared<clsUsuario>();
  objUsuario->SetUsuario(AllTrim(user));
  lblUsuario->SetText(user);
}

bool TCambioPwd::ValidaPassworD() {
  // Checks stop at the first failing rule: length first, then recent reuse (a true answer from
  // ValidaRotacionPWD refuses), then the count of digits.
  const char* refusal = nullptr;
  if (!objUsuario->ValidaLongPWD())
    refusal = "La longitud del password no es correcta.";
  else if (objUsuario->ValidaRotacionPWD())
    refusal = "Ese password fue utilizado recientemente.";
  else if (objUsuario->ValidaNumPWD() == false)
    refusal = "El password no trae la cantidad de numeros requeridos.";
  if (!refusal) return true;
  MSGINFO(refusal);
  MSGINFO("El formato del password no es correcto.");
  return false;
}

void TCambioPwd::btnCambiarClick() {
  std::string actual = AllTrim(edtActual->Text());
  std::string nuevo = AllTrim(edtNuevo->Text());
  std::string confirma = AllTrim(edtConfirma->Text());
  if (actual.empty() || nuevo.empty() || confirma.empty()) {
    MSGINFO("Los campos marcados con * son requeridos.");
    return;
  }
  // A password the scramble cannot take stops here with the scramble's own
  // message: it can be neither checked nor stored.
  if (!objUsuario->Scramble(actual) || !objUsuario->Scramble(edtNuevo->Text())) return;
  if (!objUsuario->ValidaPwdActual(actual)) {
    MSGINFO("El pasword actual no es correcto.");
    return;
  }
  // SetPwd comes first so that ValidaPassworD tests the new text. The confirmation is compared
  // only once the policy passes.
  objUsuario->SetPwd(edtNuevo->Text());
  if (!ValidaPassworD()) return;
  if (nuevo != confirma) {
    MSGINFO("El password no coincide.");
    return;
  }
  // The trimmed new password is what CambiarPwd stores; if CambiarPwd answers false, the window
  // stays open and no company window appears.
  objUsuario->SetPwd(nuevo);
  if (!objUsuario->CambiarPwd()) return;
  auto* empresa = new TEmpresa;
  empresa->New(&hr::kit::App());
  empresa->Show();
  Close();
}

void TCambioPwd::btnSalirClick() { Close(); }

}  // namespace staffing
