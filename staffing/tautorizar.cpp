/*
 * Window for authorising proposed people to fill vacancies of a template position. The user picks
 * a template and a position. Proposed people (autorizado N) and authorised people (S) then load
 * through listaPropuestos, and Permisos disables buttons by rights and by the position's
 * authoriser columns. Moving a person between the lists flips autorizado and adjusts disponibles
 * in one transaction, then reloads the count and both lists. The send button mails a body built
 * from the template, the position and the visible authorised rows to users with an email linked to
 * the session company.
 */
#include "staffing/tautorizar.h"

#include "common/sqlliteral.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/msgbox.h"
#include "staffing/vacantes.h"

namespace staffing {

using hr::kit::MSGINFO;

namespace {

using Rows = std::vector<std::vector<hr::Value>>;

}  // namespace

void TAutorizar::CreateForm() {
  SetText("Autorizar personas para ocupar vacantes");
  SetIcon("BeUsers");
  SetCentered(true);
  SetClientSize(760, 560);
  OnInitialize = [this] { FormInitialize(); };

  auto* grpPlantilla = new hr::kit::TGroupBox(this, "grpPlantilla");
  grpPlantilla->SetText("Plantilla");
  grpPlantilla->SetBounds(8, 4, 744, 52);
  txtidPlantilla = new hr::kit::TEdit(grpPlantilla, "txtidPlantilla");
  txtidPlantilla->SetDigitsOnly(true);
  txtidPlantilla->SetBounds(10, 20, 80, 24);
  txtidPlantilla->OnChange = [this] { txtidPlantillaChange(); };
  txtidPlantilla->OnExit = [this] { txtidPlantillaExit(); };
  auto* busPlantillas = new hr::kit::TBtnBmp(grpPlantilla, "btnBusPlantillas");
  busPlantillas->SetPicture("buscar2");
  busPlantillas->SetBounds(94, 18, 28, 28);
  busPlantillas->OnClick = [this] { btnBusPlantillasClick(); };
  txtNombrePlantilla = new hr::kit::TEdit(grpPlantilla, "txtNombrePlantilla");
  txtNombrePlantilla->SetEnabled(false);
  txtNombrePlantilla->SetBounds(128, 20, 400, 24);

  auto* grpPuesto = new hr::kit::TGroupBox(this, "grpPuesto");
  // Runs of spaces push the words over the plazas and available fields.
  grpPuesto->SetText("Puesto" + std::string(100, ' ') + "Plazas" + std::string(12, ' ') +
                     "Displonibles");
  grpPuesto->SetBounds(8, 60, 744, 52);
  txtidPuesto = new hr::kit::TEdit(grpPuesto, "txtidPuesto");
  txtidPuesto->SetDigitsOnly(true);
  txtidPuesto->SetBounds(10, 20, 80, 24);
  txtidPuesto->OnExit = [this] { txtidPuestoExit(); };
  auto* busPuesto = new hr::kit::TBtnBmp(grpPuesto, "btnBusPuesto");
  busPuesto->SetPicture("buscar2");
  busPuesto->SetBounds(94, 18, 28, 28);
  busPuesto->OnClick = [this] { btnBusPuestoClick(); };
  txtNombrePuesto = new hr::kit::TEdit(grpPuesto, "txtNombrePuesto");
  txtNombrePuesto->SetEnabled(false);
  txtNombrePuesto->SetBounds(128, 20, 400, 24);
  txtPlazas = new hr::kit::TEdit(grpPuesto, "txtPlazas");
  txtPlazas->SetEnabled(false);
  txtPlazas->SetBounds(536, 20, 80, 24);
  txtDisponibles = new hr::kit::TEdit(grpPuesto, "txtDisponibles");
  txtDisponibles->SetEnabled(false);
  txtDisponibles->SetBounds(624, 20, 100, 24);

  auto* grpPropuestos = new hr::kit::TGroupBox(this, "grpPropuestos");
  grpPropuestos->SetText("Propuestos");
  grpPropuestos->SetBounds(8, 116, 744, 180);
  arrayPropuestos = new hr::kit::TArrayBrowse(grpPropuestos, "arrayPropuestos");
  // cargaLista passes true as its third SetArray argument only for this list.
  arrayPropuestos->SetFilterBar(true);
  arrayPropuestos->SetClickToSort(true);
  arrayPropuestos->SetRecordSelector(true);
  arrayPropuestos->SetBounds(10, 18, 640, 130);
  auto* tipo = new hr::kit::TLabel(grpPropuestos, "lblTipo");
  tipo->SetText("Tipo: S- Solicitud en bolsa de trabajo   E-Empleado");
  tipo->SetBounds(10, 152, 360, 20);
  btnAgrega = new hr::kit::TBtnBmp(grpPropuestos, "btnAgrega");
  btnAgrega->SetText("Autorizar");
  btnAgrega->SetPicture("perfilmas");
  btnAgrega->SetBounds(658, 50, 78, 52);
  btnAgrega->OnClick = [this] { btnAgregaClick(); };

  auto* grpAutorizados = new hr::kit::TGroupBox(this, "grpAutorizados");
  grpAutorizados->SetText("Autorizados");
  grpAutorizados->SetBounds(8, 300, 744, 170);
  arrayAutorizados = new hr::kit::TArrayBrowse(grpAutorizados, "arrayAutorizados");
  arrayAutorizados->SetRecordSelector(true);
  arrayAutorizados->SetBounds(10, 18, 640, 140);
  btnElimina = new hr::kit::TBtnBmp(grpAutorizados, "btnElimina");
  btnElimina->SetText("Eliminar");
  btnElimina->SetPicture("perfilmenos");
  btnElimina->SetBounds(658, 50, 78, 52);
  btnElimina->OnClick = [this] { btnEliminaClick(); };

  auto* progreso = new hr::kit::TLabel(this, "lblProgreso");
  progreso->SetText("Progreso de envio:");
  progreso->SetBounds(12, 500, 120, 20);
  pbEnvio = new hr::kit::TProgressBar(this, "pbEnvio");
  pbEnvio->SetBounds(136, 500, 220, 20);
  btnEnviaMails = new hr::kit::TBtnBmp(this, "btnEnviaMails");
  btnEnviaMails->SetText("Enviar Autorizados para Contratación");
  btnEnviaMails->SetPicture("sendmail");
  btnEnviaMails->SetBounds(404, 480, 240, 56);
  btnEnviaMails->OnClick = [this] { btnEnviaMailsClick(); };
  auto* salir = new hr::kit::TBtnBmp(this, "BTNsALIR");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetBounds(652, 480, 100, 56);
  salir->OnClick = [this] { BTNsALIRClick(); };
}

void TAutorizar::FormInitialize() { Move(230, 10); }

bool TAutorizar::ValidaPlantilla() {
  // Only a blank field counts as missing; a typed id with no matching template still passes.
  if (hr::AllTrim(txtidPlantilla->Text()).empty()) {
    MSGINFO("Debe seleccionar una plantilla.");
    return false;
  }
  return true;
}

bool TAutorizar::ValidaPuesto() {
  if (hr::AllTrim(txtidPuesto->Text()).empty()) {
    MSGINFO("Debe seleccionar un puesto.");
    return false;
  }
  return true;
}

// Rights and the authoriser test; nothing here enables a button again.
void TAutorizar::Permisos() {
  std::string plantilla = numeroSql(txtidPlantilla->Text());
  std::string puesto = numeroSql(txtidPuesto->Text());
  // If either numeroSql result is empty, Permisos returns without touching any button.
  if (plantilla.empty() || puesto.empty()) return;
  struct Right {
    const char* opcion;
    hr::kit::TBtnBmp* boton;
  };
  // Options D1, D2 and D3 of system PL, function D, guard authorise, remove and send. Without a
  // user object all three are disabled.
  for (const Right& r : {Right{"D1", btnAgrega}, Right{"D2", btnElimina}, Right{"D3", btnEnviaMails}})
    if (!objUsuario || !objUsuario->TienePermiso("PL", "D", r.opcion)) r.boton->SetEnabled(false);
  std::string usuario = objUsuario ? objUsuario->GetUsuario() : std::string();
  std::string u = hr::SqlText(usuario);
  // The user is an authoriser when their name is in any of the four autorizador columns of this
  // template position for the session company.
  bool autorizador =
      !CNX->queryRows(" select plantilla_id from plantillas_puestos  where empresa= " +
                      empresaSesion() + " and plantilla_id=" + plantilla + " and ocupacion=" +
                      puesto + " and (autorizador1='" + u + "' or " + " autorizador2='" + u +
                      "' or " + " autorizador3='" + u + "' or " + " autorizador4='" + u + "' ) ")
           .empty();
  // A non-authoriser loses authorise and send only when the position requires authorisation;
  // remove stays as the rights left it.
  if (!autorizador && RequiereAutorizacion()) {
    MSGINFO("El usuario " + usuario + " no fue indicado para autorizar este puesto");
    btnAgrega->SetEnabled(false);
    btnEnviaMails->SetEnabled(false);
  }
}

bool TAutorizar::RequiereAutorizacion() {
  std::string plantilla = numeroSql(txtidPlantilla->Text());
  std::string puesto = numeroSql(txtidPuesto->Text());
  if (plantilla.empty() || puesto.empty()) return false;
  // Only the text "S" counts; any other value means no authorisation is required.
  return CNX->firstValue(" select reqAutorizacion from plantillas_puestos  where empresa= " +
                         empresaSesion() + " and plantilla_id=" + plantilla + " and ocupacion=" +
                         puesto)
             .asText() == "S";
}

void TAutorizar::cargaLista(hr::kit::TArrayBrowse* lista, const char* autorizado) {
  // Loads the rows for the template, the position and the autorizado flag into the five columns
  // Tipo, Clave, Nombre, Paterno and Materno.
  lista->SetArray(hr::Value(listaPropuestos(*CNX, numeroSql(txtidPlantilla->Text()),
                                            numeroSql(txtidPuesto->Text()), autorizado)),
                  {"Tipo", "Clave", "Nombre", "Paterno", "Materno"}, lista == arrayPropuestos);
}

void TAutorizar::CargaPropuestos() {
  // Only the template is checked here; the position id goes in as numeroSql gives it.
  if (!ValidaPlantilla()) return;
  cargaLista(arrayPropuestos, "N");
}

void TAutorizar::CargaAutorizados() {
  if (!ValidaPlantilla()) return;
  cargaLista(arrayAutorizados, "S");
}

void TAutorizar::ActualizaDisponible() {
  if (!ValidaPlantilla() || !ValidaPuesto()) return;
  std::string plantilla = numeroSql(txtidPlantilla->Text());
  std::string puesto = numeroSql(txtidPuesto->Text());
  // This guards against empty text from numeroSql even after the blank checks above.
  if (plantilla.empty() || puesto.empty()) return;
  Rows rows = CNX->queryRows(" select disponibles  from plantillas_puestos  where empresa= " +
                             empresaSesion() + " and plantilla_id=" + plantilla +
                             " and ocupacion=" + puesto);
  // Only the first row's value is shown. With no row, the field keeps its last value.
  if (!rows.empty()) txtDisponibles->SetText(hr::Transform(rows.front()[0], "99999999"));
}

void TAutorizar::txtidPlantillaChange() {
  // A new template makes the chosen position invalid, so its id and name are cleared. Plazas,
  // disponibles and the lists are left as they were.
  txtidPuesto->SetText("");
  txtNombrePuesto->SetText("");
}

void TAutorizar::txtidPlantillaExit() {
  // The authorised list reloads only when buscaNombrePlantilla reports success.
  if (buscaNombrePlantilla(*CNX, *txtidPlantilla, *txtNombrePlantilla)) CargaAutorizados();
}

void TAutorizar::btnBusPlantillasClick() {
  // The choice is copied even when it is empty, and then the position fields are cleared.
  PlantillaElegida elegida = eligePlantilla(*this);
  txtidPlantilla->SetText(elegida.codigo);
  txtNombrePlantilla->SetText(elegida.nombre);
  txtidPlantillaChange();
}

void TAutorizar::btnBusPuestoClick() {
  if (!ValidaPlantilla()) return;
  PuestoElegido elegido = eligePuesto(*this, txtidPlantilla->Text());
  txtidPuesto->SetText(elegido.codigo);
  txtNombrePuesto->SetText(elegido.nombre);
  txtPlazas->SetText(elegido.plazas);
  txtDisponibles->SetText(elegido.disponibles);
  // Both lists reload and rights are applied again. Permisos only disables, so a button disabled
  // earlier stays disabled.
  CargaPropuestos();
  CargaAutorizados();
  Permisos();
}

void TAutorizar::txtidPuestoExit() {
  // The name is cleared first so a failed lookup never leaves the previous position's name
  // showing.
  txtNombrePuesto->SetText("");
  if (hr::AllTrim(txtidPuesto->Text()).empty()) return;
  std::string plantilla = numeroSql(txtidPlantilla->Text());
  Rows rows;
  // Without a numeric template no query runs, and the position is reported as missing.
  if (!plantilla.empty())
    rows = CNX->queryRows(" select t.ACTIVIDAD, p.cantidad, p.disponibles  from TABULADOR t, "
                          "plantillas_puestos p where t.empresa= " + empresaSesion() +
                          " and t.empresa=p.empresa" + " and t.ocupacion=p.ocupacion" +
                          " and t.OCUPACION='" + hr::SqlText(txtidPuesto->Text()) + "'" +
                          " and p.plantilla_id=" + plantilla);
  if (!rows.empty()) {
    txtNombrePuesto->SetText(rows.front()[0].asText());
    // Plazas is trimmed, while disponibles keeps Transform's text as it is.
    txtPlazas->SetText(hr::AllTrim(hr::Transform(rows.front()[1], "99999999")));
    txtDisponibles->SetText(hr::Transform(rows.front()[2], "99999999"));
  } else {
    MSGINFO("El puesto no existe");
    txtidPuesto->SetText("");
  }
  // Permisos runs in both branches; with the id cleared it returns early.
  Permisos();
}

void TAutorizar::cambiaAutorizacion(hr::kit::TArrayBrowse* lista, const char* de, const char* a,
                                    const char* delta) {
  std::string plantilla = numeroSql(txtidPlantilla->Text());
  std::string puesto = numeroSql(txtidPuesto->Text());
  std::string tipo = hr::AllTrim(lista->GetValue(1).asText());
  std::string clave = numeroSql(lista->GetValue(2).asText());
  // Tipo must be E or S, as the window's label lists, and clave must give numeric text.
  if (plantilla.empty() || puesto.empty() || clave.empty() || (tipo != "E" && tipo != "S")) return;
  std::string empresa = empresaSesion();
  // The update matches only rows still in state de. disponibles changes by delta only when
  // @@ROWCOUNT shows a row moved, so a second click on a stale list does not count twice. For
  // example, authorising with 3 available leaves 2.
  CNX->EjecutaTransaccion(
      std::string(" update plantilla_propuestos  set autorizado='") + a + "' where idplantilla=" +
      plantilla + " and tipo='" + tipo + "'" + " and clave=" + clave + " and empresa=" + empresa +
      " and ocupacion=" + puesto + " and autorizado='" + de + "'" +
      " IF @@ROWCOUNT > 0 update plantillas_puestos  set disponibles=disponibles" + delta +
      " where plantilla_id=" + plantilla + " and empresa=" + empresa + " and ocupacion=" + puesto);
  // The available count is refreshed first, then both lists, so all three reflect the transaction.
  ActualizaDisponible();
  CargaPropuestos();
  CargaAutorizados();
}

void TAutorizar::btnAgregaClick() {
  // A position of 0 means no row is selected.
  if (arrayPropuestos->nArrayAt() == 0) return;
  // When disponibles is 0 or less the user must confirm, and confirming can take it below zero.
  if (hr::Val(txtDisponibles->Text()) <= 0 &&
      !hr::kit::MSGNOYES("Ya no existen plazas disponibles. ¿Desea agregarlo de todas maneras?"))
    return;
  cambiaAutorizacion(arrayPropuestos, "N", "S", "-1");
}

void TAutorizar::btnEliminaClick() {
  if (arrayAutorizados->nArrayAt() == 0) return;
  // Removing a person gives the place back, so disponibles goes up by one.
  cambiaAutorizacion(arrayAutorizados, "S", "N", "+1");
}

void TAutorizar::BTNsALIRClick() { Close(); }

std::string TAutorizar::armaAutorizados() {
  // The list covers only the rows VisibleRows returns.
  return listaPersonas(arrayAutorizados->VisibleRows());
}

namespace {

// Users linked to the company in plantillas_vacanteContrata with a non-empty email. The count and
// address queries share this clause so they select the same users.
std::string contrataDesde(const std::string& empresa) {
  return " from plantillas_vacanteContrata p, usuarios e  where p.idempresa=" + empresa +
         " and e.usuario=p.usuario" + " and e.email is not null and e.email<>'' ";
}

}  // namespace

int TAutorizar::CantidadMails() {
  return static_cast<int>(CNX->firstValue(" Select count(*)" + contrataDesde(empresaSesion())).asInt());
}

void TAutorizar::btnEnviaMailsClick() {
  // Mail settings load before the question, and the bar range is set only after the user says yes.
  CargaConfiguracionMail();
  if (!hr::kit::MSGYESNO("Desea enviar el aviso por correo electronico")) return;
  pbEnvio->SetPosition(0);
  // The range is the count from the same FROM clause that the address query uses.
  pbEnvio->SetRange(0, CantidadMails());
  Rows recipients = CNX->queryRows(" Select e.email" + contrataDesde(empresaSesion()));
  // The authorised count in the body is the number of visible rows, the same rows armaAutorizados
  // lists.
  std::string cuerpo = cuerpoAutorizacion(
      txtidPlantilla->Text(), txtNombrePlantilla->Text(),
      std::to_string(arrayAutorizados->VisibleRows().size()), txtidPuesto->Text(),
      txtNombrePuesto->Text(), armaAutorizados());
  // Hands the progress bar, the fixed subject, the body and the address rows to enviaAvisos.
  enviaAvisos(*pbEnvio, kAsuntoAutorizacion, cuerpo, recipients);
}

}  // namespace staffing
