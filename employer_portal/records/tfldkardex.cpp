/*
 * Runs the employee Kardex page: an employee grid with a filter bar, read-only personal, payroll
 * and Infonavit fields, and a folder of grids for IMSS movements, payments, absences, vacations,
 * languages, schooling and courses. CreateForm builds the controls and hooks FormInitialize, which
 * fills the employee grid and the year combos and then loads the first employee through
 * arrayKardexChange. Each row change reloads everything for the selected N.S.S. within the month
 * and year range set in the combos. The edits live in fields_, keyed by their label text, so
 * filling and clearing them go through that map. All data comes from the mdlRH gateway, asked in
 * "Pantalla" mode for the screen and "Reporte" mode for the printed Kardex.fr3.
 */
#include "employer_portal/records/tfldkardex.h"

#include <vector>

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlrh.h"
#include "employer_portal/shell/convenciones.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/folder.h"
#include "platform/kit/lists.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "platform/kitdb/sqlquery.h"
#include "report_bridges/generafastreports.h"

namespace brisendal {

namespace {

using hr::kit::Align;

// Twelve month names in calendar order, so a combo's index over this list is the month number the
// gateway receives, e.g. Marzo gives 3.
const std::vector<std::string>& meses() {
  static const std::vector<std::string> list = {"Enero",      "Febrero", "Marzo",     "Abril",
                                                "Mayo",       "Junio",   "Julio",     "Agosto",
                                                "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  return list;
}

// Column layouts by header, picture, width and alignment. selectedNss finds the employee's number
// by the header text "N.S.S.", so renaming that header here stops any employee from being
// selected.
const std::vector<GridColumn> kEmpleados = {
    {"Activo", "", 40, Align::Left, false}, {"Codigo", "99999999", 60, Align::Right, false},
    {"N.S.S.", "99999999999", 80, Align::Left}, {"Nombre", "", 200, Align::Left},
    {"CURP", "", 130, Align::Left},             {"RFC", "", 100, Align::Left}};

// Eleven columns, matching the eleven leading fields CargaKDatos copies from each payroll row when
// an employee has several records.
const std::vector<GridColumn> kNomina = {
    {"Estatus", "", 60, Align::Left},        {"Empresa", "999", 50, Align::Right},
    {"Codigo", "99999999", 60, Align::Right}, {"Fch. alta", "", 70, Align::Left},
    {"Fch. antiguedad", "", 70, Align::Left}, {"Tpo Nom", "", 70, Align::Left},
    {"Tpo Sal", "", 60, Align::Left},         {"Tpo empleado", "", 60, Align::Left},
    {"Puesto", "", 100, Align::Left},         {"Horario", "", 100, Align::Left},
    {"Departamento", "", 100, Align::Left}};

const std::vector<GridColumn> kImss = {
    {"Empresa", "999", 50, Align::Right},        {"Codigo", "", 60, Align::Left, false},
    {"Serial", "", 40, Align::Left, false},      {"Mes", "99", 30, Align::Right},
    {"Año", "9999", 40, Align::Right},           {"Fecha", "", 70, Align::Left},
    {"Fecha Real", "", 70, Align::Left, false},  {"Tipo mov.", "", 50, Align::Left},
    {"Sueldo", "999,999.99", 70, Align::Right},  {"Integrado", "999,999.99", 70, Align::Right},
    {"Días", "99", 30, Align::Right},            {"Días inc.", "999", 40, Align::Right},
    {"Dias auscentismo", "999", 60, Align::Right}};

// Used for the first of the three lists obtenTrabajadoresKardexPagos returns; vacations take the
// second and absences the third, not the folder's page order.
const std::vector<GridColumn> kPagos = {
    {"Año", "9999", 40, Align::Right},          {"Periodo", "999", 40, Align::Right},
    {"No Conc.", "9999", 40, Align::Right},     {"Concepto", "", 160, Align::Left},
    {"Importe", "999,999.99", 70, Align::Right}, {"Nómina", "", 40, Align::Left, false},
    {"Fch inicio", "", 70, Align::Left, false}, {"Fch cierre", "", 70, Align::Left, false},
    {"Fch pago", "", 70, Align::Left, false},   {"Dias", "999", 40, Align::Right},
    {"Referencia", "", 60, Align::Left, false}, {"Gravable", "999,999.99", 70, Align::Right},
    {"Exento", "999,999.99", 70, Align::Right}, {"Variable IMSS", "999,999.99", 70, Align::Right},
    {"Horas", "999", 40, Align::Right}};

const std::vector<GridColumn> kAusentismo = {
    {"Año", "", 40, Align::Right},             {"Periodo", "", 40, Align::Right},
    {"No. Conc.", "", 40, Align::Right},       {"Concepto", "", 160, Align::Left},
    {"Importe", "", 70, Align::Right, false},  {"Nomina", "", 40, Align::Left},
    {"Fch inicio", "", 70, Align::Left},       {"Fch cierre", "", 70, Align::Left},
    {"Fch pago", "", 70, Align::Left, false},  {"Días", "", 40, Align::Right},
    {"Referencia", "", 70, Align::Left},       {"Gravable", "", 70, Align::Right, false}};

const std::vector<GridColumn> kVacaciones = {
    {"Año", "", 40, Align::Right},                {"Periodo", "", 40, Align::Right},
    {"No. Concepto", "", 50, Align::Right},       {"Concepto", "", 160, Align::Left},
    {"Importe", "999,999.99", 70, Align::Right},  {"Nómina", "", 40, Align::Left, false},
    {"Fch. inicio", "", 70, Align::Left},         {"Fch. cierre", "", 70, Align::Left},
    {"fch. pago", "", 70, Align::Left},           {"Días", "", 40, Align::Right}};

const std::vector<GridColumn> kIdiomas = {
    {"Idioma", "", 100, Align::Left},   {"Habla", "999", 40, Align::Right},
    {"Escribe", "999", 40, Align::Right}, {"Lee", "999", 40, Align::Right},
    {"Instituto", "", 160, Align::Left}, {"Año inicial", "", 60, Align::Right},
    {"Año final", "", 60, Align::Right}};

const std::vector<GridColumn> kEscolaridad = {
    {"Nivel de Estudios", "", 120, Align::Left}, {"Especialidad", "", 120, Align::Left},
    {"Comprobante", "", 100, Align::Left},       {"Población", "", 100, Align::Left},
    {"Año inicial", "9999", 60, Align::Right},   {"Año Final", "9999", 60, Align::Right}};

const std::vector<GridColumn> kCursos = {
    {"Empresa", "", 40, Align::Left, false}, {"Codigo", "", 40, Align::Left, false},
    {"Nombre", "", 200, Align::Left},        {"Calificación", "", 80, Align::Right},
    {"Fecha", "", 80, Align::Left}};

// The shared gateway in slot "oRH"; it may be null, and every caller here checks it before use.
std::shared_ptr<mdlRH> rh() { return slotObject<mdlRH>("oRH"); }

// Creates a browse on the given parent with the given bounds and columns; the record selector is
// on unless the caller passes false, as the payroll grid does.
hr::kit::TArrayBrowse* grid(hr::kit::TControl* parent, const char* name, int x, int y, int w, int h,
                            const std::vector<GridColumn>& columns, bool selector = true) {
  auto* b = new hr::kit::TArrayBrowse(parent, name);
  b->SetBounds(x, y, w, h);
  b->SetRecordSelector(selector);
  setupGrid(*b, columns);
  return b;
}

// Column n (1-based) of a row; nil past its end.
hr::Value col(const hr::Array& row, size_t n) { return n >= 1 && n <= row.size() ? row[n - 1] : hr::Value(); }

// Text is right-trimmed and numbers go through Str and a full trim, so 5 shows as "5" with no
// padding; nil gives an empty string.
std::string texto(const hr::Value& v) {
  if (v.isNil()) return {};
  if (v.isText()) return hr::RTrim(v.asText());
  if (v.isNumber()) return hr::AllTrim(hr::Str(v.asNumber()));
  return v.asText();
}

// dd/mm/yyyy, blank for no date.
std::string fecha(const hr::Value& v) {
  if (v.isNil()) return {};
  // Date values are used as they are; anything else is parsed with CtoD, and an empty result
  // yields a blank string. Day and month are padded to two digits, the year to four.
  hr::Date d = v.isDate() || v.isDateTime() ? v.asDate() : hr::CtoD(v.asText());
  if (d.empty()) return {};
  return hr::StrZero(d.day(), 2) + "/" + hr::StrZero(d.month(), 2) + "/" + hr::StrZero(d.year(), 4);
}

// The number zero-padded to width digits; empty for none.
std::string ceros(const hr::Value& v, int width) {
  // Text values are converted with Val first, so the text "7" at width 12 gives eleven zeros
  // followed by 7.
  if (v.isNil()) return {};
  const double n = v.isNumber() ? v.asNumber() : hr::Val(v.asText());
  return hr::StrZero(n, width);
}

}  // namespace

// Puts a label at y+3 in labelWidth pixels and a read-only edit two pixels to its right, then
// records the edit under its label. A second field with the same label would replace the map
// entry, so the earlier edit would stay on screen but no longer be filled or cleared.
hr::kit::TEdit* TFldKardex::field(hr::kit::TControl* parent, const std::string& label, int x, int y,
                                  int w, int labelWidth) {
  auto* l = new hr::kit::TLabel(parent);
  l->SetText(label);
  l->SetBounds(x, y + 3, labelWidth, 14);
  auto* e = new hr::kit::TEdit(parent);
  e->SetReadOnly(true);
  e->SetBounds(x + labelWidth + 2, y, w, 20);
  fields_[label] = e;
  return e;
}

void TFldKardex::CreateForm(bool lCreate) {
  cText = "Kardex";
  OnInitialize = [this](TFormFolder*) { FormInitialize(); };
  TFormFolder::CreateForm(lCreate);

  // The period bar: month and year combos for the start and end of the range that the IMSS and
  // payment queries use.
  auto* top = new hr::kit::TGroupBox(this, "grpPeriodo");
  top->SetBounds(6, 0, 763, 38);
  auto label = [&](const char* text, int x, int w) {
    auto* l = new hr::kit::TLabel(top);
    l->SetText(text);
    l->SetBounds(x, 15, w, 14);
  };
  auto list = [&](const char* name, int x, int w) {
    auto* c = new hr::kit::TComboBox(top, name);
    c->SetStyle(hr::kit::ComboStyle::DropDownList);
    c->SetBounds(x, 11, w, 21);
    return c;
  };
  label("Mostrar información desde :", 8, 150);
  oComboMesInicial = list("oComboMesInicial", 160, 90);
  label("del", 254, 20);
  oComboAyoInicial = list("oComboAyoInicial", 276, 60);
  label("hasta", 342, 30);
  oComboMesFinal = list("oComboMesFinal", 374, 90);
  label("del", 468, 20);
  oComboAyoFinal = list("oComboAyoFinal", 490, 60);
  // The month combos start at Enero and Diciembre, so the default range covers whole years.
  oComboMesInicial->SetItems(meses());
  oComboMesInicial->SetIndex(1);
  oComboMesFinal->SetItems(meses());
  oComboMesFinal->SetIndex(12);
  auto* refresh = new hr::kit::TBtnBmp(top, "oBtnRefresh");
  refresh->SetText("Actualizar");
  refresh->SetBounds(600, 8, 100, 26);
  refresh->OnClick = [this] { BtnRefreshClick(); };

  // Every selection change reloads the employee's data through arrayKardexChange.
  arrayKardex = grid(this, "arrayKardex", 6, 42, 300, 236, kEmpleados);
  arrayKardex->SetFilterBar(true);
  arrayKardex->OnChange = [this] { arrayKardexChange(); };

  grpPersonales = new hr::kit::TGroupBox(this, "grpPersonales");
  grpPersonales->SetText("Datos Personales");
  grpPersonales->SetBounds(310, 40, 459, 130);
  field(grpPersonales, "RFC", 6, 16, 100, 30);
  field(grpPersonales, "CURP", 142, 16, 130, 34);
  field(grpPersonales, "N.S.S.", 314, 16, 90, 36);
  field(grpPersonales, "Padre", 6, 38, 170, 30);
  field(grpPersonales, "Madre", 212, 38, 200, 34);
  field(grpPersonales, "Domicilio", 6, 60, 180, 50);
  field(grpPersonales, "Colonia", 242, 60, 160, 40);
  field(grpPersonales, "CP", 6, 82, 50, 30);
  field(grpPersonales, "Telefono", 92, 82, 90, 46);
  field(grpPersonales, "Fecha Nac.", 232, 82, 70, 56);
  field(grpPersonales, "Población", 6, 104, 150, 50);
  field(grpPersonales, "Edo. Nac.", 212, 104, 110, 50);
  field(grpPersonales, "Sexo", 378, 104, 30, 30);

  grpNomina = new hr::kit::TGroupBox(this, "grpNomina");
  grpNomina->SetText("Nomina");
  grpNomina->SetBounds(310, 172, 459, 106);
  field(grpNomina, "Fecha Alta", 6, 16, 70, 60);
  field(grpNomina, "Fecha Ant.", 142, 16, 70, 56);
  field(grpNomina, "Antiguedad años", 276, 16, 40, 86);
  field(grpNomina, "Estado Actual", 6, 38, 70, 70);
  field(grpNomina, "Sindicalizado", 152, 38, 30, 70);
  field(grpNomina, "Tipo Nomina", 258, 38, 120, 64);
  field(grpNomina, "Tipo Salario", 6, 60, 80, 64);
  field(grpNomina, "Horario", 156, 60, 220, 40);
  field(grpNomina, "Puesto", 6, 82, 160, 40);
  field(grpNomina, "Departamento", 212, 82, 170, 70);
  // This grid sits in exactly the rectangle of grpNomina. CargaKDatos shows one or the other,
  // depending on how many payroll records the employee has.
  arraygrpNomina = grid(this, "arraygrpNomina", 310, 172, 459, 106, kNomina, false);
  arraygrpNomina->SetVisible(false);

  // Seven of the eight pages hold a grid. The Infonavit page holds edits that are registered in
  // fields_ like the rest.
  oFolder1 = new hr::kit::TFolder(this, "oFolder1");
  oFolder1->SetBounds(6, 282, 763, 202);
  auto page = [&](const char* caption) { return oFolder1->AddPage(caption); };
  arregloKIMSS = grid(page("Movimientos IMSS"), "arregloKIMSS", 2, 2, 753, 170, kImss);
  arrayKPagos = grid(page("Pagos/Descuentos"), "arrayKPagos", 2, 2, 753, 170, kPagos);
  arrayKAusentismo = grid(page("Ausentismo"), "arrayKAusentismo", 2, 2, 753, 170, kAusentismo);
  arrayKVacaciones = grid(page("Vacaciones"), "arrayKVacaciones", 2, 2, 753, 170, kVacaciones);
  hr::kit::TFolderPage* infonavit = page("Infonavit");
  field(infonavit, "No. Credito", 10, 12, 120, 90);
  field(infonavit, "Tipo", 10, 38, 120, 90);
  field(infonavit, "Porcentaje", 10, 64, 80, 90);
  field(infonavit, "Fecha Otorgamiento", 280, 12, 80, 110);
  field(infonavit, "Fecha Inicio Desc.", 280, 38, 80, 110);
  field(infonavit, "Imp. Amortizacion", 280, 64, 80, 110);
  arrayIdiomas = grid(page("Idiomas"), "arrayIdiomas", 2, 2, 753, 170, kIdiomas);
  arrayKEscolaridad = grid(page("Escolaridad"), "arrayKEscolaridad", 2, 2, 753, 170, kEscolaridad);
  arrayKCursos = grid(page("Cursos"), "arrayKCursos", 2, 2, 753, 170, kCursos);
  oFolder1->SetIndex(1);

  auto* imprime = new hr::kit::TBtnBmp(this, "oBtnImprimeKardex");
  imprime->SetText("Imprimir kardex del empleado");
  imprime->SetPicture("printer1");
  imprime->SetPictureLeft(true);
  imprime->SetBounds(549, 488, 220, 30);
  imprime->OnClick = [this] { BtnImprimeKardexClick(); };
}

// Without a gateway the page stays empty. Years come from the first column of each row; rows that
// are not arrays, or are empty, are skipped. Both year combos start on the first year and the end
// month is set back to 12 before the first employee is loaded.
void TFldKardex::FormInitialize() {
  auto gateway = rh();
  if (!gateway) return;
  fillGrid(*arrayKardex, gateway->obtenTrabajadoresKardex("Pantalla"), kEmpleados);
  std::vector<std::string> years;
  for (const auto& row : gateway->ObtenAyosPeriodos())
    if (row.isArray() && !row.asArray().empty()) years.push_back(row.asArray().front().asText());
  oComboAyoInicial->SetItems(years);
  oComboAyoFinal->SetItems(years);
  if (!years.empty()) {
    oComboAyoInicial->SetIndex(1);
    oComboAyoFinal->SetIndex(1);
  }
  oComboMesFinal->SetIndex(12);
  arrayKardexChange();
}

// Returns empty when the grid has no rows or no current row. Otherwise it finds the column by
// header rather than by position and trims the value.
std::string TFldKardex::selectedNss() const {
  if (arrayKardex->RowCount() == 0 || arrayKardex->nArrayAt() < 1) return {};
  for (int c = 1; c <= arrayKardex->ColumnCount(); ++c)
    if (arrayKardex->Column(c)->Header() == "N.S.S.") return hr::AllTrim(arrayKardex->GetValue(c).asText());
  return {};
}

// Returns an empty string for a label that has no field.
std::string TFldKardex::dato(const std::string& label) const {
  auto it = fields_.find(label);
  return it == fields_.end() ? std::string() : it->second->Text();
}

// Blanks every registered edit and gives the seven tabbed grids an empty array.
void TFldKardex::clearData() {
  for (auto& [label, edit] : fields_) edit->SetText("");
  for (auto* b : {arregloKIMSS, arrayKPagos, arrayKAusentismo, arrayKVacaciones, arrayIdiomas,
                  arrayKEscolaridad, arrayKCursos})
    b->SetArray(hr::Value(hr::Array{}));
}

void TFldKardex::arrayKardexChange() {
  const std::string nss = selectedNss();
  auto gateway = rh();
  // No employee: the page shows nothing rather than another's data.
  if (nss.empty() || !gateway) {
    clearData();
    return;
  }
  // The range is read from the combos at this moment, so the IMSS and payment grids reflect
  // whatever the combos held when the row changed.
  const int mi = oComboMesInicial->nIndex(), mf = oComboMesFinal->nIndex();
  const std::string ai = oComboAyoInicial->Text(), af = oComboAyoFinal->Text();
  CargaKDatos(nss);
  fillGrid(*arregloKIMSS,
           gateway->obtenTrabajadoresKardexAvisosImss("Pantalla", nss, mi, mf, hr::Value(ai), hr::Value(af)),
           kImss);
  fillGrid(*arrayIdiomas, gateway->obtenTrabajadoresKardexIdiomas("Pantalla", nss), kIdiomas);
  fillGrid(*arrayKEscolaridad, gateway->obtenTrabajadoresKardexNivelEstudios("Pantalla", nss),
           kEscolaridad);
  fillGrid(*arrayKCursos, gateway->obtenTrabajadoresKardexCursos("Pantalla", nss), kCursos);
  const hr::Value pagos = gateway->obtenTrabajadoresKardexPagos("Pantalla", nss, mi, mf, hr::Value(ai),
                                                                hr::Value(af), "T", "Det");
  // The payments call returns one array of lists; a list missing from it is passed to fillGrid as
  // nil.
  const hr::Array& listas = pagos.asArray();
  fillGrid(*arrayKPagos, listas.size() > 0 ? listas[0] : hr::Value(), kPagos);
  fillGrid(*arrayKVacaciones, listas.size() > 1 ? listas[1] : hr::Value(), kVacaciones);
  fillGrid(*arrayKAusentismo, listas.size() > 2 ? listas[2] : hr::Value(), kAusentismo);
}

// Personal and Infonavit fields come from the first row only, by fixed column positions. A null
// gateway gives nil, which is treated like no rows: every field is blanked and the payroll grid is
// emptied.
void TFldKardex::CargaKDatos(const std::string& nss) {
  auto gateway = rh();
  const hr::Value datos = gateway ? gateway->obtenDatosTrabajadorKardex("Pantalla", nss) : hr::Value();
  const hr::Array rows = datos.isArray() ? datos.asArray() : hr::Array{};
  for (auto& [label, edit] : fields_) edit->SetText("");
  if (rows.empty()) {
    fillGrid(*arraygrpNomina, hr::Value(hr::Array{}), kNomina);
    return;
  }
  const hr::Array& r = rows.front().asArray();
  auto set = [&](const char* label, const std::string& value) {
    if (auto it = fields_.find(label); it != fields_.end()) it->second->SetText(value);
  };
  // The six digits of the RFC keep their leading zeros ("010203"); the
  // postal code is a number written in five places, blanks before it.
  set("RFC", texto(col(r, 14)) + "-" + ceros(col(r, 15), 6) + "-" + texto(col(r, 16)));
  set("CURP", texto(col(r, 20)));
  set("N.S.S.", texto(col(r, 12)) + "-" + texto(col(r, 13)));
  set("Domicilio", texto(col(r, 21)));
  set("Colonia", texto(col(r, 22)));
  set("Población", texto(col(r, 23)));
  set("Edo. Nac.", texto(col(r, 18)));
  set("Sexo", texto(col(r, 19)));
  set("Telefono", texto(col(r, 25)));
  set("CP", hr::Transform(col(r, 24), "99999"));
  set("Fecha Nac.", fecha(col(r, 17)));
  // The credit number is padded to twelve digits only when its text is non-empty, so no credit
  // shows blank rather than twelve zeros; 12345 becomes 000000012345.
  const std::string credito = texto(col(r, 34));
  set("No. Credito", credito.empty() ? "" : ceros(col(r, 34), 12));
  set("Tipo", texto(col(r, 35)));
  set("Porcentaje", texto(col(r, 36)));
  set("Fecha Otorgamiento", fecha(col(r, 37)));
  set("Fecha Inicio Desc.", fecha(col(r, 38)));
  set("Imp. Amortizacion", texto(col(r, 39)));
  set("Padre", texto(col(r, 40)));
  set("Madre", texto(col(r, 41)));
  // With exactly one payroll record the group box shows its fields, e.g. a type column of 1 and
  // "Semanal" gives "1-Semanal" in Tipo Nomina.
  if (rows.size() == 1) {
    grpNomina->SetVisible(true);
    arraygrpNomina->SetVisible(false);
    set("Fecha Alta", fecha(col(r, 4)));
    set("Fecha Ant.", fecha(col(r, 5)));
    set("Antiguedad años", texto(col(r, 27)));
    set("Estado Actual", texto(col(r, 1)));
    set("Sindicalizado", texto(col(r, 8)));
    set("Tipo Nomina", hr::AllTrim(hr::Transform(col(r, 26), "9")) + "-" + texto(col(r, 6)));
    set("Tipo Salario", texto(col(r, 7)));
    set("Horario", texto(col(r, 10)));
    set("Puesto", texto(col(r, 9)));
    set("Departamento", texto(col(r, 11)));
    return;
  }
  // Several payroll records: all of them in the grid.
  hr::Array grupo;
  // Each record contributes its first eleven columns. col returns nil for positions past a short
  // row's end, so every grid row has eleven cells.
  for (const auto& row : rows) {
    hr::Array once;
    for (size_t c = 1; c <= 11; ++c) once.push_back(col(row.asArray(), c));
    grupo.push_back(hr::Value(once));
  }
  grpNomina->SetVisible(false);
  arraygrpNomina->SetVisible(true);
  fillGrid(*arraygrpNomina, hr::Value(grupo), kNomina);
}

// Builds the period sentence passed to the report as PeriodoDelReporte, from the current text of
// the four combos.
std::string TFldKardex::periodoTexto() const {
  return "El reporte se genero desde " + hr::Upper(oComboMesInicial->Text()) + " del " +
         oComboAyoInicial->Text() + " hasta " + oComboMesFinal->Text() + " del " +
         oComboAyoFinal->Text();
}

// Does nothing without a selected employee or a gateway. Detalle is 1 when the user answers yes
// and 0 otherwise.
void TFldKardex::BtnImprimeKardexClick() {
  const std::string nss = selectedNss();
  auto gateway = rh();
  if (nss.empty() || !gateway) return;
  const int detalle =
      hr::kit::MSGYESNO("¿ Deseas imprimir el detalle de las percepciones y deducciones ?") ? 1 : 0;
  hr::Array variables = headerVariables();
  variables.push_back(reportVariable("PeriodoDelReporte", hr::Value(periodoTexto())));
  variables.push_back(reportVariable("Detalle", hr::Value(detalle)));
  const int mi = oComboMesInicial->nIndex(), mf = oComboMesFinal->nIndex();
  const hr::Value ai(oComboAyoInicial->Text()), af(oComboAyoFinal->Text());
  // Nine queries in "Reporte" mode: the employee record, IMSS movements, languages, schooling,
  // courses, then payments of kinds "T", "V" and "A" in detail and "T" as totals. Their order in
  // this list is the order in which the data sets reach the report.
  const std::vector<hr::Value> queries = {
      gateway->obtenDatosTrabajadorKardex("Reporte", nss),
      gateway->obtenTrabajadoresKardexAvisosImss("Reporte", nss, mi, mf, ai, af),
      gateway->obtenTrabajadoresKardexIdiomas("Reporte", nss),
      gateway->obtenTrabajadoresKardexNivelEstudios("Reporte", nss),
      gateway->obtenTrabajadoresKardexCursos("Reporte", nss),
      gateway->obtenTrabajadoresKardexPagos("Reporte", nss, mi, mf, ai, af, "T", "Det"),
      gateway->obtenTrabajadoresKardexPagos("Reporte", nss, mi, mf, ai, af, "V", "Det"),
      gateway->obtenTrabajadoresKardexPagos("Reporte", nss, mi, mf, ai, af, "A", "Det"),
      gateway->obtenTrabajadoresKardexPagos("Reporte", nss, mi, mf, ai, af, "T", "Tot")};
  // An empty data set is left out; the others keep their numbers.
  hr::Array list;
  // Each query is wrapped in a one-element array before it joins the list handed to the report.
  for (const auto& q : queries) list.push_back(hr::Value(hr::Array{q}));
  hr::GENERAFASTREPORTSMULTIPLE("..\\Freports\\Kardex.fr3", {}, hr::Value(list), false,
                                hr::Value(variables));
  // Runs once GENERAFASTREPORTSMULTIPLE has returned. Values that hold a TSqlQuery are closed; any
  // other values are passed over.
  for (const auto& q : queries)
    if (auto query = q.asObject<hr::kit::TSqlQuery>()) query->Close();
}

}  // namespace brisendal
