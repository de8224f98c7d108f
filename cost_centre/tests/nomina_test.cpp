// The bank-transfer file and the copy into payroll, on the demo database.
#include "cost_centre/nomina.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/paths.h"
#include "database/testsupport/demofolder.h"

namespace {

namespace fs = std::filesystem;
using hr::database::test::DemoFolder;

TEST(Banco, LinesOfTheLayout) {
  std::string header = kolvane::LineaEncabezado(123, hr::Date::fromYmd(2026, 12, 15), 0, 2, 123456);
  ASSERT_EQ(header.size(), 165u);
  EXPECT_EQ(header.substr(0, 88),
            "HNE" "00123" "20261215" "01" "000002" "000000000123456"
            "000000" "000000000000000" "000000" "000000000000000" "000000" "0");
  EXPECT_EQ(header.substr(88), std::string(77, ' '));
  EXPECT_EQ(kolvane::LineaEncabezado(1, hr::Date::fromYmd(2026, 1, 2), 7, 0, 0).substr(16, 2),
            "07");

  std::string detail =
      kolvane::LineaDetalle(hr::Date::fromYmd(2026, 12, 15), 1003, 123456, " 93668995949 ");
  ASSERT_EQ(detail.size(), 165u);
  EXPECT_EQ(detail.substr(0, 19), "D" "20261215" "0000001003");
  EXPECT_EQ(detail.substr(19, 80), std::string(80, ' '));
  EXPECT_EQ(detail.substr(99), "000000000123456" "072" "01" "000000093668995949" "0" " "
                               "00000000" + std::string(18, ' '));

  const std::pair<std::string, std::string> names[] = {
      {kolvane::NombreArchivo(123, 1), "C:\\NI0012301.PAG"},
      {kolvane::NombreArchivo(123, 0), "C:\\NI0012300.PAG"},
      {kolvane::NombreArchivo(99999, 99), "C:\\NI9999999.PAG"},
  };
  for (const auto& [got, want] : names) EXPECT_EQ(got, want);
  const std::pair<double, long long> cents[] = {{1234.56, 123456}, {0.005, 1}, {0.004, 0},
                                                {1200, 120000}, {-0.01, -1}};
  for (const auto& [amount, want] : cents) EXPECT_EQ(kolvane::Centavos(amount), want) << amount;
}

class NominaDemo : public testing::Test {
 protected:
  void SetUp() override {
    cn_ = std::make_shared<hr::ado::Connection>();
    cn_->Open("provider=SQLOLEDB; OLE DB Services = -2; server=" + demo_.path().string() +
              ";database=nomina;uid=sa;pwd=");
    db_ = std::make_unique<kolvane::Db>(cn_);
    fs::create_directories(demo_.path() / "C");
    hr::os::setDrive('C', (demo_.path() / "C").string());
  }
  void TearDown() override { hr::os::clearDrives(); }

  // A staged perception: company, worker, folio (text, may be NULL),
  // concept, payroll type, amount.
  void stagePer(int empresa, int codigo, const std::string& folio, int conc, int tiponom,
                const std::string& amount) {
    demo_.exec("insert into kolvane_per (idper,empresa,codigo,folio,num_conc,mes_operacion,"
               "ayo_operacion,centro,clase,periodo,tiponom,fch_real,fch_pago,variable,"
               "varia_imss,horas_ex,operacion,unidades,partevaria,nomina,siempre,varia1,varia2,"
               "varia3,varia4,masivo,baja,destajo,origen) select isnull(max(idper),0)+1," +
               std::to_string(empresa) + "," + std::to_string(codigo) + "," + folio + "," +
               std::to_string(conc) + ",12,2026,'               ','',50," +
               std::to_string(tiponom) + ",'20261215','20261211'," + amount + "," + amount +
               ",0,0,0,0," + amount + ",'N',0,0,0,0,'F','','N','C' from kolvane_per");
  }

  std::string dump(const std::string& sql) {
    std::ostringstream out;
    for (const auto& row : demo_.query(sql).rows) {
      for (const auto& v : row) out << v.asText() << v.asNumber() << "|";
      out << "\n";
    }
    return out.str();
  }

