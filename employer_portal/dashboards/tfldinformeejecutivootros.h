// "Informe Ejecutivo Otros": one month of the other systems of the
// session's companies (system accesses, human resources, training and the
// ten most used functions of each system), each block with its year's
// listing, and the whole dashboard printed at once.
#pragma once

#include <string>
#include <vector>

#include "employer_portal/dashboards/informeejecutivo.h"
#include "employer_portal/shell/tformfolder.h"

namespace hr::kit {
class TArrayBrowse;
class TEdit;
class TLabel;
}  // namespace hr::kit

namespace brisendal {

class TFldInformeEjecutivoOtros : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;
  void CreateForm(bool lCreate) override;

  // Reads the month, then fills the accesses, "RH", "Capa" and the top-10
  // lists of "US", "RH", "CA" and "NO".
  void FormInitialize();
  // "Ver año" of the accesses.
  void VerAyoAccesos();
  // "Ver año" of a block ("RH", "CAPA").
  void VerAyo(const std::string& cTemplate, const std::string& cBloque);
  // "Ver año" of a top-10 list with its system value.
  void VerAyoTop10(const std::string& cTemplate, const std::string& cSistema);
  // "Imprimir": seven data sets, an empty one from its "Vacio" procedure.
  void ImprimirClick();

  int vyear = 0;
  int mes = 0;

  hr::kit::TLabel* lblMes = nullptr;
  hr::kit::TLabel* lblAyo = nullptr;
  hr::kit::TArrayBrowse* oBrwAccesos = nullptr;
  hr::kit::TEdit* txtSolicitudes = nullptr;
  hr::kit::TEdit* txtEntrevistas = nullptr;
  hr::kit::TEdit* txtExamenes = nullptr;
  hr::kit::TEdit* txtResguardo = nullptr;
  hr::kit::TEdit* txtImporteResguardo = nullptr;
  hr::kit::TEdit* txtDevuelto = nullptr;
  hr::kit::TEdit* txtImporteDevuelto = nullptr;
  hr::kit::TEdit* txtNoDevuelto = nullptr;
  hr::kit::TEdit* txtImporteNoDevuelto = nullptr;
  hr::kit::TEdit* txtInstituciones = nullptr;
  hr::kit::TEdit* txtInstructores = nullptr;
  hr::kit::TEdit* txtCursos = nullptr;
  hr::kit::TEdit* txtCursosRealizados = nullptr;
  hr::kit::TEdit* txtInscritos = nullptr;
  hr::kit::TEdit* txtAsistieron = nullptr;
  hr::kit::TEdit* txtHorasHombre = nullptr;
  hr::kit::TEdit* txtCosto = nullptr;
  hr::kit::TArrayBrowse* oBrwTopNomina = nullptr;
  hr::kit::TArrayBrowse* oBrwTopUsuarios = nullptr;
  hr::kit::TArrayBrowse* oBrwTopRH = nullptr;
  hr::kit::TArrayBrowse* oBrwTopCapa = nullptr;

 private:
  std::vector<CampoCifra> rh_, capa_;
};

}  // namespace brisendal
