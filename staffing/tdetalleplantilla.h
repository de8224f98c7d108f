// The content of one template: its cost centres, the jobs planned in each
// centre with their slots, and the seats of each job. Every change goes to
// the database at once and the lists are read back from it.
//
// Open slots of a job are its slots minus the template's authorised
// proposals for the job in that centre (it may be negative); a seat is
// added only while the job has fewer "Activo" seats than slots.
#pragma once

#include <string>

#include "platform/core/value.h"
#include "staffing/ventanas.h"

namespace hr::kit {
class TArrayBrowse;
class TComboBox;
}  // namespace hr::kit

namespace staffing {

// The code of a coded text: the part before its first "-".
std::string SacaID(const std::string& text);
// The centre code of a combo text "code - name": up to two characters
// before the first "-"; "" without a dash.
std::string ObtenCentroCostos(const std::string& text);

class TDetallePlantilla : public StaffingWindow {
 public:
  std::string ClaveP;   // the template number as the list shows it
  std::string NombreP;  // the template name

  void FormInitialize();
  void LlenarCCPlantilla();
  void CargaComboCentrosCostosDePlantilla();
  void LlenarplanTPuesto();
  void CargaComboPuestosDeCentroCostos();
  void CargaEmpleadosPuestos();
  hr::Array CargaCajas(const std::string& caja);
  bool ExisteCentroCostos(const std::string& centro);
  // True when the template has no row of that job in that centre.
  bool NoExiste(const std::string& puesto, const std::string& centro);
  // True when the template still has jobs in the centre.
  bool ValidaEliminarCentro(const std::string& centro);
  std::string ObtenNumeroDisponibles(const std::string& plazas, const std::string& puesto,
                                     const std::string& centro);
  // True when the job's seats already fill its slots.
  bool ValidaCAntidadPuestos();

  void arrayCCPlantillaChange();
  void btnAgregarCentroClick();
  void btnGuardaCCClick();
  void btnTodosCCClick();
  void btnEliminaTodosCCClick();
  void btnEliminarCentroClick();
  void btnCargarCCClick();
  void btnAgregaPuestoClick();
  void btnModificarPuesto();
  void btneliminarPClick();
  void cmbCentroCostosChange();
  void cmbPuestosChange();
  void btnAgregaEmpleadoClick();
  void btnModificaPuestoClick();
  void btnEliminaEmpleadoClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  std::string numero() const;         // the template number for a statement
  std::string centroPuestos() const;  // the trimmed centre of the "Puestos" page
  void recargaCentros();
  // The seat dialog on the seats page's centre and job; the list reloads
  // when it closes.
  void abreCaja(const std::string& idCaja);
  hr::Array renglon(hr::kit::TArrayBrowse* browse) const;
  hr::kit::TArrayBrowse* arrayCCPlantilla = nullptr;
  hr::kit::TArrayBrowse* arrayplantpuesto = nullptr;
  hr::kit::TArrayBrowse* arrayEmpleados = nullptr;
};

}  // namespace staffing
