/*
 * Edits one template of the session's company across three pages: its cost centres, the jobs of
 * each centre and the seats (cajas) of each job. The template id lives in the hidden label
 * lblIdPlantilla, filled from ClaveP on initialize. Every query reads that id through numero() and
 * the company through company(), both as SQL numbers. The centre and job combos hold "code - name"
 * text built by the queries, and SacaID or ObtenCentroCostos cut the code back out. Changes go
 * straight to tables or procedures through CNX, and each action reloads the lists it touched.
 */
#include "staffing/tdetalleplantilla.h"

#include "common/sqlliteral.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/folder.h"
#include "platform/kit/lists.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "staffing/buscadores.h"
#include "staffing/config.h"
#include "staffing/consultas.h"
#include "staffing/mdloperacion.h"
#include "staffing/tbustabulador.h"
#include "staffing/tcaja.h"

namespace staffing {

namespace {

using namespace hr::kit;

// The session company as a SQL number, used in every statement of this file.
std::string company() { return hr::SqlNumber(slotText("Empresa")); }

// Wraps text as a SQL string literal after passing its contents through SqlText.
std::string quoted(const std::string& text) { return "'" + hr::SqlText(text) + "'"; }

// Keeps one character for flag columns, e.g. "Si" gives "S".
std::string firstLetter(const std::string& text) { return hr::Left(text, 1); }

TBtnBmp* boton(TControl* parent, const char* name, const char* text, const char* tip,
               const char* picture, int left, int top) {
  auto* b = new TBtnBmp(parent, name);
  b->SetText(text);
  b->SetToolTip(tip);
  b->SetPicture(picture);
  b->SetBounds(left, top, 120, 62);
  return b;
}

TArrayBrowse* lista(TControl* parent, const char* name, int left, int top, int width, int height) {
  auto* b = new TArrayBrowse(parent, name);
  b->SetBounds(left, top, width, height);
  b->SetRecordSelector(true);
  b->SetFilterBar(true);
  b->SetClickToSort(true);
  return b;
}

// Captions of the job list. btnModificarPuesto reads rows by these positions: the centre is at
// index 12 and the payroll type at index 13.
const std::vector<std::string> kColumnasPuesto = {
    "Ocupación",      "Sueldo",         "Plazas",        "Clase",          "Horario",
    "Sindicalizado",  "Requiere Aut.",  "Numero Aut.",   "Autorización 1", "Autorización 2",
    "Autorización 3", "Autorización 4", "Centro Costos", "Tipo Nómina"};
// Captions of the seat list. ValidaCAntidadPuestos reads the status at index 6, and the modify and
// delete buttons read the seat id at index 0.
const std::vector<std::string> kColumnasCaja = {"IdCaja", "Código", "Nombre", "Inicio",
                                                "Final",  "Sueldo", "Estatus"};

}  // namespace

// Gives the code before the first dash, untrimmed, so callers trim it: "A01 - Ventas" gives "A01
// ". Text with no dash comes back whole.
std::string SacaID(const std::string& text) {
  size_t dash = text.find('-');
  return dash == std::string::npos ? text : text.substr(0, dash);
}

// Cuts one character more than SacaID, dropping the space of " - ": "A01 - Ventas" gives "A01". No
// dash, or a dash in first place, gives an empty string.
std::string ObtenCentroCostos(const std::string& text) {
  size_t dash = text.find('-');
  if (dash == std::string::npos || dash < 1) return "";
  return text.substr(0, dash - 1);
}

void TDetallePlantilla::CreateForm() {
  SetText("Detalle Plantilla");
  SetClientSize(900, 560);
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };

  auto* titulo = new TLabel(this, "lblNombrePlantilla");
  titulo->SetFont({"", 14});
  titulo->SetTextColor(clNavy);
  titulo->SetBounds(12, 8, 760, 26);
  auto* id = new TLabel(this, "lblIdPlantilla");
  id->SetVisible(false);

  auto* folder = new TFolder(this, "oFolder1");
  folder->SetBounds(8, 40, 884, 450);

