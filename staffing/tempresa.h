// The company window, first window of the program: lists the companies the
// user's profile may see and opens the main window with the chosen one.
#pragma once

#include <memory>

#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/form.h"
#include "staffing/clsconexion.h"
#include "staffing/clsusuario.h"

namespace staffing {

class TEmpresa : public hr::kit::TForm {
 public:
  std::shared_ptr<clsConexion> CNX;
  std::shared_ptr<clsUsuario> objUsuario;

  void FormInitialize();
  void CargaEmpresas();
  void btnAceptarClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  hr::kit::TArrayBrowse* oBrw = nullptr;
};

// The companies of the profile's "empresas" text ("{}" for all, "{1,3}"):
// the numbers between the braces joined by commas, "" for all. Anything
// that is not a company number is left out, so the list is only ever
// numbers when it goes into the query.
std::string companyList(const std::string& empresas);

}  // namespace staffing
