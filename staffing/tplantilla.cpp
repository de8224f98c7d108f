/*
 * Lists the staffing templates of the session company and starts the work on each one.
 * FormInitialize loads the list through Carga, then sets button rights in Permisos. Actions on a
 * row read it through selected. Nueva and Modificar open TNuevaPlantilla through encabezado and
 * reload afterwards. The centres button opens TDetallePlantilla, Borrar runs a stored procedure,
 * and Reporte feeds a stored-procedure query to a FastReport layout. registerPlantillaWindows
 * makes this window and TInicializa available by class name.
 */
#include "staffing/tplantilla.h"

#include "common/sqlliteral.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/buttons.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "report_bridges/generafastreports.h"
#include "staffing/config.h"
#include "staffing/consultas.h"
#include "staffing/tdetalleplantilla.h"
#include "staffing/tinicializa.h"
#include "staffing/tnuevaplantilla.h"

namespace staffing {

namespace {

using namespace hr::kit;

std::string company() { return hr::SqlNumber(slotText("Empresa")); }

// Only the first letter of the trimmed flag counts. "S" gives "Si"; anything else, empty included,
// gives "No".
std::string siNo(const hr::Value& flag) {
  return hr::Left(hr::AllTrim(flag.asText()), 1) == "S" ? "Si" : "No";
}

TBtnBmp* boton(TControl* parent, const char* name, const char* text, const char* picture, int left,
               int top) {
  auto* b = new TBtnBmp(parent, name);
  b->SetText(text);
  b->SetPicture(picture);
  b->SetBounds(left, top, 110, 62);
  return b;
}

}  // namespace

void TPlantilla::CreateForm() {
  SetText("Plantilla");
  SetIcon("BeUsers");
  SetClientSize(820, 470);
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };

  auto* grupo = new TGroupBox(this, "grpPlantillas");
  grupo->SetText("Plantillas");
  grupo->SetBounds(8, 8, 804, 390);
  arrayPlantillas = new TArrayBrowse(grupo, "arrayPlantillas");
  arrayPlantillas->SetBounds(10, 20, 660, 360);
  arrayPlantillas->SetRecordSelector(true);
  arrayPlantillas->SetFilterBar(true);
  arrayPlantillas->SetClickToSort(true);

  boton(grupo, "btnNuevo", "Nueva ", "agregar", 682, 20)->OnClick = [this] { btnNuevoClick(); };
  boton(grupo, "oBtnBmp1", "Modificar", "agregar", 682, 88)->OnClick = [this] { BtnBmp1Click(); };
  auto* centros =
      boton(grupo, "btnModificar", "Centros /\r\nPuestos /\r\nCajas", "agregar", 682, 156);
  centros->SetPictureLeft(true);  // three lines beside the picture
  centros->OnClick = [this] { btnModificarClick(); };
  boton(grupo, "btnEliminar", "Borrar Plantilla", "eliminar", 682, 224)->OnClick = [this] {
    btnEliminarClick();
  };
  boton(grupo, "btnReporte", "Reporte Plantilla", "impresora", 682, 292)->OnClick = [this] {
    btnReporteClick();
  };
  boton(this, "btnSalir", "Salir", "exit", 690, 404)->OnClick = [this] { btnSalirClick(); };
}

void TPlantilla::FormInitialize() {
  Carga();
  Permisos();
}

void TPlantilla::Carga() {
  hr::Array rows;
  // Dates come twice: as day/month/year text (convert style 103) for display, and as raw values
  // that encabezado passes to the date pickers. Null staffing and active flags read as 'N'.
  for (const auto& r : CNX->queryRows(
           " Select plantilla_id, nombre, idtipo,  convert(varchar(10),fechaInicio,103), "
           "convert(varchar(10),fechaFinal,103),   fechainicio,fechafinal,isnull(staffing,'N'), "
           "isnull(activa,'N') from plantillas  where empresa=" +
           company() + " order by plantilla_id")) {
    // Rows shorter than the nine selected columns are skipped rather than indexed.
    if (r.size() < 9) continue;
    // Each list row keeps the order encabezado reads: number, name, type word, the two display
    // dates, the two raw dates, then the Si/No words for staffing and active.
    rows.push_back(hr::Array{hr::Transform(r[0], "99999999"), r[1].asText(),
                             hr::Left(r[2].asText(), 1) == "T" ? "Temporal" : "Permanente",
                             r[3].asText(), r[4].asText(), r[5], r[6], siNo(r[7]), siNo(r[8])});
  }
  arrayPlantillas->SetArray(
      hr::Value(rows),
      {"Numero", "Nombre", "Tipo", "Inicia", "Termina", "", "", "Staffing", "Activa"}, true);
  // Columns are counted from 1 here, so 6 and 7 are the two unnamed raw-date columns.
  arrayPlantillas->Column(6)->SetVisible(false);
  arrayPlantillas->Column(7)->SetVisible(false);
}