  auto* cc = folder->AddPage("Centros de Costos", "oFolderCC");
  arrayCCPlantilla = lista(cc, "arrayCCPlantilla", 8, 8, 600, 400);
  arrayCCPlantilla->SetArray(hr::Value(hr::Array{}), {"Centro", "Nombre"}, true);
  arrayCCPlantilla->OnChange = [this] { arrayCCPlantillaChange(); };
  boton(cc, "btnAgregarCentro", "Agregar Centro", "Agregar Centro", "agregar", 630, 8)->OnClick =
      [this] { btnAgregarCentroClick(); };
  boton(cc, "btnEliminarCentro", "Eliminar Centro", "Eliminar Centro", "eliminar", 630, 78)
      ->OnClick = [this] { btnEliminarCentroClick(); };
  // The three-line captions stand beside their pictures.
  auto* todos = boton(cc, "btnTodosCC", "Agregar Todos \r\nlos Centros\r\nde Costos",
                      "Agregar Centro", "agregar", 630, 148);
  todos->SetPictureLeft(true);
  todos->OnClick = [this] { btnTodosCCClick(); };
  auto* ninguno =
      boton(cc, "btnEliminaTodosCC", "Eliminar Todos \r\nlos Centros\r\nde Costos",
            "Elimina Todos los Centros de Costos de las Plantillas\r\n", "agregar", 630, 218);
  ninguno->SetPictureLeft(true);
  ninguno->OnClick = [this] { btnEliminaTodosCCClick(); };
  auto* guarda = boton(cc, "btnGuardaCC", "Guardar", "", "save", 630, 288);
  // The save button stays hidden; btnAgregarCentroClick calls its handler directly.
  guarda->SetVisible(false);
  guarda->OnClick = [this] { btnGuardaCCClick(); };

  auto* puestos = folder->AddPage("Puestos", "oFolderPuestos");
  auto* etiqueta = new TLabel(puestos);
  etiqueta->SetText("Centro Costos");
  etiqueta->SetBounds(8, 12, 90, 18);
  auto* centro1 = new TComboBox(puestos, "cmbCentroCostos1");
  centro1->SetStyle(ComboStyle::DropDownList);
  centro1->SetBounds(100, 8, 360, 24);
  // Buscar reloads the job list for the centre in this page's combo.
  boton(puestos, "btnCargarCC", "Buscar", "", "buscar2", 470, 2)->OnClick = [this] {
    btnCargarCCClick();
  };
  arrayplantpuesto = lista(puestos, "arrayplantpuesto", 8, 70, 730, 340);
  arrayplantpuesto->SetArray(hr::Value(hr::Array{}), kColumnasPuesto, true);
  boton(puestos, "btnAgregaPuesto", "Agregar Puesto", "Agregar Puesto", "agregar", 750, 70)
      ->OnClick = [this] { btnAgregaPuestoClick(); };
  boton(puestos, "btnModificarPuesto", "Modificar Puesto", "Modificar Puesto", "editar", 750, 140)
      ->OnClick = [this] { btnModificarPuesto(); };
  boton(puestos, "btnEliminaPuesto", "Eliminar Puesto", "Eliminar Puesto", "eliminar", 750, 210)
      ->OnClick = [this] { btneliminarPClick(); };

