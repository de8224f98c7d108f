#include "employer_portal/shell/taconfig.h"

#include "employer_portal/shell/config.h"
#include "platform/kit/appdata.h"
#include "platform/kit/statics.h"

namespace brisendal {

void TAConfig::CreateForm() {
  SetText("Configuración de Empresas");
  SetClientSize(360, 230);
  Move(300, 250);
  OnInitialize = [this] { FormInitialize(); };

  auto* grupo = new hr::kit::TGroupBox(this, "grpDatos");
  grupo->SetBounds(8, 8, 344, 166);
  auto addEdit = [grupo](const char* name, const char* caption, int top) {
    auto* label = new hr::kit::TLabel(grupo, std::string("lbl") + (name + 3));
    label->SetText(caption);
    label->SetBounds(10, top + 3, 130, 20);
    auto* edit = new hr::kit::TEdit(grupo, name);
    edit->SetBounds(150, top, 180, 24);
    return edit;
  };
  txtServidor = addEdit("txtServidor", "Nombre del Servidor", 16);
  txtBaseDeDAtos = addEdit("txtBaseDeDAtos", "Base de Datos", 46);
  txtUsuario = addEdit("txtUsuario", "Usuario", 76);
  txtPassword = addEdit("txtPassword", "Password", 106);
  // The password stays hidden on screen.
  txtPassword->SetPassword(true);
  chkAutentificacion = new hr::kit::TCheckBox(grupo, "chkAutentificacion");
  chkAutentificacion->SetText("Autentificación de Windows");
  chkAutentificacion->SetBounds(10, 136, 220, 22);
  chkAutentificacion->OnChange = [this] { chkAutentificacionClick(); };

  auto* aceptar = new hr::kit::TButton(this, "btnEmpresa");
  aceptar->SetText("Aceptar");
  aceptar->SetBounds(168, 186, 88, 34);
  aceptar->OnClick = [this] { btnEmpresaClick(); };
  auto* salir = new hr::kit::TButton(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetBounds(264, 186, 88, 34);
  salir->OnClick = [this] { btnSalirClick(); };
}

void TAConfig::FormInitialize() {
  txtServidor->SetText(readConfig("CONFIG", "server"));
  txtBaseDeDAtos->SetText(readConfig("CONFIG", "bd"));
  txtUsuario->SetText(readConfig("CONFIG", "id"));
  txtPassword->SetText(readConfig("CONFIG", "pwd"));
  chkAutentificacion->SetChecked(readConfig("CONFIG", "AutoWin") == ".T.");
}

void TAConfig::chkAutentificacionClick() {
  writeConfig("CONFIG", "AUTOWIN", chkAutentificacion->Checked() ? ".T." : ".F.");
}

void TAConfig::btnEmpresaClick() {
  // Settings that cannot be saved keep the window open with what was typed.
  if (!writeConfig("CONFIG", {{"SERVER", txtServidor->Text()},
                              {"bd", txtBaseDeDAtos->Text()},
                              {"id", txtUsuario->Text()},
                              {"pwd", txtPassword->Text()}}))
    return;
  hr::kit::AppData()["oEmpresa"] = readConfig("VARIABLES", "Empresa");
  Close();
}

void TAConfig::btnSalirClick() { Close(); }

}  // namespace brisendal
