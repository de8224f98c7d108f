/*
 * Proposes people for the vacancies of one job in a staffing template and mails the list to the
 * job's authorisers. The user picks a template, then a job through its search button. That loads
 * the authorisation note, the authorisers, all employees and the current proposals. Employees
 * (type "E", session company only) and job-bank people (type "S") are inserted with pay data
 * copied from the job's plan row. Removing an authorised one returns its slot. Sending counts the
 * authorisers' addresses for the progress bar and mails the visible proposals.
 */
#include "staffing/tproponer.h"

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

void TProponer::CreateForm() {
  SetText("Proponer personas para vacantes");
  SetIcon("BeUsers");
  SetCentered(true);
  SetClientSize(760, 700);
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
  // The caption is padded with 120 spaces so that "Plazas" sits further along, over the plazas
  // field.
  grpPuesto->SetText("Puesto" + std::string(120, ' ') + "Plazas");
  grpPuesto->SetBounds(8, 60, 744, 74);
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
  lblRequiere = new hr::kit::TLabel(grpPuesto, "lblRequiere");
  lblRequiere->SetBounds(10, 48, 180, 20);
  lblAutorizaran = new hr::kit::TLabel(grpPuesto, "lblAutorizaran");
  lblAutorizaran->SetBounds(190, 48, 540, 20);

  auto* grpActivos = new hr::kit::TGroupBox(this, "grpActivos");
  grpActivos->SetText("Empleados Activos / Bajas");
  grpActivos->SetBounds(8, 138, 744, 200);
  ptTodos = new hr::kit::TRadioButton(grpActivos, "ptTodos");
  ptTodos->SetText("Todos");
  ptTodos->SetBounds(10, 18, 80, 20);
  ptTodos->SetChecked(true);
  // Each handler reloads only when its own button is checked, so a change that unchecks a button
  // does nothing.
  ptTodos->OnChange = [this] { if (ptTodos->Checked()) ptTodosClick(); };
  ptActivos = new hr::kit::TRadioButton(grpActivos, "ptActivos");
  ptActivos->SetText("Activos");
  ptActivos->SetBounds(100, 18, 80, 20);
  ptActivos->OnChange = [this] { if (ptActivos->Checked()) ptActivosClick(); };
  ptInactivos = new hr::kit::TRadioButton(grpActivos, "ptInactivos");
  ptInactivos->SetText("Inactivos");
  ptInactivos->SetBounds(190, 18, 80, 20);
  ptInactivos->OnChange = [this] { if (ptInactivos->Checked()) ptInactivosClick(); };
  arrayEmpleados = new hr::kit::TArrayBrowse(grpActivos, "arrayEmpleados");
  arrayEmpleados->SetFilterBar(true);
  arrayEmpleados->SetClickToSort(true);
  arrayEmpleados->SetRecordSelector(true);
  arrayEmpleados->SetBounds(10, 40, 640, 150);
  btnAgregaEmpl = new hr::kit::TBtnBmp(grpActivos, "btnAgregaEmpl");
  btnAgregaEmpl->SetText("Agregar");
  btnAgregaEmpl->SetPicture("perfilmas");
  btnAgregaEmpl->SetBounds(658, 80, 78, 52);
  btnAgregaEmpl->OnClick = [this] { btnAgregaEmplClick(); };

  auto* grpBolsa = new hr::kit::TGroupBox(this, "grpBolsa");
  grpBolsa->SetText("Bolsa de Trabajo");
  grpBolsa->SetBounds(8, 342, 744, 140);
  arrayBolsa = new hr::kit::TArrayBrowse(grpBolsa, "arrayBolsa");
  arrayBolsa->SetFilterBar(true);
  arrayBolsa->SetClickToSort(true);
  arrayBolsa->SetRecordSelector(true);
  arrayBolsa->SetBounds(10, 18, 640, 114);
  btnAgregaBolsa = new hr::kit::TBtnBmp(grpBolsa, "btnAgregaBolsa");
  btnAgregaBolsa->SetText("Agregar");
  btnAgregaBolsa->SetPicture("perfilmas");
  btnAgregaBolsa->SetBounds(658, 50, 78, 52);
  btnAgregaBolsa->OnClick = [this] { btnAgregaBolsaClick(); };

  auto* grpPropuestos = new hr::kit::TGroupBox(this, "grpPropuestos");
  grpPropuestos->SetText("Propuestos");
  grpPropuestos->SetBounds(8, 486, 744, 140);
  arrayPropuestos = new hr::kit::TArrayBrowse(grpPropuestos, "arrayPropuestos");
  arrayPropuestos->SetFilterBar(true);
  arrayPropuestos->SetClickToSort(true);
  arrayPropuestos->SetRecordSelector(true);
  arrayPropuestos->SetBounds(10, 18, 640, 114);
  btnElimina = new hr::kit::TBtnBmp(grpPropuestos, "btnElimina");
  btnElimina->SetText("Eliminar");
  btnElimina->SetPicture("perfilmenos");
  btnElimina->SetBounds(658, 50, 78, 52);
  btnElimina->OnClick = [this] { btnEliminaClick(); };

  auto* tipo = new hr::kit::TLabel(this, "lblTipo");
  tipo->SetText("Tipo: S- Solicitud en bolsa de trabajo   E-Empleado");
  tipo->SetBounds(12, 630, 360, 20);
  auto* progreso = new hr::kit::TLabel(this, "lblProgreso");
  progreso->SetText("Progreso de envío:");
  progreso->SetBounds(12, 656, 120, 20);
  pbEnvio = new hr::kit::TProgressBar(this, "pbEnvio");
  pbEnvio->SetBounds(136, 656, 260, 20);

  auto* salir = new hr::kit::TBtnBmp(this, "BTNsALIR");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetBounds(652, 636, 100, 56);
  salir->OnClick = [this] { BTNsALIRClick(); };
  btnEnviaMails = new hr::kit::TBtnBmp(this, "btnEnviaMails");
  btnEnviaMails->SetText("Enviar Propuestos para Autorización");
  btnEnviaMails->SetPicture("sendmail");
  btnEnviaMails->SetBounds(404, 636, 240, 56);
  btnEnviaMails->OnClick = [this] { btnEnviaMailsaClick(); };
}