  auto* cajas = folder->AddPage("Empleados Asignados", "oFolderPage3");
  auto* etiquetaCentro = new TLabel(cajas);
  etiquetaCentro->SetText("Centro Costos");
  etiquetaCentro->SetBounds(8, 12, 90, 18);
  auto* centro = new TComboBox(cajas, "cmbCentroCostos");
  centro->SetStyle(ComboStyle::DropDownList);
  centro->SetBounds(100, 8, 360, 24);
  centro->OnChange = [this] { cmbCentroCostosChange(); };
  auto* etiquetaPuesto = new TLabel(cajas);
  etiquetaPuesto->SetText("Puestos");
  etiquetaPuesto->SetBounds(8, 42, 90, 18);
  auto* puesto = new TComboBox(cajas, "cmbPuestos");
  puesto->SetStyle(ComboStyle::DropDownList);
  puesto->SetBounds(100, 38, 360, 24);
  puesto->OnChange = [this] { cmbPuestosChange(); };
  arrayEmpleados = lista(cajas, "arrayEmpleados", 8, 70, 730, 340);
  arrayEmpleados->SetArray(hr::Value(hr::Array{}), kColumnasCaja, true);
  boton(cajas, "btnAgregaEmpleado", "Agregar Caja", "Agregar Empleado", "agregar", 750, 70)
      ->OnClick = [this] { btnAgregaEmpleadoClick(); };
  boton(cajas, "btnModificaPuesto", "Modificar Caja", "Modificar Puesto", "editar", 750, 140)
      ->OnClick = [this] { btnModificaPuestoClick(); };
  boton(cajas, "btnEliminaEmpleado", "Eliminar Caja", "Eliminar Puesto", "eliminar", 750, 210)
      ->OnClick = [this] { btnEliminaEmpleadoClick(); };

  auto* salir = new TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("exit");
  salir->SetPictureLeft(true);
  salir->SetBounds(780, 500, 100, 48);
  salir->OnClick = [this] { btnSalirClick(); };
}

// The template id from the hidden label as a SQL number; FormInitialize must fill the label before
// any query runs.
std::string TDetallePlantilla::numero() const {
  return hr::SqlNumber(Find("lblIdPlantilla")->Text());
}

std::string TDetallePlantilla::centroPuestos() const {
  return hr::AllTrim(SacaID(Find("cmbCentroCostos1")->Text()));
}

// nArrayAt counts from 1, so position 3 gives element 2. With no current row (below 1) the result
// is empty, which callers test before reading cells.
hr::Array TDetallePlantilla::renglon(TArrayBrowse* browse) const {
  int at = browse->nArrayAt();
  if (at < 1) return {};
  return browse->aArray().asArray().at(size_t(at - 1)).asArray();
}

// Order matters: the loaders below read the template id from the label set here.
void TDetallePlantilla::FormInitialize() {
  Find("lblIdPlantilla")->SetText(ClaveP);
  Find("lblNombrePlantilla")->SetText("Plantilla:" + ClaveP + " - " + NombreP);
  LlenarCCPlantilla();
  LlenarplanTPuesto();
  CargaComboCentrosCostosDePlantilla();
  Find<TFolder>("oFolder1")->SetIndex(1);
}

// Lists the centres linked to this template; rows with fewer than two cells are skipped, and blank
// centre codes are excluded by the query.
void TDetallePlantilla::LlenarCCPlantilla() {
  if (hr::AllTrim(Find("lblIdPlantilla")->Text()).empty()) return;
  hr::Array rows;
  for (const auto& r :
       CNX->queryRows(" Select c.centro, c.nomdepto   from centros c  left join plantillas_centros "
                      "pc on pc.empresa=c.empresa and c.centro=pc.centro   where c.empresa= " +
                      company() + " and pc.plantilla_id= " + numero() + " and c.centro<>'' " +
                      " order by c.centro "))
    if (r.size() >= 2) rows.push_back(hr::Array{r[0], r[1]});
  arrayCCPlantilla->SetArray(hr::Value(rows), {"Centro", "Nombre"}, true);
}

void TDetallePlantilla::CargaComboCentrosCostosDePlantilla() {
  // Both combos are cleared first, so repeated loads do not pile up entries. They then get the
  // same "code - name" items, one for the job page and one for the seat page.
  auto* cmb = Find<TComboBox>("cmbCentroCostos");
  auto* cmb1 = Find<TComboBox>("cmbCentroCostos1");
  cmb->Clear();
  cmb1->Clear();
  for (const auto& r : CNX->queryRows(
           " select rtrim(plantillas_centros.centro) + ' - ' + rtrim(centros.nomdepto) as centro  "
           "from plantillas_centros  left join centros on centros.centro=Plantillas_Centros.centro "
           " and centros.empresa=Plantillas_Centros.empresa  where plantilla_id=" +
           numero() + " and plantillas_centros.empresa = " + company())) {
    if (r.empty()) continue;
    std::string texto = hr::AllTrim(r[0].asText());
    cmb->AddItem(texto);
    cmb1->AddItem(texto);
  }
}

