// "Informe Ejecutivo Nómina": one month of the session's companies at a
// glance (personnel movements, salary integration, payments and deductions
// of the month and the two before, workers, incidents and overtime), each
// block with its year's listing, and the whole dashboard printed at once.
#pragma once

#include <string>
#include <vector>

#include "employer_portal/dashboards/informeejecutivo.h"
#include "employer_portal/shell/tformfolder.h"

namespace hr::kit {
class TArrayBrowse;
class TEdit;
class TLabel;
class TMaskEdit;
}  // namespace hr::kit

namespace brisendal {

class TFldInformeEjecutivoNomina : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;
  void CreateForm(bool lCreate) override;

  // Reads the month, then fills every block from its first row.
  void FormInitialize();
  // "Ver año" of a block: its year's listing on its template.
  void VerAyo(const std::string& cTemplate, const std::string& cBloque);
  // "Imprimir": the five blocks on one report, an empty one from its
  // "Vacio" procedure.
  void ImprimirClick();

  int vyear = 0;
  int mes = 0;

  hr::kit::TLabel* lblMes = nullptr;
  hr::kit::TLabel* lblAyo = nullptr;
  // Personnel movements.
  hr::kit::TMaskEdit* txtAsegurados = nullptr;
  hr::kit::TMaskEdit* txtAltas = nullptr;
  hr::kit::TMaskEdit* txtBajas = nullptr;
  hr::kit::TMaskEdit* txtVigentes = nullptr;
  hr::kit::TMaskEdit* txtModSalario = nullptr;
  hr::kit::TMaskEdit* txtAvisosVarBim = nullptr;
  hr::kit::TArrayBrowse* oBrwIntegracion = nullptr;
  // Payments and deductions: [0] the month, [1] one back, [2] two back.
  hr::kit::TEdit* txtPercepciones[3] = {};
  hr::kit::TEdit* txtDeducciones[3] = {};
  hr::kit::TEdit* txtProvisiones[3] = {};
  hr::kit::TEdit* txtNoPaganNomina = nullptr;
  hr::kit::TEdit* txtNoPaganIMSS = nullptr;
  hr::kit::TEdit* txtConInfonavit = nullptr;
  hr::kit::TEdit* txtRiesgoTrabajo = nullptr;
  hr::kit::TEdit* txtMaternidad = nullptr;
  hr::kit::TEdit* txtEnfermedad = nullptr;
  hr::kit::TEdit* txtFaltas = nullptr;
  hr::kit::TEdit* txtLabDescanso = nullptr;
  hr::kit::TEdit* txtTiempoExtra = nullptr;
  hr::kit::TEdit* txtTiempoExtraDoble = nullptr;
  hr::kit::TEdit* txtTiempoExtraTriple = nullptr;

 private:
  void llenaMopers();
  void llenaPagos(int linea);
  std::vector<CampoCifra> trabajadores_, variables_;
};

}  // namespace brisendal
