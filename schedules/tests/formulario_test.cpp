// The schedule form driven from the catalogue window on a demo database:
// adding and modifying schedules, reading them back from the database, and
// the figures the form shows against the schedule model.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/format.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "schedules/horarios.h"
#include "schedules/tests/ventanas.h"
#include "schedules/thorarios.h"
#include "schedules/tmhorario.h"
#include "database/testsupport/demofolder.h"

namespace schedules {
namespace {

using test::catalogo;
namespace demo = hr::database::test;

using hr::kit::TCheckBox;
using hr::kit::TComboBox;
using hr::kit::TControl;
using hr::kit::TEdit;
using hr::kit::TestDriver;
using hr::kit::TMaskEdit;
using hr::kit::TOptionList;
using hr::kit::TTimePicker;

void hora(THorarios& f, int picker, const std::string& value) {
  TestDriver::SetTime(TestDriver::Get<TTimePicker>(f, "oTimePicker" + std::to_string(picker)),
                      value);
}

double num(THorarios& f, const std::string& name) {
  return TestDriver::Get<TMaskEdit>(f, name).Value().asNumber();
}

void click(THorarios& f, const std::string& name) { TestDriver::Click(TestDriver::Get(f, name)); }

void abre(int opcion) {
  TMhorario* w = catalogo();
  ASSERT_NE(w, nullptr);
  TestDriver::ClickOption(TestDriver::Get<TOptionList>(*w, "oOptionList1"), opcion);
}

TEST(Formulario, AddsAScheduleAndReadsItBack) {
  demo::DemoFolder folder;
  TestDriver driver;
  IniciaHorarios("1");
  driver.OnModal<THorarios>([](THorarios& f) {
    EXPECT_EQ(f.horario, "4");
    EXPECT_EQ(num(f, "oEdit1"), 4);
    EXPECT_EQ(TestDriver::Get<TComboBox>(f, "oCombobox1").Text(), "01 Diurna");
    EXPECT_TRUE(TestDriver::Get(f, "oBtnBmp1").Enabled());
    TestDriver::Type(TestDriver::Get<TEdit>(f, "oEdit2"), "mixto partido");
    hora(f, 1, "09:00:00");
    hora(f, 2, "14:00:00");
    hora(f, 3, "16:00:00");
    hora(f, 4, "19:00:00");
    TestDriver::Select(TestDriver::Get<TComboBox>(f, "oCombobox1"), "07");
    click(f, "oBtnBmp2");
  });
  abre(1);
  ASSERT_EQ(driver.Modals().size(), 1u);
  EXPECT_TRUE(driver.UnclosedModals().empty()) << "Guardar closes the form";
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "Horario guardado");

  auto cab = folder.query(
      "select nombre, jornada, rolar, turno, descanso, dias_sem, semana_red, hrsturno, "
      "fac_aus_personal, tolerancia, JornadaSAT from horarios_catalogo "
      "where empresa = 1 and horario = 4");
  ASSERT_EQ(cab.rows.size(), 1u);
  const auto& c = cab.rows[0];
  EXPECT_EQ(c[0].asText(), "MIXTO PARTIDO");
  EXPECT_EQ(c[1].asNumber(), 0);
  EXPECT_EQ(c[2].asText(), "N");
  EXPECT_EQ(c[3].asNumber(), 1);
  EXPECT_EQ(c[4].isNumber() ? c[4].asNumber() : hr::Val(c[4].asText()), 7) << "Sunday";
  EXPECT_EQ(c[5].asText(), "123456");
  EXPECT_EQ(c[6].asText(), "N");
  EXPECT_DOUBLE_EQ(c[7].asNumber(), 8.0);
  EXPECT_EQ(c[8].asText(), "N");
  EXPECT_EQ(c[9].asNumber(), 0);
  EXPECT_EQ(c[10].asNumber(), 7);

