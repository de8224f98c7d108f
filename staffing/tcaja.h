// A seat of a job in a centre of a template: the employee who holds it (or
// "Vacante"), its dates and salary. Seats are stored through procedures.
#pragma once

#include <string>

#include "staffing/ventanas.h"

namespace staffing {

class TCaja : public StaffingWindow {
 public:
  std::string idPlantilla;
  std::string idCaja = "0";  // "0" for a new seat
  std::string idPuesto;
  std::string idcentro;

  void FormInitialize();
  void limpiaCaja();
  void cargaCaja();
  std::string obtenidCaja();
  void btnBuscaEmpleadoClick();
  void txtIdEmpleadoClick();
  void btn_guardarClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  std::string empleado() const;  // the employee number as typed, trimmed
};

}  // namespace staffing
