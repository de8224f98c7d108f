// " Auditoría de Sueldos": the salary or integrated-salary changes of a
// date range, on screen, printed or written to a workbook.
#pragma once

#include <string>

#include "employer_portal/shell/tformfolder.h"
#include "platform/core/value.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/lists.h"
#include "platform/kit/pickers.h"

namespace brisendal {

class TFldAuditoria : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;

  hr::kit::TRadioButton* optSueldo = nullptr;
  hr::kit::TRadioButton* optSDI = nullptr;
  hr::kit::TComboBox* cmbAyo = nullptr;
  hr::kit::TComboBox* cmbTipoNomina = nullptr;
  hr::kit::TDatePicker* dtpDe = nullptr;
  hr::kit::TDatePicker* dtpA = nullptr;
  hr::kit::TRadioButton* optActivo = nullptr;
  hr::kit::TRadioButton* optBaja = nullptr;
  hr::kit::TRadioButton* optTodosTrabajador = nullptr;
  hr::kit::TRadioButton* optSindicalizado = nullptr;
  hr::kit::TRadioButton* optConfianza = nullptr;
  hr::kit::TRadioButton* optTodosTipo = nullptr;
  hr::kit::TArrayBrowse* oBrowse = nullptr;

  void CreateForm(bool lCreate) override;
  void FormInitialize();
  void LlenaTiposNomina();
  void ConsultarClick();
  void ImprimirClick();
  void GenerarXLSClick();
};

}  // namespace brisendal
