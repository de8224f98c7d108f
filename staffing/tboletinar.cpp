/*
 * Shows one template of the session's company read-only (name, type, staffing flag, period, cost
 * centres and jobs) and mails a bulletin of its jobs to the users who have an email. Typing a
 * template number and pressing Enter, or picking one in the search, runs txt_no_plantillaKeyDown,
 * which loads the header and then fills both grids. Enviar builds the mail body from the rows the
 * jobs grid shows, sizes the progress bar by the recipient count, and passes the address list to
 * enviaAvisos. At initialisation, the permission "PL","B","B1" decides whether the send button
 * stays enabled.
 */
#include "staffing/tboletinar.h"

#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/msgbox.h"
#include "staffing/vacantes.h"

namespace staffing {

namespace {

using Rows = std::vector<std::vector<hr::Value>>;

// Both buttons close the window with this result once their handler ends.
constexpr int kCierra = 7;

// Shared FROM/WHERE tail, so the count in CantidadMails and the address list in Enviar select the
// same rows. It joins users to plantillas_VacanteVe by usuario, for the given company, and keeps
// only users with a non-empty email. The company text is concatenated as given.
std::string recipientesDesde(const std::string& empresa) {
  return " from plantillas_VacanteVe p, usuarios e  where p.idempresa=" + empresa +
         " and e.usuario=p.usuario" + " and e.email is not null and e.email<>'' ";
}

// A value as text: numbers right-aligned in ten places, with the given
// decimals.
std::string texto(const hr::Value& v, int decimales) {
  if (v.isText()) return v.asText();
  // Any value that is neither text nor a number becomes an empty string, so the bulletin line
  // keeps its labels with nothing after them.
  if (!v.isNumber()) return "";
  return hr::Str(v.asNumber(), 10, decimales);
}

}  // namespace

// The type, staffing and period controls are created disabled: they only display what the key
// handler loads.
void TBoletinar::CreateForm() {
  SetText("Boletinar vacantes y registro de aspirantes");
  SetIcon("BeUsers");
  SetCentered(true);
  SetClientSize(800, 600);
  OnInitialize = [this] { FormInitialize(); };

  auto* lblNo = new hr::kit::TLabel(this);
  lblNo->SetText("No. Plantilla");
  lblNo->SetBounds(10, 14, 90, 20);
  txt_no_plantilla = new hr::kit::TEdit(this, "txt_no_plantilla");
  txt_no_plantilla->SetDigitsOnly(true);
  txt_no_plantilla->SetBounds(100, 10, 80, 24);
  // Every key reaches the handler, not only Enter, because the handler first clears the shown
  // name.
  txt_no_plantilla->OnKeyDown = [this](int nKey, int nFlags) { txt_no_plantillaKeyDown(nKey, nFlags); };
  auto* buscar = new hr::kit::TBtnBmp(this, "btnBuscar");
  buscar->SetText("Buscar Plantillas");
  buscar->SetPicture("buscar2");
  buscar->SetPictureLeft(true);
  buscar->SetBounds(186, 6, 150, 32);
  buscar->OnClick = [this] { btnBuscarClick(); };
  auto* lblNombre = new hr::kit::TLabel(this);
  lblNombre->SetText("Nombre");
  lblNombre->SetBounds(346, 14, 60, 20);
  txt_nombre_plantilla = new hr::kit::TEdit(this, "txt_nombre_plantilla");
  txt_nombre_plantilla->SetEnabled(false);
  txt_nombre_plantilla->SetBounds(406, 10, 384, 24);

  auto* grpTipo = new hr::kit::TGroupBox(this, "grpTipo");
  grpTipo->SetText("Tipo");
  grpTipo->SetBounds(10, 44, 220, 50);
  ptPermanente = new hr::kit::TRadioButton(grpTipo, "ptPermanente");
  ptPermanente->SetText("Permanente");
  ptPermanente->SetBounds(10, 20, 100, 20);
  ptPermanente->SetChecked(true);
  ptPermanente->SetEnabled(false);
  // VAlidaTemporal is also called directly after a load, so the period group follows the type even
  // if OnChange does not fire.
  ptPermanente->OnChange = [this] { VAlidaTemporal(); };
  ptTemporal = new hr::kit::TRadioButton(grpTipo, "ptTemporal");
  ptTemporal->SetText("Temporal");
  ptTemporal->SetBounds(116, 20, 100, 20);
  ptTemporal->SetEnabled(false);
  ptTemporal->OnChange = [this] { VAlidaTemporal(); };

  auto* grpStaffing = new hr::kit::TGroupBox(this, "grpStaffing");
  grpStaffing->SetText("Staffing");
  grpStaffing->SetBounds(240, 44, 140, 50);
  ptStaffingSi = new hr::kit::TRadioButton(grpStaffing, "ptStaffingSi");
  ptStaffingSi->SetText("Si");
  ptStaffingSi->SetBounds(10, 20, 50, 20);
  ptStaffingSi->SetEnabled(false);
  ptStaffingNo = new hr::kit::TRadioButton(grpStaffing, "ptStaffingNo");
  ptStaffingNo->SetText("No");
  ptStaffingNo->SetBounds(70, 20, 50, 20);
  ptStaffingNo->SetChecked(true);
  ptStaffingNo->SetEnabled(false);

  // Kept in a member because VAlidaTemporal toggles its visibility.
  grpPeriodo = new hr::kit::TGroupBox(this, "grpPeriodo");
  grpPeriodo->SetText("Periodo que Cubre");
  grpPeriodo->SetBounds(390, 44, 400, 50);
  auto* lblInicio = new hr::kit::TLabel(grpPeriodo);
  lblInicio->SetText("Inicio");
  lblInicio->SetBounds(10, 22, 40, 20);
  dtpInicia = new hr::kit::TDatePicker(grpPeriodo, "dtpInicia");
  dtpInicia->SetEnabled(false);
  dtpInicia->SetBounds(54, 18, 130, 24);
  auto* lblFin = new hr::kit::TLabel(grpPeriodo);
  lblFin->SetText("Fin");
  lblFin->SetBounds(200, 22, 30, 20);
  dtpTermina = new hr::kit::TDatePicker(grpPeriodo, "dtpTermina");
  dtpTermina->SetEnabled(false);
  dtpTermina->SetBounds(234, 18, 130, 24);

  auto* grpCentros = new hr::kit::TGroupBox(this, "grpCentros");
  grpCentros->SetText("Centros de Costos incluidos en la Plantilla");
  grpCentros->SetBounds(10, 100, 780, 150);
  arrayCCPlantilla = new hr::kit::TArrayBrowse(grpCentros, "arrayCCPlantilla");
  arrayCCPlantilla->SetFilterBar(true);
  arrayCCPlantilla->SetRecordSelector(true);
  arrayCCPlantilla->SetBounds(10, 18, 760, 124);

  auto* grpPuestos = new hr::kit::TGroupBox(this, "grpPuestos");
  grpPuestos->SetText("Puestos/Plazas incluidos en la Plantilla");
  grpPuestos->SetBounds(10, 256, 780, 260);
  arrayplantpuesto = new hr::kit::TArrayBrowse(grpPuestos, "arrayplantpuesto");
  arrayplantpuesto->SetFilterBar(true);
  arrayplantpuesto->SetRecordSelector(true);
  arrayplantpuesto->SetBounds(10, 18, 760, 234);

  auto* progreso = new hr::kit::TLabel(this, "lblProgreso");
  progreso->SetText("Progreso de envio:");
  progreso->SetBounds(10, 540, 120, 20);
  pbEnvio = new hr::kit::TProgressBar(this, "pbEnvio");
  pbEnvio->SetBounds(134, 540, 240, 20);
  btnEnviarVacantes = new hr::kit::TBtnBmp(this, "btnEnviarVacantes");
  btnEnviarVacantes->SetText("Enviar vacantes por email");
  btnEnviarVacantes->SetPicture("sendmail");
  btnEnviarVacantes->SetBounds(450, 524, 220, 56);
  // Because of the close result, declining the confirmation in Enviar still closes the window.
  btnEnviarVacantes->SetModalResult(kCierra);
  btnEnviarVacantes->OnClick = [this] { Enviar(); };
  auto* salir = new hr::kit::TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("exit");
  salir->SetBounds(680, 524, 110, 56);
  salir->SetModalResult(kCierra);
  // btnSalirClick does nothing, so closing comes only from the modal result.
  salir->OnClick = [this] { btnSalirClick(); };
}

void TBoletinar::FormInitialize() {
  // This runs after CreateForm's centring, so the window ends up at this fixed position.
  Move(230, 55);
  PERMISOS();
}

void TBoletinar::PERMISOS() {
  // With no user object or without the permission, only sending is blocked; loading and viewing
  // still work.
  if (!objUsuario || !objUsuario->TienePermiso("PL", "B", "B1")) btnEnviarVacantes->SetEnabled(false);
}

void TBoletinar::txt_no_plantillaKeyDown(int nKey, int /*nFlags*/) {
  txt_nombre_plantilla->SetText("");
  // Only Enter (13) goes on to load. Other keys leave the name blank until Enter is pressed.
  if (nKey != 13) return;
  std::string plantilla = numeroSql(txt_no_plantilla->Text());
  // When numeroSql gives an empty string, for example when nothing was typed, no query runs.
  if (plantilla.empty()) return;
  // Only a template of the session's company is shown here.
  Rows rows = CNX->queryRows(
      "Select nombre,idtipo,fechainicio,fechafinal,staffing from plantillas where plantilla_id=" +
      plantilla + " and empresa=" + empresaSesion());
  // An unknown number leaves the name blank and everything else as it was.
  if (rows.empty()) return;
  const auto& r = rows.front();
  txt_nombre_plantilla->SetText(r[0].asText());
  dtpInicia->SetValue(r[2].asDate());
  dtpTermina->SetValue(r[3].asDate());
  // Any type other than "P" is shown as temporary.
  if (r[1].asText() == "P")
    ptPermanente->SetChecked(true);
  else
    ptTemporal->SetChecked(true);
  // "S" checks Si and "N" checks No. The two calls are independent of each other.
  ptStaffingSi->SetChecked(r[4].asText() == "S");
  ptStaffingNo->SetChecked(r[4].asText() == "N");
  VAlidaTemporal();
  // Both grids read the number again from the edit, so they load the same template as the header.
  LlenarCCPlantilla();
  LlenarplanTPuesto();
}

void TBoletinar::VAlidaTemporal() { grpPeriodo->SetVisible(ptTemporal->Checked()); }

void TBoletinar::LlenarCCPlantilla() {
  std::string plantilla = numeroSql(txt_no_plantilla->Text());
  hr::Array list;
  // With no number the grid is emptied, whereas LlenarplanTPuesto returns and keeps its old rows.
  if (!plantilla.empty()) {
    Rows rows = CNX->queryRows(
        " Select c.centro, c.nomdepto   from centros c, plantillas_centros pc  where c.empresa=" +
        empresaSesion() + " and pc.plantilla_id=" + plantilla + " and c.centro=pc.centro" +
        " and c.empresa=pc.empresa" + " order by c.centro");
    for (const auto& r : rows) list.push_back(hr::Array{hr::Transform(r[0], "999999999999999"), r[1]});
  }
  arrayCCPlantilla->SetArray(hr::Value(std::move(list)), {"Centro", "Departamento"});
}

void TBoletinar::LlenarplanTPuesto() {
  std::string plantilla = numeroSql(txt_no_plantilla->Text());
  if (plantilla.empty()) return;
  // The joins are written in the WHERE clause, so a job whose tabulador, class, schedule or
  // payroll type has no matching row in the company is left out.
  Rows rows = CNX->queryRows(
      " Select pp.ocupacion, t.actividad, pp.sueldo, pp.cantidad, pp.clase + '-' + c.nombre, "
      "cast(pp.horario as varchar(3)) + '-' + h.nombre,  pp.sindicato, pp.reqautorizacion, "
      "pp.nivelautorizacion, pp.autorizador1,pp.autorizador2,pp.autorizador3,pp.autorizador4, "
      "pp.centro, cast(n.tiponom as varchar(3)) + '-' + n.nomina from plantillas_puestos pp, "
      "tabulador t, clases c, horarios_catalogo h, nominas n  where pp.empresa=" + empresaSesion() +
      " and pp.plantilla_id=" + plantilla + " and pp.ocupacion=t.ocupacion" +
      " and pp.empresa=t.empresa" + " and pp.empresa=c.empresa" + " and pp.empresa=h.empresa" +
      " and pp.empresa=n.empresa" + " and pp.clase=c.clase" + " and pp.horario=h.horario " +
      " and pp.tiponom=n.tiponom" + " order by pp.ocupacion");
  hr::Array list;
  for (const auto& r : rows) {
    // The first grid column merges code and name. For example, ocupacion 42 with activity "Chofer"
    // becomes "42-Chofer" after the picture and trim.
    hr::Array row{hr::AllTrim(hr::Transform(r[0], "99999999")) + "-" + r[1].asText()};
    // Skips ocupacion and actividad, which were merged above. The 15 query columns become the 14
    // headed grid columns.
    row.insert(row.end(), r.begin() + 2, r.end());
    list.push_back(std::move(row));
  }
  arrayplantpuesto->SetArray(
      hr::Value(std::move(list)),
      {"Ocupacion", "Sueldo", "Plazas", "Clase", "Horario", "Sindicalizado", "Requiere Aut.",
       "Num. Autorizaciones", "Autorizacion 1", "Autorizacion 2", "Autorizacion 3",
       "Autorizacion 4", "Centro", "Tipo Nomina"});
  // A job reads by its name: the code alone says nothing to the reader.
  if (auto* c = arrayplantpuesto->Column(1)) c->FitToValues();
}

void TBoletinar::btnBuscarClick() {
  // Copies the choice into the edits, then replays Enter (13) so the same load path runs as when
  // typing.
  PlantillaElegida elegida = eligePlantilla(*this);
  txt_no_plantilla->SetText(elegida.codigo);
  txt_nombre_plantilla->SetText(elegida.nombre);
  txt_no_plantillaKeyDown(13, 0);
}

std::string TBoletinar::armaVacantes() {
  std::string lista;
  // Only the rows the filter bar leaves visible go into the mail. Indexes 1, 2 and 3 are read as
  // job, salary (two decimals) and count (trimmed, no decimals), giving lines like "
  // Puesto:42-Chofer - <salary>  Plazas: 3", each ending in "\r".
  for (const auto& row : arrayplantpuesto->VisibleRows())
    lista += " Puesto:" + row[1].asText() + " - " + texto(row[2], 2) + " " + " Plazas: " +
             hr::AllTrim(texto(row[3], 0)) + "\r";
  return lista;
}

int TBoletinar::CantidadMails() {
  // Counts the same rows that Enviar selects as addresses; the count becomes the top of the
  // progress bar range.
  return static_cast<int>(CNX->firstValue(" Select count(*)  " + recipientesDesde(empresaSesion())).asInt());
}

void TBoletinar::Enviar() {
  // The mail configuration is loaded before the question is asked, so it is read even when the
  // user declines.
  CargaConfiguracionMail();
  if (!hr::kit::MSGYESNO("Desea enviar el aviso por correo electronico")) return;
  pbEnvio->SetPosition(0);
  pbEnvio->SetRange(0, CantidadMails());
  Rows recipients = CNX->queryRows(" Select e.email" + recipientesDesde(empresaSesion()));
  std::string cuerpo =
      cuerpoBoletin(txt_no_plantilla->Text(), txt_nombre_plantilla->Text(), armaVacantes());
  // Sends the subject, the body and the address rows, together with the bar whose range was set to
  // the recipient count.
  enviaAvisos(*pbEnvio, kAsuntoBoletin, cuerpo, recipients);
}

// Intentionally empty. The button's modal result closes the window.
void TBoletinar::btnSalirClick() {}

}  // namespace staffing
