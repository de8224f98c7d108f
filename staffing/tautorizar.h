// Authorising proposals for a template's job: each authorisation takes one
// open slot from every row of the job, each withdrawal gives one back, and
// the users who may hire get the notice.
#pragma once

#include <string>

#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/statics.h"
#include "staffing/avisos.h"
#include "staffing/ventanas.h"

namespace staffing {

class TAutorizar : public StaffingWindow, public AvisosMail {
 public:
  hr::kit::TEdit* txtidPlantilla = nullptr;
  hr::kit::TEdit* txtNombrePlantilla = nullptr;
  hr::kit::TEdit* txtidPuesto = nullptr;
  hr::kit::TEdit* txtNombrePuesto = nullptr;
  hr::kit::TEdit* txtPlazas = nullptr;
  hr::kit::TEdit* txtDisponibles = nullptr;
  hr::kit::TArrayBrowse* arrayPropuestos = nullptr;
  hr::kit::TArrayBrowse* arrayAutorizados = nullptr;
  hr::kit::TBtnBmp* btnAgrega = nullptr;
  hr::kit::TBtnBmp* btnElimina = nullptr;
  hr::kit::TBtnBmp* btnEnviaMails = nullptr;
  hr::kit::TProgressBar* pbEnvio = nullptr;

  void FormInitialize();
  void Permisos();
  bool RequiereAutorizacion();
  bool ValidaPlantilla();
  bool ValidaPuesto();
  void CargaPropuestos();
  void CargaAutorizados();
  void ActualizaDisponible();
  std::string armaAutorizados();
  int CantidadMails();

  void txtidPlantillaChange();
  void txtidPlantillaExit();
  void btnBusPlantillasClick();
  void txtidPuestoExit();
  void btnBusPuestoClick();
  void btnAgregaClick();
  void btnEliminaClick();
  void BTNsALIRClick();
  void btnEnviaMailsClick();

 protected:
  void CreateForm() override;

 private:
  void cargaLista(hr::kit::TArrayBrowse* lista, const char* autorizado);
  // Moves the proposal of the chosen row from one flag to the other and the
  // job's open slots by delta, in one transaction; the count moves only
  // when the flag did.
  void cambiaAutorizacion(hr::kit::TArrayBrowse* lista, const char* de, const char* a,
                          const char* delta);
};

}  // namespace staffing