  auto dias = folder.query(
      "select dia_semana, Nombre_dia, entra1, sale1, entra2, sale2, minutos, descanso, factor, "
      "factor_aus, sdoxhor, nocturno from detalle_horarios where empresa = 1 and horario = 4 "
      "order by dia_semana");
  ASSERT_EQ(dias.rows.size(), 7u);
  const auto& lunes = dias.rows[0];
  EXPECT_EQ(lunes[1].asText(), "LUN");
  EXPECT_EQ(lunes[2].asText(), "0900");
  EXPECT_EQ(lunes[3].asText(), "1400");
  EXPECT_EQ(lunes[4].asText(), "1600");
  EXPECT_EQ(lunes[5].asText(), "1900");
  EXPECT_EQ(lunes[6].asNumber(), 480);
  EXPECT_EQ(lunes[7].asText(), "F");
  EXPECT_DOUBLE_EQ(lunes[8].asNumber(), 116.67);
  EXPECT_DOUBLE_EQ(lunes[10].asNumber(), 8.0);
  EXPECT_EQ(lunes[11].asText(), "F");
  EXPECT_EQ(dias.rows[5][2].asText(), "0900") << "Saturday was copied from Monday";
  const auto& domingo = dias.rows[6];
  EXPECT_EQ(domingo[1].asText(), "DOM");
  EXPECT_EQ(domingo[2].asText(), "");
  EXPECT_EQ(domingo[7].asText(), "T");
  EXPECT_EQ(domingo[8].asNumber(), 0);

  // The list came back from the server with the new schedule.
  auto& lista = TestDriver::Get<hr::kit::TArrayBrowse>(*catalogo(), "oArrayBrowse1");
  ASSERT_EQ(lista.RowCount(), 4);
  EXPECT_EQ(lista.CellText(4, 2), "MIXTO PARTIDO");

