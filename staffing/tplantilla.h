// The staffing templates of the current company: the list behind button A
// of the main window, with new and changed headers, the editor of a
// template's content, deleting a template and printing its seats.
#pragma once

#include <memory>
#include <string>

#include "platform/core/value.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kitdb/sqlquery.h"
#include "staffing/ventanas.h"

namespace staffing {

class TPlantilla : public StaffingWindow {
 public:
  void FormInitialize();
  void Carga();
  void Permisos();
  // The open query of the statement, or null when it gave no rows.
  std::shared_ptr<hr::kit::TSqlQuery> consultaCatalogo(const std::string& sql);

  void btnNuevoClick();
  void BtnBmp1Click();
  void btnModificarClick();
  void btnEliminarClick();
  void btnReporteClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  // The selected row of the list, or an empty array when none is (an empty
  // list, or the filter bar hiding every row).
  hr::Array selected() const;
  // The header dialog: a new template for an empty row, else a change of it.
  void encabezado(const hr::Array& row);
  hr::kit::TArrayBrowse* arrayPlantillas = nullptr;
};

// Registers the template windows by class name, for the main window and
// the utilities menu.
void registerPlantillaWindows();

}  // namespace staffing