void TProponer::FormInitialize() {
  // Only the job bank is loaded at start. The employee list stays empty until a job is picked or a
  // radio button changes.
  Move(230, 10);
  CargaBolsa();
  PERMISOS();
}

void TProponer::PERMISOS() {
  struct Right {
    const char* opcion;
    hr::kit::TBtnBmp* boton;
  };
  // Each button is turned off when there is no signed-in user or the user lacks its right. Nothing
  // here turns a button back on.
  for (const Right& r : {Right{"C1", btnAgregaEmpl}, Right{"C2", btnAgregaBolsa},
                         Right{"C3", btnElimina}, Right{"C4", btnEnviaMails}})
    if (!objUsuario || !objUsuario->TienePermiso("PL", "C", r.opcion)) r.boton->SetEnabled(false);
}

void TProponer::CargaBolsa() {
  Rows rows = CNX->queryRows(
      " select idpersonales, rtrim(nombres) + ' ' + rtrim(ap_paterno) + ' ' + rtrim(ap_materno)  "
      "from rhpersonal order by idpersonales");
  hr::Array list;
  for (const auto& r : rows)
    list.push_back(hr::Array{hr::AllTrim(hr::Transform(r[0], "999999999")), hr::AllTrim(r[1].asText())});
  arrayBolsa->SetArray(hr::Value(std::move(list)), {"Clave", "Nombre"}, true);
}

// Every company's employees; the hidden fifth column keeps the company
// number, so that one of another company is not proposed here.
void TProponer::CargaEmpleado(const std::string& condicion) {
  // condicion is appended as raw SQL after the join conditions, so it has to begin with " and".
  // The radio handlers pass the active-flag filters, or an empty string for all.
  Rows rows = CNX->queryRows(
      " select e.codigo,  rtrim(e.nombre) + ' ' + rtrim(e.ap_paterno) + ' ' + "
      "rtrim(e.ap_materno),  ll.centro, em.referencia, e.empresa from empleados e, llaves ll,  "
      "empresas em where e.empresa=ll.empresa and e.empresa=em.empresa and ll.codigo=e.codigo" +
      condicion);
  hr::Array list;
  for (const auto& r : rows)
    list.push_back(hr::Array{hr::Transform(r[0], "99999999"), r[1], r[2], r[3], r[4]});
  arrayEmpleados->SetArray(hr::Value(std::move(list)),
                           {"Clave", "Nombre", "Centro de Costos", "Empresa"}, true);
  // Column 5, counted from 1, is hidden only when the browser returns it. The company number stays
  // readable through GetValue(5).
  if (auto* empresa = arrayEmpleados->Column(5)) empresa->SetVisible(false);
}

