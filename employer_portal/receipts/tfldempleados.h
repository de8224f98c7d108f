// The administration page of the employees' web portal: the employees of
// the session's companies, marked by double click, and the options that
// open the portal's windows (password, access log, CFDI activity, other
// options), each shown without waiting.
#pragma once

#include <string>

#include "employer_portal/shell/tformfolder.h"
#include "platform/kit/form.h"

namespace hr::kit {
class TArrayBrowse;
class TComboBox;
class TExplorerBar;
class TOptionList;
}  // namespace hr::kit

namespace brisendal {

class TFldEmpleados : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;
  void CreateForm(bool lCreate) override;

  void FormInitialize();
  // Reloads the list for the "Mostrar:" choice; the marks and cCodigos go.
  void Combobox1Change();
  // Toggles the mark of the row: "N" to "S", "S" to "N".
  void ArrayBrowse1DblClick();
  // cCodigos from the marked rows, in list order.
  void EmpleadosSeleccionados();
  void OptionList1Item1Click();   // "Asignar Password"
  void OptionList1Item2Click();   // "Reporte de Accesos"
  void OptionList1Item3aClick();  // "Reporte Movimientos CFDI"
  void OptionList1Item3Click();   // "Mas opciones"

  std::string cCodigos;
  hr::kit::TExplorerBar* oExplorerBar1 = nullptr;
  hr::kit::TOptionList* oOptionList1 = nullptr;
  hr::kit::TComboBox* oCombobox1 = nullptr;
  hr::kit::TArrayBrowse* oArrayBrowse1 = nullptr;
};

// "Reporte de movmientos de Recibos CFDI": the stamped receipts of one
// payroll run by their printed, downloaded and sent marks.
class frmMovimientosCFDI : public hr::kit::TForm {
 public:
  hr::kit::TComboBox* oCombobox1 = nullptr;  // report kind
  hr::kit::TComboBox* oCombobox2 = nullptr;  // payroll type
  hr::kit::TComboBox* oCombobox3 = nullptr;  // year
  hr::kit::TComboBox* oCombobox4 = nullptr;  // period
  hr::kit::TComboBox* oCombobox5 = nullptr;  // payroll run
  hr::kit::TComboBox* oCombobox6 = nullptr;  // grouping

  void FormInitialize();
  void Combobox2Change();
  void Combobox3Change();
  void Combobox4Change();
  void Reportes();

 protected:
  void CreateForm() override;

 private:
  void tiposNomina();
  void ejercicios();
  void periodos();
  void nominas();
};

void registerReceiptPages();

}  // namespace brisendal
