// The portal's main window: the chosen company, one button per function
// (a padlock where the user lacks the right), the function pages as tabs,
// the change of company and the report header of a multi-company session.
#pragma once

#include <string>

#include "employer_portal/shell/tfrmmainmaster.h"
#include "platform/kit/menu.h"

namespace brisendal {

// A function of the main window: its letter, button, page key and
// "Funciones" menu item ("" for none).
struct Funcion {
  char letra;
  const char* boton;
  const char* pagina;
  const char* menu;
  const char* tooltip;  // the function's name on its button
};
extern const Funcion kFunciones[13];

class TPrincipal : public TFrmMainMaster {
 public:
  // Hand-offs set by the company window before the window is made.
  std::string numeroEmpresa, nombreEmpresa, RFC, RegistroPatronal;

  void FormInitialize() override;
  void ValidaPermisos();
  void llenaEncabezado();
  void FormActivate();
  void FormClose(bool& lClose) override;
  void LiberaCarpetaTemporal();
  void btnCambiarEmpresaClick();
  void btnVerEmpresasClick();
  void btnVerRPClick();
  void btnVerRFCClick();
  void btnConfiguracionReportesClick();
  void mnuImpresoraClick();
  void mnuAyudaClick();
  void mnuAcercaDeClick();
  // The function of a letter: opens its page.
  void abreFuncion(char letra);

  // The "Funciones" item of a letter, null for G.
  hr::kit::TMenuItem* menuDe(char letra) const;

 protected:
  void CreateForm() override;

 private:
  void verEmpresas(const std::string& tipo);
  hr::kit::TMenuItem* menuItems_[13] = {};
};

}  // namespace brisendal
