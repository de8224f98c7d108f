/*
 * Job dialog whose controls are looked up by name, not kept in members. FormInitialize stores the
 * configured company in the app data slot that company() reads, then fills each combo with
 * "code-name" items from that company's catalogues. Ticking the authorisation box enables the
 * level combo, and the level's leading digit enables that many of the four authoriser combos.
 * Guardar copies every control into out members through the virtual devuelve and clears
 * Sincambios; Salir only closes. TPuestoMod reuses this layout, locks the job combo and, after the
 * normal initialisation, preloads the controls from its row members.
 */
#include "staffing/tbustabulador.h"

#include "common/sqlliteral.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/lists.h"
#include "platform/kit/statics.h"
#include "staffing/config.h"

namespace staffing {

namespace {

using namespace hr::kit;

// The four authoriser combos, in level order. cmbNivelAutorizacionChange enables the first n of
// them, and devuelve reads them into vAutoriza1 to vAutoriza4.
constexpr const char* kAutorizadores[] = {"cmbPrimer", "cmbSegundo", "cmbTercero", "cmbCuarta"};

std::string company() { return hr::SqlNumber(slotText("Empresa")); }

std::string codigo(const std::string& text) {
  // For example, "42-Chofer" gives "42". Text without a dash, including an empty string, comes
  // back whole.
  size_t dash = text.find('-');
  return dash == std::string::npos ? text : text.substr(0, dash);
}

// A list item: the code as the picture "99999999" shows it, trimmed, "-"
// and the name.
std::string item(const hr::Value& code, const hr::Value& name) {
  // A numeric code 42 gives "42". A text code is only trimmed, so "A " with name "Base" gives
  // "A-Base".
  std::string c =
      code.isNumber() ? hr::AllTrim(hr::Transform(code, "99999999")) : hr::AllTrim(code.asText());
  return c + "-" + hr::AllTrim(name.asText());
}

TLabel* label(TControl* parent, const char* text, int left, int top, int width = 120) {
  auto* l = new TLabel(parent);
  l->SetText(text);
  l->SetBounds(left, top, width, 18);
  return l;
}

TComboBox* combo(TControl* parent, const char* name, int left, int top, int width) {
  auto* c = new TComboBox(parent, name);
  // As a drop-down list, the combo only holds listed "code-name" items, which is what codigo
  // splits.
  c->SetStyle(ComboStyle::DropDownList);
  c->SetBounds(left, top, width, 24);
  return c;
}

}  // namespace

void TBusTabulador::CreateForm() {
  SetText("Puestos");
  SetBorderStyle(BorderStyle::Dialog);
  SetSysMenu(false);
  SetCentered(true);
  SetClientSize(560, 500);
  OnInitialize = [this] { FormInitialize(); };

  auto* cc = label(this, "Centro de Costos:", 16, 10, 130);
  cc->SetName("lblcc");
  cc->SetFont({"", 10});
  auto* centro = label(this, "", 150, 10, 200);
  centro->SetName("lblCentro");
  centro->SetFont({"", 10});

  auto* datos = new TGroupBox(this, "grpPuesto");
  datos->SetBounds(12, 36, 536, 220);
  label(datos, "Puesto", 12, 20);
  // Only the job combo reacts to changes: picking a job fills in its salary.
  combo(datos, "cmbPuesto", 140, 18, 380)->OnChange = [this] { cmbPuestoChange(); };
  label(datos, "Sueldo", 12, 50);
  auto* sueldoEdit = new TEdit(datos, "txtSueldo");
  sueldoEdit->SetBounds(140, 48, 120, 22);
  sueldoEdit->SetText("0");
  // The salary is not editable; only cmbPuestoChange sets it, from tabulador.garantia.
  sueldoEdit->SetEnabled(false);
  label(datos, "Cantidad de Plazas", 12, 80);
  auto* plazasEdit = new TEdit(datos, "txtPlazas");
  plazasEdit->SetBounds(140, 78, 120, 22);
  plazasEdit->SetDigitsOnly(true);
  plazasEdit->SetText("0");
  label(datos, "Clase", 12, 110);
  combo(datos, "cmbClases", 140, 108, 380);
  label(datos, "Horario", 12, 140);
  combo(datos, "cmbHorarios", 140, 138, 380);
  label(datos, "Empleado", 12, 168);
  auto* sindicalizado = new TRadioButton(datos, "optSindicalizado");
  sindicalizado->SetText("Sindicalizado");
  sindicalizado->SetBounds(140, 166, 120, 20);
  auto* confianza = new TRadioButton(datos, "optConfianza");
  confianza->SetText("Confianza");
  confianza->SetBounds(270, 166, 120, 20);
  confianza->SetChecked(true);
  label(datos, "Tipo Nomina", 12, 194);
  combo(datos, "cmbTipoNomina", 140, 192, 380);

  auto* grupo = new TGroupBox(this, "grpAutorizacion");
  grupo->SetText("Autorizacion");
  grupo->SetBounds(12, 262, 536, 170);
  auto* tick = new TCheckBox(grupo, "chkAutorizacion");
  tick->SetText("Autorizacion Requerida");
  tick->SetBounds(12, 20, 200, 20);
  tick->OnChange = [this] { chkAutorizacionChange(); };
  label(grupo, "Seleccione los niveles de autorización", 220, 20, 300);
  auto* nivel = combo(grupo, "cmbNivelAutorizacion", 220, 42, 200);
  // The leading digit is what cmbNivelAutorizacionChange reads with Val. For example,
  // "2-Autorizaciones" gives 2.
  nivel->SetItems(
      {"0-Ninguna", "1-Autorizacion", "2-Autorizaciones", "3-Autorizaciones", "4-Autorizaciones"});
  nivel->SetEnabled(false);
  nivel->OnChange = [this] { cmbNivelAutorizacionChange(); };
  label(grupo, "Seleccione las personas que autorizarán.", 12, 74, 300);
  const char* titulos[] = {"1er. Autorizador", "2do. Autorizador", "3er. Autorizador",
                           "4to. Autorizador"};
  for (int i = 0; i < 4; ++i) {
    // Two columns of two. i=0 is placed at (12,96), i=1 at (274,96), i=2 at (12,132) and i=3 at
    // (274,132).
    int left = 12 + (i % 2) * 262, top = 96 + (i / 2) * 36;
    label(grupo, titulos[i], left, top + 2, 110);
    combo(grupo, kAutorizadores[i], left + 112, top, 140)->SetEnabled(false);
  }

  auto* guardar = new TBtnBmp(this, "btnGuardar");
  guardar->SetText("Guardar");
  guardar->SetPicture("disco");
  guardar->SetPictureLeft(true);
  guardar->SetBounds(160, 440, 100, 48);
  guardar->OnClick = [this] { btnGuardarClick(); };
  auto* salir = new TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetPictureLeft(true);
  salir->SetBounds(300, 440, 100, 48);
  salir->OnClick = [this] { btnSalirClick(); };
  salir->SetCancel(true);  // Escape leaves as "Salir" does
}

void TBusTabulador::FormInitialize() {
  // This must come before the loaders, because company() reads this slot.
  hr::kit::AppData()["Empresa"] = readConfig("VARIABLES", "Empresa");
  // centroCostos is only displayed; it is not used in any query.
  Find("lblCentro")->SetText(centroCostos);
  CargaPuestos();
  cargaClases();
  cargaTipoNomina();
  CargaHorarios();
  cargaUsuarios();
  // The level is preset to "1-Autorizacion", but the combo stays disabled until the box is ticked.
  Find<TComboBox>("cmbNivelAutorizacion")->SetIndex(1);
}

void TBusTabulador::cargaLista(const char* name, const std::string& sql, int initial) {
  auto* lista = Find<TComboBox>(name);
  lista->Clear();
  for (const auto& r : CNX->queryRows(sql))
    if (r.size() >= 2) lista->AddItem(item(r[0], r[1]));
  // The requested index is used only when it does not exceed ItemCount, otherwise index 0. For
  // example, asking for 3 on a list of two items selects 0.
  lista->SetIndex(initial <= lista->ItemCount() ? initial : 0);
}

void TBusTabulador::CargaPuestos() {
  cargaLista("cmbPuesto", "Select ocupacion, actividad from tabulador where empresa = " + company(),
             1);
}

void TBusTabulador::cargaClases() {
  cargaLista("cmbClases", "Select clase , nombre from clases where empresa = " + company(), 3);
}

void TBusTabulador::cargaTipoNomina() {
  cargaLista("cmbTipoNomina", "Select tiponom ,nomina from nominas where empresa = " + company(),
             3);
}

void TBusTabulador::CargaHorarios() {
  cargaLista("cmbHorarios",
             "Select horario , nombre from horarios_catalogo where empresa = " + company(), 1);
}

void TBusTabulador::cargaUsuarios() {
  // The user list is not filtered by company. The same list is loaded into each of the four
  // authoriser combos.
  auto usuarios = CNX->queryRows("Select usuario from usuarios");
  for (const char* name : kAutorizadores) {
    auto* lista = Find<TComboBox>(name);
    lista->Clear();
    for (const auto& r : usuarios)
      if (!r.empty()) lista->AddItem(r[0].asText());
  }
}

std::string TBusTabulador::NumPuesto() const { return codigo(Find("cmbPuesto")->Text()); }
std::string TBusTabulador::NumClase() const { return codigo(Find("cmbClases")->Text()); }
std::string TBusTabulador::NumHorarios() const { return codigo(Find("cmbHorarios")->Text()); }
std::string TBusTabulador::NumTipoNomina() const { return codigo(Find("cmbTipoNomina")->Text()); }

void TBusTabulador::cmbPuestoChange() {
  auto rows = CNX->queryRows(" Select garantia from tabulador where empresa = " + company() +
                             " and ocupacion=" + hr::SqlNumber(NumPuesto()));
  // The last returned row wins. With no row, the salary keeps its previous text.
  if (!rows.empty() && !rows.back().empty())
    Find("txtSueldo")->SetText(hr::SqlNumber(rows.back().front()));
}

void TBusTabulador::chkAutorizacionChange() {
  auto* nivel = Find<TComboBox>("cmbNivelAutorizacion");
  if (Find<TCheckBox>("chkAutorizacion")->Checked()) {
    nivel->SetEnabled(true);
    // Ticking the box presets level 2. The handler is then called directly, so the authoriser
    // combos follow at once.
    nivel->SetIndex(2);
    cmbNivelAutorizacionChange();
    return;
  }
  // Unticking disables the level combo and resets every authoriser to index 0. The level combo
  // keeps its text.
  nivel->SetEnabled(false);
  for (const char* name : kAutorizadores) {
    Find(name)->SetEnabled(false);
    Find<TComboBox>(name)->SetIndex(0);
  }
}

void TBusTabulador::cmbNivelAutorizacionChange() {
  // Example: "3-Autorizaciones" enables authoriser combos 0 to 2 and disables the fourth;
  // "0-Ninguna" disables all four.
  int niveles = int(hr::Val(Find("cmbNivelAutorizacion")->Text()));
  for (int i = 0; i < 4; ++i)
    if (i < niveles)
      Find(kAutorizadores[i])->SetEnabled(true);
    else
      Find(kAutorizadores[i])->SetEnabled(false);
}

void TBusTabulador::devuelve() {
  // These are full combo texts ("code-name"), not the codes alone.
  vPuesto = Find("cmbPuesto")->Text();
  vSueldo = Find("txtSueldo")->Text();
  vPlazas = Find("txtPlazas")->Text();
  vClase = Find("cmbClases")->Text();
  vHorario = Find("cmbHorarios")->Text();
  vSindicalizado = Find<TRadioButton>("optSindicalizado")->Checked() ? "Si" : "No";
  vRequiereAut = Find<TCheckBox>("chkAutorizacion")->Checked() ? "Si" : "No";
  vNivelAutoriza = Find("cmbNivelAutorizacion")->Text();
  vAutoriza1 = Find(kAutorizadores[0])->Text();
  vAutoriza2 = Find(kAutorizadores[1])->Text();
  vAutoriza3 = Find(kAutorizadores[2])->Text();
  vAutoriza4 = Find(kAutorizadores[3])->Text();
  vTipoNomina = Find("cmbTipoNomina")->Text();
}

void TBusTabulador::btnGuardarClick() {
  // The flag is cleared before copying, and devuelve is virtual so TPuestoMod fills its own
  // members.
  Sincambios = false;
  devuelve();
  Close();
}

void TBusTabulador::btnSalirClick() {
  Sincambios = true;
  Close();
}

// ---- TPuestoMod

void TPuestoMod::CreateForm() {
  // The base layout is built first; the lines below then change its title, border and job combo.
  TBusTabulador::CreateForm();
  SetText("PuestoMod");
  SetBorderStyle(BorderStyle::Single);
  SetSysMenu(true);
  auto* lista = Find("cmbPuesto");
  lista->SetToolTip(
      "El puesto es un campo llave y no puede ser modificado, solamente se puede eliminar.");
  lista->SetEnabled(false);
  // This replaces the base handler but still runs FormInitialize first, since the combos must be
  // filled before muestraRenglon selects items in them.
  OnInitialize = [this] {
    FormInitialize();
    muestraRenglon();
  };
}

void TPuestoMod::muestraRenglon() {
  Find("txtSueldo")->SetText(sueldo);
  Find("txtPlazas")->SetText(plazas);
  // An empty or unknown stored text selects nothing (a prefix of "" would
  // match the first item).
  auto show = [this](const char* name, const std::string& text) {
    auto* lista = Find<TComboBox>(name);
    // When Select finds no item it returns false, and index 0 is selected instead.
    if (text.empty() || !lista->Select(text)) lista->SetIndex(0);
  };
  show("cmbClases", clase);
  show("cmbHorarios", horario);
  show("cmbNivelAutorizacion", nivelautoriza);
  show(kAutorizadores[0], autoriza1);
  show(kAutorizadores[1], autoriza2);
  show(kAutorizadores[2], autoriza3);
  show(kAutorizadores[3], autoriza4);
  show("cmbTipoNomina", tiponomina);
  // The stored job is trimmed before it is matched; the combo itself stays locked.
  show("cmbPuesto", hr::AllTrim(puesto));
  // Any value other than "Si" checks Confianza instead.
  bool union_ = sindicalizado == "Si";
  Find<TRadioButton>("optSindicalizado")->SetChecked(union_);
  Find<TRadioButton>("optConfianza")->SetChecked(!union_);
  Find<TCheckBox>("chkAutorizacion")->SetChecked(requiereaut == "Si");
}

void TPuestoMod::devuelve() {
  TBusTabulador::devuelve();
  // The lowercase flag belongs to this class; btnGuardarClick clears the base Sincambios as well.
  sincambios = false;
  // The job of a row is its key: it comes back as it came.
  sueldo = vSueldo;
  plazas = vPlazas;
  clase = vClase;
  horario = vHorario;
  sindicalizado = vSindicalizado;
  requiereaut = vRequiereAut;
  nivelautoriza = vNivelAutoriza;
  autoriza1 = vAutoriza1;
  autoriza2 = vAutoriza2;
  autoriza3 = vAutoriza3;
  autoriza4 = vAutoriza4;
  tiponomina = vTipoNomina;
}

}  // namespace staffing
