#include "schedules/guardado.h"

#include <gtest/gtest.h>

namespace schedules {
namespace {

Horario MondayToFriday() {
  Horario h;
  for (int n = 1; n <= 5; ++n) {
    h.Dia(n).hora = {"08:00:00", "13:00:00", "14:00:00", "17:00:00"};
  }
  h.Dia(5).hora = {"08:00:00", "16:00:00", kCero, kCero};
  h.Recalcula();
  h.Recalcula();
  return h;
}

TEST(Guardado, ReducedWeekCountsTheWorkedDays) {
  Horario h = MondayToFriday();
  ASSERT_TRUE(h.Revisa_Ceros());
  Cabecera c{"1", "4", "  OFICINA  ", true, 1};
  EXPECT_EQ(SentenciaCatalogo(h, c, false),
            "Insert into horarios_catalogo (empresa,horario,nombre,jornada,rolar,turno,descanso,"
            "dias_sem,semana_red,hrsturno,fac_aus_personal,tolerancia,tol_tpoextra,JornadaSAT) "
            "values (1,4,'OFICINA', 5,'N',1,67,'12345', 'S',8.00,'N',0,0,1)");
  c.semanaReducida = false;
  EXPECT_EQ(SentenciaCatalogo(h, c, true),
            "update horarios_catalogo set nombre='OFICINA', jornada=0,turno=1, descanso=67,"
            "dias_sem='12345', semana_red='N',hrsturno=8.00, fac_aus_personal='N',JornadaSat=1 "
            "where empresa=1 and horario=4");
}

TEST(Guardado, QuoteInTheNameStaysInsideTheLiteral) {
  Horario h = MondayToFriday();
  ASSERT_TRUE(h.Revisa_Ceros());
  Cabecera c{"1", "4", "O'NEIL', turno=9 --", false, 1};
  std::string sql = SentenciaCatalogo(h, c, true);
  EXPECT_NE(sql.find("nombre='O''NEIL'', turno=9 --'"), std::string::npos) << sql;
}

TEST(Guardado, DayRows) {
  Horario h = MondayToFriday();
  ASSERT_TRUE(h.Revisa_Ceros());
  Cabecera c{"1", "4", "OFICINA", false, 1};
  // Entries first, then exits; the factor of a worked day twice.
  EXPECT_EQ(SentenciaDetalle(h, c, 1),
            "exec dbo.Horarios_AgregaModificaDetalle '1','4','1', 'LUN','0800','1400', "
            "'1300','1700','480', '0','F','140.00','140.00','8.00','F'");
  // No second block: empty texts.
  EXPECT_EQ(SentenciaDetalle(h, c, 5),
            "exec dbo.Horarios_AgregaModificaDetalle '1','4','5', 'VIE','0800','', "
            "'1600','','480', '0','F','140.00','140.00','8.00','F'");
  // A rest day: four empty texts, T, factor 0.
  EXPECT_EQ(SentenciaDetalle(h, c, 7),
            "exec dbo.Horarios_AgregaModificaDetalle '1','4','7', 'DOM','','', "
            "'','','0', '0','T','0.00','0.00','0.00','F'");
}

TEST(Guardado, JornadaItems) {
  EXPECT_EQ(ItemJornada(2, " Nocturna "), "02 Nocturna");
  EXPECT_EQ(CodigoJornada("02 Nocturna"), 2);
  EXPECT_EQ(CodigoJornada("10 Otra"), 10);
  EXPECT_EQ(CodigoJornada("00 Sin tipos de jornada"), 0);
}

}  // namespace
}  // namespace schedules
