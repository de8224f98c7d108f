// The company window, first window of the program: lists the companies the
// user's profile may see and opens the main window with the chosen one.
#pragma once

#include <memory>
#include <optional>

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

// The companies a profile's `empresas` allows: "{}" is every company
// (an empty list comes back), "{1,3}" those numbers ("1,3"). Anything else,
// no value, a list holding something that is not a company number, or a
// text without its braces, allows none (nullopt), so a damaged profile never
// opens every company and only numbers ever reach the query.
std::optional<std::string> companyList(const hr::Value& empresas);

// The companies the user's profile allows, as companyList gives them.
std::optional<std::string> profileCompanies(clsConexion& cnx, const std::string& user);

}  // namespace staffing
