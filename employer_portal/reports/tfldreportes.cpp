/*
 * Drives the Reportes page: a list of twelve numbered reports, plus parameter groups that
 * ParamsReports shows, enables and fills for the selected report. The year, payroll type, period
 * and month lists load from the mdlNomina object in slot "oNomina", each depending on the texts
 * already chosen above it. CambiaAyo and CambiaTipoNomina reload the lower lists when an upper one
 * changes. ImprimirClick shows a waiting message and calls Reportes, which gathers the parameters,
 * fetches the chosen report's data, and either prints it with an .fr3 template or exports it to a
 * spreadsheet. nReport is set only by ParamsReports and ties the list filling and CambiaAyo to the
 * selected report.
 */
#include "employer_portal/reports/tfldreportes.h"

#include <filesystem>
#include <system_error>

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdldata.h"
#include "employer_portal/gateways/mdlgeneraexcel.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/gateways/statement.h"
#include "employer_portal/output/frmexcel.h"
#include "employer_portal/reports/tfldhoraslaboradas.h"
#include "employer_portal/shell/convenciones.h"
#include "employer_portal/shell/pagecontrols.h"
#include "employer_portal/shell/folderpages.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/messages.h"
#include "platform/kit/msgbox.h"
#include "platform/kitdb/sqlquery.h"