bool TProponer::ValidaPlantilla() {
  if (hr::AllTrim(txtidPlantilla->Text()).empty()) {
    MSGINFO("Debe seleccionar una plantilla.");
    return false;
  }
  return true;
}

void TProponer::CargaPropuestos() {
  // Nothing loads without a template number; ValidaPlantilla shows the warning in that case.
  if (!ValidaPlantilla()) return;
  arrayPropuestos->SetArray(hr::Value(listaPropuestos(*CNX, numeroSql(txtidPlantilla->Text()),
                                                      numeroSql(txtidPuesto->Text()), "")),
                            {"Tipo", "Clave", "Nombre", "Paterno", "Materno"}, true);
}

std::string TProponer::CargaRequiere() {
  std::string plantilla = numeroSql(txtidPlantilla->Text());
  std::string puesto = numeroSql(txtidPuesto->Text());
  // Without both numbers there is nothing to look up, and the label is cleared.
  if (plantilla.empty() || puesto.empty()) return "";
  hr::Value v = CNX->firstValue(" select reqAutorizacion  from plantillas_puestos where empresa= " +
                                empresaSesion() + " and plantilla_id=" + plantilla +
                                " and ocupacion=" + puesto);
  // Authorisation is required when the stored flag starts with "S". Any other value, or no row,
  // gives an empty label.
  return v.asText().rfind("S", 0) == 0 ? "Requiere Autorizacion de " : "";
}

std::string TProponer::CargaAutorizaran() {
  // autorizadores_ is emptied before any early return, so a job without a plan row or without
  // authorisers leaves it empty.
  autorizadores_.clear();
  std::string plantilla = numeroSql(txtidPlantilla->Text());
  std::string puesto = numeroSql(txtidPuesto->Text());
  if (plantilla.empty() || puesto.empty()) return "";
  Rows rows = CNX->queryRows(
      " select isnull(autorizador1,''), isnull(autorizador2,''),  isnull(autorizador3,''), "
      "isnull(autorizador4,'')  from plantillas_puestos where empresa= " + empresaSesion() +
      " and plantilla_id=" + plantilla + " and ocupacion=" + puesto);
  if (rows.empty()) return "";
  std::string shown;
  // Only the first row counts, and blank authoriser slots are skipped. With slots X, blank, Y,
  // blank, autorizadores_ gets X and Y, and shown grows to "'X', 'Y', ". The trimming below turns
  // that into "'X', 'Y'".
  for (const auto& v : rows.front()) {
    if (hr::AllTrim(v.asText()).empty()) continue;
    autorizadores_.push_back(v.asText());
    shown += "'" + v.asText() + "', ";
  }
  shown = hr::AllTrim(shown);
  if (!shown.empty() && shown.back() == ',') shown.pop_back();
  return shown;
}

bool TProponer::ValidaExiste(const std::string& tipo, const std::string& clave) {
  if (!ValidaPlantilla()) return false;
  std::string plantilla = numeroSql(txtidPlantilla->Text());
  std::string puesto = numeroSql(txtidPuesto->Text());
  // True when this person of that type is already proposed for the template and job in the session
  // company. Also false when no template is chosen, after its message.
  return !CNX->queryRows(" select tipo from plantilla_propuestos  where empresa= " +
                         empresaSesion() + " and idplantilla=" + plantilla + " and clave=" +
                         clave + " and ocupacion=" + puesto + " and tipo='" + tipo + "'")
              .empty();
}

void TProponer::txtidPlantillaChange() {
  // A new template number makes the chosen job meaningless, so the job's number and name are
  // cleared.
  txtidPuesto->SetText("");
  txtNombrePuesto->SetText("");
}

void TProponer::txtidPlantillaExit() {
  buscaNombrePlantilla(*CNX, *txtidPlantilla, *txtNombrePlantilla);
}

