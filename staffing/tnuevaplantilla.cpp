/*
 * Edits the header of one staffing template in a modal dialog. The caller fills the public fields
 * (number text, name, type, dates, staffing and active words, modificar) before New.
 * FormInitialize copies them into the controls, or sets defaults for number "0". Guardar checks
 * the name, then either inserts a new row and reads back its number or updates the row by number.
 * When the template is marked active, it turns the company's other templates inactive.
 */
#include "staffing/tnuevaplantilla.h"

#include "common/sqlliteral.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/pickers.h"
#include "platform/kit/statics.h"
#include "staffing/config.h"

namespace staffing {

namespace {

using namespace hr::kit;

TLabel* label(TControl* parent, const char* text, int left, int top, int width) {
  auto* l = new TLabel(parent);
  l->SetText(text);
  l->SetBounds(left, top, width, 18);
  return l;
}

TRadioButton* radio(TControl* parent, const char* name, const char* text, int left, int top) {
  auto* r = new TRadioButton(parent, name);
  r->SetText(text);
  r->SetBounds(left, top, 110, 20);
  return r;
}

// The session company as a SQL number literal. It is used by the name check, the number read-back,
// the insert and the deactivation.
std::string company() { return hr::SqlNumber(slotText("Empresa")); }

}  // namespace

void TNuevaPlantilla::CreateForm() {
  SetText("Plantilla");
  SetClientSize(420, 400);
  SetBorderStyle(BorderStyle::Dialog);
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };

  label(this, "No. Plantilla", 16, 16, 90);
  auto* numero = new TEdit(this, "txt_no_plantilla");
  numero->SetBounds(110, 14, 100, 22);
  // The number is never typed. It stays "0" for a new template, which is what btn_guardarClick
  // tests to choose insert over update.
  numero->SetEnabled(false);
  auto* automatico = label(this, "(Automático)", 218, 16, 100);
  automatico->SetTextColor(clGray);

  label(this, "Nombre", 16, 48, 90);
  auto* nombre = new TEdit(this, "txt_nombre_plantilla");
  nombre->SetBounds(110, 46, 290, 22);
  nombre->SetMaxLength(40);
  nombre->SetSelectOnEntry(true);

  auto* grpTipo = new TGroupBox(this, "grpTipo");
  grpTipo->SetText("Tipo");
  grpTipo->SetBounds(16, 80, 184, 76);
  auto* permanente = radio(grpTipo, "optPermanente", "Permanente", 12, 20);
  permanente->SetChecked(true);
  permanente->OnChange = [this] { ptPermanenteChange(); };
  radio(grpTipo, "optTemporal", "Temporal", 12, 46)->OnChange = [this] { ptTemporalChange(); };

  auto* grpPeriodo = new TGroupBox(this, "grpPeriodo");
  grpPeriodo->SetText("Periodo que Cubre");
  grpPeriodo->SetBounds(210, 80, 194, 76);
  label(grpPeriodo, "Inicio", 10, 22, 40);
  (new TDatePicker(grpPeriodo, "dtpInicia"))->SetBounds(56, 20, 126, 22);
  label(grpPeriodo, "Fin", 10, 48, 40);
  (new TDatePicker(grpPeriodo, "dtpTermina"))->SetBounds(56, 46, 126, 22);

  auto* grpStaffing = new TGroupBox(this, "grpStaffing");
  grpStaffing->SetText("Staffing");
  grpStaffing->SetBounds(16, 166, 184, 76);
  radio(grpStaffing, "optStaffingSi", "Si", 12, 20);
  radio(grpStaffing, "optStaffingNo", "No", 12, 46)->SetChecked(true);

  auto* grpActivo = new TGroupBox(this, "grpActivo");
  grpActivo->SetText("Activo");
  grpActivo->SetBounds(210, 166, 194, 76);
  radio(grpActivo, "optAcitvoSi", "Si", 12, 20);
  radio(grpActivo, "optActivoNo", "No", 12, 46)->SetChecked(true);

  auto* guardar = new TBtnBmp(this, "btn_guardar");
  guardar->SetText("Guardar");
  guardar->SetPicture("save");
  guardar->SetPictureLeft(true);
  guardar->SetBounds(96, 320, 100, 48);
  guardar->OnClick = [this] { btn_guardarClick(); };
  auto* salir = new TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("exit");
  salir->SetPictureLeft(true);
  salir->SetBounds(224, 320, 100, 48);
  salir->OnClick = [this] { btnSalirClick(); };
  salir->SetCancel(true);  // Escape leaves as "Salir" does
}

