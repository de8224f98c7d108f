// "Configuración de Mail": the portal's SMTP settings on the server and the
// mail text of the receipts ("FormatoMail.txt"), with the fields the
// receipts page fills in offered for insertion at the caret.
#pragma once

#include <string>

#include "common/mailsettings.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/form.h"
#include "platform/kit/lists.h"

namespace brisendal {

class TConfiguraMail : public hr::kit::TForm {
 public:
  hr::kit::TEdit* txtServidor = nullptr;
  hr::kit::TEdit* txtDireccion1 = nullptr;
  hr::kit::TEdit* txtFirma = nullptr;
  hr::kit::TEdit* txtPuesto = nullptr;
  hr::kit::TEdit* txtPuerto = nullptr;
  hr::kit::TCheckBox* chkCC = nullptr;
  hr::kit::TCheckBox* chkAutenticacion = nullptr;
  hr::kit::TComboBox* cmbTipoAut = nullptr;
  hr::kit::TEdit* txtauser = nullptr;
  hr::kit::TEdit* txtPassword = nullptr;
  hr::kit::TCheckBox* optSSLSi = nullptr;
  hr::kit::TCheckBox* optSSLNo = nullptr;
  hr::kit::TEdit* txtCorreoRH = nullptr;
  hr::kit::TMemo* txtMensaje = nullptr;
  hr::kit::TArrayBrowse* arrayCampos = nullptr;

  void FormInitialize();
  // The settings row into the controls; without one, the mail keys of
  // config.ini, stored on the server at once.
  void CargaDatos();
  // The six fields of the mail text: label and key.
  void CargaArreglo();
  void arrayCamposDblClick();
  void btnAgregarClick();
  void GuardarClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  void muestra(const hr::common::MailSettings& s);
  // The controls to the server, the password scrambled; false when the
  // update failed or the password cannot be scrambled.
  bool guardaConfiguracion();
  void insertaCampo();
};

}  // namespace brisendal
