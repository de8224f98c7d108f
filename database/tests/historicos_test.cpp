// The employer history list: each notice with the salary of the employee's
// notice before it and the employee's absence days between the dates.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "database/testsupport/demofolder.h"
#include "platform/core/value.h"

namespace hr::database {
namespace {

class HistoryList : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why = test::copyDemoFolder(dir_.path());
    if (!why.empty()) GTEST_SKIP() << why;
    db_ = test::openFolder(dir_.path());
    for (int code : {1, 2, 3})
      run("INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, ap_materno, sueldo) VALUES (77, " +
          std::to_string(code) + ", 'NOMBRE" + std::to_string(code) + "', 'PATERNO', 'MATERNO', " +
          std::to_string(100 * code) + ".50)");
    // 1: hired, a raise, terminated; 2: hired; 3: hired before the dates
    // and re-entered within them.
    notice(1, "A", "20200110", "100");
    notice(1, "MS", "20200601", "150");
    notice(1, "B", "20200930", "150");
    notice(2, "A", "20200301", "200");
    notice(3, "A", "20191231", "300");
    notice(3, "RI", "20200505", "310");
    // 1 has 2 + 3 + 1 absence days in 2020 (the last on the closing day);
    // the rest are before or after the dates, not absences, or another
    // company's. 2's absence has no days recorded.
    deduction(77, 1, "F", "20200201", "2");
    deduction(77, 1, "E", "20200701", "3");
    deduction(77, 1, "F", "20201231", "1");
    deduction(77, 1, "F", "20191231", "5");
    deduction(77, 1, "T", "20210101", "4");
    deduction(77, 1, "X", "20200301", "9");
    deduction(78, 1, "F", "20200201", "7");
    deduction(77, 2, "M", "20200401", "NULL");
  }

  void run(const std::string& sql) { db_->execute(sql); }
  void notice(int code, const char* mov, const char* date, const char* salary) {
    run("INSERT INTO Avisos_imss (empresa, codigo, mov, fch_mov, salario) VALUES (77, " +
        std::to_string(code) + ", '" + mov + "', '" + date + "', " + salary + ")");
  }
  void deduction(int company, int code, const char* type, const char* start, const char* days) {
    run("INSERT INTO deducciones (empresa, codigo, folio, num_conc, tipoinc, fchinicio, dias) VALUES (" +
        std::to_string(company) + ", " + std::to_string(code) + ", " + std::to_string(++folio_) +
        ", 50, '" + type + "', '" + start + "', " + days + ")");
  }

  // One line per row: date|code|name|notice|salary|sdi|previous|reason|days.
  std::string list(int type) {
    hr::db::ResultSet r = db_->execute("exec dbo.ObtenHistoricoMovimientos 77,'20200101','20201231'," +
                                       std::to_string(type));
    std::string out;
    for (const auto& row : r.rows) {
      hr::DateTime d = row.at(0).asDateTime();
      char date[16];
      std::snprintf(date, sizeof date, "%04d%02d%02d", d.date.year(), d.date.month(), d.date.day());
      out += date;
      for (size_t k = 1; k < row.size(); ++k) {
        char number[32];
        std::snprintf(number, sizeof number, "%g", row[k].isNumber() ? row[k].asNumber() : 0.0);
        out += "|" + (row[k].isNumber() ? std::string(number) : row[k].asText());
      }
      out += "\n";
    }
    return out;
  }

  test::TempFolder dir_;
  std::unique_ptr<hr::db::Connection> db_;
  int folio_ = 0;
};

TEST_F(HistoryList, PreviousSalaryAndAbsenceDaysPerNotice) {
  // No salary change is recorded here: the master's salary is in force
  // before every notice but an employee's first (0).
  const struct {
    int type;
    const char* rows;
  } cases[] = {
      {1,
       "20200110|1|PATERNO MATERNO NOMBRE1|A|100.5|100|0||6\n"
       "20200301|2|PATERNO MATERNO NOMBRE2|A|200.5|200|0||0\n"
       "20200505|3|PATERNO MATERNO NOMBRE3|RI|300.5|310|300.5||0\n"
       "20200601|1|PATERNO MATERNO NOMBRE1|MS|100.5|150|100.5||6\n"
       "20200930|1|PATERNO MATERNO NOMBRE1|B|100.5|150|100.5||6\n"},
      {2,
       "20200110|1|PATERNO MATERNO NOMBRE1|A|100.5|100|0||6\n"
       "20200301|2|PATERNO MATERNO NOMBRE2|A|200.5|200|0||0\n"},
      {3, "20200930|1|PATERNO MATERNO NOMBRE1|B|100.5|150|100.5||6\n"},
      {4, "20200601|1|PATERNO MATERNO NOMBRE1|MS|100.5|150|100.5||6\n"},
      {5, "20200505|3|PATERNO MATERNO NOMBRE3|RI|300.5|310|300.5||0\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(list(c.type), c.rows) << "type " << c.type;
}

// The absence list of a year holds the absences from its first day to the
// end of its last (a time on 31 December included), of one concept or all.
TEST_F(HistoryList, AbsencesOfAYearFromItsFirstDayToTheEndOfItsLast) {
  deduction(77, 3, "T", "20201231 23:59:59", "1");
  const struct {
    int concepto;
    int year;
    const char* rows;  // code|start, in the list's order
  } cases[] = {
      {0, 2020, "1|20200201\n2|20200401\n1|20200701\n1|20201231\n3|20201231\n"},
      {50, 2020, "1|20200201\n2|20200401\n1|20200701\n1|20201231\n3|20201231\n"},
      {51, 2020, ""},
      {0, 2019, "1|20191231\n"},
      {0, 2021, "1|20210101\n"},
  };
  for (const auto& c : cases) {
    hr::db::ResultSet r = db_->execute("exec ObtenHistoricoAusentismos 77," +
                                       std::to_string(c.concepto) + "," + std::to_string(c.year));
    std::string out;
    for (const auto& row : r.rows) {
      hr::DateTime d = row.at(4).asDateTime();
      char line[48];
      std::snprintf(line, sizeof line, "%lld|%04d%02d%02d\n", static_cast<long long>(row.at(0).asInt()), d.date.year(),
                    d.date.month(), d.date.day());
      out += line;
    }
    EXPECT_EQ(out, c.rows) << "concept " << c.concepto << ", year " << c.year;
  }
}

}  // namespace
}  // namespace hr::database
