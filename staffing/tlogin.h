// The sign-in window: checks the database named in "config.ini", signs the
// user in and asks about an expired or expiring password.
#pragma once

#include <memory>

#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/form.h"
#include "platform/kit/statics.h"
#include "staffing/clsconexion.h"
#include "staffing/clsusuario.h"

namespace staffing {

class TLogin : public hr::kit::TForm {
 public:
  std::shared_ptr<clsConexion> CNX;
  std::shared_ptr<clsUsuario> objUsuario;

  void FormInitialize();
  bool ValidaDatos();
  void btnEntrarClick();
  void btnConfigurarClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  // Opens the next window and closes this one.
  template <class Window>
  void openAndClose();

  hr::kit::TLabel* lblBD = nullptr;
  hr::kit::TEdit* edtUsuario = nullptr;
  hr::kit::TEdit* edtPassword = nullptr;
};

}  // namespace staffing
