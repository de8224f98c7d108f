// The vacancy bulletin: one template shown read-only and its jobs mailed
// to the users of the company who may see vacancies.
#pragma once

#include <string>

#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/pickers.h"
#include "platform/kit/statics.h"
#include "staffing/avisos.h"
#include "staffing/ventanas.h"

namespace staffing {

// A bulletin window that also carries AvisosMail; its members show a template loaded by number and
// its jobs.
class TBoletinar : public StaffingWindow, public AvisosMail {
 public:
  hr::kit::TEdit* txt_no_plantilla = nullptr;
  hr::kit::TEdit* txt_nombre_plantilla = nullptr;
  hr::kit::TRadioButton* ptPermanente = nullptr;
  hr::kit::TRadioButton* ptTemporal = nullptr;
  hr::kit::TRadioButton* ptStaffingSi = nullptr;
  hr::kit::TRadioButton* ptStaffingNo = nullptr;
  // Visible only while ptTemporal is checked.
  hr::kit::TGroupBox* grpPeriodo = nullptr;
  hr::kit::TDatePicker* dtpInicia = nullptr;
  hr::kit::TDatePicker* dtpTermina = nullptr;
  hr::kit::TArrayBrowse* arrayCCPlantilla = nullptr;
  // Its visible rows become the mail body in armaVacantes.
  hr::kit::TArrayBrowse* arrayplantpuesto = nullptr;
  // Disabled by PERMISOS when the user lacks the send permission.
  hr::kit::TBtnBmp* btnEnviarVacantes = nullptr;
  hr::kit::TProgressBar* pbEnvio = nullptr;

  void FormInitialize();
  void PERMISOS();
  // Any key clears the name; Enter (13) loads the template.
  void txt_no_plantillaKeyDown(int nKey, int nFlags);
  void btnBuscarClick();
  void VAlidaTemporal();
  void LlenarCCPlantilla();
  void LlenarplanTPuesto();
  void Enviar();
  std::string armaVacantes();
  // Number of recipients; used as the progress bar's range.
  int CantidadMails();
  void btnSalirClick();

 protected:
  void CreateForm() override;
};

}  // namespace staffing
