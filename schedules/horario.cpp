/*
 * Holds a week of work times, four hh:mm texts per day for two blocks. From them it derives each
 * day's minutes, net time, hours, factor and average, and the week's totals, shift type and daily
 * average. The change handlers update one field and then rerun RecalculaDia, TOTALES or Recalcula;
 * Recalcula sweeps all days until the factors and averages settle. Revisa_Ceros then fills the
 * hhmm texts and worked flags that the save statements read.
 */
#include "schedules/horario.h"

#include <cmath>

#include "platform/core/format.h"
#include "platform/core/text.h"

namespace schedules {

namespace {

// Reads two characters of the trimmed text from a 1-based position: for 07:30, Hora gives 7,
// Minuto 30 and Hhmm 730.
int twoDigits(const std::string& value, size_t from) {
  std::string t = hr::AllTrim(value);
  return static_cast<int>(hr::Val(hr::SubStr(t, from, 2)));
}

double div0(double a, double b) { return b == 0 ? 0 : a / b; }

double whole(double v) { return hr::Round(v, 0); }

enum Kind { kDay = 0, kNight = 1, kMixed = 2, kExtra = 3 };

// First rule that holds classes a block by its entry e and exit s (hhmm).
Kind classify(int e, int s) {
  // Examples: 08:00-17:00 is day, 22:00-06:00 night and 08:00-22:00 mixed.
  if (600 <= e && e <= 2000 && 600 <= s && s <= 2000) return kDay;
  if ((e >= 2000 || e < 600) && s <= 600) return kNight;
  if (600 < e && e < 2000 && (s >= 2330 || s < 600)) return kNight;
  if ((e >= 2000 || e < 250) && s >= 600) return kNight;
  if (600 < e && e < 2000 && 2000 < s && s < 2330) return kMixed;
  if (((230 < e && e < 600) || e > 2000) && s > 600) return kMixed;
  return kExtra;
}

std::string hhmmText(const std::string& value) {
  std::string t = hr::AllTrim(value);
  return hr::SubStr(t, 1, 2) + hr::SubStr(t, 4, 2);
}

}  // namespace

bool DiaHorario::Ceros() const {
  for (const auto& h : hora)
    if (h != kCero) return false;
  return true;
}

int Hora(const std::string& value) { return twoDigits(value, 1); }
int Minuto(const std::string& value) { return twoDigits(value, 4); }
int Hhmm(const std::string& value) { return Hora(value) * 100 + Minuto(value); }

void Horario::SetHoras(int n, double v) { Dia(n).horas = hr::Round(v, kDecHoras); }
void Horario::SetFactor(int n, double v) { Dia(n).factor = hr::Round(v, kDecFactor); }
void Horario::SetPromedio(int n, double v) { Dia(n).promedio = hr::Round(v, kDecPromedio); }
void Horario::SetPromedioDiario(double v) { promedioDiario = hr::Round(v, kDecPromedio); }

int Horario::DiasSinMinutos() const {
  int count = 0;
  for (const auto& d : dias)
    if (d.minutos == 0) ++count;
  return count;
}

void Horario::RecalculaDia(int n) {
  DiaHorario& d = Dia(n);
  int h1 = Hora(d.hora[0]), m1 = Minuto(d.hora[0]);
  int h2 = Hora(d.hora[1]), m2 = Minuto(d.hora[1]);
  int h3 = Hora(d.hora[2]), m3 = Minuto(d.hora[2]);
  int h4 = Hora(d.hora[3]), m4 = Minuto(d.hora[3]);
  d.descanso = d.Ceros();
  // A rest day has no pause: its net time is 0, not minus the pause.
  if (d.descanso) d.pausa = 0;
  // 00:00 is midnight at the end of the day.
  for (int* h : {&h1, &h2, &h3, &h4})
    if (*h == 0) *h = 24;

  // An exit hour below the entry hour crosses midnight: 22:00 to 06:00 gives 2*60 + 6*60 = 480,
  // and 00:00 to 08:00, read as 24 to 8, also gives 480.
  int t1 = h2 < h1 ? (24 - h1) * 60 - m1 + h2 * 60 + m2 : (h2 * 60 + m2) - (h1 * 60 + m1);
  int t2 = 0;
  // The second block adds time only when r is T, meaning it starts after the first block ends and
  // does not cross midnight.
  if (h3 != h4) {
    if (h3 > h2 || (h3 == h2 && m3 > m2)) {
      d.r = "T";
      if (h4 < h3) d.r = "F";
    } else if (h3 < h2) {
      d.r = "F";
    }
    if (d.r == "T")
      t2 = h4 < h3 ? (24 - h3) * 60 - m3 + h4 * 60 + m4 : (h4 * 60 + m4) - (h3 * 60 + m3);
  }
  // Counted before this day's minutes change.
  int sinMinutos = DiasSinMinutos();
  d.minutos = std::abs(t1 + t2);
  d.neto = d.minutos - d.pausa;
  d.pagado = d.neto;
  SetHoras(n, d.neto / 60);
  TOTALES();
  // Prop reads the day's promedio before SetPromedio replaces it, which is why Recalcula repeats
  // the sweeps.
  Prop(n, sinMinutos);
  SetPromedio(n, d.descanso ? 0 : promedioDiario);
}

void Horario::TOTALES() {
  minSemana = pausaSemana = 0;
  for (const auto& d : dias) {
    minSemana += d.minutos;
    pausaSemana += d.pausa;
  }
  netoSemana = minSemana - pausaSemana;
  horasSemana = hr::Round(minSemana / 60, kDecHorasSem);
  horasPausaSemana = hr::Round(pausaSemana / 60, kDecHorasSem);
  horasNetoSemana = hr::Round(horasSemana - horasPausaSemana, kDecHorasSem);

  // A week without any classified block is not a night week.
  nocturno = "F";
  bool flags[4] = {false, false, false, false};
  for (const auto& d : dias) {
    // A first entry of 00:00 skips the day; nocturno ends up showing the first block of the last
    // day classified.
    if (Hhmm(d.hora[0]) == 0) continue;
    Kind k = classify(Hhmm(d.hora[0]), Hhmm(d.hora[1]));
    flags[k] = true;
    nocturno = k == kNight ? "T" : "F";
    if (Hhmm(d.hora[2]) == 0) continue;
    flags[classify(Hhmm(d.hora[2]), Hhmm(d.hora[3]))] = true;
  }
  // A single kind across the week gives turno 1, 2 or 3; any mix, or extraordinary blocks alone,
  // gives 4.
  int raised = flags[0] + flags[1] + flags[2] + flags[3];
  if (raised == 1 && flags[kDay]) {
    turno = 1;
    banner = kBannerDiurna;
  } else if (raised == 1 && flags[kNight]) {
    turno = 2;
    banner = kBannerNocturna;
  } else if (raised == 1 && flags[kMixed]) {
    turno = 3;
    banner = kBannerMixta;
  } else {
    turno = 4;
    banner = kBannerExtraordinaria;
  }

  diasLaborados = 0;
  for (const auto& d : dias)
    if (d.minutos != 0) ++diasLaborados;
  // 40 net hours over 5 days gives 8; a week with no worked day gives 0.
  SetPromedioDiario(div0(horasNetoSemana, diasLaborados));
}

void Horario::Prop(int n, int diasSinMinutos) {
  DiaHorario& d = Dia(n);
  if (d.descanso) {
    SetFactor(n, 0);
    return;
  }
  // promedio 8, a weekly net of 40 and 2 days without minutes give 8/40*2*100 + 100 = 140.
  SetFactor(n, div0(d.promedio, horasNetoSemana) * diasSinMinutos * 100 + 100);
}

void Horario::Recalcula() {
  // Each day's factor reads the average hours the day held before its own
  // recomputation, so one sweep down and up can leave factors resting on
  // the old minutes of days recomputed after them. Sweep until the factors
  // and averages stop moving (they settle on the second or third sweep).
  auto campos = [this] {
    std::array<double, 14> v{};
    for (size_t i = 0; i < dias.size(); ++i) {
      v[2 * i] = dias[i].factor;
      v[2 * i + 1] = dias[i].promedio;
    }
    return v;
  };
  // At most eight passes; the first never stops early, so there are at least two.
  for (int vuelta = 0; vuelta < 8; ++vuelta) {
    auto antes = campos();
    for (int n = 7; n >= 1; --n) RecalculaDia(n);
    for (int n = 1; n <= 7; ++n) RecalculaDia(n);
    if (vuelta > 0 && campos() == antes) break;
  }
}

void Horario::CalculaHorario() {
  double h = Dia(1).horas;
  bool vacios = true;
  for (int n = 2; n <= 7; ++n)
    if (!Dia(n).Ceros()) vacios = false;
  if (vacios && h > 0) {
    // Copies day 1's times forward while the total stays within 48 hours: 8 hours fills days 2 to
    // 6.
    for (int k = 2; k <= 7 && k <= 48 / h; ++k) Dia(k).hora = Dia(1).hora;
  }
  Recalcula();
  Recalcula();
}

bool Horario::Revisa_Ceros() {
  // Any all-zero day not marked as rest fails the check before any day is changed.
  for (const auto& d : dias)
    if (d.Ceros() && !d.descanso) return false;
  for (auto& d : dias) {
    if (d.descanso) {
      d.textos = {"", "", "", ""};
      d.trabajado = 0;
      continue;
    }
    d.textos[0] = hhmmText(d.hora[0]);
    d.textos[1] = hhmmText(d.hora[1]);
    bool sinBloque2 = d.hora[2] == kCero && d.hora[3] == kCero;
    d.textos[2] = sinBloque2 ? "" : hhmmText(d.hora[2]);
    d.textos[3] = sinBloque2 ? "" : hhmmText(d.hora[3]);
    d.trabajado = 1;
  }
  return true;
}

void Horario::HoraCambia(int n, int i, const std::string& value) {
  Dia(n).hora.at(i - 1) = value;
  Recalcula();
  if (n == 1 && i == 4) {
    CalculaHorario();
    Recalcula();
  }
}

void Horario::DescansoCambia(int n, bool marcado) {
  DiaHorario& d = Dia(n);
  d.descanso = marcado;
  if (marcado) {
    d.minutos = d.pausa = d.neto = d.pagado = 0;
    TOTALES();
  } else {
    // RecalculaDia resets descanso from the times, so unmarking a day with no times leaves it a
    // rest day.
    RecalculaDia(n);
  }
}

void Horario::PausaCambia(int n, double pausa) {
  DiaHorario& d = Dia(n);
  // Rounded to whole minutes, kept at 0 on rest days; the factor is not recomputed here.
  d.pausa = d.descanso ? 0 : whole(pausa);
  d.neto = d.minutos - d.pausa;
  SetHoras(n, d.neto / 60);
  TOTALES();
}

void Horario::PromedioTecla(int n) { Prop(n, DiasSinMinutos()); }

void Horario::Reiniciar() {
  for (auto& d : dias) {
    d.pausa = 0;
    d.hora = {kCero, kCero, kCero, kCero};
  }
  Recalcula();
}

}  // namespace schedules
