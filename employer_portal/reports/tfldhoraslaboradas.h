// "Horas Laboradas": the hours worked by the session's employees over a
// range of payroll periods, in detail or as totals, by schedule, schedule
// and cost centre, cost centre or job.
#pragma once

#include <string>

#include "employer_portal/shell/tformfolder.h"
#include "platform/kit/buttons.h"
#include "platform/kit/lists.h"
#include "platform/kit/statics.h"

namespace brisendal {

class TFldHorasLaboradas : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;

  hr::kit::TRadioButton* optDetalle = nullptr;
  hr::kit::TRadioButton* optTotalGeneral = nullptr;
  hr::kit::TRadioButton* optHorario = nullptr;
  hr::kit::TRadioButton* optHorarioCC = nullptr;
  hr::kit::TRadioButton* optCentro = nullptr;
  hr::kit::TRadioButton* optPuestoReporte = nullptr;
  hr::kit::TCheckBox* chkDesglozado = nullptr;
  hr::kit::TComboBox* cmbAyo = nullptr;
  hr::kit::TComboBox* cmbTipoNomina = nullptr;
  hr::kit::TComboBox* cmbPeriodo = nullptr;
  hr::kit::TComboBox* cmbAlPeriodo = nullptr;
  hr::kit::TGroupBox* grpOrden = nullptr;
  hr::kit::TRadioButton* optCodigo = nullptr;
  hr::kit::TRadioButton* optNombre = nullptr;
  hr::kit::TRadioButton* optPuesto = nullptr;

  void CreateForm(bool lCreate) override;
  void FormInitialize();
  void CambiaAyo();
  void CambiaTipoNomina();
  // Checks the parameters in order; the first that fails shows its
  // message and the result is false.
  bool Valida();
  // The template of the chosen print mode and grouping.
  std::string Plantilla() const;
  void ImprimirClick();
};

}  // namespace brisendal