  // Opened again it shows what was saved; Sunday's empty times load as
  // midnight and make it a rest day.
  TestDriver::SelectRow(lista, 4);
  driver.OnModal<THorarios>([](THorarios& f) {
    EXPECT_EQ(TestDriver::Get<TEdit>(f, "oEdit2").Text(), "MIXTO PARTIDO");
    EXPECT_EQ(TestDriver::Get<TTimePicker>(f, "oTimePicker23").Value(), "16:00:00");
    EXPECT_EQ(TestDriver::Get<TTimePicker>(f, "oTimePicker28").Value(), "00:00:00");
    EXPECT_TRUE(TestDriver::Get<TCheckBox>(f, "Desc7").Checked());
    EXPECT_FALSE(TestDriver::Get<TCheckBox>(f, "Desc6").Checked());
    EXPECT_EQ(num(f, "oMaskEdit14"), 116.67);
    EXPECT_EQ(num(f, "oMaskEdit8"), 8.0);
    EXPECT_EQ(TestDriver::Get<TComboBox>(f, "oCombobox1").Text(), "07 Partida");
    EXPECT_EQ(TestDriver::Get<TEdit>(f, "oNoEdit1").Text(),
              "JORNADA DIURNA: ENTRE LAS 06:00 HRS. Y LAS 20:00 HRS.");
    click(f, "oBtnBmp3");
  });
  abre(2);
  EXPECT_EQ(driver.Boxes().size(), 1u) << "nothing more was said";
}

TEST(Formulario, ShowsTheModelsFigures) {
  demo::DemoFolder folder;
  TestDriver driver;
  IniciaHorarios("1");
  driver.OnModal<THorarios>([](THorarios& f) {
    EXPECT_EQ(TestDriver::Get<TEdit>(f, "oNoEdit1").Text(), "") << "no calculation at start";
    hora(f, 1, "09:00:00");
    hora(f, 2, "14:00:00");
    hora(f, 3, "16:00:00");
    hora(f, 4, "19:00:00");
    const Horario& h = f.Modelo();
    for (int n = 1; n <= 7; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(num(f, "oEdit" + std::to_string(3 * n)), h.Dia(n).minutos);
      EXPECT_EQ(num(f, "oEdit" + std::to_string(3 * n + 2)), h.Dia(n).neto);
      EXPECT_EQ(num(f, "oEdit" + std::to_string(23 + n)), h.Dia(n).pagado);
      EXPECT_EQ(num(f, "oMaskEdit" + std::to_string(16 + n)), h.Dia(n).horas);
      EXPECT_EQ(num(f, "oMaskEdit" + std::to_string(8 + n)), h.Dia(n).factor);
      EXPECT_EQ(num(f, "oMaskEdit" + std::to_string(23 + n)), h.Dia(n).promedio);
      EXPECT_EQ(TestDriver::Get<TCheckBox>(f, "Desc" + std::to_string(n)).Checked(),
                h.Dia(n).descanso);
    }
    EXPECT_EQ(num(f, "oEdit3"), 480);
    EXPECT_EQ(num(f, "oMaskEdit9"), 116.67);
    EXPECT_EQ(num(f, "oEdit31"), 2880);
    EXPECT_EQ(num(f, "oEdit35"), 48.0);
    EXPECT_EQ(num(f, "oMaskEdit31"), 6);
    EXPECT_EQ(num(f, "oMaskEdit8"), 8.0);
    EXPECT_EQ(TestDriver::Get<TEdit>(f, "oNoEdit1").Text(),
              "JORNADA DIURNA: ENTRE LAS 06:00 HRS. Y LAS 20:00 HRS.");
    EXPECT_EQ(TestDriver::Get<TTimePicker>(f, "oTimePicker21").Value(), "09:00:00");
    EXPECT_TRUE(TestDriver::Get<TCheckBox>(f, "Desc7").Checked());

    // A pause typed on Tuesday: its net and hours, and the weekly pause.
    TestDriver::Type(TestDriver::Get<TMaskEdit>(f, "oEdit7"), "30");
    EXPECT_EQ(num(f, "oEdit8"), 450);
    EXPECT_EQ(num(f, "oMaskEdit18"), 7.5);
    EXPECT_EQ(num(f, "oEdit32"), 30);

    // Reiniciar: every day a rest day again.
    click(f, "oBtnBmp1");
    EXPECT_EQ(num(f, "oEdit31"), 0);
    EXPECT_EQ(num(f, "oEdit32"), 0);
    EXPECT_EQ(TestDriver::Get<TTimePicker>(f, "oTimePicker1").Value(), "00:00:00");
    EXPECT_TRUE(TestDriver::Get<TCheckBox>(f, "Desc1").Checked());

    // With every rest box clear nothing is saved.
    for (int n = 1; n <= 7; ++n) hora(f, 4 * n - 3, "08:00:00");
    for (int n = 1; n <= 7; ++n)
      ASSERT_FALSE(TestDriver::Get<TCheckBox>(f, "Desc" + std::to_string(n)).Checked());
    click(f, "oBtnBmp2");
    click(f, "oBtnBmp3");
  });
  abre(1);
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "Debe seleccionar cuando menos un día de descanso.");
  EXPECT_EQ(folder.value("select count(*) from horarios_catalogo where empresa = 1").asNumber(), 3);
}

// 16:00 to 23:45 on Sunday alone: 465 minutes, 7.75 hours, which the weekly
// figures keep to one decimal (7.8), so the daily average shown and saved is
// 7.80.
TEST(Formulario, WeeklyHoursKeepOneDecimal) {
  demo::DemoFolder folder;
  TestDriver driver;
  IniciaHorarios("1");
  driver.OnModal<THorarios>([](THorarios& f) {
    TestDriver::Type(TestDriver::Get<TEdit>(f, "oEdit2"), "nocturno domingo");
    hora(f, 25, "16:00:00");
    hora(f, 26, "23:45:00");
    EXPECT_EQ(num(f, "oEdit21"), 465);
    EXPECT_EQ(TestDriver::Get<TMaskEdit>(f, "oEdit35").Text(), "    7.8");
    EXPECT_EQ(TestDriver::Get<TMaskEdit>(f, "oEdit37").Text(), "    7.8");
    EXPECT_EQ(TestDriver::Get<TMaskEdit>(f, "oMaskEdit8").Text(), "  7.80");
    EXPECT_EQ(num(f, "oMaskEdit31"), 1);
    click(f, "oBtnBmp2");
  });
  abre(1);
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "Horario guardado");
  auto cab = folder.query(
      "select hrsturno, dias_sem, turno from horarios_catalogo where empresa = 1 and horario = 4");
  ASSERT_EQ(cab.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(cab.rows[0][0].asNumber(), 7.8);
  EXPECT_EQ(cab.rows[0][1].asText(), "7");
  EXPECT_EQ(cab.rows[0][2].asNumber(), 2);
}

