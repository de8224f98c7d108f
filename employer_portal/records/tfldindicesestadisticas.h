// The HR indicators page: 23 monthly indicators of the session's companies
// for one year, printed, charted by column with the company's chart type,
// and broken down for one month by cost centre, termination reason,
// occupation and wage level, or by age; plus the chart-type chooser.
#pragma once

#include <string>

#include "employer_portal/records/recordgrid.h"
#include "employer_portal/shell/tformfolder.h"
#include "platform/core/value.h"
#include "platform/kit/buttons.h"
#include "platform/kit/form.h"

namespace hr::kit {
class TArrayBrowse;
class TComboBox;
class TLabel;
class TProgressBar;
class TRadioButton;
}  // namespace hr::kit

namespace brisendal {

class TFldIndicesEstadisticas : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;
  void CreateForm(bool lCreate) override;

  void FormInitialize();
  void cmbYearIndicadoresChange();
  void btnImprimirIEaClick();
  void btnIGraficarColumnaClick();
  void btnICentrodeCostosClick();
  void btnIMotivosBajaClick();
  void btnOcupacionClick();
  void btnIPorEdadesClick();
  void btnINivelSalarialClick();
  void btnITipoGraficaClick();

  // The indicator code (cargo) of a grid column, 1 to 23.
  static int cargoOf(int column);

  hr::kit::TComboBox* cmbYearIndicadores = nullptr;
  hr::kit::TProgressBar* oProgress = nullptr;
  hr::kit::TArrayBrowse* arrayIndicadores = nullptr;

 private:
  std::string yearText() const;
  // The selected month's text ("03 Marzo"); empty with no row.
  std::string monthText() const;
};

// The breakdown dialogs: a title, a browse, "Imprimir Relación" and "Salir".
class TIndicadorDialogo : public hr::kit::TForm {
 public:
  hr::kit::TLabel* lblTitulo = nullptr;
  hr::kit::TArrayBrowse* oBrowse = nullptr;
  hr::kit::TBtnBmp* btnImprimir = nullptr;
  void ImprimirClick();

 protected:
  // The print button is off while its report prints, so a second click
  // cannot start a second one.
  bool apagaImprimirAlImprimir = false;
  // Builds the common controls in a client area of w x h.
  void build(const std::string& caption, int w, int h, bool fixed);
  // The rows for the screen, or the open query for the report.
  virtual hr::Value datos(bool reporte) = 0;
  virtual std::string plantilla() const = 0;
  virtual hr::Array variables();
  // Fills the browse from datos(false) with these columns.
  void show(const std::vector<GridColumn>& columns);
};

class TINivelSalarial : public TIndicadorDialogo {
 public:
  std::string mes, nombreMes, year;

 protected:
  void CreateForm() override;
  hr::Value datos(bool reporte) override;
  std::string plantilla() const override { return "IndicadoresNivelSalarial.fr3"; }
};

class TIOcupacion : public TIndicadorDialogo {
 public:
  std::string mes, nombreMes, year;

 protected:
  void CreateForm() override;
  hr::Value datos(bool reporte) override;
  std::string plantilla() const override { return "IndicadoresOcupacion.fr3"; }
};

class TIPorEdades : public TIndicadorDialogo {
 public:
  std::string year;

 protected:
  void CreateForm() override;
  hr::Value datos(bool reporte) override;
  std::string plantilla() const override { return "IndicadoresEdades.fr3"; }
};

class TIMotivos : public TIndicadorDialogo {
 public:
  std::string mes, nombreMes, year;

 protected:
  void CreateForm() override;
  hr::Value datos(bool reporte) override;
  std::string plantilla() const override { return "IndicadoresBajas.fr3"; }
  hr::Array variables() override;
};

class TICentros : public TIndicadorDialogo {
 public:
  int mes = 0;
  std::string cMes;
  int year = 0;

 protected:
  void CreateForm() override;
  hr::Value datos(bool reporte) override;
  std::string plantilla() const override { return "Indicadores.fr3"; }
  hr::Array variables() override;
};

// "Tipo de Gráfica": stores the chart type of the session's company.
class TITipoGrafica : public hr::kit::TForm {
 public:
  hr::kit::TRadioButton* opciones[4] = {};
  void AceptarClick();

 protected:
  void CreateForm() override;
};

}  // namespace brisendal