  DemoFolder demo_;
  std::shared_ptr<hr::ado::Connection> cn_;
  std::unique_ptr<kolvane::Db> db_;
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST_F(NominaDemo, BankFilePaysTheCompanysWorkersOfThePeriodAndType) {
  stagePer(1, 1003, "1", 20, 1, "1000.00");
  stagePer(1, 1003, "2", 20, 1, "234.56");
  stagePer(1, 1019, "1", 20, 1, "50.00");   // no bank account
  stagePer(1, 1004, "1", 20, 1, "100.00");  // sums to 0
  stagePer(1, 1004, "2", 20, 1, "-100.00");
  stagePer(1, 1002, "1", 20, 2, "70.00");   // another payroll type
  stagePer(2, 2003, "1", 20, 1, "80.00");   // another company
  stagePer(1, 1011, "1", 21, 1, "90.00");   // another concept

  kolvane::Banco b;
  b.empresa = 1;
  b.per = {1, 50, 2026, {}, {}, hr::Date::fromYmd(2026, 12, 15), 12, true};
  b.numConc = 20;
  b.emisora = 123;
  b.consecutivo = 1;
  b.fechaPago = hr::Date::fromYmd(2026, 12, 18);
  b.llave = "18/12/202610:00:00";
  auto r = kolvane::CrearArchivo(*db_, b);
  ASSERT_EQ(r.estado, kolvane::ResultadoBanco::Estado::Escrito);
  EXPECT_EQ(r.archivo, "C:\\NI0012301.PAG");
  EXPECT_EQ(r.registros, 1);
  std::string expected =
      "HNE0012320261218010000010000000001234560000000000000000000000000000000000000000000000000" +
      std::string(77, ' ') + "\r\n" + "D202612180000001003" + std::string(80, ' ') +
      "000000000123456" + "07201000000093668995949" + "0 00000000" + std::string(18, ' ') +
      "\r\n";
  EXPECT_EQ(readAll(demo_.path() / "C" / "NI0012301.PAG"), expected);

  auto rows = demo_.query("select empresa,campo01,dato,campo02 from rhreportes where llave='" +
                          b.llave + "' order by campo01");
  ASSERT_EQ(rows.rows.size(), 3u);
  const std::tuple<int, std::string, double> want[] = {
      {1003, "TRABAJADORES EN DISCO DE PAGO", 1234.56},
      {1004, "TRABAJADORES SIN IMPORTES", 0},
      {1019, "TRABAJADORES SIN CUENTA", 50}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows.rows[i][0].asInt(), 1);
    EXPECT_EQ(rows.rows[i][1].asInt(), std::get<0>(want[i]));
    EXPECT_EQ(rows.rows[i][2].asText(), std::get<1>(want[i]));
    EXPECT_NEAR(rows.rows[i][3].asNumber(), std::get<2>(want[i]), 1e-9);
  }

  // Sequence 0: the name keeps 00, the header says 01.
  b.consecutivo = 0;
  b.llave = "18/12/202610:00:01";
  ASSERT_EQ(kolvane::CrearArchivo(*db_, b).estado, kolvane::ResultadoBanco::Estado::Escrito);
  std::string zero = readAll(demo_.path() / "C" / "NI0012300.PAG");
  EXPECT_EQ(zero.substr(0, 24), "HNE0012320261218" "01" "000001");

