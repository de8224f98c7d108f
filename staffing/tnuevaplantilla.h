// The header of one staffing template: name, type, period, staffing and
// active flags. A new header gets its number from the database.
#pragma once

#include <string>

#include "platform/core/value.h"
#include "staffing/ventanas.h"

namespace staffing {

class TNuevaPlantilla : public StaffingWindow {
 public:
  std::string idPlantilla = "0";  // the list's number text; "0" for a new one
  std::string Nombre;
  std::string tipo;  // "Permanente" or "Temporal"
  hr::Date inicia, termina;
  std::string staffing;  // "Si" or "No"
  std::string activo;    // "Si" or "No"
  bool modificar = false;

  void FormInitialize();
  void ptPermanenteChange() { VAlidaTemporal(); }
  void ptTemporalChange() { VAlidaTemporal(); }
  void VAlidaTemporal();
  void btn_guardarClick();
  void btnSalirClick();
  // True when the company has a template of that name.
  bool ValidaNombre();
  std::string obtenIdPlantilla();

 protected:
  void CreateForm() override;
};

}  // namespace staffing
