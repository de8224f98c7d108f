/*
 * Provides the capture windows where a movement is entered for one worker: vacations, overtime,
 * other perceptions, other deductions, absences, disabilities and loans. AbreCaptura picks a
 * window, copies the worker's Captura data into d and shows it modally. Each window's OnInitialize
 * fills its fields from d. The shared TCaptura helpers place fields and record the amount fields
 * in campos_. On Grabar, a window first checks the values, then checks the worker's dismissal
 * date. It then builds a MovPer or MovDed from basePer or baseDed, sets its own fields, and
 * inserts the row through graba, which closes the window only when the insert succeeds.
 */
#include "cost_centre/captura.h"

#include <cmath>
#include <memory>

#include "cost_centre/formula.h"
#include "cost_centre/inicio.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/buttons.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"

namespace kolvane {

using hr::kit::AppData;
using hr::kit::MSGSTOP;

namespace {

// Creates a 20-pixel-high label with a default width of 170.
hr::kit::TLabel* label(hr::kit::TControl* parent, const std::string& text, int left, int top,
                       int width = 170) {
  auto* l = new hr::kit::TLabel(parent);
  l->SetText(text);
  l->SetBounds(left, top, width, 20);
  return l;
}

hr::kit::TMaskEdit* masked(hr::kit::TControl* parent, const std::string& name,
                           const std::string& picture, const hr::Value& value, int left, int top,
                           int width = 120) {
  // Numeric pictures are right-aligned. Every edit is 24 pixels high so it lines up with the
  // labels placed 2 pixels lower.
  auto* e = new hr::kit::TMaskEdit(parent, name);
  e->SetPicture(picture);
  e->SetValue(value);
  if (e->IsNumeric()) e->SetAlign(hr::kit::Align::Right);
  e->SetBounds(left, top, width, 24);
  return e;
}

// Gives 0 instead of dividing by zero, for example an hourly value when the shift hours are 0.
double div0(double a, double b) { return b == 0 ? 0 : a / b; }

// The code of a combo item: its first character.
std::string codigo(const hr::kit::TComboBox* c) { return hr::Left(c->Text(), 1); }

}  // namespace

void AbreCaptura(Ventana ventana, const Captura& datos, hr::kit::TForm* owner) {
  std::unique_ptr<TCaptura> w;
  switch (ventana) {
    case Ventana::Vacaciones: w = std::make_unique<WndAddVac>(); break;
    case Ventana::TiempoExtra: w = std::make_unique<WndTpoExtra>(); break;
    case Ventana::OtrasPercepciones: w = std::make_unique<WndOtrosP>(); break;
    case Ventana::Faltas: w = std::make_unique<WndFaltas>(); break;
    case Ventana::Incapacidad: w = std::make_unique<WndInca>(); break;
    case Ventana::Prestamo: w = std::make_unique<WndPrest>(); break;
    case Ventana::OtrosDescuentos: w = std::make_unique<OtrosDesc>(); break;
  }
  // d is set before New and ShowModal, so the OnInitialize handlers read the worker's data.
  w->d = datos;
  w->New(owner);
  w->ShowModal();
}

// ---- shared -----------------------------------------------------------------

hr::kit::TDatePicker* TCaptura::fecha(hr::kit::TControl* parent, const std::string& caption,
                                      int top) {
  // The label sits 2 pixels below the picker's top so their text lines up. The picker is always
  // named "dFecha".
  label(parent, caption, 12, top + 2);
  auto* p = new hr::kit::TDatePicker(parent, "dFecha");
  p->SetBounds(190, top, 130, 24);
  return p;
}

hr::kit::TMaskEdit* TCaptura::importe(hr::kit::TControl* parent, const std::string& name,
                                      const std::string& caption, int top,
                                      const std::string& picture) {
  label(parent, caption, 12, top + 2);
  // The field starts at 0 and is recorded with its caption, so valoresValidos checks it and names
  // it in its message.
  return campo(masked(parent, name, picture, hr::Value(0), 190, top), caption);
}

hr::kit::TMaskEdit* TCaptura::campo(hr::kit::TMaskEdit* e, std::string caption,
                                    const hr::kit::TLabel* label) {
  caption = hr::AllTrim(caption);
  // "Sueldo diario :" is stored as "Sueldo diario", the name used in the error message.
  if (!caption.empty() && caption.back() == ':') caption = hr::AllTrim(caption.substr(0, caption.size() - 1));
  campos_.push_back({e, caption, label});
  return e;
}

// The amounts carry digit pictures ("99", "99,999.99"): a sign is not a
// digit, and a number wider than the picture is not what the window shows.
// Neither is written to the staging tables, whence it would reach payroll.
bool TCaptura::valoresValidos() {
  // Only numeric edits are checked, in creation order. The first field that fails shows its
  // message and stops the save.
  for (const Campo& c : campos_) {
    if (!c.edit->IsNumeric()) continue;
    const std::string picture = c.edit->Picture();
    int whole = 0, decimals = 0;
    bool point = false;
    for (char ch : picture) {
      if (ch == '.') point = true;
      // Every '9' before the point counts as a whole digit and every one after it as a decimal;
      // commas are ignored. So "99,999.99" gives 5 and 2.
      if (ch == '9') ++(point ? decimals : whole);
    }
    // For example, "99,999.99" allows at most 10^5 − 10^-2 = 99999.99, and "99" allows 99. The
    // 1e-9 below absorbs floating-point error at the exact maximum.
    const double largest = std::pow(10.0, whole) - std::pow(10.0, -decimals);
    const double v = valor(c.edit);
    // A field recorded with a label is named by the label's current text, which formula windows
    // change to the concept's own variable name.
    const std::string name = c.label ? c.label->Text() : c.caption;
    std::string problem;
    if (v < 0)
      problem = "no puede ser negativo";
    else if (v > largest + 1e-9)
      problem = "no cabe en su formato: el mayor es " + hr::AllTrim(hr::Transform(hr::Value(largest), picture));
    if (problem.empty()) continue;
    MSGSTOP("El valor de \"" + name + "\" " + problem + ".\rCorríjalo; no se grabó nada.",
            "Valor no válido");
    return false;
  }
  return true;
}

void TCaptura::botones(int top, const std::function<void()>& grabar) {
  // Grabar runs the window's own save routine. Salir just closes, and nothing is written.
  auto* g = new hr::kit::TBtnBmp(this, "btnGrabar");
  g->SetText("Grabar");
  g->SetPicture("correcto");
  g->SetPictureLeft(true);
  g->SetBounds(130, top, 100, 40);
  g->OnClick = grabar;
  auto* s = new hr::kit::TBtnBmp(this, "btnSalir");
  s->SetText("Salir");
  s->SetPicture("Error");
  s->SetPictureLeft(true);
  s->SetBounds(240, top, 100, 40);
  s->OnClick = [this] { Close(); };
}

bool TCaptura::sinBaja(hr::Date date, const std::string& texto) {
  std::optional<hr::Date> baja;
  // Gives false when the lookup itself fails, or when the worker has a dismissal date for that
  // day. In the second case the date is appended to the message that is shown.
  if (!Ejecuta([&] {
        Db db = SesionDb();
        baja = FechaBaja(db, EmpresaActual(), d.nCod, date);
      }))
    return false;
  if (!baja) return true;
  MSGSTOP(texto + TextoFecha(*baja), "Trabajador dado de baja");
  return false;
}

void TCaptura::graba(const std::string& sql) {
  // If the insert fails, the window stays open with its values, so the user can retry.
  if (Ejecuta([&] {
        Db db = SesionDb();
        db.Run(sql);
      }))
    Close();
}

MovPer TCaptura::basePer(hr::Date date) const {
  MovPer m;
  m.empresa = EmpresaActual();
  m.codigo = d.nCod;
  // The new movement takes the folio one past the one in d. Concept, period and worker come from
  // d, and callers override what differs.
  m.folio = d.folio + 1;
  m.numConc = d.nNum_Conc;
  m.per = d.aPer;
  m.fchPago = date;
  return m;
}

MovDed TCaptura::baseDed(hr::Date date) const {
  MovDed m;
  m.empresa = EmpresaActual();
  m.codigo = d.nCod;
  m.folio = d.folio + 1;
  m.numConc = d.nNum_Conc;
  m.per = d.aPer;
  // Start and end are both the chosen date; windows that cover several days then move fchTermino.
  m.fchInicio = m.fchTermino = date;
  return m;
}

// ---- vacations ----------------------------------------------------------------

void WndAddVac::CreateForm() {
  SetClientSize(360, 210);
  SetCentered(true);
  // This runs when the window opens, after AbreCaptura has filled d.
  OnInitialize = [this] {
    SetText("Pagar vacaciones a " + d.cNom);
    dFecha->SetValue(d.aPer.inicio);
    eSueldo->SetValue(d.nSueldo);
  };
  dFecha = fecha(this, "Fecha inicial :", 12);
  eSueldo = importe(this, "eSueldo", "Sueldo diario :", 44);
  // The days field allows decimals, so half days can be paid.
  eDias = importe(this, "eDias", "Días que pagará :", 76, "99,999.99");
  eDias->OnExit = [this] { onexitdias(); };
  eTotal = importe(this, "eTotal", "Total a pagar :", 108);
  botones(150, [this] { ClicGrabar(); });
}

// Total equals daily wage times days, for example 350 × 7 = 2450. It is recomputed only when focus
// leaves the days field.
void WndAddVac::onexitdias() { eTotal->SetValue(valor(eSueldo) * valor(eDias)); }

void WndAddVac::ClicGrabar() {
  if (!valoresValidos()) return;
  hr::Date date = dFecha->Value();
  if (!sinBaja(date, "El trabajador al que quiere pagarle vacaciones tiene baja con fecha :"))
    return;
  MovPer m = basePer(date);
  // The concept is always 8 here, whatever d holds. parteVaria is the total over 31, for example
  // 2450 / 31 ≈ 79.03.
  m.numConc = 8;
  m.variable = m.variaImss = m.nomina = valor(eTotal);
  m.unidades = valor(eDias);
  m.unidadesDias = true;
  m.parteVaria = valor(eTotal) / 31;
  graba(InsertPer(m));
}

// ---- overtime -------------------------------------------------------------------

void WndTpoExtra::CreateForm() {
  SetClientSize(380, 250);
  SetCentered(true);
  OnInitialize = [this] {
    const char* captions[] = {"Pagar labores en día de descanso a ",
                              "Pagar tiempo extra doble NO integrable a ",
                              "Pagar tiempo extra doble SI integrable a ",
                              "Pagar tiempo extra triple a "};
    // Concepts 10 to 13 choose their caption; any other concept falls back to the first one.
    int i = d.nNum_Conc - 10;
    SetText(std::string(i >= 0 && i < 4 ? captions[i] : captions[0]) + d.cNom);
    dFecha->SetValue(d.aPer.inicio);
    eSueldo->SetValue(d.nSueldo);
    eTurno->SetValue(d.nHrsTurno);
    // Hourly value equals daily wage divided by shift hours, for example 400 / 8 = 50.
    eValorHora->SetValue(div0(d.nSueldo, d.nHrsTurno));
  };
  dFecha = fecha(this, "Fecha inicial :", 12);
  eSueldo = importe(this, "eSueldo", "Sueldo diario :", 44);
  // Wage and hourly value are derived values, so they are shown but not editable.
  eSueldo->SetEnabled(false);
  label(this, "/", 315, 46, 10);
  // The shift hours are recorded under an explicit name because this field has no caption label
  // beside it.
  eTurno = campo(masked(this, "eTurno", "999.99", hr::Value(0), 325, 44, 50),
                 "Horas laboradas por turno");
  eTurno->SetToolTip("Horas laboradas por turno");
  eTurno->OnExit = [this] { Exithtsturno(); };
  eValorHora = importe(this, "eValorHora", "Valor por hora", 76, "99,999.99");
  eValorHora->SetEnabled(false);
  eHoras = importe(this, "eHoras", "Horas a pagar :", 108, "9999.99");
  label(this, "X", 315, 110, 10);
  eHoras->OnExit = [this] { Exit(); };
  eTotal = importe(this, "eTotal", "Total a pagar :", 140);
  botones(190, [this] { ClicGrabar(); });
}

void WndTpoExtra::Exithtsturno() {
  eValorHora->SetValue(div0(valor(eSueldo), valor(eTurno)));
}

void WndTpoExtra::Exit() {
  // Concept 13 pays triple and every other concept pays double, for example 50 × 4 hours × 2 =
  // 400.
  eTotal->SetValue(valor(eValorHora) * valor(eHoras) * (d.nNum_Conc == 13 ? 3 : 2));
}

void WndTpoExtra::ClicGrabar() {
  if (!valoresValidos()) return;
  hr::Date date = dFecha->Value();
  if (!sinBaja(date,
               "El trabajador al que quiere registrarle un tiempo extra tiene baja con fecha :"))
    return;
  MovPer m = basePer(date);
  double total = valor(eTotal);
  // Concept 11 is the non-integrable one. Its variable and IMSS parts are 0, while nomina still
  // carries the total.
  bool integrates = d.nNum_Conc != 11;
  m.horasEx = valor(eHoras);
  m.nomina = total;
  m.variable = m.variaImss = integrates ? total : 0;
  m.parteVaria = integrates ? total / 31 : 0;
  graba(InsertPer(m));
}

// ---- formula windows ----------------------------------------------------------------

void TFormula::formula(bool deduccion) {
  SetClientSize(400, 290);
  SetCentered(true);
  OnInitialize = [this] {
    SetText("Agregar: Otros conceptos a " + d.cNom);
    dFecha->SetValue(d.aPer.inicio);
    // The period is taken as 15 days. EvaluaFor passes this value as C to the concept's formula.
    nDiaPer = 15;
    // If the concept row cannot be read, aConcepto stays as it was. With no concept, EvaluaFor
    // leaves the total alone.
    Ejecuta([&] {
      Db db = SesionDb();
      aConcepto = FilaConcepto(db, EmpresaActual(), d.nNum_Conc, d.cClase);
    });
    std::string mask = aConcepto ? aConcepto->mascara : "";
    const char letters[] = {'I', 'J', 'K', 'L'};
    for (int i = 0; i < 4; ++i) {
      // Only the variables whose letter appears in the concept's formula can be edited. Label and
      // tool tip show the concept's own name for the variable, or "VARIABLE I" and so on when it
      // has none.
      bool used = UsaLetra(mask, letters[i]);
      eVar[i]->SetEnabled(used);
      std::string own = aConcepto ? aConcepto->variable[i] : "";
      eVar[i]->SetToolTip(used && !own.empty() ? own : std::string("VARIABLE ") + letters[i]);
      // Finds the label through the name given to it when the form was built.
      if (auto* l = Find<hr::kit::TLabel>(std::string("lblVar") + letters[i]))
        l->SetText(used && !own.empty() ? own : std::string("VARIABLE ") + letters[i]);
    }
    EvaluaFor();
  };
  dFecha = fecha(this, deduccion ? "Fecha de pago :" : "Fecha de pago :", 12);
  const char letters[] = {'I', 'J', 'K', 'L'};
  for (int i = 0; i < 4; ++i) {
    auto* l = label(this, std::string("VARIABLE ") + letters[i], 12, 46 + 32 * i);
    l->SetName(std::string("lblVar") + letters[i]);
    eVar[i] = campo(masked(this, std::string("eVar") + letters[i], "999,999.99", hr::Value(0), 190,
                           44 + 32 * i),
                    "", l);
    // Leaving any variable evaluates the formula again, so the total follows the values entered.
    eVar[i]->OnExit = [this] { EvaluaFor(); };
  }
  eTotal = importe(this, "eTotal", "Total a pagar :", 176);
}

void TFormula::EvaluaFor() {
  if (!aConcepto) return;
  ValoresMascara v;
  v.A = d.nSueldo;
  v.B = d.nSdI;
  v.C = nDiaPer;
  v.F = AppData().Get("SalminDf").asNumber();
  v.G = AppData().Get("SalminReg").asNumber();
  v.I = valores(0);
  v.J = valores(1);
  v.K = valores(2);
  v.L = valores(3);
  eTotal->SetValue(EvaluaMascara(aConcepto->mascara, v));
}

void WndOtrosP::CreateForm() {
  formula(false);
  botones(224, [this] { Clickgrabar(); });
}

double WndOtrosP::Calc_IMSS_NoInt() {
  double factor = 0;
  Ejecuta([&] {
    Db db = SesionDb();
    // The day factor is read before the concept checks below, so this lookup runs even when the
    // result will be 0.
    factor = FactorDia(db, EmpresaActual(), d.nHor, dFecha->Value()).factor;
  });
  // Returns 0 unless the concept is marked "S" for IMSS and has an exempt expression. The
  // expression is evaluated with 15 days.
  if (!aConcepto || aConcepto->imss != "S" || aConcepto->imssNi.empty()) return 0;
  ValoresExento v;
  v.impor_base = d.nSueldo;
  v.saldiaint = d.nSdI;
  v.dias = 15;
  v.saldf = AppData().Get("SalminDf").asNumber();
  v.salmin = AppData().Get("SalminReg").asNumber();
  v.nfactus = factor;
  return EvaluaExento(aConcepto->imssNi, v);
}

void WndOtrosP::Clickgrabar() {
  if (!valoresValidos()) return;
  double total = valor(eTotal);
  double exento = Calc_IMSS_NoInt();
  // Taxable equals total minus exempt, but never less than 0. For example, a total of 1000 with
  // 300 exempt gives 700, and parteVaria becomes 700 / 31 ≈ 22.58, while nomina keeps the full
  // 1000.
  double gravado = total - exento > 0 ? total - exento : 0;
  hr::Date date = dFecha->Value();
  if (!sinBaja(date, "El trabajador al que quiere registrarle una percepción tiene baja con "
                     "fecha :"))
    return;
  MovPer m = basePer(date);
  m.clase = aConcepto ? aConcepto->clase : "";
  m.variable = m.variaImss = gravado;
  m.parteVaria = gravado / 31;
  m.nomina = total;
  // The four variable values are stored with the movement.
  for (int i = 0; i < 4; ++i) m.varia[i] = valores(i);
  graba(InsertPer(m));
}

void OtrosDesc::CreateForm() {
  formula(true);
  botones(224, [this] { Clickgrabar(); });
}

void OtrosDesc::Clickgrabar() {
  if (!valoresValidos()) return;
  hr::Date date = dFecha->Value();
  if (!sinBaja(date, "El trabajador al que quiere registrarle un descuento tiene baja con "
                     "fecha :"))
    return;
  MovDed m = baseDed(date);
  m.clase = aConcepto ? aConcepto->clase : "";
  // Other deductions are saved as type "D", with the total as the discount.
  m.tipoinc = "D";
  m.descuento = valor(eTotal);
  for (int i = 0; i < 4; ++i) m.varia[i] = valores(i);
  graba(InsertDed(m));
}

// ---- absences -----------------------------------------------------------------------

void WndFaltas::CreateForm() {
  SetClientSize(520, 230);
  SetCentered(true);
  OnInitialize = [this] {
    SetText("Registrar aucentismo a: " + d.cNom);
    dFecha->SetValue(d.aPer.inicio);
    Ejecuta([&] {
      Db db = SesionDb();
      // The factor is loaded for the start date when the window opens; onExit reloads it whenever
      // the date changes.
      nFactor = FactorDia(db, EmpresaActual(), d.nHor, dFecha->Value()).factor;
    });
  };
  dFecha = fecha(this, "Fecha :", 12);
  dFecha->OnExit = [this] { onExit(); };
  // The picture "99" limits the days to 0 to 99.
  eDias = importe(this, "eDias", "Días :", 44, "99");
  eDias->OnExit = [this] { Exitdias(); };
  label(this, "Tipo :", 12, 78);
  eTipo = masked(this, "eTipo", "!", hr::Value(" "), 190, 76, 30);
  const char* legend[] = {"F .-Falta injustificada", "P .-Permiso sin goce de sueldo",
                          "S .-Suspensíon diciplinaria", "T .-Descuento paro técnico"};
  for (int i = 0; i < 4; ++i) label(this, legend[i], 330, 12 + 22 * i, 185);
  eImporte = importe(this, "eImporte", "Importe :", 110);
  botones(170, [this] { ClicGrabar(); });
}

void WndFaltas::onExit() {
  DiaHorario day;
  if (!Ejecuta([&] {
        Db db = SesionDb();
        day = FactorDia(db, EmpresaActual(), d.nHor, dFecha->Value(), true);
      }))
    return;
  nFactor = day.factor;
  // The rest-day warning does not block the save; only the factor is used later.
  if (day.descanso) MSGSTOP("Estas registrando un aucentismo en el dia de descanso", "¡¡¡ Alerta !!!");
}

// Amount equals wage times factor percent times days, for example 400 × (100 / 100) × 2 = 800.
void WndFaltas::Exitdias() { eImporte->SetValue(d.nSueldo * (nFactor / 100) * valor(eDias)); }

void WndFaltas::ClicGrabar() {
  if (!valoresValidos()) return;
  hr::Date date = dFecha->Value();
  if (!sinBaja(date, "El trabajador al que quiere registrarle un aucentismo tiene baja con "
                     "fecha :"))
    return;
  bool payroll = false, staged = false;
  if (!Ejecuta([&] {
        Db db = SesionDb();
        // The payroll check comes first. The staging table is checked only when payroll is clear,
        // so the payroll message wins when both overlap.
        payroll = EnIncapacidad(db, "deducciones", date, EmpresaActual(), d.nCod);
        staged = !payroll && EnIncapacidad(db, "Kolvane_ded", date, EmpresaActual(), d.nCod);
      }))
    return;
  if (payroll)
    return MSGSTOP("La fecha de la falta se traslapa con la incapacidad que tiene registrada en "
                   "la nómina",
                   "Trabajador incapcitado");
  if (staged)
    return MSGSTOP("La fecha de la falta se traslapa con la incapacidad que esta registrada en "
                   "el portal",
                   "Trabajador incapcitado");
  int days = static_cast<int>(valor(eDias));
  // Zero days saves nothing and shows no message, even after the overlap checks have passed.
  if (days == 0) return;
  // The type is trimmed and upper-cased before the check, so only F, P, S or T is accepted.
  std::string kind = hr::Upper(hr::AllTrim(eTipo->Value().asText()));
  if (kind != "F" && kind != "P" && kind != "S" && kind != "T")
    return MSGSTOP("Tipo de falta erronea, favor de seleccionar una valida", "Grabar faltas");
  MovDed m = baseDed(date);
  m.numConc = 108;
  m.tipoinc = "F";
  m.dias = days;
  // The end date is the last day covered: 3 days from the 5th ends on the 7th.
  m.fchTermino = date + (days - 1);
  m.descuento = valor(eImporte);
  m.justificar = kind;
  graba(InsertDed(m));
}

// ---- disabilities -----------------------------------------------------------------

void WndInca::CreateForm() {
  SetClientSize(560, 300);
  SetCentered(true);
  auto* datos = new hr::kit::TGroupBox(this, "grpDatos");
  datos->SetText("Datos de la incapacidad");
  datos->SetBounds(8, 8, 260, 220);
  dFecha = fecha(datos, "Fecha :", 24);
  // fecha placed the picker for a full-width window, so it is moved inside the group box.
  dFecha->SetBounds(120, 24, 130, 24);
  label(datos, "Días :", 12, 58);
  eDias = campo(masked(datos, "eDias", "999", hr::Value(0), 120, 56, 60), "Días");
  eDias->OnExit = [this] { onrexit(); };
  label(datos, "Folio :", 12, 92);
  // The folio is not recorded through campo, so the number checks skip it. It is required to be
  // non-empty on save instead.
  eFolio = masked(datos, "eFolio", "!!9999999999", hr::Value(std::string(12, ' ')), 120, 90, 130);
  label(datos, "Importe :", 12, 126);
  eImporte = campo(masked(datos, "eImporte", "999,999.99", hr::Value(0), 120, 124, 120), "Importe");
  auto* sua = new hr::kit::TGroupBox(this, "grpSua");
  sua->SetText("Información para nuevo SUA");
  sua->SetBounds(276, 8, 276, 220);
  label(sua, "Tipo de riesgo :", 12, 24);
  cmbRiesgo = new hr::kit::TComboBox(sua, "cmbRiesgo");
  cmbRiesgo->SetBounds(12, 44, 250, 24);
  label(sua, "Secuela o consecuencia :", 12, 80);
  cmbSecuela = new hr::kit::TComboBox(sua, "cmbSecuela");
  cmbSecuela->SetBounds(12, 100, 250, 24);
  label(sua, "Control de la incapacidad :", 12, 136);
  cmbControl = new hr::kit::TComboBox(sua, "cmbControl");
  cmbControl->SetBounds(12, 156, 250, 24);
  botones(240, [this] { ClicGrabar(); });
  OnInitialize = [this] {
    dFecha->SetValue(d.aPer.inicio);
    std::vector<std::string> riesgo, secuela, control;
    std::string caption;
    // Concept 109 is illness (E) and 110 is maternity (M); any other concept is work risk (T).
    // Only T fills the risk and sequel lists.
    if (d.nNum_Conc == 109) {
      caption = "Registrar Incapacidad por enfermedad a ";
      cTpoInc = "E";
      control = {"1.-Unica", "2.-Inicial", "3.-Subsecuente"};
    } else if (d.nNum_Conc == 110) {
      caption = "Registrar Incapacidad por maternidad a ";
      cTpoInc = "M";
      control = {"7.-Prenatal", "8.-Enlace", "9.-Posnatal"};
    } else {
      caption = "Registrar Incapacidad por riesgo de trabajo a ";
      cTpoInc = "T";
      riesgo = {"1.-Accidente de trabajo", "2.-Accidente en trayecto",
                "3.-Enfermedad profesional"};
      secuela = {"1.-Incapacidad temporal", "5.-Recaida"};
      control = {"1.-Unica", "2.-Inicial", "3.-Subsecuente", "4.-Alta medica o ST-2"};
    }
    SetText(caption + d.cNom);
    const std::pair<hr::kit::TComboBox*, std::vector<std::string>*> combos[] = {
        {cmbRiesgo, &riesgo}, {cmbSecuela, &secuela}, {cmbControl, &control}};
    for (auto [combo, items] : combos) {
      combo->SetItems(*items);
      // A combo with no items is disabled.
      combo->SetEnabled(!items->empty());
      if (!items->empty()) combo->SetIndex(1);
    }
  };
}

// Amount equals wage times days, with no day factor, for example 400 × 3 = 1200.
void WndInca::onrexit() { eImporte->SetValue(d.nSueldo * valor(eDias)); }

void WndInca::ClicGrabar() {
  if (!valoresValidos()) return;
  std::string folio = hr::AllTrim(eFolio->Value().asText());
  if (folio.empty())
    return MSGSTOP("Se requiere el numero de la incapacidad", "Información incompleta");
  hr::Date date = dFecha->Value();
  if (!sinBaja(date,
               "El trabajador al que quiere registrarle una incapacidad tiene baja con fecha :"))
    return;
  int refused = 0;
  if (!Ejecuta([&] {
        Db db = SesionDb();
        auto folioIn = [&](const char* table) {
          // Looks for the same folio among concepts 109 to 111 of this company and worker.
          return db
              .First("Select numeroinc,fchinicio,fchtermino from " + std::string(table) +
                     " where empresa=" + Empresa(EmpresaActual()) + " and codigo=" +
                     Num(d.nCod) + " and num_conc in (109,110,111) and numeroinc=" + Txt(folio))
              .has_value();
        };
        // The checks run in order and the first one that matches wins. refused holds the index
        // into messages below, and 0 means none matched.
        if (folioIn("deducciones"))
          refused = 1;
        else if (folioIn("Kolvane_ded"))
          refused = 2;
        else if (EnIncapacidad(db, "deducciones", date, EmpresaActual(), d.nCod))
          refused = 3;
        else if (EnIncapacidad(db, "Kolvane_ded", date, EmpresaActual(), d.nCod))
          refused = 4;
      }))
    return;
  const std::string messages[] = {
      "",
      "El trabajador ya tiene en la nómina una incapacidad con ese numero de folio :" + folio,
      "El trabajador ya tiene en el portal una incapacidad con ese numero de folio :" + folio,
      "La fecha de la incapacidad se traslapa con otra incapacidad que tiene registrado el "
      "trabajador en la nómina",
      "La fecha de la incapacidad se traslapa con otra incapacidad que tiene registrado el "
      "trabajador en el portal"};
  if (refused) return MSGSTOP(messages[refused], "Trabajador incapcitado");
  int days = static_cast<int>(valor(eDias));
  MovDed m = baseDed(date);
  m.tipoinc = cTpoInc;
  m.dias = days;
  m.numeroinc = folio;
  m.fchTermino = date + (days - 1);
  // Each combo's first character is its code, so "2.-Inicial" stores "2". Risk and sequel are
  // stored as numbers in varia[0] and varia[1].
  m.inicsubs = codigo(cmbControl);
  m.descuento = valor(eImporte);
  m.varia[0] = hr::Val(codigo(cmbRiesgo));
  m.varia[1] = hr::Val(codigo(cmbSecuela));
  graba(InsertDed(m));
}

// ---- loans ------------------------------------------------------------------------------

void WndPrest::CreateForm() {
  SetClientSize(460, 330);
  SetCentered(true);
  OnInitialize = [this] {
    SetText("Registrar prestamos a " + d.cNom);
    dFecha->SetValue(d.aPer.inicio);
  };
  dFecha = fecha(this, "Fecha :", 12);
  // The credit number has a digit picture, so campo records it and valoresValidos checks it.
  eCredito = importe(this, "eCredito", "No. de crédito :", 44, "99999");
  label(this, "Referencia", 12, 78);
  eReferencia = masked(this, "eReferencia", "XXXXXXXXXXXX", hr::Value(""), 190, 76, 130);
  eImporte = importe(this, "eImporte", "Importe del crédito", 108);
  eMeses = importe(this, "eMeses", "Meses en que pagará el prestamo :", 140, "999.99");
  // Defaults are 12 months, 24 periods and a discount every period; leaving the months field keeps
  // the periods at twice the months.
  eMeses->SetValue(12);
  eMeses->OnExit = [this] { Exitmeses(); };
  ePeriodos = importe(this, "ePeriodos", "Periodos nominales :", 172, "999.99");
  ePeriodos->SetValue(24);
  ePeriodos->OnExit = [this] { ExitPeriodos(); };
  // The longest caption of the window: its box stands after it.
  label(this, "Cada cuantos periodos desea descontar el préstamo :", 12, 206, 262);
  eCada = campo(masked(this, "eCada", "999", hr::Value(0), 276, 204),
                "Cada cuantos periodos desea descontar el préstamo");
  eCada->SetValue(1);
  eAbono = importe(this, "eAbono", "Abono del periodo :", 236);
  botones(276, [this] { ClickGrabar(); });
}

void WndPrest::Exitmeses() {
  ePeriodos->SetValue(valor(eMeses) * 2);
  // The payment is recomputed with the new number of periods.
  ExitPeriodos();
}

// Payment equals loan divided by periods, for example 12000 / 24 = 500, or 0 when there are no
// periods.
void WndPrest::ExitPeriodos() { eAbono->SetValue(div0(valor(eImporte), valor(ePeriodos))); }

void WndPrest::ClickGrabar() {
  if (!valoresValidos()) return;
  hr::Date date = dFecha->Value();
  if (!sinBaja(date, "El trabajador al que quiere registrarle un prestamo tiene baja con fecha :"))
    return;
  MovDed m = baseDed(date);
  m.tipoinc = "D";
  // The "every how many periods" value is stored in both dias and minutos.
  m.dias = m.minutos = valor(eCada);
  m.numeroinc = hr::AllTrim(eReferencia->Value().asText());
  m.numCr = valor(eCredito);
  // The balance starts at the full loan amount.
  m.credito = m.saldo = valor(eImporte);
  m.plazo = valor(ePeriodos);
  m.descuento = valor(eAbono);
  graba(InsertDed(m));
}

}  // namespace kolvane
