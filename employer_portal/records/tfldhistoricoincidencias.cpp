/*
 * Builds the incident history page and serves its two actions. FormInitialize fills the year and
 * concept lists from the payroll gateway. Consultar Datos and Imprimir Reporte both turn each list
 * and its "all" box into one filter value. Both call obtenHistoricoDeIncidencias, with false for
 * the screen or true for the report, then show the rows in the browse or print
 * listadoIncidencias.fr3. A missing gateway or an empty filter value means no query at all.
 */
#include "employer_portal/records/tfldhistoricoincidencias.h"

#include <vector>

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/shell/convenciones.h"
#include "employer_portal/shell/folderpages.h"
#include "platform/core/format.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/lists.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"

namespace brisendal {

namespace {

using hr::kit::Align;

// Designer data for one column of this page's browse; unlike GridColumn it carries no visibility,
// since every column here shows.
struct Column {
  const char* header;
  const char* picture;
  int width;
  Align align;
};

const std::vector<Column>& columns() {
  static const std::vector<Column> list = {
      {"Empresa", "999", 50, Align::Right},
      {"Nombre Empresa", "", 160, Align::Left},
      {"Código", "999999999999", 70, Align::Right},
      {"Nombre", "", 200, Align::Left},
      {"Mes", "", 80, Align::Left},
      {"Periodo", "99999", 50, Align::Right},
      {"Año Operación", "", 80, Align::Right},
      {"Fecha Inicio", "", 80, Align::Right},
      {"Numero Concepto", "9999", 90, Align::Right},
      {"Concepto", "", 200, Align::Left},
      {"Justificar", "", 60, Align::Left},
  };
  return list;
}

std::vector<std::string> headers() {
  std::vector<std::string> out;
  for (const auto& c : columns()) out.push_back(c.header);
  return out;
}

// Column 1 of each row as the lists show it: right-aligned in five places.
std::vector<std::string> numberItems(const hr::Array& rows) {
  std::vector<std::string> items;
  for (const auto& row : rows)
    if (row.isArray() && !row.asArray().empty())
      items.push_back(hr::Transform(row.asArray().front(), "99999"));
  return items;
}

void fill(hr::kit::TComboBox& list, const hr::Array& rows) {
  list.SetItems(numberItems(rows));
  // SetIndex counts from 1: the first item is chosen when there is any, and an empty list keeps
  // index 0, which filterValue reads as no value.
  if (list.ItemCount() > 0) list.SetIndex(1);
}

std::string filterValue(const hr::kit::TCheckBox& todos, const hr::kit::TComboBox& list) {
  // The check box wins over the list: "0" asks for every year or concept, whatever item is
  // selected.
  if (todos.Checked()) return "0";
  return list.nIndex() > 0 ? list.Text() : std::string();
}

}  // namespace

void TFldHistoricoIncidencias::CreateForm(bool lCreate) {
  cText = "Historico de Incidencias\r\n";
  OnInitialize = [this](TFormFolder*) { FormInitialize(); };
  TFormFolder::CreateForm(lCreate);

  auto* lblYear = new hr::kit::TLabel(this, "lblYear");
  lblYear->SetText("Año");
  lblYear->SetBounds(12, 14, 30, 16);
  cmbYearIncidencias = new hr::kit::TComboBox(this, "cmbYearIncidencias");
  cmbYearIncidencias->SetBounds(46, 10, 80, 21);
  chkTodosYears = new hr::kit::TCheckBox(this, "chkTodosYears");
  chkTodosYears->SetText("Todos los años");
  chkTodosYears->SetBounds(136, 12, 110, 17);

  auto* lblConcepto = new hr::kit::TLabel(this, "lblConcepto");
  lblConcepto->SetText("Concepto");
  lblConcepto->SetBounds(262, 14, 50, 16);
  cmbConcIncidencias = new hr::kit::TComboBox(this, "cmbConcIncidencias");
  cmbConcIncidencias->SetBounds(316, 10, 80, 21);
  chkTodosConceptos = new hr::kit::TCheckBox(this, "chkTodosConceptos");
  chkTodosConceptos->SetText("Todas las Incidencias");
  chkTodosConceptos->SetBounds(406, 12, 140, 17);

  auto* btnFiltrarInc = new hr::kit::TBtnBmp(this, "btnFiltrarInc");
  btnFiltrarInc->SetText("Consultar Datos");
  btnFiltrarInc->SetPicture("buscar2");
  btnFiltrarInc->SetPictureLeft(true);
  btnFiltrarInc->SetBounds(560, 4, 150, 34);
  btnFiltrarInc->OnClick = [this] { CargaIncidencias(); };

  arrayIncidencias = new hr::kit::TArrayBrowse(this, "arrayIncidencias");
  arrayIncidencias->SetBounds(8, 46, 738, 420);
  arrayIncidencias->SetRecordSelector(true);
  arrayIncidencias->SetFilterBar(true);
  arrayIncidencias->SetArray(hr::Value(hr::Array{}), headers(), true);
  // Browse columns count from 1; a column the browse lacks is skipped, and an empty picture keeps
  // its own format.
  for (size_t i = 0; i < columns().size(); ++i) {
    const Column& c = columns()[i];
    hr::kit::TBrowseColumn* col = arrayIncidencias->Column(static_cast<int>(i) + 1);
    if (!col) continue;
    if (*c.picture) col->SetPicture(c.picture);
    col->SetWidth(c.width);
    col->SetAlign(c.align);
  }

  auto* btnImprimir = new hr::kit::TBtnBmp(this, "btnImprimir");
  btnImprimir->SetText("Imprimir Reporte");
  btnImprimir->SetPicture("printer1");
  btnImprimir->SetPictureLeft(true);
  btnImprimir->SetBounds(596, 474, 150, 34);
  btnImprimir->OnClick = [this] { btnImprimirClick(); };
}

void TFldHistoricoIncidencias::FormInitialize() {
  auto nomina = slotObject<mdlNomina>("oNomina");
  if (!nomina) return;
  fill(*cmbConcIncidencias, nomina->obtenConceptosDeIncidencias());
  // Without the gateway both lists stay empty, so only a checked "all" box gives a filter value.
  fill(*cmbYearIncidencias, nomina->obtenYearsOperacion());
}

std::string TFldHistoricoIncidencias::yearValue() const {
  return filterValue(*chkTodosYears, *cmbYearIncidencias);
}

std::string TFldHistoricoIncidencias::conceptValue() const {
  return filterValue(*chkTodosConceptos, *cmbConcIncidencias);
}

void TFldHistoricoIncidencias::CargaIncidencias() {
  const std::string years = yearValue(), concepto = conceptValue();
  auto nomina = slotObject<mdlNomina>("oNomina");
  // An empty list has nothing to ask for: the browse empties.
  hr::Value rows;
  if (nomina && !years.empty() && !concepto.empty())
    rows = nomina->obtenHistoricoDeIncidencias(years, concepto, false);
  showRows(*arrayIncidencias, rows, headers());
  // The message shows even when no query ran.
  hr::kit::MSGINFO("Consulta Terminada.");
}

void TFldHistoricoIncidencias::btnImprimirClick() {
  const std::string years = yearValue(), concepto = conceptValue();
  auto nomina = slotObject<mdlNomina>("oNomina");
  hr::Value query;
  if (nomina && !years.empty() && !concepto.empty())
    query = nomina->obtenHistoricoDeIncidencias(years, concepto, true);
  hr::Array variables = headerVariables();
  variables.push_back(reportVariable("Years", hr::Value(years == "0" ? "Todos" : years)));
  variables.push_back(reportVariable("Concepto", hr::Value(concepto == "0" ? "Todos" : concepto)));
  printReport("listadoIncidencias.fr3", query, variables);
}

void registerRecordPages() {
  // Registers this page with the folder shell under its class name.
  RegisterFolderPage<TFldHistoricoIncidencias>("TFldHistoricoIncidencias");
}

}  // namespace brisendal
