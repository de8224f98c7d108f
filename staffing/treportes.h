// The report menu of plantillas and its two filter windows, which stand
// beside the menu (modeless) and print one report each.
#pragma once

#include <memory>
#include <string>

#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kitdb/sqlquery.h"
#include "staffing/ventanas.h"

namespace staffing {

class TReportes : public StaffingWindow {
 public:
  void FormInitialize();
  void permisos();
  // Opens a filter window for the report, owned by the menu, without
  // waiting.
  void abreFiltro(bool auditoria, const std::string& reporte);
  void btnSalirClick();

 protected:
  void CreateForm() override;
};

// What both filters share: the template list and the report variables.
class TFiltroBase : public hr::kit::TForm {
 public:
  std::string Reporte;
  hr::kit::TArrayBrowse* arrayPlantillas = nullptr;
  hr::kit::TRadioButton* optTodas = nullptr;
  hr::kit::TRadioButton* optUna = nullptr;

  void FormInitialize();
  void CargaPlantillas();
  void btnGenerarClick();
  void btnsalirClick();
  // "0" for every template, else the chosen number in eight places; ""
  // when one is asked for and none is chosen.
  std::string plantilla() const;

 protected:
  void creaControles(const char* todas, const char* una, bool enGrupo);
  virtual void genera() = 0;
  // Prints the template over the query, or shows the no-rows box.
  void imprime(const std::string& archivo, const std::shared_ptr<hr::kit::TSqlQuery>& datos,
               const char* mensaje, const char* titulo);
};

class TFiltro : public TFiltroBase {
 public:
  void ReporteAuditoria();
  void CentrosDeCostosPorPlantilla();
  void GeneralDePlantillas();
  void EmpleadosPorPlantilla();
  void PuestosDeLaPlantilla();
  std::shared_ptr<hr::kit::TSqlQuery> consultaCatalogo(const std::string& sql);

 protected:
  void CreateForm() override;
  void genera() override;
};

class TFiltroAuditoria : public TFiltroBase {
 public:
  void ReporteExcedentes();
  void ReporteFAltantes();

 protected:
  void CreateForm() override;
  void genera() override;
};

}  // namespace staffing
