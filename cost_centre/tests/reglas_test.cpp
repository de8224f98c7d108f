// The shared capture rules: items, dispatch, values in the statements, and
// the checks made on the demo database before a row is written.
#include "cost_centre/reglas.h"

#include <gtest/gtest.h>

#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "database/testsupport/demofolder.h"

namespace {

using kolvane::Ventana;
using hr::database::test::DemoFolder;

// ItemConcepto right-aligns the number in four characters and adds " .- " and the name, so 20
// gives "  20 .- ". ItemConMarca pads the same text out to 101 characters and puts the mark in the
// last one. MarcaDeItem reads that character back, and ConceptoDeItem reads the leading number
// back.
TEST(Reglas, ConceptItemsReadBackTheirNumberAndMark) {
  EXPECT_EQ(kolvane::ItemConcepto(20, "BONO DE PRODUCTIVIDAD"), "  20 .- BONO DE PRODUCTIVIDAD");
  std::string loan = kolvane::ItemConMarca(104, "PRESTAMO PERSONAL", "P");
  // The width is counted in characters with CharCount, so the mark's position does not move with
  // the length of the name.
  EXPECT_EQ(hr::CharCount(loan), 101u);
  EXPECT_EQ(loan.substr(0, 27), " 104 .- PRESTAMO PERSONAL  ");
  EXPECT_EQ(kolvane::MarcaDeItem(loan), "P");
  std::string plain = kolvane::ItemConMarca(120, "DESCUENTO DE COMEDOR", "");
  EXPECT_EQ(hr::CharCount(plain), 101u);
  // An empty mark is stored as a blank, so MarcaDeItem gives " " and not an empty string.
  EXPECT_EQ(kolvane::MarcaDeItem(plain), " ");
  // The Ñ in this name checks that the padding counts characters and not bytes, because the width
  // is compared with CharCount.
  EXPECT_EQ(hr::CharCount(kolvane::ItemConMarca(125, "DESCUENTO POR DAÑOS", "")), 101u);
  // Each pair holds an item and the number that ConceptoDeItem must return for it. Empty text and
  // text that does not start with a number both give 0.
  const std::pair<std::string, int> back[] = {
      {loan, 104}, {"   8 .- VACACIONES", 8}, {"", 0}, {"abc", 0}};
  for (const auto& [item, num] : back) EXPECT_EQ(kolvane::ConceptoDeItem(item), num) << item;
}

// Despacho picks the window from the deduction flag and the item. For perceptions, 8 goes to
// vacations, 10 and 13 to overtime, and 9 and 14 to other perceptions. For deductions, 108 goes to
// absences and 109 and 111 to disability. Only 104 with the mark "P" goes to the loan window; the
// other deductions go to OtrosDescuentos.
TEST(Reglas, DispatchFromConceptToWindow) {
  struct Case {
    bool deduction;
    std::string item;
    Ventana window;
  };
  // Concept 111 still reaches Incapacidad with the mark "P", so here the mark decides nothing
  // outside 104.
  const Case cases[] = {
      {false, kolvane::ItemConcepto(8, "VACACIONES"), Ventana::Vacaciones},
      {false, kolvane::ItemConcepto(10, "X"), Ventana::TiempoExtra},
      {false, kolvane::ItemConcepto(13, "X"), Ventana::TiempoExtra},
      {false, kolvane::ItemConcepto(9, "X"), Ventana::OtrasPercepciones},
      {false, kolvane::ItemConcepto(14, "X"), Ventana::OtrasPercepciones},
      {true, kolvane::ItemConMarca(108, "FALTAS", ""), Ventana::Faltas},
      {true, kolvane::ItemConMarca(109, "INC", ""), Ventana::Incapacidad},
      {true, kolvane::ItemConMarca(111, "INC", "P"), Ventana::Incapacidad},
      {true, kolvane::ItemConMarca(104, "PRESTAMO", "P"), Ventana::Prestamo},
      {true, kolvane::ItemConMarca(107, "X", "p"), Ventana::OtrosDescuentos},
      {true, kolvane::ItemConMarca(120, "COMEDOR", ""), Ventana::OtrosDescuentos},
      // A mark only counts at character 101.
      {true, " 104 .- P", Ventana::OtrosDescuentos},
  };
  // The item is streamed on failure, so a failing case names itself.
  for (const auto& c : cases)
    EXPECT_EQ(kolvane::Despacho(c.deduction, c.item), c.window) << c.item;
}

// Each pair holds a formatter's output and its exact text. Empresa right-aligns in 5 characters.
// Num right-aligns a whole number in 10, or a fraction in 13 with two decimals. Imp gives 9
// characters with two decimals and rounds 1234.567 to 1234.57, and 999999.99 fills all nine. Dias
// gives 6 with two decimals. Fch and Txt give quoted SQL literals, and Txt doubles an inner quote.
TEST(Reglas, ValuesAsTheStatementsWriteThem) {
  // LlaveCorrida takes a date and the milliseconds since midnight: ((9*60+7)*60+3)*1000 =
  // 32,823,000 ms, which is 09:07:03. That time follows the dd/mm/yyyy date with no separator.
  // TextoFecha writes the month's name in Spanish.
  const std::pair<std::string, std::string> cases[] = {
      {kolvane::Empresa(1), "    1"},
      {kolvane::Num(1003), "      1003"},
      {kolvane::Num(12.5), "        12.50"},
      {kolvane::Imp(1234.567), "  1234.57"},
      {kolvane::Imp(0), "     0.00"},
      {kolvane::Imp(999999.99), "999999.99"},
      {kolvane::Dias(2.5), "  2.50"},
      {kolvane::Fch(hr::Date::fromYmd(2026, 3, 5)), "'20260305'"},
      {kolvane::Txt("O'Brien"), "'O''Brien'"},
      {kolvane::LlaveCorrida({hr::Date::fromYmd(2026, 3, 5), ((9 * 60 + 7) * 60 + 3) * 1000}),
       "05/03/202609:07:03"},
      {kolvane::TextoFecha(hr::Date::fromYmd(2026, 3, 5)), "05 de Marzo del 2026"},
      {kolvane::TextoFecha(hr::Date::fromYmd(2025, 12, 31)), "31 de Diciembre del 2025"},
  };
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

// DiaSemana numbers the days from Monday as 1 to Sunday as 7. Seven days from a Monday must give 1
// through 7 in order.
TEST(Reglas, WeekdayCountsFromMondayWithSundaySeven) {
  // 7 December 2026 is a Monday.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(kolvane::DiaSemana(hr::Date::fromYmd(2026, 12, 7 + i)), i + 1);
}

// EligeFila returns the index of the first row class that begins the worker's class, once trailing
// blanks are trimmed. An empty class begins every class, and when no row fits the result is 0. For
// example, {"X","SIND","S"} with "SINDX" gives 1, because "SIND" is the first prefix. "SINDICATO"
// is longer than "SIND" and never fits it.
TEST(Reglas, ConceptRowIsTheFirstThatFitsTheWorkersClass) {
  struct Case {
    std::vector<std::string> classes;
    std::string worker;
    size_t row;
  };
  const Case cases[] = {
      {{"", "SIND"}, "SIND", 0},         // the demo's concept 21: the general row comes first
      {{"SIND", ""}, "SIND", 0},
      {{"SIND", ""}, "CONF", 1},         // only the general row fits
      {{"", "SIND"}, "CONF", 0},
      {{"A", "B"}, "B", 1},
      {{"A", "B"}, "C", 0},              // no fit: the first row
      {{"S", "SI", "SIND"}, "SINDX", 0}, // "S" starts "SINDX" and comes first
      {{"X", "SIND", "S"}, "SINDX", 1},
      {{"SIND ", ""}, "SIND", 0},        // trailing blanks do not count
      {{"SINDICATO", ""}, "SIND", 1},    // longer than the worker's class
      {{"", ""}, "X", 0},
  };
  // The worker's class is streamed on failure, so a failing case names itself.
  for (const auto& c : cases) EXPECT_EQ(kolvane::EligeFila(c.classes, c.worker), c.row) << c.worker;
}

// Each test gets its own DemoFolder and a connection to its "nomina" database, wrapped in
// kolvane::Db. All the rules under test read and write through that Db.
class ReglasDemo : public testing::Test {
 protected:
  void SetUp() override {
    cn_ = std::make_shared<hr::ado::Connection>();
    cn_->Open("provider=SQLOLEDB; OLE DB Services = -2; server=" + demo_.path().string() +
              ";database=nomina;uid=sa;pwd=");
    // Db keeps the shared connection, so cn_ and db_ use the same session.
    db_ = std::make_unique<kolvane::Db>(cn_);
  }
  // demo_ is declared first, so it is built before the connection and destroyed after it and after
  // db_.
  DemoFolder demo_;
  std::shared_ptr<hr::ado::Connection> cn_;
  std::unique_ptr<kolvane::Db> db_;
};

// FechaBaja looks at the worker's newest notice. It returns that notice's date only when the
// notice is a termination ('B') dated on or before the given day. So a termination on the same day
// refuses, and one the day after does not. A later 'M' notice hides an earlier 'B', and an 'A'
// before a 'B' still leaves the 'B' as the newest.
TEST_F(ReglasDemo, TerminationRefusesOnlyAnEarlierNewestTermination) {
  const hr::Date d = hr::Date::fromYmd(2026, 6, 15);
  struct Case {
    const char* notices;  // (mov, date) rows of worker 1003
    bool refused;
  };
  const Case cases[] = {
      {"", false},
      {"('B','20260615')", true},
      {"('B','20260601')", true},
      {"('B','20260616')", false},
      {"('B','20260101'),('M','20260301')", false},
      {"('A','20260101'),('B','20260301')", true},
  };
  for (const auto& c : cases) {
    // Each case starts with no notices for worker 1003, so rows from the previous case cannot
    // count.
    demo_.exec("delete from Avisos_imss where empresa=1 and codigo=1003");
    std::string notices = c.notices;
    // This loop inserts one row per bracketed group, using the text between the brackets as the
    // mov and date values. "('B','20260101'),('M','20260301')" gives two inserts. An empty case
    // inserts nothing.
    for (size_t at = 0; (at = notices.find('(', at)) != std::string::npos; ++at) {
      size_t end = notices.find(')', at);
      demo_.exec("insert into Avisos_imss (empresa,codigo,mov,fch_mov) values (1,1003," +
                 notices.substr(at + 1, end - at - 1) + ")");
    }
    auto baja = kolvane::FechaBaja(*db_, 1, 1003, d);
    EXPECT_EQ(baja.has_value(), c.refused) << c.notices;
  }
  demo_.exec("delete from Avisos_imss where empresa=1 and codigo=1003");
  demo_.exec("insert into Avisos_imss (empresa,codigo,mov,fch_mov) values (1,1003,'B','20260310')");
  // With a single earlier termination, the value returned is that notice's own date, which
  // TextoFecha writes out.
  auto baja = kolvane::FechaBaja(*db_, 1, 1003, d);
  ASSERT_TRUE(baja);
  EXPECT_EQ(kolvane::TextoFecha(*baja), "10 de Marzo del 2026");
}

// EnIncapacidad asks whether a row in the named table, for that company and worker, has a
// start-to-end range that holds the date. Both ends count, so days 10 and 12 are inside a range
// from 10 to 12, and days 9 and 13 are outside it.
TEST_F(ReglasDemo, DisabilityOverlapTestsTheStartDateInBothTables) {
  demo_.exec(
      "insert into deducciones (empresa,codigo,folio,num_conc,fchinicio,fchtermino,numeroinc) "
      "values (1,1003,90,109,'20260610','20260612','AB1')");
  demo_.exec(
      "insert into Kolvane_ded (Idded,empresa,codigo,folio,num_conc,fchinicio,fchtermino,"
      "numeroinc) values (1,1,1003,1,110,'20260620','20260620','AB2')");
  // This row is concept 108 and covers day 26, yet day 26 is expected false. So this absence row
  // is not counted as a disability.
  demo_.exec(
      "insert into deducciones (empresa,codigo,folio,num_conc,fchinicio,fchtermino) values "
      "(1,1003,91,108,'20260625','20260630')");
  struct Case {
    int day;
    bool payroll, staged;
  };
  const Case cases[] = {{9, false, false}, {10, true, false}, {12, true, false},
                        {13, false, false}, {20, false, true}, {26, false, false}};
  for (const auto& c : cases) {
    hr::Date d = hr::Date::fromYmd(2026, 6, c.day);
    // The same dates are asked of both tables; each table sees only its own rows.
    EXPECT_EQ(kolvane::EnIncapacidad(*db_, "deducciones", d, 1, 1003), c.payroll) << c.day;
    EXPECT_EQ(kolvane::EnIncapacidad(*db_, "Kolvane_ded", d, 1, 1003), c.staged) << c.day;
    // Worker 1004 has none of these rows, so every date is false for him.
    EXPECT_FALSE(kolvane::EnIncapacidad(*db_, "deducciones", d, 1, 1004)) << c.day;
  }
}

// FactorDia reads the factor and the rest flag from the schedule's row for the date's weekday, as
// DiaSemana numbers it. A schedule with no row, like 99, gives a factor of 0 and no rest.
TEST_F(ReglasDemo, DayFactorOfTheScheduleWithRestDays) {
  struct Case {
    int schedule;
    hr::Date date;
    double factor;
    bool rest;
  };
  const Case cases[] = {
      {1, hr::Date::fromYmd(2026, 12, 7), 116.67, false},  // Monday
      {1, hr::Date::fromYmd(2026, 12, 13), 0, true},       // Sunday: dia_semana 7
      {2, hr::Date::fromYmd(2026, 12, 12), 0, true},       // Saturday
      {3, hr::Date::fromYmd(2026, 12, 11), 140, false},
      {99, hr::Date::fromYmd(2026, 12, 7), 0, false},      // no row
  };
  for (const auto& c : cases) {
    auto day = kolvane::FactorDia(*db_, 1, c.schedule, c.date, true);
    // The schedule is streamed on failure, so a failing case names itself.
    EXPECT_DOUBLE_EQ(day.factor, c.factor) << c.schedule;
    EXPECT_EQ(day.descanso, c.rest) << c.schedule;
  }
}

// FilaConcepto loads the concept's rows for the company and chooses one by EligeFila's rule. An
// unknown concept gives an empty result.
TEST_F(ReglasDemo, ConceptRowByTheWorkersClass) {
  // Concept 21 lists its general row before the SIND one, so every worker
  // gets the general row.
  auto sind = kolvane::FilaConcepto(*db_, 1, 21, "SIND");
  ASSERT_TRUE(sind);
  EXPECT_EQ(sind->mascara, "A*C*0.10");
  EXPECT_EQ(sind->clase, "");
  auto conf = kolvane::FilaConcepto(*db_, 1, 21, "CONF");
  ASSERT_TRUE(conf);
  EXPECT_EQ(conf->mascara, "A*C*0.10");
  EXPECT_EQ(conf->clase, "");
  auto bono = kolvane::FilaConcepto(*db_, 1, 20, "SIND");
  ASSERT_TRUE(bono);
  // Concept 20's row also carries the label of its first variable, its IMSS flag and its exempt
  // formula, and the windows read these from here.
  EXPECT_EQ(bono->variable[0], "PORCENTAJE");
  EXPECT_EQ(bono->imss, "S");
  EXPECT_EQ(bono->imssNi, "impor_base*dias*0.10");
  EXPECT_FALSE(kolvane::FilaConcepto(*db_, 1, 777, "SIND"));
}

// Concept 22's authorisation is removed and one for 36 is added. Neither may be listed, so a row
// in Kolvane_conf is not enough on its own to make concept 36 capturable.
TEST_F(ReglasDemo, CapturableConceptsAreTheAuthorisedOnes) {
  demo_.exec("delete from Kolvane_conf where empresa=1 and num_conc=22");
  demo_.exec("insert into Kolvane_conf (empresa,num_conc) values (1,36)");
  std::vector<int> nums;
  // ConsultaConceptosCapturables only builds the query text; Db::Rows runs it.
  for (const auto& r : db_->Rows(kolvane::ConsultaConceptosCapturables(1)))
    nums.push_back(static_cast<int>(r[0].asInt()));
  // Sorting and dropping duplicates makes the check ignore row order, and ignore a concept listed
  // once per row, as concept 21 has two rows.
  std::sort(nums.begin(), nums.end());
  nums.erase(std::unique(nums.begin(), nums.end()), nums.end());
  EXPECT_EQ(nums, (std::vector<int>{8, 10, 11, 12, 13, 20, 21, 104, 105, 108, 109, 110, 111, 120}));
}

// Both inserts key the row as the table's highest key + 1 and write every
// column as the windows give it.
TEST_F(ReglasDemo, StagingInsertsWriteEveryColumn) {
  // The period is payroll type 1, period 50 of 2026 and month 12, with its start, close and
  // payment dates in that order. The columns below read these values back.
  kolvane::Periodo per{1, 50, 2026, hr::Date::fromYmd(2026, 12, 10),
                       hr::Date::fromYmd(2026, 12, 16), hr::Date::fromYmd(2026, 12, 15), 12, true};
  kolvane::MovPer p;
  p.empresa = 1;
  p.codigo = 1003;
  p.folio = 1;
  p.numConc = 8;
  p.per = per;
  p.fchPago = hr::Date::fromYmd(2026, 12, 11);
  p.variable = p.variaImss = p.nomina = 1255.65;
  p.unidades = 3;
  p.unidadesDias = true;
  // The unrounded share is passed in; the row read back holds it to two decimals.
  p.parteVaria = 1255.65 / 31;
  // InsertPer only builds the statement, and Db::Run executes it.
  db_->Run(kolvane::InsertPer(p));
  // The second row reuses p with a class that contains a quote, no day units and two varia values.
  // varia[0] must land in varia1 and varia[3] in varia4.
  p.folio = 2;
  p.numConc = 20;
  p.clase = "O'X";
  p.unidadesDias = false;
  p.unidades = 0;
  p.varia[0] = 10;
  p.varia[3] = 4.5;
  db_->Run(kolvane::InsertPer(p));
  auto rows = demo_.query(
      "select idper,empresa,codigo,folio,num_conc,mes_operacion,ayo_operacion,centro,clase,"
      "periodo,tiponom,fch_real,fch_pago,variable,varia_imss,horas_ex,operacion,unidades,"
      "partevaria,nomina,siempre,varia1,varia2,varia3,varia4,masivo,baja,destajo,origen from "
      "kolvane_per order by idper");
  ASSERT_EQ(rows.rows.size(), 2u);
  const auto& r = rows.rows[0];
  // The table starts empty, so the highest key + 1 is 1 and then 2.
  EXPECT_EQ(r[0].asInt(), 1);
  EXPECT_EQ(r[1].asInt(), 1);
  EXPECT_EQ(r[2].asInt(), 1003);
  EXPECT_EQ(r[3].asInt(), 1);
  EXPECT_EQ(r[4].asInt(), 8);
  EXPECT_EQ(r[5].asInt(), 12);
  EXPECT_EQ(r[6].asInt(), 2026);
  // No centre was given, so centro is written as fifteen blanks.
  EXPECT_EQ(r[7].asText(), std::string(15, ' '));
  EXPECT_EQ(r[8].asText(), "");
  EXPECT_EQ(r[9].asInt(), 50);
  EXPECT_EQ(r[10].asInt(), 1);
  // fch_real takes the period's payment date, while fch_pago takes p.fchPago.
  EXPECT_EQ(r[11].asDate(), hr::Date::fromYmd(2026, 12, 15));
  EXPECT_EQ(r[12].asDate(), hr::Date::fromYmd(2026, 12, 11));
  EXPECT_DOUBLE_EQ(r[13].asNumber(), 1255.65);
  EXPECT_DOUBLE_EQ(r[14].asNumber(), 1255.65);
  EXPECT_DOUBLE_EQ(r[15].asNumber(), 0);
  EXPECT_DOUBLE_EQ(r[16].asNumber(), 0);
  EXPECT_DOUBLE_EQ(r[17].asNumber(), 3);
  EXPECT_NEAR(r[18].asNumber(), 40.50, 1e-9);  // 1255.65 / 31 = 40.5048...
  EXPECT_DOUBLE_EQ(r[19].asNumber(), 1255.65);
  // The fixed flag columns are compared joined, in the order they were selected.
  EXPECT_EQ(r[20].asText() + r[25].asText() + r[26].asText() + r[27].asText() + r[28].asText(),
            "NFNC");
  EXPECT_EQ(rows.rows[1][0].asInt(), 2);
  EXPECT_EQ(rows.rows[1][8].asText(), "O'X");
  EXPECT_DOUBLE_EQ(rows.rows[1][21].asNumber(), 10);
  EXPECT_DOUBLE_EQ(rows.rows[1][24].asNumber(), 4.5);

  kolvane::MovDed d;
  d.empresa = 1;
  d.codigo = 1003;
  d.folio = 1;
  d.numConc = 104;
  d.per = per;
  d.tipoinc = "D";
  // The quote in numeroinc checks that text values are escaped in the statement.
  d.numeroinc = "REF'1";
  d.dias = d.minutos = 1;
  d.numCr = 55;
  d.credito = d.saldo = 1200;
  d.plazo = 24;
  d.descuento = 50;
  d.fchInicio = d.fchTermino = hr::Date::fromYmd(2026, 12, 10);
  db_->Run(kolvane::InsertDed(d));
  auto ded = demo_.query(
      "select Idded,empresa,codigo,folio,num_conc,centro,clase,mes_operacion,ayo_operacion,"
      "tiponom,periodo,tipoinc,dias,fch_pago,numeroinc,num_cr,fchinicio,fchtermino,inicsubs,"
      "credito,plazo,descuento,saldo,justificar,siempre,varia1,varia2,varia3,varia4,masivo,"
      "minutos,baja,origen from Kolvane_ded");
  ASSERT_EQ(ded.rows.size(), 1u);
  const auto& x = ded.rows[0];
  EXPECT_EQ(x[0].asInt(), 1);
  EXPECT_EQ(x[4].asInt(), 104);
  EXPECT_EQ(x[5].asText(), std::string(15, ' '));
  EXPECT_EQ(x[7].asInt(), 12);
  EXPECT_EQ(x[9].asInt(), 1);
  EXPECT_EQ(x[10].asInt(), 50);
  EXPECT_EQ(x[11].asText(), "D");
  EXPECT_EQ(x[12].asInt(), 1);
  // d sets no payment date, so fch_pago is the period's payment date, the 15th.
  EXPECT_EQ(x[13].asDate(), hr::Date::fromYmd(2026, 12, 15));
  EXPECT_EQ(x[14].asText(), "REF'1");
  EXPECT_EQ(x[15].asInt(), 55);
  EXPECT_EQ(x[17].asDate(), hr::Date::fromYmd(2026, 12, 10));
  EXPECT_DOUBLE_EQ(x[19].asNumber(), 1200);
  EXPECT_DOUBLE_EQ(x[20].asNumber(), 24);
  EXPECT_DOUBLE_EQ(x[21].asNumber(), 50);
  // The balance starts equal to the credit.
  EXPECT_DOUBLE_EQ(x[22].asNumber(), 1200);
  EXPECT_EQ(x[24].asText() + x[29].asText() + x[32].asText(), "NFC");
  EXPECT_EQ(x[30].asInt(), 1);
}

}  // namespace
