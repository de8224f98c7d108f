// Tavrilo: the employer's absences of one year, for one absence concept or
// all of them, printed in one report.
#pragma once

#include <string>

#include "history_viewers/historico.h"
#include "platform/core/value.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/lists.h"

namespace history_viewers {

// Always SQL Server sign-in: AUTOWIN is not looked at.
std::string TavriloConexion(const QuorAdo& ini);

// The concept number an item of the concept list stands for: 0 for
// ".-TODOS", else the number its leading digits make (0 when none).
long long ConceptoDeItem(const std::string& item);

// The list item of the concept list with no concept chosen.
inline constexpr const char* kTodos = ".-TODOS";
inline constexpr const char* kNoHayInformacion = "No hay información";

class TIncidencias : public THistorico {
 public:
  void CargaFiltro();
  void Combobox1Change() { CargaFiltro(); }
  void Combobox2Change() { CargaFiltro(); }
  void BtnBmp2Click() { FR_Reports(1); }
  void FR_Reports(int nReporte);

 protected:
  void CreateForm() override;
  std::string CadenaConexion(const QuorAdo& ini) const override { return TavriloConexion(ini); }
  std::string ProcDetalle() const override { return "exec ObtenDetalleEmpresaHistoricos "; }
  void IniciaFiltros() override;

 private:
  // The list statement, "" while the year list holds no year.
  std::string Lista() const;

  hr::kit::TComboBox* oCombobox1 = nullptr;
  hr::kit::TComboBox* oCombobox2 = nullptr;
  hr::kit::TArrayBrowse* oBrw = nullptr;
};

namespace tavrilo {
// Everything MAIN does before the message loop: title, icon, session slots
// and the window shown.
void Inicia(const hr::Value& numempresa);
int MAIN(const hr::Value& numempresa);
}  // namespace tavrilo

}  // namespace history_viewers
