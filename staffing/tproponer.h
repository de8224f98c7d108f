// Proposing people for the vacancies of a template's job: employees from
// payroll or applicants from the job bank, and the notice to the job's
// authorisers.
#pragma once

#include <string>
#include <vector>

#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/statics.h"
#include "staffing/avisos.h"
#include "staffing/ventanas.h"

namespace staffing {

// Every control pointer starts null and stays null until something assigns it, so nothing may read
// these fields before the form's controls exist. The class combines StaffingWindow, whose CNX and
// NombreEmpresa the shared pickers eligePlantilla and eligePuesto copy, with AvisosMail.
class TProponer : public StaffingWindow, public AvisosMail {
 public:
  hr::kit::TEdit* txtidPlantilla = nullptr;
  hr::kit::TEdit* txtNombrePlantilla = nullptr;
  hr::kit::TEdit* txtidPuesto = nullptr;
  hr::kit::TEdit* txtNombrePuesto = nullptr;
  hr::kit::TEdit* txtPlazas = nullptr;
  hr::kit::TLabel* lblRequiere = nullptr;
  hr::kit::TLabel* lblAutorizaran = nullptr;
  hr::kit::TRadioButton* ptTodos = nullptr;
  hr::kit::TRadioButton* ptActivos = nullptr;
  hr::kit::TRadioButton* ptInactivos = nullptr;
  hr::kit::TArrayBrowse* arrayEmpleados = nullptr;
  hr::kit::TArrayBrowse* arrayBolsa = nullptr;
  hr::kit::TArrayBrowse* arrayPropuestos = nullptr;
  hr::kit::TBtnBmp* btnAgregaEmpl = nullptr;
  hr::kit::TBtnBmp* btnAgregaBolsa = nullptr;
  hr::kit::TBtnBmp* btnElimina = nullptr;
  hr::kit::TBtnBmp* btnEnviaMails = nullptr;
  hr::kit::TProgressBar* pbEnvio = nullptr;

  void FormInitialize();
  void PERMISOS();
  void CargaBolsa();
  void CargaEmpleado(const std::string& condicion);
  // listaPropuestos returns rows that mark each proposed person with tipo 'E' or 'S'. 'E' rows are
  // joined to empleados by codigo, and 'S' rows to rhpersonal by idpersonales.
  void CargaPropuestos();
  std::string CargaRequiere();
  std::string CargaAutorizaran();
  bool ValidaPlantilla();
  // The pair matches how plantilla_propuestos rows are keyed in listaPropuestos: a tipo letter and
  // a clave that is an employee code or a personal id.
  bool ValidaExiste(const std::string& tipo, const std::string& clave);
  std::string armaPropuestos();
  int CantidadMails();

  void txtidPlantillaChange();
  void txtidPlantillaExit();
  void btnBusPlantillasClick();
  void txtidPuestoExit();
  void btnBusPuestoClick();
  void ptTodosClick();
  void ptActivosClick();
  void ptInactivosClick();
  void btnAgregaEmplClick();
  void btnAgregaBolsaClick();
  void btnEliminaClick();
  void BTNsALIRClick();
  void btnEnviaMailsaClick();

 protected:
  void CreateForm() override;

 private:
  void agrega(const std::string& tipo, const std::string& clave);
  std::string listaAutorizadores() const;
  // The job's authorisers as read (trimmed values not empty), in order.
  std::vector<std::string> autorizadores_;
};

}  // namespace staffing
