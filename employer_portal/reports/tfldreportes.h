// "Reportes": twelve payroll reports over the session's companies. The
// chosen report shows and fills the filters it needs; "Imprimir Reporte"
// prints it, or writes its workbook (reports 6, 9 and 11).
#pragma once

#include <string>

#include "employer_portal/shell/tformfolder.h"
#include "platform/core/value.h"
#include "platform/kit/buttons.h"
#include "platform/kit/lists.h"
#include "platform/kit/pickers.h"
#include "platform/kit/statics.h"

namespace brisendal {

class TFldReportes : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;

  // The chosen report, 1 to 12; 0 while the filters are being set up.
  int nReport = 0;

  hr::kit::TListBox* lstReportes = nullptr;
  hr::kit::TGroupBox* grpAyo = nullptr;
  hr::kit::TComboBox* cmbAyo = nullptr;
  hr::kit::TGroupBox* grpTipoNomina = nullptr;
  hr::kit::TComboBox* cmbTipoNomina = nullptr;
  hr::kit::TGroupBox* grpPeriodo = nullptr;
  hr::kit::TRadioButton* optTodosPeriodos = nullptr;
  hr::kit::TRadioButton* optPeriodo = nullptr;
  hr::kit::TComboBox* cmbPeriodo = nullptr;
  hr::kit::TComboBox* cmbPeriodo2 = nullptr;
  hr::kit::TLabel* lblActivo = nullptr;
  hr::kit::TComboBox* cmbActivo = nullptr;
  hr::kit::TGroupBox* grpMes = nullptr;
  hr::kit::TRadioButton* optSoloPeriodo = nullptr;
  hr::kit::TRadioButton* optPorMes = nullptr;
  hr::kit::TComboBox* cmbMes = nullptr;
  hr::kit::TGroupBox* grpFechas = nullptr;
  hr::kit::TDatePicker* dtpDel = nullptr;
  hr::kit::TDatePicker* dtpAl = nullptr;
  hr::kit::TGroupBox* grpTipoReporte = nullptr;
  hr::kit::TComboBox* cmbTipoReporte = nullptr;
  hr::kit::TCheckBox* chkDetallePeriodo = nullptr;
  hr::kit::TGroupBox* grpNominas = nullptr;
  hr::kit::TCheckBox* chkTodas = nullptr;
  // "Nómina Ordinaria" .. "Otra Nómina", in the order of their codes.
  hr::kit::TCheckBox* chkNominas[7] = {};
  hr::kit::TLabel* lblCargando = nullptr;

  void CreateForm(bool lCreate) override;
  void FormInitialize();
  // Sets the filters up for report n.
  void ParamsReports(int n);
  void CambiaAyo();
  void CambiaTipoNomina();
  // The payroll kinds between single quotes, separated by commas: every
  // kind under "Todas", else the checked ones ("" when none).
  std::string Nominas();
  // Runs the chosen report.
  void Reportes();
  void ImprimirClick();

 private:
  void LlenaAyos();
  void LlenaTipos();
  void LlenaPeriodos();
  void LlenaMeses();
};

// Registers the report pages ("Reportes", "HorasLaboradas") for the main
// window's OpenFolderPage.
void registerReportPages();

}  // namespace brisendal