// Needs both a template id and a centre in the job page combo. Without the mdlOperacion object
// stored under "oOperacion", the list is emptied.
void TDetallePlantilla::LlenarplanTPuesto() {
  if (hr::AllTrim(Find("lblIdPlantilla")->Text()).empty() ||
      Find("cmbCentroCostos1")->Text().empty())
    return;
  auto operacion = hr::kit::AppData().Get("oOperacion").asObject<mdlOperacion>();
  hr::Array rows;
  if (operacion)
    rows = operacion->CargaArray("Exec llenaListadoPlantillasPuestos  " + company() + "," +
                                 numero() + "," + quoted(centroPuestos()));
  arrayplantpuesto->SetArray(hr::Value(rows), kColumnasPuesto, true);
}

// Lists the jobs of the centre chosen on the seat page as "ocupacion - activity" text. The centre
// code is cut out with ObtenCentroCostos.
void TDetallePlantilla::CargaComboPuestosDeCentroCostos() {
  auto* cmb = Find<TComboBox>("cmbPuestos");
  cmb->Clear();
  for (const auto& r : CNX->queryRows(
           " select rtrim(plantillas_puestos.ocupacion) + ' - ' + rtrim(tabulador.actividad) as "
           "ocupacion  from plantillas_puestos  left join tabulador on "
           "tabulador.ocupacion=plantillas_puestos.ocupacion  and "
           "tabulador.empresa=plantillas_puestos.empresa  where plantilla_id=" +
           numero() + " and plantillas_puestos.centro= " +
           quoted(ObtenCentroCostos(Find("cmbCentroCostos")->Text())) +
           " and plantillas_puestos.empresa = " + company()))
    if (!r.empty()) cmb->AddItem(hr::AllTrim(r[0].asText()));
}

// Loads seats for the job and centre chosen on the seat page, passing the caja id first to the
// procedure; CargaEmpleadosPuestos passes "0". When consultaGeneral gives no query, the result is
// empty.
hr::Array TDetallePlantilla::CargaCajas(const std::string& caja) {
  auto query =
      consultaGeneral(" exec plantillasCargaCaja " + hr::SqlNumber(caja) + "," + numero() + "," +
                      company() + "," + hr::SqlNumber(SacaID(Find("cmbPuestos")->Text())) + "," +
                      quoted(hr::AllTrim(SacaID(Find("cmbCentroCostos")->Text()))));
  if (!query) return {};
  hr::Array rows = query->GetRows();
  query->Close();
  return rows;
}

void TDetallePlantilla::CargaEmpleadosPuestos() {
  arrayEmpleados->SetArray(hr::Value(CargaCajas("0")), kColumnasCaja, true);
  // Columns 8 and 9 are hidden only when the result has at least nine columns.
  if (arrayEmpleados->ColumnCount() >= 9) {
    arrayEmpleados->Column(8)->SetVisible(false);
    arrayEmpleados->Column(9)->SetVisible(false);
  }
  arrayEmpleados->Column(1)->SetPicture("9999999");
  arrayEmpleados->Column(2)->SetPicture("9999999");
}

// Checks the list as shown, not the table, comparing trimmed codes.
bool TDetallePlantilla::ExisteCentroCostos(const std::string& centro) {
  hr::Value centros = arrayCCPlantilla->aArray();
  for (const auto& r : centros.asArray())
    if (hr::AllTrim(r.asArray().at(0).asText()) == hr::AllTrim(centro)) return true;
  return false;
}

// True when this template has no row for that job in that centre.
bool TDetallePlantilla::NoExiste(const std::string& puesto, const std::string& centro) {
  return CNX->firstValue("select count(*) from plantillas_puestos where empresa=" + company() +
                         " and plantilla_id=" + numero() + " and ocupacion=" +
                         hr::SqlNumber(puesto) + " and centro=" + quoted(hr::AllTrim(centro)))
             .asNumber() == 0;
}

