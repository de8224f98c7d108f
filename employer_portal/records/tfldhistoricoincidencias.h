// The incident history page: the absences and disabilities of the
// session's companies for one operation year or all, one incident concept
// or all, on screen and printed.
#pragma once

#include <string>

#include "employer_portal/shell/tformfolder.h"

namespace hr::kit {
class TArrayBrowse;
class TCheckBox;
class TComboBox;
}  // namespace hr::kit

namespace brisendal {

class TFldHistoricoIncidencias : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;
  void CreateForm(bool lCreate) override;

  void FormInitialize();
  // Shows the incidents of the filters, then "Consulta Terminada.".
  void CargaIncidencias();
  void btnImprimirClick();

  hr::kit::TComboBox* cmbYearIncidencias = nullptr;
  hr::kit::TCheckBox* chkTodosYears = nullptr;
  hr::kit::TComboBox* cmbConcIncidencias = nullptr;
  hr::kit::TCheckBox* chkTodosConceptos = nullptr;
  hr::kit::TArrayBrowse* arrayIncidencias = nullptr;

 private:
  // The filter values sent to the procedure: "0" for all, else the list's
  // shown text with its leading blanks; "" when the list is empty.
  std::string yearValue() const;
  std::string conceptValue() const;
};

void registerRecordPages();

}  // namespace brisendal
