// Small windows of the employees' web-portal administration and the XML
// viewer of the receipts page.
#pragma once

#include <string>

#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/form.h"
#include "platform/kit/pickers.h"

namespace brisendal {

// "Asigna el nuevo password": a new portal password, or the RFC, for the
// employees whose codes the caller lists in `codigos`.
class frmNuevoPassword : public hr::kit::TForm {
 public:
  std::string codigos;
  hr::kit::TEdit* txtPassword = nullptr;
  hr::kit::TEdit* txtConfirmar = nullptr;
  hr::kit::TCheckBox* chkRFC = nullptr;
  void AceptarClick();

 protected:
  void CreateForm() override;
};

// "Accesos": prints the portal's sign-ins between two dates.
class frmBitacora : public hr::kit::TForm {
 public:
  hr::kit::TDatePicker* dtpDel = nullptr;
  hr::kit::TDatePicker* dtpAl = nullptr;
  void ImprimirClick();

 protected:
  void CreateForm() override;
};

// "Otras Opciones": the portal's two settings.
class frmOtrasOpciones : public hr::kit::TForm {
 public:
  hr::kit::TRadioButton* optSoloActiva = nullptr;
  hr::kit::TRadioButton* optTodas = nullptr;
  hr::kit::TRadioButton* optQuor = nullptr;
  hr::kit::TRadioButton* optOtro = nullptr;
  void FormInitialize();
  void AceptarClick();

 protected:
  void CreateForm() override;
};

// "Muestra XML": shows `datos` read-only.
class TMuestraXML : public hr::kit::TForm {
 public:
  std::string datos;
  hr::kit::TMemo* txtXML = nullptr;

 protected:
  void CreateForm() override;
};

}  // namespace brisendal