// True when the centre still has jobs, which blocks its removal.
bool TDetallePlantilla::ValidaEliminarCentro(const std::string& centro) {
  return CNX->firstValue("select count(*) from plantillas_puestos where empresa=" + company() +
                         " and plantilla_id=" + numero() + " and centro=" + quoted(centro))
             .asNumber() > 0;
}

// Plazas less the proposals already authorised for that job and centre: plazas "5" with 2
// authorised gives "3".
std::string TDetallePlantilla::ObtenNumeroDisponibles(const std::string& plazas,
                                                      const std::string& puesto,
                                                      const std::string& centro) {
  hr::Value autorizados = CNX->firstValue(
      " select isnull(count(clave),0) from plantilla_propuestos where autorizado='S' and "
      "idplantilla=" +
      numero() + " and empresa=" + company() + " and centro= " + quoted(hr::AllTrim(centro)) +
      " and ocupacion= " + hr::SqlNumber(puesto));
  return hr::SqlNumber(hr::Val(plazas) - autorizados.asNumber());
}

// True when the job's limit is reached. Seats whose status is "Activo" are counted against the
// job's cantidad: 3 active of 3 gives true, 2 of 3 gives false. With no plantillas_puestos row it
// also answers true.
bool TDetallePlantilla::ValidaCAntidadPuestos() {
  int activos = 0;
  hr::Value cajas = arrayEmpleados->aArray();
  for (const auto& r : cajas.asArray())
    if (r.asArray().size() >= 7 && r.asArray().at(6).asText() == "Activo") ++activos;
  auto rows =
      CNX->queryRows(" Select cantidad  from plantillas_puestos  where empresa=" + company() +
                     " and plantilla_id=" + numero() +
                     " and ocupacion=" + hr::SqlNumber(SacaID(Find("cmbPuestos")->Text())) +
                     " and centro=" + quoted(hr::AllTrim(SacaID(Find("cmbCentroCostos")->Text()))));
  if (rows.empty() || rows.front().empty()) return true;
  return !(activos < rows.front().front().asNumber());
}

// Reloads the centre list, the job list and both centre combos after any change of centres.
void TDetallePlantilla::recargaCentros() {
  LlenarCCPlantilla();
  LlenarplanTPuesto();
  CargaComboCentrosCostosDePlantilla();
}

void TDetallePlantilla::arrayCCPlantillaChange() { LlenarplanTPuesto(); }

// btnGuardaCCClick runs even when nothing was picked or the pick was a duplicate, rewriting the
// table from the list as shown. recargaCentros then reloads everything from the table.
void TDetallePlantilla::btnAgregarCentroClick() {
  TBuscc busca;
  busca.CNX = CNX;
  busca.Empresa = slotText("Empresa");
  busca.NombreEmpresa = NombreEmpresa;
  busca.New(this);
  busca.ShowModal();
  if (!busca.vCodigo.empty()) {
    if (ExisteCentroCostos(busca.vCodigo))
      MSGINFO("Ese centro de costos ya fue asignado a la plantilla.");
    else
      arrayCCPlantilla->AddRow(hr::Array{busca.vCodigo, busca.vNombre});
  }
  btnGuardaCCClick();
  recargaCentros();
}

void TDetallePlantilla::btnGuardaCCClick() {
  // The list is written back whole: all of it or, on a failure, none.
  hr::Value centros = arrayCCPlantilla->aArray();
  // Any statement failing makes the lambda answer false, and then no save message appears.
  const bool saved = CNX->EnTransaccion([&] {
    if (!CNX->Ejecuta(" delete from plantillas_centros  where plantilla_id=" + numero() +
                      " and empresa=" + company()))
      return false;
    for (const auto& r : centros.asArray())
      if (!CNX->Ejecuta(" insert into plantillas_centros values(" + company() + "," +
                        quoted(r.asArray().at(0).asText()) + "," + numero() + ")"))
        return false;
    return true;
  });
  if (saved) MSGINFO("Datos Guardados");
}

