// One weekly work schedule as the schedule form holds it, with every
// calculation the form makes: the minutes, pause, net time and hours of
// each day, the rest days, the proportion factors, the weekly totals and
// the legal jornada class. No windows here: the form copies its controls
// in, runs an operation and shows the fields back.
//
// Each numeric field keeps only what its control shows (the control's
// picture rounds it), so every write goes through the field's rounding and
// later reads see the rounded value, as the form's users do.
#pragma once

#include <array>
#include <string>

namespace schedules {

// Texts the calculations and the saving check show.
inline constexpr const char* kBannerDiurna =
    "JORNADA DIURNA: ENTRE LAS 06:00 HRS. Y LAS 20:00 HRS.";
inline constexpr const char* kBannerNocturna =
    "JORNADA NOCTURNA: ENTRE LAS 20:00 HRS. Y LAS 06:00 HRS.";
inline constexpr const char* kBannerMixta =
    "JORNADA MIXTA: HASTA 3.5 HRS. NUCTURNAS Y EL RESTO DIURNAS";
inline constexpr const char* kBannerExtraordinaria =
    "JORNADA EXTRAORDINARIA: CON DIFERENTES TURNOS DE TRABAJO EN LA SEMANA";
inline constexpr const char* kMarcaDescansos =
    "Asegurate de marcar los días de descanso del horario";

inline constexpr const char* kCero = "00:00:00";

// Decimals each field shows (its picture).
inline constexpr int kDecHoras = 1;     // a day's hours, "999.9"
inline constexpr int kDecHorasSem = 1;  // weekly hours, "99999.9"
inline constexpr int kDecPromedio = 2;  // average hours, "999.99"
inline constexpr int kDecFactor = 2;    // factor, "999999999.99"

struct DiaHorario {
  // entry 1, exit 1, entry 2, exit 2 as "hh:mm:ss"
  std::array<std::string, 4> hora{kCero, kCero, kCero, kCero};
  double minutos = 0;
  double pausa = 0;
  double neto = 0;
  double pagado = 0;
  double horas = 0;
  double factor = 0;
  double promedio = 0;  // the week's average daily hours given to the day
  bool descanso = true;
  std::string r;  // block-2 flag: "T", "F" or none yet
  // For saving (Revisa_Ceros): hhmm texts in picker order and worked flag.
  std::array<std::string, 4> textos;
  int trabajado = 0;

  bool Ceros() const;  // all four times are 00:00:00
};

// A picker value's hour, minute and hhmm number (08:30 gives 830).
int Hora(const std::string& value);
int Minuto(const std::string& value);
int Hhmm(const std::string& value);

class Horario {
 public:
  std::array<DiaHorario, 7> dias;  // [0] Monday .. [6] Sunday

  double minSemana = 0;
  double pausaSemana = 0;
  double netoSemana = 0;
  double horasSemana = 0;
  double horasPausaSemana = 0;
  double horasNetoSemana = 0;
  double diasLaborados = 0;
  double promedioDiario = 0;
  std::string banner;
  int turno = 0;         // 1..4; 0 until the first weekly calculation
  std::string nocturno;  // "T", "F"; empty until the classification sets it

  DiaHorario& Dia(int n) { return dias.at(n - 1); }
  const DiaHorario& Dia(int n) const { return dias.at(n - 1); }

  // Recomputes day n (1..7), the week with it, and the day's factor.
  void RecalculaDia(int n);
  void TOTALES();
  void Prop(int n, int diasSinMinutos);
  void Recalcula();
  // Copies Monday's times to the following days when they are all empty,
  // as far as 48 hours allow, then recomputes twice.
  void CalculaHorario();
  // Builds the texts and worked flags for saving; false when a day without
  // times is not marked as a rest day (kMarcaDescansos).
  bool Revisa_Ceros();

  // The user's actions. HoraCambia: time picker i (1..4) of day n set to
  // value; Monday's exit 2 also copies Monday to the empty week.
  void HoraCambia(int n, int i, const std::string& value);
  void DescansoCambia(int n, bool marcado);
  void PausaCambia(int n, double pausa);
  void PromedioTecla(int n);
  void Reiniciar();

  int DiasSinMinutos() const;

  // Writers that round to the field's picture.
  void SetHoras(int n, double v);
  void SetFactor(int n, double v);
  void SetPromedio(int n, double v);
  void SetPromedioDiario(double v);
};

}  // namespace schedules
