// The password-change window: current password, new one checked against the
// policy, confirmation; then the company window.
#pragma once

#include <memory>

#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/form.h"
#include "platform/kit/statics.h"
#include "staffing/clsusuario.h"

namespace staffing {

class TCambioPwd : public hr::kit::TForm {
 public:
  std::shared_ptr<clsUsuario> objUsuario;

  void FormInitialize();
  // The policy checks on the new password as typed; shows the failing
  // rule's message and the format message, and answers false.
  bool ValidaPassworD();
  void btnCambiarClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  hr::kit::TEdit* addPasswordField(const char* name, const char* caption, const char* tip, int top);

  hr::kit::TLabel* lblUsuario = nullptr;
  hr::kit::TEdit* edtActual = nullptr;
  hr::kit::TEdit* edtNuevo = nullptr;
  hr::kit::TEdit* edtConfirma = nullptr;
};

}  // namespace staffing