  // No staged amount of the concept: no file, nothing recorded.
  b.numConc = 22;
  b.consecutivo = 5;
  b.llave = "18/12/202610:00:02";
  EXPECT_EQ(kolvane::CrearArchivo(*db_, b).estado, kolvane::ResultadoBanco::Estado::SinFilas);
  EXPECT_FALSE(fs::exists(demo_.path() / "C" / "NI0012305.PAG"));
  EXPECT_EQ(demo_.value("select count(*) from rhreportes where llave='" + b.llave + "'").asInt(),
            0);
}

TEST_F(NominaDemo, BankFileThatCannotBeWrittenIsAnError) {
  demo_.exec("insert into Kolvane_ded (Idded,empresa,codigo,folio,num_conc,ayo_operacion,periodo,"
             "tiponom,mes_operacion,descuento) values (1,1,1003,1,104,2026,50,1,12,50.00)");
  hr::os::setDrive('C', (demo_.path() / "no_such_folder").string());
  kolvane::Banco b;
  b.empresa = 1;
  b.per = {1, 50, 2026, {}, {}, {}, 12, true};
  b.numConc = 104;
  b.emisora = 1;
  b.fechaPago = hr::Date::fromYmd(2026, 12, 18);
  b.llave = "k";
  auto r = kolvane::CrearArchivo(*db_, b);
  EXPECT_EQ(r.estado, kolvane::ResultadoBanco::Estado::Error);
  EXPECT_EQ(demo_.value("select dato from rhreportes where llave='k'").asText(),
            "TRABAJADORES EN DISCO DE PAGO");
}

TEST_F(NominaDemo, CopiedDeductionsFollowEachWorkersLastFolioOfTheMonth) {
  const kolvane::Periodo per{1, 50, 2026, hr::Date::fromYmd(2026, 12, 10),
                             hr::Date::fromYmd(2026, 12, 16), hr::Date::fromYmd(2026, 12, 15),
                             12, true};
  demo_.exec("delete from deducciones where empresa=1 and codigo in (1002,1003) and "
             "ayo_operacion=2026 and mes_operacion in (11,12)");
  // 1003 has folios 2 and 9 in December and 40 in November (another month);
  // 1002 has nothing in December.
  for (const char* row : {"1003,2,12", "1003,9,12", "1003,40,11", "1002,30,11"})
    demo_.exec(std::string("insert into deducciones (empresa,codigo,folio,mes_operacion,num_conc,"
                           "ayo_operacion,periodo,tiponom,descuento,origen) values (1,") +
               row + ",108,2026,49,1,10,'N')");
  int id = 0;
  for (const char* row : {"1003,1", "1003,3", "1002,1", "1002,4"})
    demo_.exec("insert into Kolvane_ded (Idded,empresa,codigo,folio,num_conc,mes_operacion,"
               "ayo_operacion,tiponom,periodo,tipoinc,dias,descuento,justificar) values (" +
               std::to_string(++id) + ",1," + row + ",108,12,2026,1,50,'F',1,5,'P')");
  kolvane::IncluirIncidencias(*db_, 1, per, "supervisor", [](int) {});
  // Each copy's folio is its staged folio after the worker's last one of
  // the month: 9+1+1, 9+3+1; with none, 0+1+1, 0+4+1.
  EXPECT_EQ(dump("select codigo,folio from deducciones where origen='P' and empresa=1 "
                 "order by codigo,folio"),
            dump("select 1002,2 union all select 1002,5 union all select 1003,11 "
                 "union all select 1003,13"));
}

TEST_F(NominaDemo, CopyReplacesEarlierCopiesOfThePeriodInOneTransaction) {
  const kolvane::Periodo per{1, 50, 2026, hr::Date::fromYmd(2026, 12, 10),
                             hr::Date::fromYmd(2026, 12, 16), hr::Date::fromYmd(2026, 12, 15),
                             12, true};
  demo_.exec("delete from percepciones where empresa=1 and codigo=1003 and ayo_operacion=2026 "
             "and mes_operacion=12");
  for (int f = 1; f <= 5; ++f)
    demo_.exec("insert into percepciones (empresa,codigo,folio,num_conc,mes_operacion,"
               "ayo_operacion,periodo,tiponom,nomina,origen) values (1,1003," +
               std::to_string(f) + ",1,12,2026,49,1,100,'N')");
  // Another company's copy of the same period stays.
  demo_.exec("insert into percepciones (empresa,codigo,folio,num_conc,mes_operacion,"
             "ayo_operacion,periodo,tiponom,nomina,origen) values (2,2003,77,20,12,2026,50,1,5,"
             "'P')");
  stagePer(1, 1003, "1", 20, 1, "120.00");
  stagePer(1, 1003, "2", 8, 1, "300.00");
  stagePer(1, 1002, "1", 20, 2, "70.00");  // another payroll type
  stagePer(2, 2003, "1", 20, 1, "80.00");  // another company
  demo_.exec("insert into Kolvane_ded (Idded,empresa,codigo,folio,num_conc,mes_operacion,"
             "ayo_operacion,tiponom,periodo,tipoinc,dias,descuento,justificar) values "
             "(1,1,1003,1,108,12,2026,1,50,'F',2,200,'P')");

  std::vector<int> steps;
  auto run = [&] { kolvane::IncluirIncidencias(*db_, 1, per, " supervisor ", [&](int p) {
                     steps.push_back(p);
                   }); };
  const std::string copies =
      "select empresa,codigo,folio,num_conc,tiponom,nomina from percepciones where origen='P' "
      "order by empresa,codigo,folio";
  for (int round = 0; round < 2; ++round) {
    steps.clear();
    run();
    EXPECT_EQ(steps, (std::vector<int>{0, 20, 50, 70, 100}));
    EXPECT_EQ(dump(copies), dump("select 1,1003,7,20,1,120 union all select 1,1003,8,8,1,300 "
                                 "union all select 2,2003,77,20,1,5"))
        << "round " << round;
    EXPECT_EQ(demo_.value("select count(*) from deducciones where origen='P' and empresa=1 and "
                          "codigo=1003 and num_conc=108 and justificar='P' and dias=2")
                  .asInt(),
              1);
  }
  auto audit = demo_.query("select empresa,tipo,num_conc,opcion,descripcion,usuario,sistema from "
                           "bitacora where sistema='CC'");
  ASSERT_EQ(audit.rows.size(), 2u);
  EXPECT_EQ(audit.rows[0][0].asInt(), 1);
  EXPECT_EQ(audit.rows[0][4].asText(), "Selecciono el Periodo:        50 Año:      2026");
  EXPECT_EQ(audit.rows[0][5].asText(), "supervisor");

  // A staged row that payroll refuses: nothing of the run stays.
  stagePer(1, 1003, "NULL", 21, 1, "10.00");
  const std::string before = dump("select * from percepciones order by empresa,codigo,folio") +
                             dump("select * from deducciones order by empresa,codigo,folio") +
                             dump("select count(*) from bitacora");
  EXPECT_THROW(run(), hr::ado::AdoError);
  EXPECT_EQ(dump("select * from percepciones order by empresa,codigo,folio") +
                dump("select * from deducciones order by empresa,codigo,folio") +
                dump("select count(*) from bitacora"),
            before);
  // Mended, the copy runs again into one copy.
  demo_.exec("update kolvane_per set folio=3 where folio is null");
  run();
  EXPECT_EQ(demo_.value("select count(*) from percepciones where origen='P' and empresa=1")
                .asInt(),
            3);
  EXPECT_EQ(demo_.value("select folio from percepciones where origen='P' and num_conc=21")
                .asInt(),
            9);
}

}  // namespace