// A day without times whose rest box is clear is refused and nothing is
// written. Clicking the box of such a day checks it again at once, so the
// test clears it the way no click can, as the save must still guard.
TEST(Formulario, ADayWithoutTimesMustBeARestDay) {
  demo::DemoFolder folder;
  TestDriver driver;
  IniciaHorarios("1");
  driver.OnModal<THorarios>([](THorarios& f) {
    hora(f, 1, "08:00:00");
    hora(f, 2, "16:00:00");
    auto& domingo = TestDriver::Get<TCheckBox>(f, "Desc7");
    TestDriver::Click(domingo);
    EXPECT_TRUE(domingo.Checked()) << "a day without times stays a rest day";
    auto& lunes = TestDriver::Get<TCheckBox>(f, "Desc1");
    TestDriver::Click(lunes);
    EXPECT_TRUE(lunes.Checked()) << "a worked day clicked becomes a rest day";
    EXPECT_EQ(num(f, "oEdit3"), 0);
    TestDriver::Click(lunes);
    EXPECT_EQ(num(f, "oEdit3"), 480);
    domingo.SetChecked(false);
    click(f, "oBtnBmp2");
    click(f, "oBtnBmp3");
  });
  abre(1);
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].kind, hr::kit::BoxKind::Stop);
  EXPECT_EQ(driver.Boxes()[0].text, "Asegurate de marcar los días de descanso del horario");
  EXPECT_EQ(driver.Boxes()[0].caption, "Atención!!!");
  EXPECT_EQ(folder.value("select count(*) from horarios_catalogo where empresa = 1").asNumber(), 3);
  EXPECT_EQ(folder.value("select count(*) from detalle_horarios where empresa = 1 and horario = 4")
                .asNumber(),
            0);
}

TEST(Formulario, ModifiesAStoredSchedule) {
  demo::DemoFolder folder;
  TestDriver driver;
  IniciaHorarios("1");
  TestDriver::SelectRow(TestDriver::Get<hr::kit::TArrayBrowse>(*catalogo(), "oArrayBrowse1"), 2);
  driver.OnModal<THorarios>([](THorarios& f) {
    EXPECT_EQ(f.horario, "2");
    EXPECT_EQ(TestDriver::Get<TEdit>(f, "oEdit2").Text(), "VESPERTINO LUNES A VIERNES");
    EXPECT_EQ(TestDriver::Get<TTimePicker>(f, "oTimePicker1").Value(), "14:00:00");
    EXPECT_EQ(TestDriver::Get<TTimePicker>(f, "oTimePicker4").Value(), "23:30:00");
    EXPECT_EQ(num(f, "oEdit3"), 540);
    EXPECT_EQ(num(f, "oEdit4"), 30);
    EXPECT_EQ(num(f, "oMaskEdit9"), 140.00) << "the stored factor, unchanged";
    EXPECT_TRUE(TestDriver::Get<TCheckBox>(f, "oCheckbox2").Checked());
    EXPECT_TRUE(TestDriver::Get<TCheckBox>(f, "Desc6").Checked());
    EXPECT_FALSE(TestDriver::Get<TCheckBox>(f, "Desc5").Checked());
    EXPECT_EQ(TestDriver::Get<TComboBox>(f, "oCombobox1").Text(), "03 Mixta");
    EXPECT_FALSE(TestDriver::Get(f, "oBtnBmp1").Enabled());
    // Friday becomes a rest day.
    for (int p = 17; p <= 20; ++p) hora(f, p, "00:00:00");
    EXPECT_TRUE(TestDriver::Get<TCheckBox>(f, "Desc5").Checked());
    click(f, "oBtnBmp2");
  });
  abre(2);
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "Horario actualizado");
  auto cab = folder.query(
      "select jornada, dias_sem, semana_red, JornadaSAT, nombre from horarios_catalogo "
      "where empresa = 1 and horario = 2");
  ASSERT_EQ(cab.rows.size(), 1u);
  EXPECT_EQ(cab.rows[0][0].asNumber(), 4);
  EXPECT_EQ(cab.rows[0][1].asText(), "1234");
  EXPECT_EQ(cab.rows[0][2].asText(), "S");
  EXPECT_EQ(cab.rows[0][3].asNumber(), 3);
  EXPECT_EQ(cab.rows[0][4].asText(), "VESPERTINO LUNES A VIERNES");
  auto viernes = folder.query(
      "select entra1, sale2, minutos, descanso, factor from detalle_horarios "
      "where empresa = 1 and horario = 2 and dia_semana = 5");
  ASSERT_EQ(viernes.rows.size(), 1u);
  EXPECT_EQ(viernes.rows[0][0].asText(), "");
  EXPECT_EQ(viernes.rows[0][1].asText(), "");
  EXPECT_EQ(viernes.rows[0][2].asNumber(), 0);
  EXPECT_EQ(viernes.rows[0][3].asText(), "T");
  EXPECT_EQ(viernes.rows[0][4].asNumber(), 0);
  EXPECT_EQ(folder.value("select count(*) from detalle_horarios where empresa = 1 and horario = 2")
                .asNumber(),
            7);
}

