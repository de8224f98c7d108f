#include "schedules/horario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace schedules {
namespace {

// Sets a day's times in picker order, as a user changes each picker.
void Pon(Horario& h, int dia, std::vector<std::string> horas) {
  for (size_t i = 0; i < horas.size(); ++i) h.HoraCambia(dia, static_cast<int>(i) + 1, horas[i]);
}

TEST(Horario, MondayWithBreakFillsTuesdayToSaturday) {
  Horario h;
  Pon(h, 1, {"09:00:00", "14:00:00", "16:00:00", "19:00:00"});
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(h.Dia(n).minutos, 480);
    EXPECT_DOUBLE_EQ(h.Dia(n).horas, 8.0);
    EXPECT_DOUBLE_EQ(h.Dia(n).promedio, 8.00);
    EXPECT_DOUBLE_EQ(h.Dia(n).factor, 116.67);
    EXPECT_FALSE(h.Dia(n).descanso);
  }
  EXPECT_TRUE(h.Dia(7).descanso);
  EXPECT_EQ(h.Dia(7).factor, 0);
  EXPECT_EQ(h.minSemana, 2880);
  EXPECT_DOUBLE_EQ(h.horasSemana, 48.0);
  EXPECT_EQ(h.diasLaborados, 6);
  EXPECT_DOUBLE_EQ(h.promedioDiario, 8.00);
  EXPECT_EQ(h.banner, kBannerDiurna);
  EXPECT_EQ(h.turno, 1);

  // Saturday back to a rest day.
  Pon(h, 6, {"00:00:00", "00:00:00", "00:00:00", "00:00:00"});
  EXPECT_EQ(h.diasLaborados, 5);
  EXPECT_DOUBLE_EQ(h.horasSemana, 40.0);
  EXPECT_DOUBLE_EQ(h.promedioDiario, 8.00);
  for (int n = 1; n <= 5; ++n) EXPECT_DOUBLE_EQ(h.Dia(n).factor, 140.00) << n;
  EXPECT_TRUE(h.Dia(6).descanso);
}

TEST(Horario, CopyOfMondayStopsAtFortyEightHours) {
  struct Case {
    std::vector<std::string> lunes;
    int ultimoCopiado;
    double horasLunes;
  } cases[] = {
      {{"09:00:00", "18:00:00"}, 5, 9.0},                          // 48 / 9
      {{"08:00:00", "14:00:00"}, 7, 6.0},                          // 48 / 6
      {{"09:00:00", "14:00:00", "15:00:00", "17:20:00"}, 6, 7.3},  // 440 minutes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lunes[0] + "-" + c.lunes[1]);
    Horario h;
    // Exit 2 last, since that picker is the one that copies.
    Pon(h, 1, c.lunes);
    if (c.lunes.size() < 4) h.HoraCambia(1, 4, "00:00:00");
    EXPECT_DOUBLE_EQ(h.Dia(1).horas, c.horasLunes);
    for (int n = 2; n <= 7; ++n)
      EXPECT_EQ(h.Dia(n).hora[0], n <= c.ultimoCopiado ? c.lunes[0] : kCero) << n;
  }
}

TEST(Horario, CopyLeavesAWeekAlreadyFilledAlone) {
  Horario h;
  Pon(h, 3, {"08:00:00", "12:00:00"});
  Pon(h, 1, {"08:00:00", "16:00:00", "00:00:00", "00:00:00"});
  EXPECT_TRUE(h.Dia(2).Ceros());
  EXPECT_EQ(h.Dia(3).minutos, 240);
}

