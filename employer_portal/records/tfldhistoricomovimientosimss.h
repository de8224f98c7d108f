// The IMSS movement history page: the session's IMSS notices between two
// dates by movement, payroll type and employee type, on screen and
// printed; it opens the SAT employee files window.
#pragma once

#include "employer_portal/shell/tformfolder.h"
#include "platform/core/value.h"

namespace hr::kit {
class TArrayBrowse;
class TCheckBox;
class TComboBox;
class TDatePicker;
}  // namespace hr::kit

namespace brisendal {

class TFldHistoricoMovimientosIMSS : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;
  void CreateForm(bool lCreate) override;

  void FormInitialize();
  // Shows the movements of the filters (the dates as they stand).
  void CargaListado();
  // Prints them: nReporte 1, the only report of the page.
  void Reportes(int nReporte);
  void BtnBmp1Click();

  hr::kit::TDatePicker* dtpMovDe = nullptr;
  hr::kit::TDatePicker* dtpMovA = nullptr;
  hr::kit::TComboBox* oCombobox1 = nullptr;
  hr::kit::TComboBox* cmbMovimientos = nullptr;
  hr::kit::TComboBox* oCombobox2 = nullptr;
  hr::kit::TCheckBox* oCheckbox1 = nullptr;
  hr::kit::TCheckBox* oCheckbox2 = nullptr;
  hr::kit::TArrayBrowse* arrayHistoricoMov = nullptr;

 private:
  // obtenHistoricoMovs with the filters as they stand and the given use.
  hr::Value movimientos(int nValor);
};

}  // namespace brisendal