void TNuevaPlantilla::FormInitialize() {
  auto* numero = Find("txt_no_plantilla");
  auto* nombre = Find("txt_nombre_plantilla");
  // Number "0" marks a new template, so the header fields are ignored and only the defaults are
  // set.
  if (hr::AllTrim(idPlantilla) == "0") {
    nombre->SetText("");
    numero->SetText("0");
    Find<TRadioButton>("optPermanente")->SetChecked(true);
    return;
  }
  numero->SetText(idPlantilla);
  nombre->SetText(Nombre);
  // Only the first letter of each stored word is tested. A type starting with "P" checks
  // Permanente, and staffing or active words starting with "S" check Si. Anything else, an empty
  // string included, checks the other button.
  bool permanente = hr::Left(tipo, 1) == "P";
  Find<TRadioButton>("optPermanente")->SetChecked(permanente);
  Find<TRadioButton>("optTemporal")->SetChecked(!permanente);
  Find<TDatePicker>("dtpInicia")->SetValue(inicia);
  Find<TDatePicker>("dtpTermina")->SetValue(termina);
  bool conStaffing = hr::Left(staffing, 1) == "S";
  Find<TRadioButton>("optStaffingSi")->SetChecked(conStaffing);
  Find<TRadioButton>("optStaffingNo")->SetChecked(!conStaffing);
  bool activa = hr::Left(activo, 1) == "S";
  Find<TRadioButton>("optAcitvoSi")->SetChecked(activa);
  Find<TRadioButton>("optActivoNo")->SetChecked(!activa);
}

void TNuevaPlantilla::VAlidaTemporal() {
  // The period group shows only while Temporal is checked. Both type buttons call this, so the
  // group follows every change of type.
  Find("grpPeriodo")->SetVisible(Find<TRadioButton>("optTemporal")->Checked());
}

bool TNuevaPlantilla::ValidaNombre() {
  hr::Value count = CNX->firstValue(
      " Select count(plantilla_id) from plantillas  where empresa=" + company() + " and nombre='" +
      hr::SqlText(hr::AllTrim(Find("txt_nombre_plantilla")->Text())) + "'");
  // The name is trimmed and quoted with SqlText before the count, so "  A " and "A" count as the
  // same name.
  return count.asNumber() > 0;
}

std::string TNuevaPlantilla::obtenIdPlantilla() {
  // Gives the highest template number of the company, or 1 when it has none. A nil value is also
  // turned into 1 before formatting.
  hr::Value id = CNX->firstValue(
      "Select isnull(max(plantilla_id),1) from plantillas where empresa=" + company());
  return hr::Transform(id.isNil() ? hr::Value(1) : id, "999999999");
}

void TNuevaPlantilla::btn_guardarClick() {
  // The duplicate check is skipped when modificar is set, so a changed template may keep its own
  // name. The check also runs before the empty-name check below.
  if (ValidaNombre() && !modificar) {
    MSGINFO("Ya existe una plantilla con ese nombre");
    return;
  }
  std::string nombre = hr::AllTrim(Find("txt_nombre_plantilla")->Text());
  if (nombre.empty()) {
    MSGINFO("Debe indicar un nombre para la plantilla");
    return;
  }
  std::string cTipo = Find<TRadioButton>("optPermanente")->Checked() ? "P" : "T";
  std::string cStaffing = Find<TRadioButton>("optStaffingSi")->Checked() ? "S" : "N";
  bool activa = Find<TRadioButton>("optAcitvoSi")->Checked();
  std::string cActiva = activa ? "S" : "N";
  std::string inicio = hr::DtoS(Find<TDatePicker>("dtpInicia")->Value());
  std::string fin = hr::DtoS(Find<TDatePicker>("dtpTermina")->Value());
  auto* numero = Find("txt_no_plantilla");

  if (hr::AllTrim(numero->Text()) == "0") {
    bool ok = CNX->Ejecuta(
        "Insert into PLANTILLAs (empresa,NOMBRE, idtipo, fechainicio,fechafinal,staffing,ACTIVA) "
        "values (" +
        company() + ",'" + hr::SqlText(nombre) + "','" + cTipo + "','" + inicio + "','" + fin +
        "','" + cStaffing + "','" + cActiva + "')");
    // A failed statement leaves the dialog open with no "Datos guardados" message.
    if (!ok) return;
    // After the insert, the number shown becomes the company's highest template number, taken as
    // the one just added. The deactivation below uses this number to spare this row.
    numero->SetText(obtenIdPlantilla());
  } else {
    bool ok =
        CNX->Ejecuta(" Update plantillas set   nombre='" + hr::SqlText(nombre) + "'," +
                     " idtipo='" + cTipo + "'," + " fechainicio='" + inicio + "'," +
                     " fechafinal='" + fin + "'," + " staffing='" + cStaffing + "'," + " activa='" +
                     cActiva + "'" + " where plantilla_id=" + hr::SqlNumber(numero->Text()));
    if (!ok) return;
  }
  // This template becomes the company's only active one.
  if (activa && !CNX->Ejecuta(" Update plantillas set activa='N' where plantilla_id <> " +
                              hr::SqlNumber(numero->Text()) + " and empresa=" + company()))
    return;
  // The message and the close come only after every statement has succeeded. The list window
  // reloads once this modal dialog returns.
  MSGINFO("Datos guardados");
  Close();
}

void TNuevaPlantilla::btnSalirClick() { Close(); }

}  // namespace staffing