// Monday 08:00-16:00 without a second block: reaching Tuesday's first
// picker copies Monday to Tuesday..Saturday (48 / 8 = 6 days).
TEST(Formulario, ReachingTuesdayCopiesMonday) {
  demo::DemoFolder folder;
  TestDriver driver;
  IniciaHorarios("1");
  driver.OnModal<THorarios>([](THorarios& f) {
    hora(f, 1, "08:00:00");
    hora(f, 2, "16:00:00");
    auto& martes = TestDriver::Get<TTimePicker>(f, "oTimePicker5");
    EXPECT_EQ(martes.Value(), "00:00:00");
    TestDriver::Click(martes);
    EXPECT_EQ(martes.Value(), "08:00:00");
    EXPECT_EQ(TestDriver::Get<TTimePicker>(f, "oTimePicker6").Value(), "16:00:00");
    EXPECT_EQ(TestDriver::Get<TTimePicker>(f, "oTimePicker21").Value(), "08:00:00");
    EXPECT_EQ(TestDriver::Get<TTimePicker>(f, "oTimePicker25").Value(), "00:00:00");
    EXPECT_EQ(num(f, "oEdit6"), 480);
    EXPECT_EQ(num(f, "oMaskEdit31"), 6);
    EXPECT_EQ(num(f, "oMaskEdit10"), 116.67);
    EXPECT_FALSE(TestDriver::Get<TCheckBox>(f, "Desc2").Checked());
    click(f, "oBtnBmp3");
  });
  abre(1);
  ASSERT_EQ(driver.Modals().size(), 1u);
}

// The schedule is deleted (catalogue and days) while the form is open: saving
// writes no day rows without their catalogue row and does not say it saved.
TEST(Formulario, SavingAScheduleGoneFromTheCatalogueWritesNothing) {
  demo::DemoFolder folder;
  TestDriver driver;
  IniciaHorarios("1");
  TestDriver::SelectRow(TestDriver::Get<hr::kit::TArrayBrowse>(*catalogo(), "oArrayBrowse1"), 2);
  driver.OnModal<THorarios>([&](THorarios& f) {
    EXPECT_EQ(f.horario, "2");
    folder.exec("exec EliminaHorario 1, 2");
    click(f, "oBtnBmp2");
    EXPECT_EQ(TestDriver::Get<TEdit>(f, "oEdit2").Text(), "VESPERTINO LUNES A VIERNES");
    click(f, "oBtnBmp3");
  });
  abre(2);
  ASSERT_EQ(driver.Modals().size(), 1u);
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].kind, hr::kit::BoxKind::Stop);
  EXPECT_EQ(driver.Boxes()[0].text, "El horario 2 ya no existe en el catálogo; no se guardó.");
  EXPECT_EQ(folder.value("select count(*) from detalle_horarios where empresa = 1 and horario = 2")
                .asNumber(),
            0);
  EXPECT_EQ(folder.value("select count(*) from horarios_catalogo where empresa = 1 and horario = 2")
                .asNumber(),
            0);
}

}  // namespace
}  // namespace schedules