void TProponer::txtidPuestoExit() {
  txtNombrePuesto->SetText("");
  if (hr::AllTrim(txtidPuesto->Text()).empty()) return;
  // Looks the job up by its code in TABULADOR for the session company. An unknown code is reported
  // and cleared; an empty one only clears the name.
  Rows rows = CNX->queryRows(" select ACTIVIDAD from TABULADOR  where empresa= " + empresaSesion() +
                             " and OCUPACION='" + hr::SqlText(txtidPuesto->Text()) + "'");
  if (!rows.empty()) {
    txtNombrePuesto->SetText(rows.front()[0].asText());
  } else {
    MSGINFO("El puesto no existe");
    txtidPuesto->SetText("");
  }
}

void TProponer::btnBusPlantillasClick() {
  PlantillaElegida elegida = eligePlantilla(*this);
  txtidPlantilla->SetText(elegida.codigo);
  txtNombrePlantilla->SetText(elegida.nombre);
  // Called directly after filling the fields, so the job is cleared whatever SetText does about
  // change events.
  txtidPlantillaChange();
}

void TProponer::btnBusPuestoClick() {
  if (!ValidaPlantilla()) return;
  // After the job is chosen, everything that depends on it is reloaded in order: plazas,
  // authorisation note, authorisers, all employees and the proposals.
  PuestoElegido elegido = eligePuesto(*this, txtidPlantilla->Text());
  txtidPuesto->SetText(elegido.codigo);
  txtNombrePuesto->SetText(elegido.nombre);
  txtPlazas->SetText(elegido.plazas);
  lblRequiere->SetText(CargaRequiere());
  lblAutorizaran->SetText(CargaAutorizaran());
  CargaEmpleado("");
  CargaPropuestos();
}

void TProponer::ptTodosClick() { CargaEmpleado(""); }
void TProponer::ptActivosClick() { CargaEmpleado(" and e.activo='S'"); }
void TProponer::ptInactivosClick() { CargaEmpleado(" and e.activo='N'"); }

void TProponer::btnAgregaEmplClick() {
  if (arrayEmpleados->nArrayAt() == 0) return;
  if (hr::AllTrim(txtidPlantilla->Text()).empty()) {
    MSGINFO("Debe seleccionar una plantilla.");
    return;
  }
  // The hidden company column may hold a number or text. An empty text is replaced by the number
  // form, and the result after numeroSql must equal the session company.
  if (numeroSql(arrayEmpleados->GetValue(5).asText().empty()
                    ? hr::Str(arrayEmpleados->GetValue(5).asNumber())
                    : arrayEmpleados->GetValue(5).asText()) != empresaSesion()) {
    MSGINFO("El empleado no pertenece a la empresa actual.");
    return;
  }
  agrega("E", numeroSql(arrayEmpleados->GetValue(1).asText()));
}

void TProponer::btnAgregaBolsaClick() {
  if (arrayBolsa->nArrayAt() == 0) return;
  agrega("S", numeroSql(arrayBolsa->GetValue(1).asText()));
}

void TProponer::agrega(const std::string& tipo, const std::string& clave) {
  if (hr::AllTrim(txtidPlantilla->Text()).empty()) {
    MSGINFO("Debe seleccionar una plantilla.");
    return;
  }
  std::string plantilla = numeroSql(txtidPlantilla->Text());
  std::string puesto = numeroSql(txtidPuesto->Text());
  // An empty template, job or key stops silently. Only the template check above gives a message.
  if (plantilla.empty() || puesto.empty() || clave.empty()) return;
  if (ValidaExiste(tipo, clave)) {
    MSGINFO("Ya fue propuesto");
    return;
  }
  Rows pago = CNX->queryRows(
      " select  clase, horario, tiposal, sueldo, sindicato, varia_imss, centro, tiponom from "
      "plantillas_puestos where empresa= " + empresaSesion() + " and ocupacion=" + puesto +
      " and plantilla_id=" + plantilla);
  if (pago.empty()) return;  // the job is not planned in this template
  const auto& p = pago.front();
  // The insert names no columns, so its values must follow the table's column order: company,
  // template, job, type, key, the literal 'N', then the pay fields. The pay fields go in as
  // tiponom, clase, horario, tiposal, sueldo, sindicato, varia_imss, centro, which is not the
  // order they were selected in.
  CNX->Ejecuta(" insert into plantilla_propuestos values (" + empresaSesion() + "," + plantilla +
               "," + puesto + "," + "'" + tipo + "'," + clave + ",'N'," + hr::SqlNumber(p[7]) + "," +
               textoSql(p[0]) + "," + hr::SqlNumber(p[1]) + "," + hr::SqlNumber(p[2]) + "," +
               hr::SqlNumber(p[3]) + "," + textoSql(p[4]) + "," + hr::SqlNumber(p[5]) + "," +
               textoSql(p[6]) + ")");
  CargaPropuestos();
}