TEST(Horario, DayMinutesAndClass) {
  struct Case {
    const char* nombre;
    std::vector<std::string> horas;
    double minutos;
    int turno;
    const char* nocturno;
  } cases[] = {
      {"night across midnight", {"22:00:00", "06:00:00"}, 480, 2, "T"},
      {"entry at midnight is not classified", {"00:00:00", "08:00:00"}, 480, 4, "F"},
      {"exit before entry in one hour", {"08:30:00", "08:15:00"}, 15, 1, "F"},
      {"block 2 across midnight counts nothing",
       {"14:00:00", "18:00:00", "22:00:00", "02:00:00"},
       240,
       4,
       "F"},
      {"block 2 inside one hour counts nothing",
       {"08:00:00", "12:00:00", "14:10:00", "14:50:00"},
       240,
       1,
       "F"},
      {"afternoon to late evening is mixed", {"14:00:00", "23:00:00"}, 540, 3, "F"},
      {"day block and mixed block", {"14:00:00", "19:00:00", "19:30:00", "23:00:00"}, 510, 4, "F"},
      {"afternoon to midnight-thirty is night", {"16:00:00", "23:45:00"}, 465, 2, "T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nombre);
    Horario h;
    // Set on Sunday so that the copy of Monday stays out of it.
    Pon(h, 7, c.horas);
    EXPECT_EQ(h.Dia(7).minutos, c.minutos);
    EXPECT_EQ(h.turno, c.turno);
    EXPECT_EQ(h.nocturno, c.nocturno);
  }
}

TEST(Horario, NightMondayAloneHasFactorSevenHundred) {
  Horario h;
  Pon(h, 1, {"22:00:00", "06:00:00"});
  EXPECT_EQ(h.Dia(1).minutos, 480);
  EXPECT_EQ(h.turno, 2);
  EXPECT_EQ(h.banner, kBannerNocturna);
  EXPECT_DOUBLE_EQ(h.Dia(1).factor, 700.00);
}

TEST(Horario, BlockTwoFlagIsRememberedWhenEntryTwoMeetsExitOne) {
  Horario fresco;
  Pon(fresco, 7, {"08:00:00", "14:30:00", "14:00:00", "18:00:00"});
  EXPECT_EQ(fresco.Dia(7).minutos, 390);

  Horario antes;
  Pon(antes, 7, {"08:00:00", "14:30:00", "15:00:00", "18:00:00"});
  antes.HoraCambia(7, 3, "14:00:00");
  EXPECT_EQ(antes.Dia(7).r, "T");
  EXPECT_EQ(antes.Dia(7).minutos, 630);
}

// Monday to Saturday of 8 hours; Saturday gets a pause, then its times go
// back to 00:00: a rest day without pause, and the week of five days.
TEST(Horario, ADayTurnedRestLosesItsPause) {
  Horario h;
  Pon(h, 1, {"08:00:00", "16:00:00"});
  h.CalculaHorario();
  h.PausaCambia(6, 30);
  EXPECT_EQ(h.Dia(6).neto, 450);
  EXPECT_DOUBLE_EQ(h.Dia(6).horas, 7.5);
  EXPECT_EQ(h.pausaSemana, 30);
  Pon(h, 6, {"00:00:00", "00:00:00"});
  EXPECT_TRUE(h.Dia(6).descanso);
  EXPECT_EQ(h.Dia(6).minutos, 0);
  EXPECT_EQ(h.Dia(6).pausa, 0);
  EXPECT_EQ(h.Dia(6).neto, 0);
  EXPECT_EQ(h.Dia(6).pagado, 0);
  EXPECT_EQ(h.Dia(6).promedio, 0);
  EXPECT_EQ(h.pausaSemana, 0);
  EXPECT_EQ(h.netoSemana, 2400);
  EXPECT_DOUBLE_EQ(h.horasNetoSemana, 40.0);
  EXPECT_EQ(h.diasLaborados, 5);
  EXPECT_DOUBLE_EQ(h.promedioDiario, 8.00);
  for (int n = 1; n <= 5; ++n) EXPECT_DOUBLE_EQ(h.Dia(n).factor, 140.00) << n;  // 8/40 x 2
  h.PausaCambia(6, 15);  // a pause typed into a rest day is not taken
  EXPECT_EQ(h.Dia(6).pausa, 0);
  EXPECT_EQ(h.pausaSemana, 0);
}

// Monday 06:00-13:00 copied to Tuesday..Saturday, then Tuesday starts at
// 09:00: 2340 minutes, 39.0 hours over 6 days, 6.50 a day, one day without
// minutes, so every worked day's factor is 6.50 / 39 x 1 x 100 + 100. A
// single sweep down and up left Wednesday to Saturday at 117.95.
TEST(Horario, FactorsAreTheSettledOnes) {
  Horario h;
  Pon(h, 1, {"06:00:00", "13:00:00"});
  h.CalculaHorario();
  h.HoraCambia(2, 1, "09:00:00");
  EXPECT_EQ(h.Dia(2).minutos, 240);
  EXPECT_DOUBLE_EQ(h.promedioDiario, 6.50);
  for (int n = 1; n <= 6; ++n) {
    EXPECT_DOUBLE_EQ(h.Dia(n).promedio, 6.50) << n;
    EXPECT_DOUBLE_EQ(h.Dia(n).factor, 116.67) << n;
  }
  EXPECT_EQ(h.Dia(7).factor, 0);
}

TEST(Horario, ResetGivesAnAllRestExtraordinaryWeek) {
  Horario h;
  Pon(h, 1, {"09:00:00", "14:00:00", "16:00:00", "19:00:00"});
  h.Reiniciar();
  for (const auto& d : h.dias) {
    EXPECT_TRUE(d.descanso);
    EXPECT_EQ(d.minutos, 0);
    EXPECT_EQ(d.factor, 0);
    EXPECT_EQ(d.promedio, 0);
  }
  EXPECT_EQ(h.minSemana, 0);
  EXPECT_EQ(h.diasLaborados, 0);
  EXPECT_EQ(h.promedioDiario, 0);
  EXPECT_EQ(h.turno, 4);
  EXPECT_EQ(h.banner, kBannerExtraordinaria);
}

TEST(Horario, RestBoxToggledByTheUser) {
  Horario h;
  Pon(h, 7, {"08:00:00", "16:00:00"});
  h.DescansoCambia(7, true);
  EXPECT_EQ(h.Dia(7).minutos, 0);
  EXPECT_EQ(h.minSemana, 0);
  EXPECT_EQ(h.Dia(7).hora[0], "08:00:00");  // the times stay
  h.DescansoCambia(7, false);
  EXPECT_EQ(h.Dia(7).minutos, 480);
  EXPECT_FALSE(h.Dia(7).descanso);
}

TEST(Horario, TypedAverageHoursGiveTheFactorFromTheShownValue) {
  Horario h;
  Pon(h, 1, {"09:00:00", "14:00:00", "16:00:00", "19:00:00"});  // six days of 8
  h.SetPromedio(2, 4.0);
  h.PromedioTecla(2);
  EXPECT_DOUBLE_EQ(h.Dia(2).factor, 108.33);  // 4 / 48 x 1 x 100 + 100
  h.Recalcula();
  EXPECT_DOUBLE_EQ(h.Dia(2).promedio, 8.00);
  EXPECT_DOUBLE_EQ(h.Dia(2).factor, 116.67);
}

TEST(Horario, RestCheckAndTextsForSaving) {
  Horario h;
  // Tuesday first, so that Monday's exit 2 finds a week already begun.
  Pon(h, 2, {"07:00:00", "15:00:00"});
  Pon(h, 1, {"08:30:00", "13:00:00", "14:00:00", "17:30:00"});
  ASSERT_TRUE(h.Revisa_Ceros());
  EXPECT_EQ(h.Dia(1).textos, (std::array<std::string, 4>{"0830", "1300", "1400", "1730"}));
  EXPECT_EQ(h.Dia(2).textos, (std::array<std::string, 4>{"0700", "1500", "", ""}));
  EXPECT_EQ(h.Dia(7).textos, (std::array<std::string, 4>{"", "", "", ""}));
  EXPECT_EQ(h.Dia(1).trabajado, 1);
  EXPECT_EQ(h.Dia(7).trabajado, 0);

  h.Dia(7).descanso = false;  // a day without times whose box is clear
  EXPECT_FALSE(h.Revisa_Ceros());
}

TEST(Horario, PickerParts) {
  EXPECT_EQ(Hora("08:30:00"), 8);
  EXPECT_EQ(Minuto("08:30:00"), 30);
  EXPECT_EQ(Hhmm("08:30:00"), 830);
  EXPECT_EQ(Hhmm("00:00:00"), 0);
  EXPECT_EQ(Hhmm("23:45:00"), 2345);
}

}  // namespace
}  // namespace schedules
