// The template named "ACTUAL": the staffing as the payroll holds it today,
// built once per company from the employees' assignments, their records
// and the salary scale. The whole generation is one transaction: a failed
// step leaves nothing behind, so it can be run again.
#pragma once

#include <optional>
#include <string>

#include "staffing/ventanas.h"

namespace staffing {

class TInicializa : public StaffingWindow {
 public:
  std::string plantilla;  // number of the template made

  void btnInicioClick();
  bool ExisteActual();
  // Each step is false when one of its statements failed (already shown).
  bool CreaPlantillaGeneral();
  std::optional<std::string> obtenidPlantilla();
  bool AgregaCC();
  bool AgregaPuestos();
  // The company's defaults for a job row; nullopt when the look-up failed.
  std::optional<std::string> obtenClase();
  std::optional<std::string> obtenidhorario();
  std::optional<std::string> obtenCentro();
  std::optional<std::string> obtenTipoNomina();
  bool insertaempleados();
  bool ACtualizaPlazas();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  void progreso(int position);
  std::optional<std::string> primero(const std::string& sql, bool number);
};

}  // namespace staffing