void TPlantilla::Permisos() {
  auto tiene = [this](const char* opcion) {
    return objUsuario && objUsuario->TienePermiso("PL", "A", opcion);
  };
  // Only the new and delete buttons depend on rights. With no signed-in user, both are disabled.
  Find("btnNuevo")->SetEnabled(tiene("A1"));
  Find("btnEliminar")->SetEnabled(tiene("A2"));
}

hr::Array TPlantilla::selected() const {
  int at = arrayPlantillas->nArrayAt();
  // nArrayAt counts from 1 and gives less than 1 when nothing is selected. A position of 3 reads
  // element 2 of the array.
  if (at < 1) return {};
  return arrayPlantillas->aArray().asArray().at(size_t(at - 1)).asArray();
}

std::shared_ptr<hr::kit::TSqlQuery> TPlantilla::consultaCatalogo(const std::string& sql) {
  return consultaGeneral(sql);
}

void TPlantilla::btnNuevoClick() { encabezado({}); }

void TPlantilla::BtnBmp1Click() {
  hr::Array row = selected();
  if (!row.empty()) encabezado(row);
}

void TPlantilla::encabezado(const hr::Array& row) {
  TNuevaPlantilla dialogo;
  dialogo.CNX = CNX;
  dialogo.Empresa = slotText("Empresa");
  dialogo.NombreEmpresa = NombreEmpresa;
  dialogo.objUsuario = objUsuario;
  // modificar tells the dialog to skip its duplicate-name check. A new template starts from number
  // "0".
  dialogo.modificar = !row.empty();
  if (row.empty()) {
    dialogo.idPlantilla = "0";
  } else {
    dialogo.idPlantilla = row[0].asText();
    dialogo.Nombre = row[1].asText();
    dialogo.tipo = row[2].asText();
    dialogo.inicia = row[5].asDate();
    dialogo.termina = row[6].asDate();
    dialogo.staffing = row[7].asText();
    dialogo.activo = row[8].asText();
  }
  dialogo.New(this);
  dialogo.ShowModal();
  // The list is reloaded after the dialog closes, whether or not anything was saved.
  Carga();
}

void TPlantilla::btnModificarClick() {
  hr::Array row = selected();
  if (row.empty()) return;
  TDetallePlantilla detalle;
  detalle.CNX = CNX;
  detalle.Empresa = slotText("Empresa");
  detalle.NombreEmpresa = NombreEmpresa;
  detalle.objUsuario = objUsuario;
  detalle.ClaveP = row[0].asText();
  detalle.NombreP = row[1].asText();
  detalle.New(this);
  detalle.ShowModal();
}

void TPlantilla::btnEliminarClick() {
  hr::Array row = selected();
  if (row.empty()) {
    MSGINFO("Debe seleccionar una plantilla a eliminar.");
    return;
  }
  if (!MSGNOYES("¿Seguro que desea eliminar la plantilla? \rLa plantilla no podra ser recuperada."))
    return;
  // The stored procedure gets the template number, then the company number. The list is reloaded
  // even when it fails.
  bool ok = CNX->Ejecuta(" exec plantillasEliminaPlantilla " + hr::SqlNumber(row[0].asText()) +
                         "," + company());
  if (ok) MSGINFO("Plantilla Eliminada");
  Carga();
}

void TPlantilla::btnReporteClick() {
  hr::Array row = selected();
  auto query = row.empty() ? nullptr
                           : consultaCatalogo("exec plantillasReporteCaja " + company() + "," +
                                              hr::SqlNumber(row[0].asText()));
  if (!query) {
    MSGSTOP("El Reporte no puede ser generado, no se encontro información.", "¡Atención!");
    return;
  }
  hr::Array variables;
  // The report variable named Plantilla carries the template number wrapped in single quotes.
  variables.push_back(hr::Array{"Quor", "Plantilla", "'" + row[0].asText() + "'"});
  hr::GENERAFASTREPORTS("plantillasReporteCaja.fr3", hr::Value(), hr::Value(query), false,
                        hr::Value(variables));
  // The query stays open while the report runs and is closed once GENERAFASTREPORTS returns.
  query->Close();
}

void TPlantilla::btnSalirClick() { Close(); }

void registerPlantillaWindows() {
  registerStaffingWindow("TPlantilla", [] { return std::make_unique<TPlantilla>(); });
  registerStaffingWindow("TInicializa", [] { return std::make_unique<TInicializa>(); });
}

}  // namespace staffing