namespace brisendal {

using namespace hr::kit;

namespace {

// The list index passed to ParamsReports picks the switch case whose number matches the prefix
// here. FormInitialize pairs index 1 with report 1.
constexpr const char* kReportes[] = {
    "01 Ausentismos e Incapacidades",
    "02 Póliza",
    "03 Impuesto Sobre Nómina",
    "04 Reporte de Empleados Activos",
    "05 Resumen Gravable, Exento e Impuestos",
    "06 Resumen Percep,.Deduc, Prov por C.C (Excel)",
    "07 Tiempo Extra por Empleado",
    "08 Tiempo Extra Anual",
    "09 Comparativo de Nominas(Per Actual vs Per Ant)",
    "10 Ultima Modificación de Sueldo",
    "11 Nomina 15x11",
    "12 Detallado de Conceptos",
};

// One payroll kind: the checkbox name and caption, plus the code that Nominas quotes into the list
// sent with reports 2, 6, 11 and 12.
struct Nomina {
  const char* name;
  const char* caption;
  const char* code;
};
constexpr Nomina kNominas[7] = {
    {"chkOrdinaria", "Nómina Ordinaria", "ORD"}, {"chkFiniquitos", "Finiquitos", "FIN"},
    {"chkVacaciones", "Vacaciones", "VAC"},      {"chkVales", "Vales de Despensa", "VAL"},
    {"chkPTU", "PTU", "PTU"},                    {"chkAguinaldo", "Aguinaldo", "AGI"},
    {"chkOtra", "Otra Nómina", "OTR"},
};

constexpr const char* kAtencion = "Atención!!!";

TComboBox* combo(TControl* parent, const char* name, int left, int top, int width) {
  auto* c = new TComboBox(parent, name);
  c->SetStyle(ComboStyle::DropDownList);
  c->SetBounds(left, top, width, 22);
  return c;
}

TCheckBox* check(TControl* parent, const char* name, const char* caption, int left, int top,
                 int width) {
  auto* c = new TCheckBox(parent, name);
  c->SetText(caption);
  c->SetBounds(left, top, width, 20);
  return c;
}

// Unlike the hours page's fill, this one neither trims nor sorts the items. Index 1 is selected
// only when the list is not empty.
void fill(TComboBox* list, const std::vector<std::string>& items) {
  list->SetItems(items);
  if (list->ItemCount() > 0) list->SetIndex(1);
}

std::shared_ptr<mdlNomina> nomina() { return slotObject<mdlNomina>("oNomina"); }

// A number as the detail lines write it: no leading blanks.
std::string num(double n) { return hr::AllTrim(hr::Str(n)); }

}  // namespace

void TFldReportes::CreateForm(bool lCreate) {
  cText = "Reportes";
  OnInitialize = [this](TFormFolder*) { FormInitialize(); };
  TFormFolder::CreateForm(lCreate);

  auto* titulo = new TLabel(this, "lblReporte");
  titulo->SetText("Reporte a imprimir:");
  titulo->SetBounds(10, 8, 300, 18);
  lstReportes = new TListBox(this, "lstReportes");
  lstReportes->SetBounds(10, 28, 290, 250);
  lstReportes->SetItems({std::begin(kReportes), std::end(kReportes)});
  lstReportes->OnChange = [this] { ParamsReports(lstReportes->nIndex()); };

  grpAyo = group(this, "grpAyo", "Año", 308, 8, 110, 52);
  cmbAyo = combo(grpAyo, "cmbAyo", 8, 20, 94);
  cmbAyo->OnChange = [this] { CambiaAyo(); };

  grpTipoNomina = group(this, "grpTipoNomina", "Tipo de Nómina", 428, 8, 250, 52);
  cmbTipoNomina = combo(grpTipoNomina, "cmbTipoNomina", 8, 20, 234);
  cmbTipoNomina->OnChange = [this] { CambiaTipoNomina(); };

  grpPeriodo = group(this, "grpPeriodo", "Periodo", 308, 66, 370, 104);
  optTodosPeriodos = radio(grpPeriodo, "optTodosPeriodos", "Todos los periodos", 8, 20, 150, true);
  optPeriodo = radio(grpPeriodo, "optPeriodo", "Periodo", 170, 20, 100);
  cmbPeriodo = combo(grpPeriodo, "cmbPeriodo", 8, 46, 176);
  cmbPeriodo2 = combo(grpPeriodo, "cmbPeriodo2", 188, 46, 176);
  lblActivo = new TLabel(grpPeriodo, "lblActivo");
  lblActivo->SetText("Activo:");
  lblActivo->SetBounds(8, 76, 50, 18);
  cmbActivo = combo(grpPeriodo, "cmbActivo", 60, 74, 220);
  // Its index goes to the 15x11 query unchanged. ParamsReports shows this combo only for report
  // 11.
  fill(cmbActivo, {"No considerar", "Solo el periodo activo", "Agregar periodo a la selección"});
  auto periodoElegido = [this] {
    cmbPeriodo->SetEnabled(optPeriodo->Checked());
    cmbPeriodo2->SetEnabled(optPeriodo->Checked());
  };
  optTodosPeriodos->OnChange = periodoElegido;
  optPeriodo->OnChange = periodoElegido;

  grpMes = group(this, "grpMes", "Mes", 308, 176, 370, 80);
  optSoloPeriodo = radio(grpMes, "optSoloPeriodo", "Solo periodo", 8, 20, 120, true);
  optPorMes = radio(grpMes, "optPorMes", "Por mes", 140, 20, 100);
  cmbMes = combo(grpMes, "cmbMes", 8, 48, 200);
  auto mesElegido = [this] { cmbMes->SetEnabled(optPorMes->Checked()); };
  optSoloPeriodo->OnChange = mesElegido;
  optPorMes->OnChange = mesElegido;

  // Occupies the same spot as the year and type groups. ParamsReports shows it only for report 4,
  // and hides those groups then.
  grpFechas = group(this, "grpFechas", "Fechas:", 308, 8, 370, 52);
  auto* del = new TLabel(grpFechas, "lblDel");
  del->SetText("Del:");
  del->SetBounds(8, 24, 30, 18);
  dtpDel = new TDatePicker(grpFechas, "dtpDel");
  dtpDel->SetBounds(40, 20, 130, 22);
  auto* al = new TLabel(grpFechas, "lblAl");
  al->SetText("Al:");
  al->SetBounds(184, 24, 24, 18);
  dtpAl = new TDatePicker(grpFechas, "dtpAl");
  dtpAl->SetBounds(210, 20, 130, 22);

  grpTipoReporte = group(this, "grpTipoReporte", "Tipo de Reporte", 308, 262, 370, 52);
  cmbTipoReporte = combo(grpTipoReporte, "cmbTipoReporte", 8, 20, 200);
  fill(cmbTipoReporte, {"General", "Por Departamentos"});
  chkDetallePeriodo = check(grpTipoReporte, "chkDetallePeriodo", "Detalle por periodo", 220, 21, 144);

  grpNominas = group(this, "grpNominas", "Nominas a Incluir:", 308, 320, 370, 112);
  // Two columns of four: "Todas", then the kinds down and across.
  chkTodas = check(grpNominas, "chkTodas", "Todas", 8, 20, 170);
  chkTodas->SetChecked(true);
  for (int i = 0; i < 7; ++i) {
    const int slot = i + 1;
    // Example: slot 0 holds "Todas", so Nómina Ordinaria (slot 1) lands at 8, 42. Vales de
    // Despensa (slot 4) starts the second column at 188, 20, and Otra Nómina (slot 7) ends it at
    // 188, 86.
    chkNominas[i] = check(grpNominas, kNominas[i].name, kNominas[i].caption, 8 + (slot / 4) * 180,
                          20 + 22 * (slot % 4), 170);
  }

  auto* imprimir = new TBtnBmp(this, "btnImprimir");
  imprimir->SetText("Imprimir Reporte");
  imprimir->SetPicture("printer1");
  imprimir->SetPictureLeft(true);
  imprimir->SetBounds(10, 286, 180, 36);
  imprimir->OnClick = [this] { ImprimirClick(); };

  // Holds the waiting message that ImprimirClick sets before Reportes and clears after it.
  lblCargando = new TLabel(this, "lblCargando");
  lblCargando->SetBounds(10, 440, 668, 30);
  lblCargando->SetFont({"", 18, true});
  lblCargando->SetTextColor(clBlue);
}

void TFldReportes::FormInitialize() {
  // Selects report 1 and sets its parameters directly, so the page opens ready for it.
  lstReportes->SetIndex(1);
  ParamsReports(1);
}

void TFldReportes::LlenaAyos() {
  fill(cmbAyo, codedItems(nomina()->obtenReportesAyos(0), false));
}

void TFldReportes::LlenaTipos() {
  // The types depend on the year text and on nReport, so this must run after both are set.
  fill(cmbTipoNomina,
       codedItems(nomina()->obtenReportesTiposnom(hr::AllTrim(cmbAyo->Text()), nReport), true));
}

void TFldReportes::LlenaPeriodos() {
  // Periods depend on the type code and the year. Both range combos get the same list and each
  // selects index 1.
  auto items = codedItems(nomina()->obtenReportesPeriodos(codeOf(cmbTipoNomina->Text()),
                                                          hr::AllTrim(cmbAyo->Text()), nReport),
                          true);
  fill(cmbPeriodo, items);
  fill(cmbPeriodo2, items);
}

void TFldReportes::LlenaMeses() {
  std::vector<std::string> items;
  // Month texts are trimmed before filling, because this fill does not trim.
  for (const std::string& item : codedItems(nomina()->obtenReportesMeses(hr::AllTrim(cmbAyo->Text()), 0), false))
    items.push_back(hr::AllTrim(item));
  fill(cmbMes, items);
}

void TFldReportes::ParamsReports(int n) {
  // nReport stays 0 during the reset and is set to n just before the switch, so the Llena calls
  // below read the new report.
  nReport = 0;
  for (TComboBox* list : {cmbAyo, cmbTipoNomina, cmbPeriodo, cmbMes, cmbPeriodo2}) list->Clear();
  for (TGroupBox* g : {grpAyo, grpPeriodo, grpMes, grpTipoNomina}) g->SetVisible(true);
  grpFechas->SetVisible(false);
  optTodosPeriodos->SetChecked(true);
  optTodosPeriodos->SetEnabled(true);
  cmbPeriodo->SetEnabled(false);
  cmbPeriodo2->SetEnabled(false);
  cmbMes->SetEnabled(optPorMes->Checked());
  chkDetallePeriodo->SetVisible(false);
  chkDetallePeriodo->SetChecked(false);
  cmbPeriodo2->SetVisible(false);
  lblActivo->SetVisible(false);
  cmbActivo->SetVisible(false);

  // What each report enables: year, type, period, month.
  auto habilita = [this](bool ayo, bool tipo, bool periodo, bool mes) {
    grpAyo->SetEnabled(ayo);
    grpTipoNomina->SetEnabled(tipo);
    grpPeriodo->SetEnabled(periodo);
    grpMes->SetEnabled(mes);
  };
  // index 0 leaves the report-type selection as it is. Index 1 forces General and index 2 forces
  // Por Departamentos, which Reportes reads as 2.
  auto tipoReporte = [this](bool enabled, int index = 0) {
    cmbTipoReporte->SetEnabled(enabled);
    if (index) cmbTipoReporte->SetIndex(index);
  };
  nReport = n;
  switch (n) {
    case 1:
      tipoReporte(true);
      habilita(true, true, true, false);
      // The comma operators keep the required order: years, then types for that year, then periods
      // for that type.
      LlenaAyos(), LlenaTipos(), LlenaPeriodos();
      grpNominas->SetEnabled(false);
      break;
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
      // Report 7 makes no tipoReporte call, so the report-type combo keeps whatever state the
      // previously chosen report left.
      if (n == 2) tipoReporte(true);
      if (n == 3) tipoReporte(false, 1);
      if (n == 5) tipoReporte(false, 2);
      if (n == 6) tipoReporte(true, 2);
      habilita(true, true, true, true);
      LlenaAyos(), LlenaTipos(), LlenaPeriodos(), LlenaMeses();
      // Only Póliza and the Excel cost-centre summary take the payroll kinds in this group.
      grpNominas->SetEnabled(n == 2 || n == 6);
      break;
    case 4:
      tipoReporte(true);
      habilita(false, false, false, false);
      for (TGroupBox* g : {grpAyo, grpPeriodo, grpMes, grpTipoNomina}) g->SetVisible(false);
      grpFechas->SetVisible(true);
      break;
    case 8:
      habilita(true, false, false, false);
      LlenaAyos();
      grpNominas->SetEnabled(false);
      break;
    case 9:
    case 10:
      tipoReporte(true);
      habilita(true, true, false, false);
      LlenaAyos(), LlenaTipos();
      grpNominas->SetEnabled(false);
      break;
    case 11:
    case 12:
      tipoReporte(true);
      if (n == 11) {
        chkDetallePeriodo->SetVisible(true);
        cmbPeriodo2->SetVisible(true);
        lblActivo->SetVisible(true);
        cmbActivo->SetVisible(true);
      }
      habilita(true, true, true, true);
      LlenaAyos(), LlenaTipos(), LlenaMeses(), LlenaPeriodos();
      grpNominas->SetEnabled(true);
      cmbPeriodo->SetEnabled(true);
      cmbPeriodo2->SetEnabled(true);
      break;
    default:
      // Any other index leaves nReport at 0, so Reportes falls to its default case and prints
      // nothing.
      nReport = 0;
      break;
  }
}

void TFldReportes::CambiaAyo() {
  // Reports 4 and 8 use no type or period lists. For reports 2, 5, 6, 7 and 11, months and then
  // periods are loaded again after the types.
  if (nReport != 4 && nReport != 8) LlenaTipos(), LlenaPeriodos();
  if (nReport == 2 || nReport == 5 || nReport == 6 || nReport == 7 || nReport == 11)
    LlenaMeses(), LlenaPeriodos();
}

void TFldReportes::CambiaTipoNomina() {
  // Reads the list index rather than nReport. Reports 9 and 10 have no period group enabled, so
  // only they skip the period reload.
  int elegido = lstReportes->nIndex();
  if (elegido != 9 && elegido != 10) LlenaPeriodos();
}

std::string TFldReportes::Nominas() {
  bool alguna = false;
  // Checking any single kind also clears Todas on the page. Reportes calls this for every report.
  for (TCheckBox* c : chkNominas) alguna = alguna || c->Checked();
  if (alguna) chkTodas->SetChecked(false);
  std::string lista;
  // Example: with only Todas checked, the result is "'ORD','FIN','VAC','VAL','PTU','AGI','OTR'".
  // With Ordinaria and PTU checked it is "'ORD','PTU'". With nothing checked it is empty, which
  // Reportes refuses for reports 2, 6, 11 and 12.
  for (int i = 0; i < 7; ++i) {
    if (!chkTodas->Checked() && !chkNominas[i]->Checked()) continue;
    if (!lista.empty()) lista += ",";
    lista += std::string("'") + kNominas[i].code + "'";
  }
  return lista;
}

void TFldReportes::ImprimirClick() {
  lblCargando->SetText("Cargando información, por favor espere...");
  // Lets the waiting label repaint before Reportes runs its query and output.
  ProcessMessages();
  Reportes();
  lblCargando->SetText("");
}

namespace {

// The report variables of every printout.
hr::Array variables(const std::string& detalle, int tipoReporte) {
  // The company name, RFC and employer registration come from the header slots; the detail line
  // and report type come from the caller.
  return {reportVariable("Nombre.Empresa", hr::Value(hr::AllTrim(slot("oEncabezadoNombre")))),
          reportVariable("RFC.Empresa", hr::Value(hr::AllTrim(slot("oEncabezadoRFC")))),
          reportVariable("REG_PAT.Empresa", hr::Value(hr::AllTrim(slot("oEncabezadoRP")))),
          reportVariable("DETALL.Reporte", hr::Value(hr::AllTrim(detalle))),
          reportVariable("TipoReporte", hr::Value(tipoReporte))};
}

// Report 6: the totals per cost centre as "TotPerDed.xlsx" in the current
// folder, through Excel, after asking before replacing an earlier one.
void totalesPorCentro(const hr::Value& query) {
  auto q = query.asObject<TSqlQuery>();
  // No query object means no data: the user is told and no file is touched.
  if (!q) {
    MSGSTOP(kSinInformacion, kAtencion);
    return;
  }
  std::error_code ec;
  // With error codes, a failed current_path gives an empty path, so the bare file name is used.
  // exists reports false on error.
  std::filesystem::path file = std::filesystem::current_path(ec) / "TotPerDed.xlsx";
  if (std::filesystem::exists(file, ec)) {
    // Declining closes the query and stops, keeping the old file. Accepting removes it, and a
    // failed removal is ignored.
    if (!MSGYESNO("Ya existe el reporte, desea reemplazarlo?", kAtencion)) {
      q->Close();
      MSGSTOP("Proceso Cancelado", kAtencion);
      return;
    }
    std::filesystem::remove(file, ec);
  }
  // The columns are copied out before Close; frmExcel receives them together with the file name
  // and titles before New and Show.
  ListasExcel listas = listasExcel(*q);
  q->Close();
  auto* w = new frmExcel;
  w->cFile = file.string();
  w->cTitulo = hr::AllTrim(slot("oEncabezadoNombre"));
  w->cTitulo2 = "TOTAL DE PERCEPCIONES-DEDUCCIONES POR CC";
  w->aValuesCampos = listas.aValuesCampos;
  w->aNombreCampos = listas.aNombreCampos;
  w->aTypesCampos = listas.aTypesCampos;
  w->aSizeCampos = listas.aSizeCampos;
  w->New();
  w->Show();
}

}  // namespace

void TFldReportes::Reportes() {
  const int n = nReport;
  std::string nominas = Nominas();
  // Only these four reports send the payroll-kind list, so only they refuse an empty one.
  if ((n == 2 || n == 6 || n == 11 || n == 12) && nominas.empty()) {
    MSGSTOP("Debe seleccionar las nominas a imprimir.", kAtencion);
    return;
  }

  const std::string ayo = hr::AllTrim(cmbAyo->Text());
  const int tipo = codeOf(cmbTipoNomina->Text());
  // Index 2 is Por Departamentos. Any other index, including no selection, counts as General (1).
  const int tipoReporte = cmbTipoReporte->nIndex() == 2 ? 2 : 1;
  const bool porMes = optPorMes->Checked();
  const bool todos = optTodosPeriodos->Checked();
  const std::string mes = porMes ? hr::AllTrim(cmbMes->Text()) : std::string();
  const int elegido = codeOf(cmbPeriodo->Text());
  // The period sent: 0 under "Todos los periodos", and for most reports
  // under "Por mes" too.
  const int periodo = todos || (porMes && n != 6) ? 0 : elegido;
  const std::string sTipo = num(tipo), sPeriodo = num(periodo);
  // " NOMINA: 1" then the month or the period, then the year.
  auto mesOPeriodo = [&](const std::string& cabeza) {
    // Example: with type 1, period 3 and Solo periodo, mesOPeriodo(" POLIZA: ") gives " POLIZA: 1
    // PERIODO: 3 EJERCICIO: " followed by the year text.
    return cabeza + sTipo + (porMes ? "MES: " + mes : " PERIODO: " + sPeriodo) + " EJERCICIO: " + ayo;
  };

  auto oNomina = nomina();
  hr::Value query;
  std::string cTemplate, detalle;
  switch (n) {
    case 1:
      query = oNomina->obtenReportesAusentismos(tipo, periodo, ayo, tipoReporte);
      cTemplate = "portalAusentismos.fr3";
      detalle = " NOMINA: " + sTipo + " PERIODO: " + sPeriodo + " EJERCICIO: " + ayo;
      break;
    case 2:
      query = oNomina->obtenReportesPoliza(tipo, periodo, ayo, mes, nominas, tipoReporte);
      cTemplate = "portalPoliza.fr3";
      detalle = mesOPeriodo(" POLIZA: ");
      break;
    case 3:
      query = oNomina->obtenReportesImpuestoEstatal(tipo, periodo, ayo, mes);
      cTemplate = "portalImpuestoEstatal.fr3";
      // Report 3 adds the period only when it is above 0, and the month only under Por mes.
      detalle = " NOMINA: " + sTipo + (periodo > 0 ? " PERIODO: " + sPeriodo : "") +
                (porMes ? "Mes: " + mes : "") + " EJERCICIO: " + ayo;
      break;
    case 4: {
      const hr::Date del = dtpDel->Value(), al = dtpAl->Value();
      query = oNomina->obtenReportesEmpleados(del, al, tipoReporte);
      cTemplate = tipoReporte == 2 ? "portalEmpleadosCC.fr3" : "portalEmpleados.fr3";
      detalle = "Del: " + hr::DtoS(del) + " Al: " + hr::DtoS(al);
      break;
    }
    case 5:
      query = oNomina->obtenReportesGravableExentoISR(tipo, periodo, ayo, mes);
      cTemplate = "portalGravableExentoISR.fr3";
      detalle = mesOPeriodo(" NOMINA: ");
      break;
    case 6:
      totalesPorCentro(oNomina->obtenReportesSabanaCentros(tipo, periodo, ayo, mes,
                                                            porMes ? "MES" : "PER", nominas));
      return;
    case 7:
      query = oNomina->obtenReportesTiempoExtraEmpleado(tipo, periodo, ayo, mes, tipoReporte);
      cTemplate = "portalTiempoExtraEmpleado.fr3";
      detalle = mesOPeriodo(" NOMINA: ");
      break;
    case 8:
      // The annual overtime report uses only the year; type and period are sent as 0.
      query = oNomina->obtenReportesTiempoExtraAnual(0, 0, ayo, tipoReporte);
      cTemplate = "portalTiempoExtraAnual.fr3";
      detalle = "EJERCICIO: " + ayo;
      break;
    case 9:
      // The comparison kind is 1 for Por Departamentos and 2 otherwise, the reverse of
      // tipoReporte. The result is exported to portalComparativo.xls instead of printed.
      exportaTabla(oNomina->obtenReportesComparativo(tipo, tipoReporte == 2 ? 1 : 2),
                   "portalComparativo.xls", "COMPARATIVO NOMINAL ACTUAL-ANTERIOR",
                   "EJERCICIO: " + ayo);
      return;
    case 10:
      query = oNomina->obtenReportesUltimoMS(tipo, ayo);
      cTemplate = tipoReporte == 2 ? "portalUltimoMSCC.fr3" : "portalUltimoMS.fr3";
      detalle = "EJERCICIO: " + ayo + " NOMINA: " + sTipo;
      break;
    case 11: {
      // A range is read only when both Solo periodo and Periodo are checked; otherwise both ends
      // are 0. These ends come from hr::Val on the texts, not from codeOf.
      const bool rango = optSoloPeriodo->Checked() && optPeriodo->Checked();
      const int primero = rango ? static_cast<int>(hr::Val(cmbPeriodo->Text())) : 0;
      const int ultimo = rango ? static_cast<int>(hr::Val(cmbPeriodo2->Text())) : 0;
      // P when detail by period is checked; otherwise C for Por Departamentos and E for General.
      const std::string letra = chkDetallePeriodo->Checked() ? "P" : tipoReporte == 2 ? "C" : "E";
      // Example: period 5 to period 3 is refused. Period 3 to 5 gives " PERIODO: 3 AL PERIODO:5",
      // and 3 to 3 gives just " PERIODO: 3".
      if (ultimo < primero) {
        MSGSTOP("El rango de periodos es incorrecto.", kAtencion);
        return;
      }
      detalle = " NOMINA: " + sTipo;
      if (porMes)
        detalle += "MES: " + mes;
      else if (ultimo > primero)
        detalle += " PERIODO: " + num(primero) + " AL PERIODO:" + num(ultimo);
      else
        detalle += " PERIODO: " + num(primero);
      detalle += " EJERCICIO: " + ayo;
      hr::Value q = oNomina->BrisendalObtenNomina15x11(tipo, primero, ultimo, ayo, letra, nominas, mes,
                                                      cmbActivo->nIndex());
      auto open = q.asObject<TSqlQuery>();
      if (!open) {
        MSGSTOP(kSinInformacion, kAtencion);
        return;
      }
      ListasExcel listas = listasExcel(*open);
      open->Close();
      // The workbook is generated by the mdlGeneraExcel object in slot "oXLS" from lists copied
      // before Close, so nothing is printed for report 11.
      slotObject<mdlGeneraExcel>("oXLS")->GenFileXls15x11(
          "BrisendalNomina15x11.xls", "REPORTE DE NOMINA 15X11",
          hr::AllTrim(slot("oEncabezadoNombre")), detalle, listas);
      return;
    }
    case 12:
      // Report 12 is fetched from the oData gateway instead of mdlNomina.
      query = slotObject<mdlData>("oData")->portalDetalladoConceptos(tipo, ayo, periodo, nominas, mes,
                                                                       tipoReporte);
      cTemplate = tipoReporte == 2 ? "portalDetalladoConceptosCC.fr3" : "portalDetalladoConceptos.fr3";
      detalle = "EJERCICIO: " + ayo + " NOMINA: " + sTipo;
      break;
    default:
      return;
  }
  // Only the cases that end with break reach this line, each having set its template, query and
  // header text.
  printReport(cTemplate, query, variables(detalle, tipoReporte));
}

void registerReportPages() {
  // Registers both report pages under their class names.
  RegisterFolderPage<TFldReportes>("TFldReportes");
  RegisterFolderPage<TFldHorasLaboradas>("TFldHorasLaboradas");
}

}  // namespace brisendal
