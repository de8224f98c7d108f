/*
 * Builds the IMSS movement history page. Every query goes through movimientos, which reads the two
 * dates, the movement, the salary-only box, the payroll type and the employee type and calls
 * obtenHistoricoMovs. CargaListado shows the result in the browse with use 1, and Reportes prints
 * it with use 2. Changing any list or the salary-only box reloads at once, while new dates wait
 * for Consultar Datos. FormInitialize loads the payroll types, picks the first and loads the grid.
 */
#include "employer_portal/records/tfldhistoricomovimientosimss.h"

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/gateways/statement.h"
#include "employer_portal/records/recordgrid.h"
#include "employer_portal/records/tarchivosat.h"
#include "employer_portal/shell/convenciones.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/application.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/lists.h"
#include "platform/kit/pickers.h"
#include "platform/kit/statics.h"
#include "report_bridges/generafastreports.h"

namespace brisendal {

namespace {

using hr::kit::Align;

const std::vector<GridColumn>& columns() {
  static const std::vector<GridColumn> list = {
      {"Fecha ", "", 80, Align::Left},          {"Código", "", 60, Align::Left},
      {"Nombre", "", 220, Align::Left},         {"Mov.", "", 40, Align::Left},
      {"Sueldo", "", 70, Align::Right},         {"SDI", "", 70, Align::Right},
      {"Sueldo Anterior", "", 90, Align::Right}, {"Motivo de Baja", "", 120, Align::Right},
  };
  return list;
}

// Small builders for the group's captions and lists; the lists are drop-down only, so the user
// picks an item instead of typing.
hr::kit::TLabel* label(hr::kit::TControl* parent, const char* text, int x, int y, int w) {
  auto* l = new hr::kit::TLabel(parent);
  l->SetText(text);
  l->SetBounds(x, y, w, 16);
  return l;
}

hr::kit::TComboBox* dropDown(hr::kit::TControl* parent, const char* name, int x, int y, int w) {
  auto* c = new hr::kit::TComboBox(parent, name);
  c->SetStyle(hr::kit::ComboStyle::DropDownList);
  c->SetBounds(x, y, w, 21);
  return c;
}

std::string dayMonthYear(hr::Date d) {
  // StrZero pads with zeros: day 5 of month 3 gives "05/03/" followed by the year in four digits.
  return hr::StrZero(d.day(), 2) + "/" + hr::StrZero(d.month(), 2) + "/" + hr::StrZero(d.year(), 4);
}

}  // namespace

void TFldHistoricoMovimientosIMSS::CreateForm(bool lCreate) {
  cText = "Historico de Movimientos del IMSS";
  OnInitialize = [this](TFormFolder*) { FormInitialize(); };
  TFormFolder::CreateForm(lCreate);

  auto* grupo = new hr::kit::TGroupBox(this, "grpMovimientos");
  grupo->SetText("Movimientos:");
  grupo->SetBounds(8, 4, 733, 110);
  label(grupo, "Fechas de Movimiento", 12, 22, 120);
  const hr::Date inicio = hr::Date::fromYmd(2015, 10, 26);
  dtpMovDe = new hr::kit::TDatePicker(grupo, "dtpMovDe");
  dtpMovDe->SetBounds(136, 18, 100, 22);
  dtpMovDe->SetValue(inicio);
  label(grupo, "a", 242, 22, 12);
  dtpMovA = new hr::kit::TDatePicker(grupo, "dtpMovA");
  dtpMovA->SetBounds(258, 18, 100, 22);
  // Both pickers start on the same fixed day.
  dtpMovA->SetValue(inicio);

  label(grupo, "Tipo de Nomina", 372, 22, 90);
  oCombobox1 = dropDown(grupo, "oCombobox1", 466, 18, 170);
  oCombobox1->OnChange = [this] { CargaListado(); };

  label(grupo, "Movimiento", 12, 52, 120);
  cmbMovimientos = dropDown(grupo, "cmbMovimientos", 136, 48, 222);
  // Counted from 1, index 4 is the salary-changes entry, which CargaListado ties to the
  // salary-only box.
  cmbMovimientos->SetItems({"TODOS", "A    - Altas", "B    - Bajas", "MS - Modificaciones de Salario",
                            "RI  - Reingresos"});
  cmbMovimientos->SetIndex(1);
  cmbMovimientos->OnChange = [this] { CargaListado(); };

  label(grupo, "Tipo de Empleado", 372, 52, 90);
  oCombobox2 = dropDown(grupo, "oCombobox2", 466, 48, 170);
  oCombobox2->SetItems({"TODOS", "SINDICALIZADOS", "CONFIANZA"});
  oCombobox2->SetIndex(1);
  oCombobox2->OnChange = [this] { CargaListado(); };

  oCheckbox1 = new hr::kit::TCheckBox(grupo, "oCheckbox1");
  oCheckbox1->SetText("Incluir Detalle de Ausentismos");
  oCheckbox1->SetBounds(12, 82, 200, 17);
  oCheckbox2 = new hr::kit::TCheckBox(grupo, "oCheckbox2");
  oCheckbox2->SetText("Solo incluir cambios de sueldo");
  oCheckbox2->SetBounds(220, 82, 200, 17);
  // Hidden until salary changes are chosen.
  oCheckbox2->SetVisible(false);
  oCheckbox2->OnChange = [this] { CargaListado(); };

  arrayHistoricoMov = new hr::kit::TArrayBrowse(this, "arrayHistoricoMov");
  arrayHistoricoMov->SetBounds(8, 120, 733, 340);
  arrayHistoricoMov->SetRecordSelector(true);
  arrayHistoricoMov->SetFilterBar(true);
  setupGrid(*arrayHistoricoMov, columns());

  auto* btnFiltrarMov = new hr::kit::TBtnBmp(this, "btnFiltrarMov");
  btnFiltrarMov->SetText("Consultar Datos");
  btnFiltrarMov->SetPicture("buscar2");
  btnFiltrarMov->SetPictureLeft(true);
  btnFiltrarMov->SetBounds(282, 468, 150, 36);
  btnFiltrarMov->OnClick = [this] { CargaListado(); };

  auto* btnImprimir = new hr::kit::TBtnBmp(this, "btnImprimir");
  btnImprimir->SetText("Imprimir Reporte");
  btnImprimir->SetPicture("printer1");
  btnImprimir->SetPictureLeft(true);
  btnImprimir->SetBounds(436, 468, 150, 36);
  btnImprimir->OnClick = [this] { Reportes(1); };

  auto* oBtnBmp1 = new hr::kit::TBtnBmp(this, "oBtnBmp1");
  oBtnBmp1->SetText("Archivo SAT");
  oBtnBmp1->SetPicture("printer1");
  oBtnBmp1->SetPictureLeft(true);
  oBtnBmp1->SetBounds(590, 468, 150, 36);
  oBtnBmp1->OnClick = [this] { BtnBmp1Click(); };
}

void TFldHistoricoMovimientosIMSS::FormInitialize() {
  auto nomina = slotObject<mdlNomina>("oNomina");
  // With no gateway the payroll-type list is built from an empty array.
  oCombobox1->SetItems(codedItems(nomina ? nomina->Obten_BrisendalTiposNomina() : hr::Array{}, true));
  oCombobox1->SetIndex(1);
  CargaListado();
}

hr::Value TFldHistoricoMovimientosIMSS::movimientos(int nValor) {
  auto nomina = slotObject<mdlNomina>("oNomina");
  // Without the gateway the answer is an empty array, which fillGrid shows as no rows and Reportes
  // turns into nil.
  if (!nomina) return hr::Value(hr::Array{});
  const int mov = cmbMovimientos->nIndex();
  // Sent as 1 only while the box is checked, and CargaListado clears it whenever it hides.
  const int variables = oCheckbox2->Checked() ? 1 : 0;
  const int tipoNom = codeOf(oCombobox1->Text());
  const int tipoEmp = oCombobox2->nIndex();
  return nomina->obtenHistoricoMovs(hr::DtoS(dtpMovDe->Value()), hr::DtoS(dtpMovA->Value()), mov,
                                    variables, nValor, tipoNom, tipoEmp);
}

void TFldHistoricoMovimientosIMSS::CargaListado() {
  // The salary-only box belongs to the salary changes.
  if (cmbMovimientos->nIndex() != 4) {
    // Unchecking while hiding keeps a box the user cannot see from filtering the next query.
    oCheckbox2->SetChecked(false);
    oCheckbox2->SetVisible(false);
  } else {
    oCheckbox2->SetVisible(true);
  }
  // Use 1 is the screen listing.
  fillGrid(*arrayHistoricoMov, movimientos(1), columns());
}

void TFldHistoricoMovimientosIMSS::Reportes(int nReporte) {
  // Any other number prints nothing.
  if (nReporte != 1) return;
  // The absence-detail box only chooses the template; the query stays the same.
  const std::string plantilla = oCheckbox1->Checked() ? "HistoricoMovsFD.fr3" : "HistoricoMovsF.fr3";
  // The same day/month/year text feeds the range line and the Inicio and Cierre variables.
  const std::string de = dayMonthYear(dtpMovDe->Value()), a = dayMonthYear(dtpMovA->Value());
  hr::Value query = movimientos(2);
  // Without rows the gateway answers an empty array: nothing to print.
  if (query.isArray()) query = hr::Value();
  hr::Array variables{
      reportVariable("Nombre.Empresa", hr::Value(hr::AllTrim(slot("oEncabezadoNombre")))),
      reportVariable("RFC.Empresa", hr::Value(hr::AllTrim(slot("oEncabezadoRFC")))),
      reportVariable("REG_PAT.Empresa", hr::Value(hr::AllTrim(slot("oEncabezadoRP")))),
      reportVariable("DETALL.Reporte", hr::Value("Del: " + de + " AL: " + a)),
      reportVariable("Inicio", hr::Value(de)),
      reportVariable("Cierre", hr::Value(a))};
  printReport(plantilla, query, variables);
}

void TFldHistoricoMovimientosIMSS::BtnBmp1Click() {
  auto* ventana = new TarchivoSAT;
  // Each click makes a new window, given the application as its parent through New.
  ventana->New(&hr::kit::App());
  ventana->Show();
}

}  // namespace brisendal