void TDetallePlantilla::btnTodosCCClick() {
  if (!MSGYESNO("Desea agregar todos los centros de costos a las plantillas")) return;
  // The procedure's result is not checked; the lists reload either way.
  CNX->Ejecuta(" exec plantillasInsertaTodosCentrosCostos " + company() + "," + numero());
  recargaCentros();
}

void TDetallePlantilla::btnEliminaTodosCCClick() {
  if (!MSGYESNO(" Desea ELIMINAR todos los centros de costos a las plantillas. \r Esta acción "
                "eliminará también los puestos y los empleados asignados."))
    return;
  // The prompt warns that jobs and seats go with the centres; the lists reload whatever the
  // procedure did.
  CNX->Ejecuta(" exec plantillasEliminaTodosCentrosCostos " + company() + "," + numero());
  recargaCentros();
}

void TDetallePlantilla::btnEliminarCentroClick() {
  hr::Array row = renglon(arrayCCPlantilla);
  if (row.empty()) return;
  std::string centro = hr::AllTrim(row.at(0).asText());
  // Refused while the centre has jobs. Otherwise seats, then jobs, then the centre link are
  // removed.
  if (ValidaEliminarCentro(centro)) {
    MSGINFO("Debe de borrar los puestos relacionados a este centro de costos.");
    return;
  }
  // Each delete runs only when the one before it did.
  if (CNX->Ejecuta(" Delete from plantillas_caja   where plantilla_id= " + numero() +
                   " and centro=" + quoted(centro) + " and idempresa=" + company()) &&
      CNX->Ejecuta(" Delete from plantillas_Puestos   where plantilla_id= " + numero() +
                   " and centro=" + quoted(centro) + " and empresa=" + company()))
    CNX->Ejecuta(" Delete from plantillas_centros   where plantilla_id= " + numero() +
                 " and centro=" + quoted(centro) + " and empresa=" + company());
  recargaCentros();
}

void TDetallePlantilla::btnCargarCCClick() { LlenarplanTPuesto(); }

void TDetallePlantilla::btnAgregaPuestoClick() {
  std::string centroTexto = Find("cmbCentroCostos1")->Text();
  if (centroTexto.empty()) {
    MSGINFO("Debe seleccionar un centro de costos");
    return;
  }
  TBusTabulador busca;
  busca.CNX = CNX;
  busca.Empresa = slotText("Empresa");
  busca.NombreEmpresa = NombreEmpresa;
  busca.centroCostos = SacaID(centroTexto);
  busca.New(this);
  busca.ShowModal();
  // A cancelled search leaves the table unchanged.
  if (busca.Sincambios) return;
  // The centre is trimmed for the lookup and insert; the search window got the untrimmed code.
  std::string centro = hr::AllTrim(SacaID(centroTexto));
  std::string puesto = SacaID(busca.vPuesto);
  // The duplicate is looked for in the table: the list may show another
  // centre than the combo's.
  if (!NoExiste(puesto, centro)) {
    MSGINFO(" Ya fue asignado el puesto " + busca.vPuesto + " al centro de costos " + centroTexto);
    return;
  }
  // Fixed values are tiposal 1 and varia_imss 0. disponibles comes from ObtenNumeroDisponibles,
  // and the flag fields keep only their first letter.
  CNX->Ejecuta(
      " insert into plantillas_puestos  (empresa,plantilla_id,ocupacion,cantidad,disponibles,clase "
      ",horario  ,tiposal   ,sueldo,sindicato,varia_imss,reqAutorizacion ,nivelAutorizacion,"
      "autorizador1  ,autorizador2,autorizador3,autorizador4,centro,tiponom)  values (" +
      company() + "," + numero() + "," + hr::SqlNumber(puesto) + "," +
      hr::SqlNumber(busca.vPlazas) + "," + ObtenNumeroDisponibles(busca.vPlazas, puesto, centro) +
      "," + quoted(SacaID(busca.vClase)) + "," + hr::SqlNumber(SacaID(busca.vHorario)) + ",1," +
      hr::SqlNumber(busca.vSueldo) + "," + quoted(firstLetter(busca.vSindicalizado)) + ",0," +
      quoted(firstLetter(busca.vRequiereAut)) + "," + hr::SqlNumber(SacaID(busca.vNivelAutoriza)) +
      "," + quoted(busca.vAutoriza1) + "," + quoted(busca.vAutoriza2) + "," +
      quoted(busca.vAutoriza3) + "," + quoted(busca.vAutoriza4) + "," + quoted(centro) + "," +
      hr::SqlNumber(SacaID(busca.vTipoNomina)) + ")");
  LlenarplanTPuesto();
}

