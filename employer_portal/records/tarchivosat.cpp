/*
 * Builds the SAT employee-file window and runs its two actions, both through the payroll gateway
 * in the "oNomina" slot. Cargar fills the grid from BrisendalObtenListadoSAT2 for the chosen
 * movement. Generar Archivo first gets the company tax ids. For each tax id it queries
 * BrisendalObtenListadoSAT, turns every row into a satLine and writes the file to the working
 * directory. It then prints ListadoSatBR.fr3 over the same query and closes it.
 */
#include "employer_portal/records/tarchivosat.h"

#include <filesystem>
#include <vector>

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/gateways/statement.h"
#include "employer_portal/records/archivosat.h"
#include "employer_portal/records/recordgrid.h"
#include "employer_portal/shell/convenciones.h"
#include "platform/core/text.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/lists.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "platform/kitdb/sqlquery.h"
#include "report_bridges/generafastreports.h"

namespace brisendal {

namespace {

using hr::kit::Align;
constexpr const char* kAtencion = "Atención!!!";

// The 13 entries follow the 13 columns of the listing rows; hidden ones keep their data in the
// rows without showing it.
const std::vector<GridColumn>& columns() {
  static const std::vector<GridColumn> list = {
      {"empresa", "", 40, Align::Left, false},
      {"Codigo", "99999999", 60, Align::Right},
      {"Nombre", "", 220, Align::Left},
      {"CURP", "", 140, Align::Left},
      {"Alta", "", 70, Align::Left},
      {"saldiaint", "", 60, Align::Left, false},
      {"RFC Emp.", "", 100, Align::Left},
      {"paterno", "", 60, Align::Left, false},
      {"materno", "", 60, Align::Left, false},
      {"nombre", "", 60, Align::Left, false},
      {"+ 400,000.00", "", 80, Align::Left},
      {"Incluir", "", 40, Align::Left, false},
      {"Column13", "", 40, Align::Left, false},
  };
  return list;
}

}  // namespace

void TarchivoSAT::CreateForm() {
  SetText("archivoSAT");
  SetClientSize(764, 734);
  SetCentered(true);

  auto* parametros = new hr::kit::TGroupBox(this, "grpParametros");
  parametros->SetText("Parametros:");
  parametros->SetBounds(8, 6, 748, 60);
  auto* lbl = new hr::kit::TLabel(parametros);
  lbl->SetText("Movimiento");
  lbl->SetBounds(12, 26, 70, 16);
  oCombobox1 = new hr::kit::TComboBox(parametros, "oCombobox1");
  oCombobox1->SetStyle(hr::kit::ComboStyle::DropDownList);
  oCombobox1->SetBounds(88, 22, 200, 21);
  oCombobox1->SetItems({"ALTAS DEL MES", "EMPLEADOS ACTIVOS"});
  // The combo counts from 1, so this picks "ALTAS DEL MES"; index 2 is "EMPLEADOS ACTIVOS", the
  // case ArchivoSAT asks about.
  oCombobox1->SetIndex(1);
  auto* cargar = new hr::kit::TButton(parametros, "Button1");
  cargar->SetText("Cargar");
  cargar->SetBounds(300, 20, 90, 25);
  cargar->OnClick = [this] { Button1Click(); };

  auto* empleados = new hr::kit::TGroupBox(this, "grpEmpleados");
  empleados->SetText("Empleados a considerar:");
  empleados->SetBounds(8, 72, 748, 614);
  oArrayBrowse1 = new hr::kit::TArrayBrowse(empleados, "oArrayBrowse1");
  oArrayBrowse1->SetBounds(10, 20, 728, 584);
  setupGrid(*oArrayBrowse1, columns());

  auto* generar = new hr::kit::TButton(this, "Button2");
  generar->SetText("Generar Archivo");
  generar->SetBounds(540, 696, 110, 28);
  generar->OnClick = [this] { ArchivoSAT(); };
  auto* salir = new hr::kit::TButton(this, "Button3");
  salir->SetText("Salir");
  salir->SetBounds(656, 696, 100, 28);
  salir->OnClick = [this] { Close(); };
}

void TarchivoSAT::Button1Click() {
  auto nomina = slotObject<mdlNomina>("oNomina");
  hr::Array rows;
  // The 1-based movement index goes with an empty tax id; without the gateway the grid just
  // empties.
  if (nomina) rows = nomina->BrisendalObtenListadoSAT2(oCombobox1->nIndex(), "");
  fillGrid(*oArrayBrowse1, hr::Value(rows), columns());
}

void TarchivoSAT::ArchivoSAT() {
  auto nomina = slotObject<mdlNomina>("oNomina");
  if (!nomina) return;
  const int tipo = oCombobox1->nIndex();
  hr::Value rfcs = nomina->BrisendalObtenRFC();
  auto rfcQuery = rfcs.asObject<hr::kit::TSqlQuery>();
  if (!rfcQuery) {
    hr::kit::MSGSTOP(kSinInformacion, kAtencion);
    return;
  }
  // Only the active-employees option asks for confirmation; declining closes the tax-id query
  // before leaving.
  if (tipo == 2 && !hr::kit::MSGYESNO("Utilice esta opcion si no ha enviado esta informacion en todo el año",
                                      "¿Desea Continuar?")) {
    rfcQuery->Close();
    hr::kit::MSGSTOP("Proceso Cancelado", kAtencion);
    return;
  }
  std::vector<std::string> empresas;
  // The trimmed tax ids are copied out of each row's first field, so this query is closed before
  // the per-company queries open.
  for (const auto& row : rfcQuery->GetRows())
    empresas.push_back(hr::AllTrim(row.asArray().front().asText()));
  rfcQuery->Close();

  // vacia notes that at least one company had no listing, reported once after the loop; escritos
  // gathers each written path followed by CR LF.
  bool vacia = false;
  std::string escritos;
  const hr::Array variables{
      reportVariable("Nombre.Empresa", hr::Value(hr::AllTrim(slot("oEncabezadoNombre")))),
      reportVariable("RFC.Empresa", hr::Value(hr::AllTrim(slot("oEncabezadoRFC")))),
      reportVariable("REG_PAT.Empresa", hr::Value(hr::AllTrim(slot("oEncabezadoRP"))))};
  for (const std::string& rfc : empresas) {
    hr::Value datos = nomina->BrisendalObtenListadoSAT(tipo, rfc);
    auto query = datos.asObject<hr::kit::TSqlQuery>();
    if (!query) {
      vacia = true;
      continue;
    }
    std::vector<std::string> lines;
    for (const auto& row : query->GetRows()) lines.push_back(satLine(row.asArray(), rfc));
    // The file lands in the process's working directory under a name built from the tax id and
    // today's date, so the same tax id run twice on one day is rewritten.
    const std::string path =
        (std::filesystem::current_path() / satFileName(rfc, hr::Date::today())).string();
    if (!writeSatFile(path, lines)) {
      // A file that was not written is said so, and not listed as written.
      hr::kit::MSGSTOP("No se pudo crear el archivo " + path, kAtencion);
      query->Close();
      continue;
    }
    escritos += path + "\r\n";
    // Printed only once the file is written, over the same query the lines came from.
    hr::GENERAFASTREPORTS("ListadoSatBR.fr3", {}, datos, false, hr::Value(variables));
    query->Close();
  }
  if (vacia) hr::kit::MSGSTOP("No hay información a procesar.", kAtencion);
  // With two tax ids, one of them without rows, the user sees "No hay información a procesar." and
  // then a list holding one path.
  if (!escritos.empty()) hr::kit::MSGINFO("Se generaron los archivos: \r" + escritos, kAtencion);
}

}  // namespace brisendal
