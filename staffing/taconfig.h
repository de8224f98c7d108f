// The server configuration window: server, credentials and sign-in kind,
// the list of payroll databases on the server, and the chosen one written to
// "config.ini".
#pragma once

#include <memory>

#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/form.h"
#include "staffing/clsconexion.h"

namespace staffing {

class TAConfig : public hr::kit::TForm {
 public:
  std::shared_ptr<clsConexion> CNX;

  void FormInitialize();
  void CargaBasesDeDatos();
  void chkAutoWinChange();
  void btnCargarClick();
  void btnAceptarClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  hr::kit::TEdit* edtServidor = nullptr;
  hr::kit::TEdit* edtUsuario = nullptr;
  hr::kit::TEdit* edtPassword = nullptr;
  hr::kit::TCheckBox* chkAutoWin = nullptr;
  hr::kit::TArrayBrowse* oBrw = nullptr;
};

}  // namespace staffing