namespace {

// Number cells become SQL number text and others pass as text, so the dialog gets strings either
// way.
std::string texto(const hr::Value& v) { return v.isNumber() ? hr::SqlNumber(v) : v.asText(); }

}  // namespace

void TDetallePlantilla::btnModificarPuesto() {
  if (Find("cmbCentroCostos1")->Text().empty()) {
    MSGINFO("Debe seleccionar un centro de costos");
    return;
  }
  hr::Array row = renglon(arrayplantpuesto);
  if (row.size() < 14) {
    MSGINFO("Debe seleccionar un puesto a modificar");
    return;
  }
  // The row's own centre: the combo may have moved since the list loaded.
  std::string centro = hr::AllTrim(row[12].asText());
  // The dialog gets the row's values by position, matching kColumnasPuesto.
  TPuestoMod cambio;
  cambio.CNX = CNX;
  cambio.Empresa = slotText("Empresa");
  cambio.NombreEmpresa = NombreEmpresa;
  cambio.centroCostos = centro;
  cambio.puesto = texto(row[0]);
  cambio.sueldo = texto(row[1]);
  cambio.plazas = texto(row[2]);
  cambio.clase = texto(row[3]);
  cambio.horario = texto(row[4]);
  cambio.sindicalizado = texto(row[5]);
  cambio.requiereaut = texto(row[6]);
  cambio.nivelautoriza = texto(row[7]);
  cambio.autoriza1 = texto(row[8]);
  cambio.autoriza2 = texto(row[9]);
  cambio.autoriza3 = texto(row[10]);
  cambio.autoriza4 = texto(row[11]);
  cambio.tiponomina = texto(row[13]);
  cambio.New(this);
  cambio.ShowModal();
  // A cancelled dialog leaves the row as it is. Otherwise the update finds the row by the job code
  // the dialog returns plus the row's centre, and disponibles is recomputed.
  if (cambio.sincambios) return;
  std::string puesto = SacaID(cambio.puesto);
  CNX->Ejecuta(" update plantillas_puestos set  cantidad =" + hr::SqlNumber(cambio.plazas) + "," +
               " disponibles =" + ObtenNumeroDisponibles(cambio.plazas, puesto, centro) + "," +
               " clase =" + quoted(SacaID(cambio.clase)) + "," +
               " horario =" + hr::SqlNumber(SacaID(cambio.horario)) + ", tiposal=1," +
               " sueldo =" + hr::SqlNumber(cambio.sueldo) + "," +
               " sindicato=" + quoted(firstLetter(cambio.sindicalizado)) + "," +
               " reqAutorizacion=" + quoted(firstLetter(cambio.requiereaut)) + "," +
               " nivelAutorizacion =" + hr::SqlNumber(SacaID(cambio.nivelautoriza)) + "," +
               " autorizador1=" + quoted(cambio.autoriza1) + "," + " autorizador2=" +
               quoted(cambio.autoriza2) + "," + " autorizador3=" + quoted(cambio.autoriza3) + "," +
               " autorizador4=" + quoted(cambio.autoriza4) + "," + " centro=" + quoted(centro) +
               "," + " tiponom=" + hr::SqlNumber(SacaID(cambio.tiponomina)) +
               " where empresa =" + company() + " and plantilla_id =" + numero() +
               " and ocupacion = " + hr::SqlNumber(puesto) + " and centro=" + quoted(centro));
  // Reloads the job list for the centre in the job page combo.
  btnCargarCCClick();
}

