#include "staffing/taconfig.h"

#include "platform/core/text.h"
#include "platform/kit/application.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "staffing/config.h"
#include "staffing/tlogin.h"

namespace staffing {

namespace {

// A database name as it goes between brackets: a closing bracket doubled.
std::string bracketName(const std::string& name) {
  std::string out;
  for (char c : name) out += c == ']' ? std::string("]]") : std::string(1, c);
  return out;
}

// Raised inside the list's trap when the server cannot be reached.
struct NoConnection {};

}  // namespace

void TAConfig::CreateForm() {
  SetText("Configuración de Empresas");
  SetClientSize(364, 256);
  SetColor(hr::kit::clWhite);
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };

  auto addEdit = [this](const char* name, const char* caption, int top) {
    auto* label = new hr::kit::TLabel(this, std::string("lbl") + name);
    label->SetText(caption);
    label->SetBounds(8, top + 3, 130, 20);
    auto* edit = new hr::kit::TEdit(this, std::string("edt") + name);
    edit->SetBounds(140, top, 140, 24);
    return edit;
  };
  edtServidor = addEdit("Servidor", "Nombre del Servidor", 8);
  edtServidor->SetText("(local)");
  edtUsuario = addEdit("Usuario", "Usuario", 38);
  edtPassword = addEdit("Password", "Password", 68);
  edtPassword->SetPassword(true);

  chkAutoWin = new hr::kit::TCheckBox(this, "chkAutoWin");
  chkAutoWin->SetText("Autentificación de Windows");
  chkAutoWin->SetBounds(8, 98, 200, 22);
  chkAutoWin->OnChange = [this] { chkAutoWinChange(); };

  auto* cargar = new hr::kit::TButton(this, "btnCargar");
  cargar->SetText("Cargar");
  cargar->SetBounds(288, 8, 68, 28);
  cargar->OnClick = [this] { btnCargarClick(); };

  oBrw = new hr::kit::TArrayBrowse(this, "oBrw");
  oBrw->SetRecordSelector(true);
  oBrw->SetBounds(8, 126, 260, 122);

  auto* aceptar = new hr::kit::TBtnBmp(this, "btnAceptar");
  aceptar->SetText("Aceptar");
  aceptar->SetPicture("correcto");
  aceptar->SetBounds(276, 132, 80, 54);
  aceptar->OnClick = [this] { btnAceptarClick(); };
  auto* salir = new hr::kit::TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetBounds(276, 194, 80, 54);
  salir->OnClick = [this] { btnSalirClick(); };
}

void TAConfig::FormInitialize() {
  CNX = std::make_shared<clsConexion>();
  edtServidor->SetText(readConfig("CONFIG", "server"));
  edtUsuario->SetText(readConfig("CONFIG", "id"));
  edtPassword->SetText(readConfig("CONFIG", "pwd"));
  chkAutoWin->SetChecked(readConfig("CONFIG", "AutoWin") == ".T.");
  CargaBasesDeDatos();
}

void TAConfig::chkAutoWinChange() {
  writeConfig("CONFIG", "AUTOWIN", chkAutoWin->Checked() ? ".T." : ".F.");
}

void TAConfig::btnCargarClick() {
  if (hr::AllTrim(edtServidor->Text()).empty()) {
    hr::kit::MSGINFO("Debe indicar un servidor.");
    return;
  }
  CargaBasesDeDatos();
}

void TAConfig::CargaBasesDeDatos() {
  hr::Array rows;
  try {
    // The connection reads the file: settings that were not saved would
    // list the databases of the server named before.
    if (!writeConfig("CONFIG", {{"SERVER", edtServidor->Text()},
                                {"id", edtUsuario->Text()},
                                {"pwd", edtPassword->Text()}}))
      return;
    auto cn = std::make_shared<clsConexion>();
    auto databases = cn->tryQuery(" select name from sysdatabases ");
    if (!databases) throw NoConnection{};
    for (const auto& db : *databases) {
      if (db.empty()) continue;
      std::string name = db.front().asText();
      auto found = cn->tryQuery(" select [name] from [" + bracketName(name) +
                                "].[dbo].[sysobjects]" + " where [name]='capa_lugar'");
      // A database that cannot be read (offline, no access) is left out;
      // the others still list.
      if (found && !found->empty()) rows.push_back(hr::Value(hr::Array{hr::Value(name)}));
    }
    if (databases->empty()) rows.push_back(hr::Value(hr::Array{hr::Value("")}));
    rows.push_back(hr::Value(hr::Array{hr::Value("")}));
  } catch (const NoConnection&) {
    rows.clear();
    hr::kit::MSGINFO(
        "No pudo realizarse la conexión con el servidor.\rRevise que los datos Nombre de "
        "Servidor, Usuario y Password sean correctos.");
  }
  oBrw->SetArray(hr::Value(std::move(rows)), {"Empresas"});
  oBrw->Column(1)->SetWidth(220);
}

void TAConfig::btnAceptarClick() {
  // The sign-in kind as the box shows it, also when it was never clicked.
  // Settings that cannot be saved keep the window open as the user left it.
  if (!writeConfig("CONFIG", {{"BD", oBrw->GetValue(1).asText()},
                              {"AUTOWIN", chkAutoWin->Checked() ? ".T." : ".F."}}))
    return;
  auto* login = new TLogin;
  login->New(&hr::kit::App());
  login->Show();
  Close();
}

void TAConfig::btnSalirClick() { Close(); }

}  // namespace staffing
