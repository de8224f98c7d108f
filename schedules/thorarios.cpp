#include "schedules/thorarios.h"

#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/kit.h"
#include "platform/kitdb/adodatasource.h"
#include "schedules/guardado.h"
#include "schedules/tmhorario.h"

namespace schedules {

using namespace hr::kit;

namespace {

constexpr const char* kAtencion = "Atención!!!";
const char* kDias[] = {"Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado", "Domingo"};

TMaskEdit* numero(TControl* parent, const std::string& name, const std::string& picture, int x,
                  int y, int w, bool editable) {
  auto* e = new TMaskEdit(parent, name);
  e->SetPicture(picture);
  e->SetBounds(x, y, w, 21);
  e->SetAlign(Align::Right);
  e->SetValue(0);
  e->SetReadOnly(!editable);
  return e;
}

// Writes a field only when it shows something else, so that a field the
// user is typing into keeps its caret.
void pon(TMaskEdit* e, double v) {
  if (e->Value().asNumber() != v) e->SetValue(v);
}

TLabel* etiqueta(TControl* parent, const std::string& text, int x, int y, int w, int h = 16) {
  auto* l = new TLabel(parent);
  l->SetText(text);
  l->SetBounds(x, y, w, h);
  return l;
}

std::string ed(const char* prefix, int n) { return prefix + std::to_string(n); }

// "0830" as a picker value; anything but four digits stays at midnight.
std::string horaDeTexto(const std::string& hhmm) {
  std::string t = hr::AllTrim(hhmm);
  if (t.size() != 4 || t.find_first_not_of("0123456789") != std::string::npos) return kCero;
  if (hr::Val(t.substr(0, 2)) > 23 || hr::Val(t.substr(2, 2)) > 59) return kCero;
  return t.substr(0, 2) + ":" + t.substr(2, 2) + ":00";
}

std::string entero(const hr::Value& v) {
  return v.isNumber() ? hr::AllTrim(hr::Str(v.asNumber(), 12, 0)) : hr::AllTrim(v.asText());
}

}  // namespace

THorarios::THorarios() {
  OnInitialize = [this] { FormInitialize(); };
}

void THorarios::CreateForm() {
  SetText("Horario");
  SetClientSize(985, 543);
  SetMaximizeBox(false);
  SetCentered(true);
  SetFont({"MS Sans Serif", 8});

  etiqueta(this, "Horario:", 8, 8, 50);
  oEdit1 = numero(this, "oEdit1", "999", 60, 4, 40, false);
  oEdit1->SetEnabled(false);
  etiqueta(this, "Nombre:", 120, 8, 50);
  oEdit2 = new TEdit(this, "oEdit2");
  oEdit2->SetBounds(172, 4, 300, 21);
  oEdit2->SetMaxLength(30);
  oEdit2->SetUpperCase(true);

  auto* semana = new TGroupBox(this, "oGroupBox1");
  semana->SetText("Horario Semana:");
  semana->SetBounds(0, 32, 510, 218);
  auto* hint =
      etiqueta(semana, "Si es horario corrido deja las ultimas dos casillas totalmente en ceros.",
               8, 14, 496, 18);
  hint->SetFont({"MS Sans Serif", 10});
  hint->SetTextColor(clMaroon);
  // Each column label over its own picker ("y De:" over the third) and the
  // rest box.
  struct Columna {
    const char* texto;
    int x, ancho;
  };
  for (const Columna& c : {Columna{"De:", 80, 60}, Columna{"a:", 160, 60}, Columna{"y", 240, 10},
                           Columna{"De:", 252, 50}, Columna{"a:", 320, 60}, Columna{"Desc.", 402, 40}})
    etiqueta(semana, c.texto, c.x, 32, c.ancho);

  auto* tiempo = new TGroupBox(this, "oGroupBox2");
  tiempo->SetText("Tiempo laborado");
  tiempo->SetBounds(512, 32, 186, 218);
  etiqueta(tiempo, "Min. - Pausa =  TmP real", 4, 16, 108, 30)->SetWordWrap(true);
  etiqueta(tiempo, "Total hrs.", 112, 16, 36, 30)->SetWordWrap(true);
  etiqueta(tiempo, "Total \npagado", 148, 16, 36, 30);

  auto* sueldo = new TGroupBox(this, "oGroupBox3");
  sueldo->SetBounds(700, 32, 134, 218);
  etiqueta(sueldo, "Sueld/hra promedio\n\"Puede modificarse\"", 4, 4, 126, 28);

  auto* prop = new TGroupBox(this, "oGroupBox4");
  prop->SetText("Proporción día desc.");
  prop->SetBounds(836, 32, 146, 218);
  etiqueta(prop, "\"Puede modificarse\"", 8, 16, 130);

  for (int n = 1; n <= 7; ++n) {
    Fila& f = filas_[n - 1];
    int y = 26 + 23 * n;
    etiqueta(semana, kDias[n - 1], 8, y + 3, 70);
    for (int i = 1; i <= 4; ++i) {
      int k = 4 * (n - 1) + i;
      auto* p = new TTimePicker(semana, ed("oTimePicker", k));
      p->SetBounds(80 + 80 * (i - 1), y, 76, 21);
      p->SetFormat("HH:mm tt");
      p->SetValue(kCero);
      p->OnChange = [this, n, i, p] { opera([&] { h_.HoraCambia(n, i, p->Value()); }); };
      // Tuesday's entry 1 copies Monday into the empty week as soon as the
      // user reaches it, by key or by click.
      if (k == 5) {
        p->OnKeyUp = [this] { opera([&] { h_.CalculaHorario(); }); };
        p->OnClick = [this] { opera([&] { h_.CalculaHorario(); }); };
        p->OnChar = [this](char32_t) { opera([&] { h_.CalculaHorario(); }); };
      }
      f.picker[i - 1] = p;
    }
    f.desc = new TCheckBox(semana, ed("Desc", n));
    f.desc->SetBounds(410, y, 20, 21);
    f.desc->SetChecked(true);
    f.desc->SetToolTip("Marca para asignar como día de descanso.");
    f.desc->OnChange = [this, n, &f] { opera([&] { h_.DescansoCambia(n, f.desc->Checked()); }); };

    int e = 3 * n;  // minutes, pause and net are oEdit3.. in threes
    f.minutos = numero(tiempo, ed("oEdit", e), "99999", 4, y, 34, false);
    f.pausa = numero(tiempo, ed("oEdit", e + 1), "99999", 40, y, 34, true);
    f.pausa->OnChange = [this, n, &f] {
      opera([&] { h_.PausaCambia(n, f.pausa->Value().asNumber()); });
    };
    f.neto = numero(tiempo, ed("oEdit", e + 2), "99999", 76, y, 34, false);
    f.horas = numero(tiempo, ed("oMaskEdit", 16 + n), "999.9", 112, y, 34, false);
    f.pagado =
        numero(tiempo, ed("oEdit", 23 + n), n == 1 || n == 7 ? "99999" : "9999", 148, y, 34, false);

    etiqueta(sueldo, "Sueldo /", 4, y + 3, 50);
    f.promedio = numero(sueldo, ed("oMaskEdit", 23 + n), "999.99", 60, y, 68, true);
    f.promedio->OnChar = [this, n](char32_t&) { opera([&] { h_.PromedioTecla(n); }); };
    f.factor = numero(prop, ed("oMaskEdit", 8 + n), "999999999.99", 8, y, 130, true);
  }

  auto* opciones = new TGroupBox(this, "oGroupBox5");
  opciones->SetBounds(0, 252, 354, 174);
  oCheckbox2 = new TCheckBox(opciones, "oCheckbox2");
  oCheckbox2->SetBounds(8, 16, 20, 21);
  etiqueta(opciones, "Marque si este horario es de semana o \nJornada reducida para el IMSS", 30,
           14, 300, 30);
  etiqueta(opciones, "Tipo de Jornada(SAT)", 8, 60, 200);
  oCombobox1 = new TComboBox(opciones, "oCombobox1");
  oCombobox1->SetStyle(ComboStyle::DropDownList);
  oCombobox1->SetBounds(8, 78, 330, 21);
  oBtnBmp1 = new TBtnBmp(opciones, "oBtnBmp1");
  oBtnBmp1->SetText("Reiniciar");
  oBtnBmp1->SetBounds(8, 116, 150, 38);
  oBtnBmp1->OnClick = [this] { BtnBmp1Click(); };

  auto* totales = new TGroupBox(this, "oGroupBox6");
  totales->SetBounds(356, 252, 318, 174);
  etiqueta(totales, "Minutos laborados por semana:", 8, 16, 170);
  oEdit31 = numero(totales, "oEdit31", "99999", 180, 14, 42, false);
  oEdit32 = numero(totales, "oEdit32", "99999", 224, 14, 42, false);
  oEdit33 = numero(totales, "oEdit33", "99999", 266, 14, 44, false);
  etiqueta(totales, "Horas laboradas por semana:", 8, 40, 170);
  oEdit35 = numero(totales, "oEdit35", "99999.9", 180, 38, 42, false);
  oEdit36 = numero(totales, "oEdit36", "99999.9", 224, 38, 42, false);
  oEdit37 = numero(totales, "oEdit37", "99999.9", 266, 38, 44, false);
  etiqueta(totales, "Días laborados por semana:", 8, 64, 160);
  oMaskEdit31 = numero(totales, "oMaskEdit31", "999", 266, 62, 44, false);
  etiqueta(totales, "Horas promedio diarias:", 8, 88, 160);
  oMaskEdit8 = numero(totales, "oMaskEdit8", "999.99", 266, 86, 44, false);
  auto* formula = etiqueta(totales,
                           "Horas promedio diarias = hrs. laboradas x  semana / \n"
                           "        Días laborados x semana",
                           8, 116, 306, 40);
  formula->SetFont({"MS Sans Serif", 8, true});
  formula->SetTextColor(clGreen);

  auto* nota = new TGroupBox(this, "oGroupBox7");
  nota->SetBounds(676, 252, 306, 174);
  auto* regla = etiqueta(nota,
                         "Proporción día desc.(%) = horas promedio diarias /\n"
                         "hrs laboradas semanales x\ndias de descanso x  100",
                         8, 14, 290, 50);
  regla->SetFont({"MS Sans Serif", 8, true});
  regla->SetTextColor(clGreen);
  etiqueta(nota,
           "El descuento por retardo:\n\nSe determina sueldo x minutos y se le agrega\n"
           "la proporción del descanso.",
           8, 72, 290, 70);

  oNoEdit1 = new TEdit(this, "oNoEdit1");
  oNoEdit1->SetBounds(0, 428, 982, 58);
  oNoEdit1->SetReadOnly(true);
  oNoEdit1->SetFont({"MS Sans Serif", 14, true});
  oNoEdit1->SetTextColor(clNavy);

  oBtnBmp2 = new TBtnBmp(this, "oBtnBmp2");
  oBtnBmp2->SetText("Guardar");
  oBtnBmp2->SetBounds(192, 496, 278, 38);
  oBtnBmp2->OnClick = [this] { BtnBmp2Click(); };
  oBtnBmp3 = new TBtnBmp(this, "oBtnBmp3");
  oBtnBmp3->SetText("Salir");
  oBtnBmp3->SetBounds(528, 496, 278, 38);
  oBtnBmp3->OnClick = [this] { BtnBmp3Click(); };
}

void THorarios::BtnBmp1Click() {
  opera([&] { h_.Reiniciar(); });
}

void THorarios::BtnBmp2Click() { Inserta(); }

void THorarios::BtnBmp3Click() { Close(); }

void THorarios::lee() {
  for (int n = 1; n <= 7; ++n) {
    const Fila& f = filas_[n - 1];
    DiaHorario& d = h_.Dia(n);
    for (int i = 0; i < 4; ++i) d.hora[i] = f.picker[i]->Value();
    d.pausa = f.pausa->Value().asNumber();
    d.factor = f.factor->Value().asNumber();
    d.promedio = f.promedio->Value().asNumber();
    d.descanso = f.desc->Checked();
  }
}

void THorarios::muestra() {
  for (int n = 1; n <= 7; ++n) {
    const Fila& f = filas_[n - 1];
    const DiaHorario& d = h_.Dia(n);
    for (int i = 0; i < 4; ++i)
      if (f.picker[i]->Value() != d.hora[i]) f.picker[i]->SetValue(d.hora[i]);
    pon(f.minutos, d.minutos);
    pon(f.pausa, d.pausa);
    pon(f.neto, d.neto);
    pon(f.pagado, d.pagado);
    pon(f.horas, d.horas);
    pon(f.factor, d.factor);
    pon(f.promedio, d.promedio);
    f.desc->SetChecked(d.descanso);
  }
  pon(oEdit31, h_.minSemana);
  pon(oEdit32, h_.pausaSemana);
  pon(oEdit33, h_.netoSemana);
  pon(oEdit35, h_.horasSemana);
  pon(oEdit36, h_.horasPausaSemana);
  pon(oEdit37, h_.horasNetoSemana);
  pon(oMaskEdit31, h_.diasLaborados);
  pon(oMaskEdit8, h_.promedioDiario);
  oNoEdit1->SetText(h_.banner);
}

void THorarios::FormInitialize() {
  if (marca == "f") {
    Busca();
    horario = hor;
    oBtnBmp1->SetEnabled(true);
  }
  if (marca == "t") {
    Llena();
    oBtnBmp1->SetEnabled(false);
  }
  TipoJornadas();
}

void THorarios::Busca() {
  hr::Array rows = Consulta("exec ObtenSiguienteHorario " + Numero(EMPRESA));
  hor = rows.empty() ? "1" : entero(rows.front().at(1));
  oEdit1->SetValue(hr::Val(hor));
}

void THorarios::Llena() {
  hr::Array rows = Consulta("exec ObtenDetalleHorario " + Numero(EMPRESA) + "," + Numero(horario));
  if (rows.empty()) {
    MSGSTOP("No se encontro información de horario, tendra que volver a configurarlo", kAtencion);
    return;
  }
  const hr::Value& first = rows.front();
  JornadaSAT = first.at(17);
  oEdit1->SetValue(first.at(1).asNumber());
  oEdit2->SetText(hr::AllTrim(first.at(2).asText()));
  oCheckbox2->SetChecked(hr::AllTrim(first.at(16).asText()) == "S");
  h_.SetPromedioDiario(first.at(14).asNumber());
  for (const hr::Value& r : rows) {
    int n = static_cast<int>(r.at(3).asNumber());
    if (n < 1 || n > 7) continue;
    DiaHorario& d = h_.Dia(n);
    for (int i = 0; i < 4; ++i) d.hora[i] = horaDeTexto(r.at(4 + i).asText());
    d.minutos = r.at(9).asNumber();
    d.pausa = r.at(10).asNumber();
    d.neto = d.pagado = d.minutos - d.pausa;
    h_.SetFactor(n, r.at(12).asNumber());
    h_.SetPromedio(n, r.at(15).asNumber());
    h_.SetHoras(n, d.neto / 60);
  }
  h_.TOTALES();
  for (auto& d : h_.dias) d.descanso = d.Ceros();
  muestra();
}

void THorarios::TipoJornadas() {
  hr::Array rows = Consulta("exec ObtenTipoJornadas ");
  oCombobox1->Clear();
  IndexJornada = 0;
  int pos = 0;
  for (const hr::Value& r : rows) {
    ++pos;
    if (!JornadaSAT.isNil() && JornadaSAT.asNumber() == r.at(1).asNumber()) IndexJornada = pos;
    oCombobox1->AddItem(ItemJornada(r.at(1).asNumber(), r.at(2).asText()));
  }
  // Without any type the list still offers one item, whose code reads 0.
  if (rows.empty()) oCombobox1->AddItem("00 Sin tipos de jornada");
  oCombobox1->SetIndex(IndexJornada > 1 ? IndexJornada : 1);
}

void THorarios::Inserta() {
  lee();
  Cabecera c{Numero(EMPRESA), Numero(horario), oEdit2->Text(), oCheckbox2->Checked(),
             CodigoJornada(oCombobox1->Text())};
  bool algunDescanso = false;
  for (const auto& d : h_.dias) algunDescanso = algunDescanso || d.descanso;
  if (!algunDescanso) {
    MSGSTOP("Debe seleccionar cuando menos un día de descanso.", kAtencion);
    return;
  }
  if (!h_.Revisa_Ceros()) {
    MSGSTOP(kMarcaDescansos, kAtencion);
    return;
  }
  auto ado = hr::kit::AppData().Get("oAdo").asObject<TAdoDataSource>();
  bool modificar = marca == "t";
  // The day rows belong to a catalogue row: when the catalogue statement
  // failed (its alert is shown) or the row is not there (deleted meanwhile),
  // no day row is written and nothing is reported as saved.
  if (!ado->Execute(SentenciaCatalogo(h_, c, modificar))) return;
  if (Consulta("select horario from horarios_catalogo where empresa=" + c.empresa +
               " and horario=" + c.horario)
          .empty()) {
    MSGSTOP("El horario " + c.horario + " ya no existe en el catálogo; no se guardó.", kAtencion);
    return;
  }
  bool completo = true;
  for (int n = 1; n <= 7; ++n) completo = ado->Execute(SentenciaDetalle(h_, c, n)) && completo;
  if (!completo) return;
  MSGINFO(modificar ? "Horario actualizado" : "Horario guardado", kAtencion);
  Close();
}

}  // namespace schedules
