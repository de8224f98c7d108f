// The sign-in window: makes the session objects, connects with the
// settings of "config.ini" and signs the user in under the portal's code.
#pragma once

#include <string>

#include "platform/kit/edits.h"
#include "platform/kit/form.h"
#include "platform/kit/statics.h"

namespace brisendal {

class TLogin : public hr::kit::TForm {
 public:
  void FormInitialize();
  void FormActivate();
  void conecta();
  bool ValidaDatos();
  bool ExisteUsuario();
  void btnEntrarClick();
  void btnConfigurarClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  void llenaEtiqueta();
  // The CONFIG settings the data source was made from: activation
  // reconnects only when they changed.
  std::string settingsUsed_;

  hr::kit::TLabel* lblEmpresa = nullptr;
  hr::kit::TEdit* txtUsuario = nullptr;
  hr::kit::TEdit* txtPassword = nullptr;
};

// Opens the company window (not modal) with the application as owner.
void abreEmpresas();

}  // namespace brisendal