// Removing an authorised proposal gives its slot back, +1 on each row of the
// job as its authorisation took 1 from each; one never authorised held no
// slot, so the counts stay.
void TProponer::btnEliminaClick() {
  if (arrayPropuestos->nArrayAt() == 0) return;
  std::string plantilla = numeroSql(txtidPlantilla->Text());
  std::string puesto = numeroSql(txtidPuesto->Text());
  std::string tipo = hr::AllTrim(arrayPropuestos->GetValue(1).asText());
  std::string clave = numeroSql(arrayPropuestos->GetValue(2).asText());
  // Nothing is removed unless a template, a job, a key and a type of "E" or "S" are all present.
  if (plantilla.empty() || puesto.empty() || clave.empty() || (tipo != "E" && tipo != "S")) return;
  std::string empresa = empresaSesion();
  std::string propuesta = " where idplantilla=" + plantilla + " and empresa=" + empresa + " and tipo='" + tipo +
                          "'" + " and clave=" + clave + " and ocupacion=" + puesto;
  // Both statements run in one transaction, with the update first, because its count reads the
  // proposal before the delete removes it. With the order reversed, the count would always be 0
  // and no slot would come back.
  CNX->EjecutaTransaccion(
      " update plantillas_puestos set disponibles=disponibles+(select count(*) from plantilla_propuestos" +
      propuesta + " and autorizado='S') where empresa=" + empresa + " and plantilla_id=" + plantilla +
      " and ocupacion=" + puesto + " delete from plantilla_propuestos " + propuesta);
  CargaPropuestos();
}

void TProponer::BTNsALIRClick() { Close(); }

// Only the rows the filter bar leaves visible go into the message.
std::string TProponer::armaPropuestos() { return listaPersonas(arrayPropuestos->VisibleRows()); }

// The authorisers as a SQL list, each name a quoted literal.
std::string TProponer::listaAutorizadores() const {
  std::string in;
  // With autorizadores_ holding X and Y, this gives 'X','Y'; each name is escaped with SqlText.
  for (const auto& a : autorizadores_) in += (in.empty() ? "'" : ",'") + hr::SqlText(a) + "'";
  return in;
}

int TProponer::CantidadMails() {
  // With no authorisers there is nothing to count, and the IN list would be empty.
  if (autorizadores_.empty()) return 0;
  return static_cast<int>(CNX->firstValue(" Select count(email) from usuarios   where usuario in (" +
                                          listaAutorizadores() + ")" +
                                          " and email is not null and email<>'' ")
                              .asInt());
}

void TProponer::btnEnviaMailsaClick() {
  CargaConfiguracionMail();
  // The mail settings are loaded before the question. Nothing is sent unless the user says yes and
  // the job has authorisers.
  if (!hr::kit::MSGYESNO("Desea enviar el aviso por correo electronico")) return;
  if (hr::AllTrim(lblAutorizaran->Text()).empty() || autorizadores_.empty()) {
    MSGINFO("No se requiere envío de mail, no es necesaria la autorización.");
    return;
  }
  // The button is disabled for the send, and nothing in this file turns it on again.
  btnEnviaMails->SetEnabled(false);
  pbEnvio->SetPosition(0);
  // The bar's range is the count of authorisers with a non-empty e-mail. That is the same filter
  // the recipient query below uses, so it matches the number of recipient rows.
  pbEnvio->SetRange(0, CantidadMails());
  Rows recipients = CNX->queryRows(" Select email from usuarios   where usuario in (" +
                                   listaAutorizadores() + ")" +
                                   " and email is not null and email<>'' ");
  // The message carries the template and job numbers and names, the count of visible proposals as
  // text, and the list from armaPropuestos.
  std::string cuerpo = cuerpoPropuesta(
      txtidPlantilla->Text(), txtNombrePlantilla->Text(),
      hr::AllTrim(std::to_string(arrayPropuestos->VisibleRows().size())), txtidPuesto->Text(),
      txtNombrePuesto->Text(), armaPropuestos());
  enviaAvisos(*pbEnvio, kAsuntoPropuesta, cuerpo, recipients);
}

}  // namespace staffing
