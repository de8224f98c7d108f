// The SMTP settings window of plantillas, opened from the utilities menu:
// the shared settings row, with the password kept scrambled.
#pragma once

#include <string>

#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/lists.h"
#include "staffing/ventanas.h"

namespace staffing {

class TConfiguraMailPlantillas : public StaffingWindow {
 public:
  hr::kit::TEdit* txtServidor = nullptr;
  hr::kit::TEdit* txtDireccion1 = nullptr;
  hr::kit::TEdit* txtPuerto = nullptr;
  hr::kit::TCheckBox* chkAutenticacion = nullptr;
  hr::kit::TComboBox* cmbTipoAut = nullptr;
  hr::kit::TEdit* txtauser = nullptr;
  hr::kit::TEdit* txtPassword = nullptr;
  hr::kit::TCheckBox* optSSLSi = nullptr;
  hr::kit::TCheckBox* optSSLNo = nullptr;
  hr::kit::TEdit* txtNombre = nullptr;
  hr::kit::TEdit* txtPuesto = nullptr;
  hr::kit::TEdit* txtRHMail = nullptr;

  void FormInitialize();
  void CargaDatos();
  void GuardarClick();
  void btnSalirClick();
  // The scramble of column 6 and its inverse; a character that cannot be
  // scrambled shows the error and gives what was built so far.
  std::string encripta(const std::string& text);
  std::string Desencripta(const std::string& text);

 protected:
  void CreateForm() override;

 private:
  bool scrambleFailed_ = false;
};

}  // namespace staffing
