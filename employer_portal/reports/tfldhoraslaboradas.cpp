/*
 * Builds and prints the Horas Laboradas page. CreateForm lays out the print-mode, grouping,
 * parameter and order controls. FormInitialize loads the payroll years, and each change cascades
 * from year to payroll type to periods, with every list refilled from the mdlNomina object in slot
 * "oNomina". ImprimirClick runs Valida, queries the hours worked for the chosen periods, order and
 * mode, and passes the result to printReport with the template that Plantilla picks. The lambdas
 * wired in CreateForm keep the breakdown box and the order group enabled only for the choices they
 * apply to.
 */
#include "employer_portal/reports/tfldhoraslaboradas.h"

#include <algorithm>

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/shell/convenciones.h"
#include "employer_portal/shell/pagecontrols.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/msgbox.h"

namespace brisendal {

using namespace hr::kit;

namespace {

// Places a caption label at x 10, three pixels lower than a drop-down list at x 112. Only the list
// is returned; the label stays owned by parent.
TComboBox* combo(TControl* parent, const char* name, const char* caption, int top) {
  auto* l = new TLabel(parent);
  l->SetText(caption);
  l->SetBounds(10, top + 3, 100, 18);
  auto* c = new TComboBox(parent, name);
  c->SetStyle(ComboStyle::DropDownList);
  c->SetBounds(112, top, 190, 22);
  return c;
}

// Trims each item, sorts the texts character by character when sorted is set, and selects index 1
// only if the list got any item. An empty answer therefore leaves no selection.
void fill(TComboBox* list, std::vector<std::string> items, bool sorted = false) {
  for (std::string& item : items) item = hr::AllTrim(item);
  if (sorted) std::sort(items.begin(), items.end());
  list->SetItems(items);
  if (list->ItemCount() > 0) list->SetIndex(1);
}

// Looks up the payroll gateway shared through slot "oNomina" again on every call.
std::shared_ptr<mdlNomina> nomina() { return slotObject<mdlNomina>("oNomina"); }

}  // namespace

void TFldHorasLaboradas::CreateForm(bool lCreate) {
  cText = "Horas Laboradas";
  OnInitialize = [this](TFormFolder*) { FormInitialize(); };
  TFormFolder::CreateForm(lCreate);

  auto* imprimir = group(this, "grpImprimir", "Imprimir", 10, 8, 200, 76);
  optDetalle = radio(imprimir, "optDetalle", "Detalle", 10, 20, 170, true);
  optTotalGeneral = radio(imprimir, "optTotalGeneral", "Total General", 10, 46, 170);

  auto* reporte = group(this, "grpReportePor", "Reporte por", 220, 8, 300, 152);
  optHorario = radio(reporte, "optHorario", "Horario", 10, 20, 280, true);
  optHorarioCC = radio(reporte, "optHorarioCC", "Por Horario y Centro de Costos", 10, 44, 280);
  optCentro = radio(reporte, "optCentro", "Por Centro de Costos", 10, 68, 280);
  optPuestoReporte = radio(reporte, "optPuestoReporte", "Por Puesto", 10, 92, 280);
  chkDesglozado = new TCheckBox(reporte, "chkDesglozado");
  chkDesglozado->SetText("Desglozado Directos e Indirectos");
  chkDesglozado->SetBounds(28, 120, 262, 20);
  // Starts disabled because Horario is the default grouping. The desglose handler enables it only
  // while Por Centro de Costos is checked, and optPuestoReporte gets no handler.
  chkDesglozado->SetEnabled(false);
  auto desglose = [this] {
    if (optHorario->Checked() || optHorarioCC->Checked()) chkDesglozado->SetEnabled(false);
    if (optCentro->Checked()) chkDesglozado->SetEnabled(true);
  };
  for (TRadioButton* r : {optHorario, optHorarioCC, optCentro}) r->OnChange = desglose;

  auto* parametros = group(this, "grpParametros", "Parametros", 220, 166, 312, 152);
  cmbAyo = combo(parametros, "cmbAyo", "Año", 20);
  cmbTipoNomina = combo(parametros, "cmbTipoNomina", "Tipo de Nomina", 52);
  cmbPeriodo = combo(parametros, "cmbPeriodo", "Periodo", 84);
  cmbAlPeriodo = combo(parametros, "cmbAlPeriodo", "Al periodo", 116);
  cmbAyo->OnChange = [this] { CambiaAyo(); };
  cmbTipoNomina->OnChange = [this] { CambiaTipoNomina(); };

  grpOrden = group(this, "grpOrden", "Ordenado por", 10, 90, 200, 100);
  optCodigo = radio(grpOrden, "optCodigo", "Código", 10, 20, 170, true);
  optNombre = radio(grpOrden, "optNombre", "Nombre", 10, 44, 170);
  optPuesto = radio(grpOrden, "optPuesto", "Puesto", 10, 68, 170);
  // The order group is enabled only while optDetalle is checked. ImprimirClick still reads the
  // order radios in either mode.
  auto modo = [this] { grpOrden->SetEnabled(optDetalle->Checked()); };
  optDetalle->OnChange = modo;
  optTotalGeneral->OnChange = modo;

  auto* boton = new TBtnBmp(this, "btnImprimir");
  boton->SetText("Imprimir Reporte");
  boton->SetPicture("printer1");
  boton->SetPictureLeft(true);
  boton->SetBounds(540, 170, 180, 36);
  boton->OnClick = [this] { ImprimirClick(); };
}

void TFldHorasLaboradas::FormInitialize() {
  std::vector<std::string> ayos;
  for (const hr::Value& row : nomina()->obtenAyosRecibos())
    if (row.isArray() && !row.asArray().empty()) ayos.push_back(hr::Transform(row.at(1), "9999"));
  fill(cmbAyo, ayos);
  // Starts the cascade so the type and period lists match the selected year.
  CambiaAyo();
}

void TFldHorasLaboradas::CambiaAyo() {
  // The types depend on the year's text. CambiaTipoNomina then reloads the periods for the newly
  // selected type.
  fill(cmbTipoNomina, codedItems(nomina()->obtenTiposnomRecibos(hr::AllTrim(cmbAyo->Text())), false));
  CambiaTipoNomina();
}

void TFldHorasLaboradas::CambiaTipoNomina() {
  auto items = codedItems(
      nomina()->obtenPeriodosRecibos(hr::AllTrim(cmbAyo->Text()), codeOf(cmbTipoNomina->Text())),
      false);
  // Both period lists get the same sorted items and each selects index 1, so the start and end
  // begin on the same period.
  fill(cmbPeriodo, items, true);
  fill(cmbAlPeriodo, items, true);
}

bool TFldHorasLaboradas::Valida() {
  const std::pair<TComboBox*, const char*> checks[] = {
      {cmbAyo, "Debe indicar un año a consultar."},
      {cmbTipoNomina, "Debe indicar un tipo de nómina."},
      {cmbPeriodo, "Debe indicar un periodo de inicio."},
      {cmbAlPeriodo, "Debe indicar un periodo final."},
  };
  for (const auto& [list, message] : checks) {
    if (hr::AllTrim(list->Text()).empty()) {
      MSGINFO(message);
      return false;
    }
  }
  return true;
}

std::string TFldHorasLaboradas::Plantilla() const {
  // The first checked grouping wins, and xHorario is the fallback when none of the other three is
  // checked.
  std::string grupo = optHorarioCC->Checked()       ? "xHorarioyCC"
                      : optCentro->Checked()        ? "xCC"
                      : optPuestoReporte->Checked() ? "xPuesto"
                                                    : "xHorario";
  if (optDetalle->Checked()) return "horasLaboradasDetalle" + grupo + ".fr3";
  // Example: Total General with Horario gives "horasLaboradasTotalGeneral.fr3" because xHorario
  // adds no suffix here. Detalle with Por Centro de Costos gives "horasLaboradasDetallexCC.fr3".
  return "horasLaboradasTotalGeneral" + (grupo == "xHorario" ? std::string() : grupo) + ".fr3";
}

void TFldHorasLaboradas::ImprimirClick() {
  if (!Valida()) return;
  // Order codes are 1 for code, 2 for name and 3 for job.
  const int orden = optNombre->Checked() ? 2 : optPuesto->Checked() ? 3 : 1;
  const bool detalle = optDetalle->Checked();
  // Detail mode sends 1 and "S"; totals send 2 and "N". The type comes from codeOf on the combo
  // text, while the periods and year are read from their texts with hr::Val.
  hr::Value query = nomina()->obtenHorasLaboradas(
      codeOf(cmbTipoNomina->Text()), hr::Val(cmbPeriodo->Text()), hr::Val(cmbAlPeriodo->Text()),
      hr::Val(cmbAyo->Text()), detalle ? 1 : 2, orden, detalle ? "S" : "N", "N", "", "");
  printReport(Plantilla(), query, headerVariables());
}

}  // namespace brisendal
