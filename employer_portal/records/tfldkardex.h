// The employee record page (Kardex): one employee of the session's
// companies by his NSS, with personal, payroll and Infonavit data, and for
// a range of months his IMSS notices, payments, vacations and absences,
// plus languages, studies and courses; printed as one report of nine
// data sets.
#pragma once

#include <map>
#include <string>

#include "employer_portal/records/recordgrid.h"
#include "employer_portal/shell/tformfolder.h"
#include "platform/core/value.h"

namespace hr::kit {
class TArrayBrowse;
class TComboBox;
class TEdit;
class TFolder;
class TGroupBox;
}  // namespace hr::kit

namespace brisendal {

class TFldKardex : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;
  void CreateForm(bool lCreate) override;

  void FormInitialize();
  // Loads the selected employee for the months and years chosen.
  void arrayKardexChange();
  void BtnRefreshClick() { arrayKardexChange(); }
  void CargaKDatos(const std::string& nss);
  void BtnImprimeKardexClick();

  // The text shown in a read-only field, by its label ("RFC", "Padre"...).
  std::string dato(const std::string& label) const;
  // "El reporte se genero desde ENERO del 2012 hasta Diciembre del 2012".
  std::string periodoTexto() const;

  hr::kit::TComboBox* oComboMesInicial = nullptr;
  hr::kit::TComboBox* oComboAyoInicial = nullptr;
  hr::kit::TComboBox* oComboMesFinal = nullptr;
  hr::kit::TComboBox* oComboAyoFinal = nullptr;
  hr::kit::TArrayBrowse* arrayKardex = nullptr;
  hr::kit::TGroupBox* grpPersonales = nullptr;
  hr::kit::TGroupBox* grpNomina = nullptr;
  hr::kit::TArrayBrowse* arraygrpNomina = nullptr;
  hr::kit::TFolder* oFolder1 = nullptr;
  hr::kit::TArrayBrowse* arregloKIMSS = nullptr;
  hr::kit::TArrayBrowse* arrayKPagos = nullptr;
  hr::kit::TArrayBrowse* arrayKAusentismo = nullptr;
  hr::kit::TArrayBrowse* arrayKVacaciones = nullptr;
  hr::kit::TArrayBrowse* arrayIdiomas = nullptr;
  hr::kit::TArrayBrowse* arrayKEscolaridad = nullptr;
  hr::kit::TArrayBrowse* arrayKCursos = nullptr;

 private:
  // The selected row's "N.S.S." value; empty with no row.
  std::string selectedNss() const;
  hr::kit::TEdit* field(hr::kit::TControl* parent, const std::string& label, int x, int y, int w,
                        int labelWidth);
  void clearData();
  std::map<std::string, hr::kit::TEdit*> fields_;
};

}  // namespace brisendal