void TDetallePlantilla::btneliminarPClick() {
  hr::Array row = renglon(arrayplantpuesto);
  if (row.size() < 14) return;
  // The job code is taken from the row's first cell, before its dash, as a SQL number.
  std::string puesto = hr::SqlNumber(hr::AllTrim(SacaID(row[0].asText())));
  std::string centro = hr::AllTrim(row[12].asText());
  // Seats are deleted first; the job row is removed only when that delete succeeds.
  if (CNX->Ejecuta(" Delete from plantillas_caja  where plantilla_id= " + numero() +
                   " and ocupacion=" + puesto + " and centro=" + quoted(centro) +
                   " and idempresa=" + company()))
    CNX->Ejecuta(" Delete from plantillas_puestos   where plantilla_id= " + numero() +
                 " and ocupacion=" + puesto + " and centro=" + quoted(centro) +
                 " and empresa=" + company());
  // The list reloads whether or not the deletes succeeded.
  LlenarplanTPuesto();
}

// The seat list is cleared before the job combo is refilled for the new centre, so seats of the
// old selection do not stay on screen.
void TDetallePlantilla::cmbCentroCostosChange() {
  arrayEmpleados->SetArray(hr::Value(hr::Array{}), kColumnasCaja, true);
  CargaComboPuestosDeCentroCostos();
}

void TDetallePlantilla::cmbPuestosChange() {
  arrayEmpleados->SetArray(hr::Value(hr::Array{}), kColumnasCaja, true);
  CargaEmpleadosPuestos();
}

void TDetallePlantilla::btnAgregaEmpleadoClick() {
  std::string centro = Find("cmbCentroCostos")->Text();
  std::string puesto = Find("cmbPuestos")->Text();
  if (centro.empty()) {
    MSGINFO("Debe seleccionar un Centro de Costos");
    return;
  }
  if (puesto.empty()) {
    MSGINFO("Debe seleccionar un Puesto");
    return;
  }
  // A true answer means the job's places are all taken, so no new seat is opened.
  if (ValidaCAntidadPuestos()) {
    MSGINFO(
        "El limite de puestos esta cubierto.\rDebe modificar las plazas del puesto o eliminar "
        "alguno existente");
    return;
  }
  abreCaja("0");
}

// Opens the seat window for the chosen job and centre; idCaja "0" asks for a new seat. The seat
// list reloads when the window closes, whatever was done in it.
void TDetallePlantilla::abreCaja(const std::string& idCaja) {
  TCaja caja;
  caja.CNX = CNX;
  caja.Empresa = slotText("Empresa");
  caja.NombreEmpresa = NombreEmpresa;
  caja.idPlantilla = Find("lblIdPlantilla")->Text();
  caja.idCaja = idCaja;
  caja.idPuesto = SacaID(Find("cmbPuestos")->Text());
  caja.idcentro = SacaID(Find("cmbCentroCostos")->Text());
  caja.New(this);
  caja.ShowModal();
  CargaEmpleadosPuestos();
}

void TDetallePlantilla::btnModificaPuestoClick() {
  hr::Array row = renglon(arrayEmpleados);
  if (row.empty()) {
    MSGINFO("Debe seleccionar un registro para modificar");
    return;
  }
  // The seat id from the first cell, formatted as text for the window.
  abreCaja(hr::Transform(row.at(0), "99999999"));
}

void TDetallePlantilla::btnEliminaEmpleadoClick() {
  hr::Array row = renglon(arrayEmpleados);
  if (row.empty()) {
    MSGINFO("Debe seleccionar un registro para eliminar");
    return;
  }
  // Deletes through the procedure by seat id, with no confirmation asked.
  CNX->Ejecuta(" exec plantillasEliminaCaja " + company() + "," + numero() + "," +
               hr::SqlNumber(row.at(0)));
  CargaEmpleadosPuestos();
}

void TDetallePlantilla::btnSalirClick() { Close(); }

}  // namespace staffing
