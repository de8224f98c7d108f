// The connection settings window: server, database, login and sign-in kind
// of "config.ini" [CONFIG].
#pragma once

#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/form.h"

namespace brisendal {

class TAConfig : public hr::kit::TForm {
 public:
  void FormInitialize();
  void chkAutentificacionClick();
  void btnEmpresaClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  hr::kit::TEdit* txtServidor = nullptr;
  hr::kit::TEdit* txtBaseDeDAtos = nullptr;
  hr::kit::TEdit* txtUsuario = nullptr;
  hr::kit::TEdit* txtPassword = nullptr;
  hr::kit::TCheckBox* chkAutentificacion = nullptr;
};

}  // namespace brisendal
