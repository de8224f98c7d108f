// Vantrel: the employer's IMSS affiliation notices between two dates, by
// notice type, printed ordered by date or by employee.
#pragma once

#include <string>

#include "history_viewers/historico.h"
#include "platform/core/value.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/lists.h"
#include "platform/kit/pickers.h"

namespace history_viewers {

// The connection string by AUTOWIN: ".F." (any case, blanks around it
// ignored) signs in to SQL Server, anything else with Windows.
std::string VantrelConexion(const QuorAdo& ini);

// The statement of the list for the filters; dates as yyyymmdd, tipo the
// position of the notice type (1 every type).
std::string VantrelLista(const std::string& empresa, hr::Date inicio, hr::Date cierre, int tipo);

class TVantrel : public THistorico {
 public:
  void CargaMovs();
  void DatePicker1Change() { CargaMovs(); }
  void DatePicker2Change() { CargaMovs(); }
  void Combobox2Change() { CargaMovs(); }
  void Button1Click() { FR_Reports(1); }
  void Button2Click() { FR_Reports(2); }
  void FR_Reports(int nReporte);

 protected:
  void CreateForm() override;
  std::string CadenaConexion(const QuorAdo& ini) const override { return VantrelConexion(ini); }
  std::string ProcDetalle() const override { return "exec dbo.ObtenDetalleEmpresaHistoricos "; }
  void IniciaFiltros() override { CargaMovs(); }

 private:
  std::string Lista() const;

  hr::kit::TComboBox* oCombobox2 = nullptr;
  hr::kit::TDatePicker* oDatePicker1 = nullptr;
  hr::kit::TDatePicker* oDatePicker2 = nullptr;
  hr::kit::TCheckBox* oCheckBox1 = nullptr;
  hr::kit::TArrayBrowse* oBrw = nullptr;
};

namespace vantrel {
// Everything MAIN does before the message loop: date settings, title, icon,
// session slots and the window shown.
void Inicia(const hr::Value& numempresa);
int MAIN(const hr::Value& numempresa);
}  // namespace vantrel

}  // namespace history_viewers
