#include "employer_portal/management/tfldauditoria.h"

#include <iterator>

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlgeneraexcel.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/shell/convenciones.h"
#include "employer_portal/shell/pagecontrols.h"
#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "platform/kitdb/sqlquery.h"

namespace brisendal {

using namespace hr::kit;

namespace {

std::shared_ptr<mdlNomina> nomina() { return slotObject<mdlNomina>("oNomina"); }

}  // namespace

void TFldAuditoria::CreateForm(bool lCreate) {
  cText = " Auditoría de Sueldos";
  OnInitialize = [this](TFormFolder*) { FormInitialize(); };
  TFormFolder::CreateForm(lCreate);

  auto* variacion = group(this, "grpVariacion", "Variación de:", 10, 8, 300, 50);
  optSueldo = radio(variacion, "optSueldo", "Sueldo", 10, 22, 80, true);
  optSDI = radio(variacion, "optSDI", "SDI (Salario Diario Integrado)", 96, 22, 200);

  auto* ayo = group(this, "grpAyo", "Año", 316, 8, 90, 50);
  cmbAyo = new TComboBox(ayo, "cmbAyo");
  cmbAyo->SetStyle(ComboStyle::DropDownList);
  cmbAyo->SetBounds(8, 20, 74, 22);
  cmbAyo->OnChange = [this] { LlenaTiposNomina(); };

  auto* tipo = group(this, "grpTipoNomina", "Tipo de Nomina", 412, 8, 200, 50);
  cmbTipoNomina = new TComboBox(tipo, "cmbTipoNomina");
  cmbTipoNomina->SetStyle(ComboStyle::DropDownList);
  cmbTipoNomina->SetBounds(8, 20, 184, 22);

  auto* fechas = group(this, "grpFechas", "Fechas", 10, 62, 290, 50);
  auto* de = new TLabel(fechas);
  de->SetText("De");
  de->SetBounds(8, 22, 20, 18);
  dtpDe = new TDatePicker(fechas, "dtpDe");
  dtpDe->SetBounds(30, 20, 110, 22);
  auto* a = new TLabel(fechas);
  a->SetText("a");
  a->SetBounds(150, 22, 14, 18);
  dtpA = new TDatePicker(fechas, "dtpA");
  dtpA->SetBounds(168, 20, 110, 22);

  auto* trabajador = group(this, "grpTrabajador", "Trabajador", 306, 62, 200, 50);
  optActivo = radio(trabajador, "optActivo", "Activo", 8, 22, 62);
  optBaja = radio(trabajador, "optBaja", "Baja", 74, 22, 54);
  optTodosTrabajador = radio(trabajador, "optTodosTrabajador", "Todos", 132, 22, 60, true);

  auto* tipoTrabajador = group(this, "grpTipoTrabajador", "Tipo Trabajador", 10, 116, 290, 50);
  optSindicalizado = radio(tipoTrabajador, "optSindicalizado", "Sindicalizado", 8, 22, 108);
  optConfianza = radio(tipoTrabajador, "optConfianza", "Confianza", 120, 22, 90);
  optTodosTipo = radio(tipoTrabajador, "optTodosTipo", "Todos", 214, 22, 66, true);

  const std::pair<const char*, const char*> botones[] = {
      {"btnConsultar", "Consultar Datos"}, {"btnImprimir", "Imprimir Reporte"}, {"btnXLS", "Generar en XLS"}};
  int left = 306;
  for (const auto& [name, caption] : botones) {
    auto* b = new TButton(this, name);
    b->SetText(caption);
    b->SetBounds(left, 126, 110, 36);
    left += 116;
  }
  Find<TButton>("btnConsultar")->OnClick = [this] { ConsultarClick(); };
  Find<TButton>("btnImprimir")->OnClick = [this] { ImprimirClick(); };
  Find<TButton>("btnXLS")->OnClick = [this] { GenerarXLSClick(); };

  oBrowse = new TArrayBrowse(this, "oBrowse");
  oBrowse->SetBounds(10, 172, 762, 350);
  oBrowse->SetFilterBar(true);
  oBrowse->SetClickToSort(true);
}

namespace {

// The audit browse's columns: header, picture, shown.
struct Columna {
  const char* header;
  const char* picture;
  bool visible;
};
const Columna kColumnas[] = {
    {"Empresa", "9999", true},
    {"Nombre Empresa", "", true},
    {"Numero Empleado", "9999999999", true},
    {"Nombre", "", true},
    {"Movimiento", "", true},
    {"$ Anterior", "9,999,999.00", false},
    {"Fecha (mm-dd-yyyy)", "mm-dd-yyyy", true},
    {"$ Actual", "9,999,999.00", true},
};

std::vector<std::string> encabezados() {
  std::vector<std::string> headers;
  for (const Columna& c : kColumnas) headers.push_back(c.header);
  return headers;
}

}  // namespace

void TFldAuditoria::FormInitialize() {
  cmbAyo->SetItems(codedItems(nomina()->obtenReportesAyos(0), false));
  if (cmbAyo->ItemCount() > 0) cmbAyo->SetIndex(1);
  LlenaTiposNomina();
  oBrowse->SetArray(hr::Array{}, encabezados(), true);
  for (int i = 1; i <= static_cast<int>(std::size(kColumnas)); ++i) {
    TBrowseColumn* column = oBrowse->Column(i);
    if (!column) continue;
    column->SetPicture(kColumnas[i - 1].picture);
    column->SetVisible(kColumnas[i - 1].visible);
  }
}

void TFldAuditoria::LlenaTiposNomina() {
  cmbTipoNomina->SetItems(
      codedItems(nomina()->obtenReportesTiposnom(hr::AllTrim(cmbAyo->Text()), 0), true));
  if (cmbTipoNomina->ItemCount() > 0) cmbTipoNomina->SetIndex(1);
}

namespace {

struct Filtros {
  std::string variacion, activo, sindicato, ayo, tipo;
  hr::Date de, a;
};

Filtros filtros(const TFldAuditoria& p) {
  Filtros f;
  f.variacion = p.optSDI->Checked() ? "I" : "S";
  f.activo = p.optActivo->Checked() ? "S" : p.optBaja->Checked() ? "N" : "T";
  f.sindicato = p.optSindicalizado->Checked() ? "S" : p.optConfianza->Checked() ? "C" : "T";
  f.ayo = p.cmbAyo->Text();
  f.tipo = hr::Left(p.cmbTipoNomina->Text(), 2);
  f.de = p.dtpDe->Value();
  f.a = p.dtpA->Value();
  return f;
}

}  // namespace

void TFldAuditoria::ConsultarClick() {
  Filtros f = filtros(*this);
  hr::Value rows = nomina()->obtenAuditoriaDeSueldos(f.variacion, f.de, f.a, f.activo,
                                                       f.sindicato, f.ayo, f.tipo, false);
  showRows(*oBrowse, rows, encabezados());
  MSGINFO("Consulta Terminada.");
}

void TFldAuditoria::ImprimirClick() {
  Filtros f = filtros(*this);
  hr::Value query = nomina()->obtenAuditoriaDeSueldos(f.variacion, f.de, f.a, f.activo,
                                                        f.sindicato, f.ayo, f.tipo, true);
  printReport("listadoAuditoriaDeSueldos.fr3", query, headerVariables());
}

void TFldAuditoria::GenerarXLSClick() {
  Filtros f = filtros(*this);
  hr::Value query = nomina()->obtenAuditoriaDeSueldosXLS(f.variacion, f.de, f.a, f.activo,
                                                           f.sindicato, f.ayo, f.tipo, true);
  exportaTabla(query, "AuditoriaSueldos.xls", "Auditoria de Sueldos", "");
}

}  // namespace brisendal
