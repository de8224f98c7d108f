// The demo tells one story: every salary change starts where the one
// before it ended and the last ends at the employee's salary of today;
// every change has its IMSS notice carrying the new integrated salary, and
// every notice the integrated salary in force on its date; every salary
// paid in a closed period is the salary in force when the period started
// times its days; the notices of an employee follow his hire and
// termination.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "database/testsupport/demofolder.h"
#include "platform/core/value.h"

namespace hr::database {
namespace {

using Key = std::pair<long long, long long>;  // company, employee

struct Change {
  std::string fecha;  // yyyymmdd
  double sueldoAnt, sueldo, sdiAnt, sdi;
};
struct Notice {
  std::string mov, fecha;
  double salario;
};
struct Employee {
  double sueldo = 0, sdi = 0;
  std::string activo, alta, baja;  // dates as yyyymmdd, "" for none
};

bool cents(double a, double b) { return std::fabs(a - b) < 0.005; }

class DemoStory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why = test::copyDemoFolder(dir_.path());
    if (!why.empty()) GTEST_SKIP() << why;
    db_ = test::openFolder(dir_.path());
    for (const auto& r : rows("SELECT empresa, codigo, sueldo, saldiaint, activo, CONVERT(VARCHAR(8), fecha_alta, 112), "
                              "ISNULL(CONVERT(VARCHAR(8), fecha_baja, 112), '') FROM empleados"))
      employees_[key(r)] = {r[2].asNumber(), r[3].asNumber(), r[4].asText(), r[5].asText(), r[6].asText()};
    for (const auto& r : rows("SELECT empresa, codigo, CONVERT(VARCHAR(8), fecha, 112), sueldo_anterior, sueldo_nuevo, "
                              "sdi_anterior, sdi_nuevo FROM historico_sueldos ORDER BY empresa, codigo, fecha"))
      changes_[key(r)].push_back(
          {r[2].asText(), r[3].asNumber(), r[4].asNumber(), r[5].asNumber(), r[6].asNumber()});
    for (const auto& r : rows("SELECT empresa, codigo, mov, CONVERT(VARCHAR(8), fch_mov, 112), salario "
                              "FROM Avisos_imss ORDER BY empresa, codigo, fch_mov"))
      notices_[key(r)].push_back({r[2].asText(), r[3].asText(), r[4].asNumber()});
  }

  std::vector<std::vector<hr::Value>> rows(const std::string& sql) { return db_->execute(sql).rows; }
  static Key key(const std::vector<hr::Value>& r) { return {r[0].asInt(), r[1].asInt()}; }

  // The salary (or integrated salary) in force on a day: the new value of
  // the last change up to that day, else the old value of the first change
  // after it, else today's.
  double enVigor(const Key& k, const std::string& fecha, bool integrado) {
    const Employee& e = employees_.at(k);
    const auto it = changes_.find(k);
    if (it == changes_.end()) return integrado ? e.sdi : e.sueldo;
    const Change* last = nullptr;
    for (const Change& c : it->second)
      if (c.fecha <= fecha) last = &c;
    if (last) return integrado ? last->sdi : last->sueldo;
    const Change& first = it->second.front();
    return integrado ? first.sdiAnt : first.sueldoAnt;
  }

  test::TempFolder dir_;
  std::unique_ptr<hr::db::Connection> db_;
  std::map<Key, Employee> employees_;
  std::map<Key, std::vector<Change>> changes_;
  std::map<Key, std::vector<Notice>> notices_;
};

TEST_F(DemoStory, EverySalaryChangeFollowsTheOneBeforeAndEndsAtTheMaster) {
  ASSERT_FALSE(changes_.empty());
  for (const auto& [k, list] : changes_) {
    SCOPED_TRACE(std::to_string(k.first) + "/" + std::to_string(k.second));
    ASSERT_TRUE(employees_.count(k));
    for (size_t i = 1; i < list.size(); ++i) {
      EXPECT_TRUE(cents(list[i].sueldoAnt, list[i - 1].sueldo)) << list[i].fecha;
      EXPECT_TRUE(cents(list[i].sdiAnt, list[i - 1].sdi)) << list[i].fecha;
    }
    EXPECT_TRUE(cents(list.back().sueldo, employees_[k].sueldo)) << list.back().fecha;
    EXPECT_TRUE(cents(list.back().sdi, employees_[k].sdi)) << list.back().fecha;
    // Its notice, of the same date, with the new integrated salary.
    for (const Change& c : list) {
      bool notified = false;
      for (const Notice& n : notices_[k])
        notified = notified || (n.mov == "MS" && n.fecha == c.fecha && cents(n.salario, c.sdi));
      EXPECT_TRUE(notified) << c.fecha;
    }
  }
}

TEST_F(DemoStory, EveryNoticeCarriesTheIntegratedSalaryOfItsDate) {
  for (const auto& [k, list] : notices_) {
    SCOPED_TRACE(std::to_string(k.first) + "/" + std::to_string(k.second));
    ASSERT_TRUE(employees_.count(k));
    const Employee& e = employees_[k];
    ASSERT_FALSE(list.empty());
    // Hired first, on the hire date; nothing but a re-hire after a
    // termination; a terminated employee ends with his termination.
    EXPECT_EQ(list.front().mov, "A");
    EXPECT_EQ(list.front().fecha, e.alta);
    for (size_t i = 1; i < list.size(); ++i) {
      EXPECT_NE(list[i].mov, "A") << list[i].fecha;
      if (list[i - 1].mov == "B") {
        EXPECT_EQ(list[i].mov, "RI") << list[i].fecha;
      }
    }
    if (e.activo == "N") {
      EXPECT_EQ(list.back().mov, "B");
      EXPECT_EQ(list.back().fecha, e.baja);
      EXPECT_LE(e.alta, e.baja);
    }
    for (const Notice& n : list) {
      EXPECT_TRUE(cents(n.salario, enVigor(k, n.fecha, true))) << n.mov << " " << n.fecha << " " << n.salario;
      // A salary change notified without its change in the history.
      if (n.mov == "MS") {
        bool changed = false;
        for (const Change& c : changes_[k]) changed = changed || c.fecha == n.fecha;
        EXPECT_TRUE(changed) << n.fecha;
      }
    }
  }
}

TEST_F(DemoStory, EverySalaryPaidIsTheSalaryInForceWhenThePeriodStarted) {
  auto paid = rows("SELECT m.empresa, m.codigo, CONVERT(VARCHAR(8), p.inicio, 112), m.unidades, m.nomina "
                   "FROM percepciones m JOIN periodos p ON p.empresa = m.empresa AND p.tiponom = m.tiponom "
                   "AND p.ayo_operacion = m.ayo_operacion AND p.periodo = m.periodo "
                   "WHERE m.num_conc = 1 AND ISNULL(m.tipo_nomina, 'ORD') = 'ORD'");
  ASSERT_FALSE(paid.empty());
  for (const auto& r : paid) {
    const Key k = key(r);
    const std::string inicio = r[2].asText();
    SCOPED_TRACE(std::to_string(k.second) + " " + inicio);
    EXPECT_TRUE(cents(r[4].asNumber(), enVigor(k, inicio, false) * r[3].asNumber())) << r[4].asNumber();
  }
}

// Two stories worked by hand: 1010 and 1005 got this year's 6% raise on 1
// February, ending at their salaries of today, 517.50 and 395.00; 1010's
// change of 1 January 2025 had raised him 5% to the salary the raise
// started from.
TEST_F(DemoStory, TwoEmployeesSalariesWorkedByHand) {
  const Key e1010{1, 1010}, e1005{1, 1005};
  ASSERT_TRUE(cents(employees_.at(e1010).sueldo, 517.50));
  ASSERT_TRUE(cents(employees_.at(e1005).sueldo, 395.00));
  const std::string year = db_->execute("SELECT CAST(YEAR(GETDATE()) AS VARCHAR(4))").rows.at(0).at(0).asText();
  const std::string today = db_->execute("SELECT CONVERT(VARCHAR(8), GETDATE(), 112)").rows.at(0).at(0).asText();
  if (today < year + "0201") GTEST_SKIP() << "this year's raise has not come yet";
  struct Case {
    Key k;
    std::string fecha;
    double anterior, nuevo;
  };
  const Case cases[] = {
      {e1010, "20250101", 464.96, 488.21},  // 488.21 / 1.05 = 464.9619
      {e1010, year + "0201", 488.21, 517.50},  // 517.50 / 1.06 = 488.2075
      {e1005, year + "0201", 372.64, 395.00},  // 395.00 / 1.06 = 372.6415
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.k.second) + " " + c.fecha);
    bool found = false;
    for (const Change& ch : changes_[c.k])
      if (ch.fecha == c.fecha) {
        found = true;
        EXPECT_TRUE(cents(ch.sueldoAnt, c.anterior)) << ch.sueldoAnt;
        EXPECT_TRUE(cents(ch.sueldo, c.nuevo)) << ch.sueldo;
      }
    EXPECT_TRUE(found);
  }
  // 1005's last salary before the raise and first after it.
  auto salary = [&](const std::string& cmp) {
    return db_->execute("SELECT TOP 1 m.nomina / m.unidades FROM percepciones m JOIN periodos p ON p.empresa = "
                        "m.empresa AND p.tiponom = m.tiponom AND p.ayo_operacion = m.ayo_operacion AND p.periodo = "
                        "m.periodo WHERE m.empresa = 1 AND m.codigo = 1005 AND m.num_conc = 1 AND p.inicio " +
                        cmp + " '" + year + "0201' ORDER BY p.inicio" + (cmp == "<" ? " DESC" : ""))
        .rows;
  };
  auto antes = salary("<"), despues = salary(">=");
  ASSERT_FALSE(antes.empty());
  EXPECT_TRUE(cents(antes[0][0].asNumber(), 372.64)) << antes[0][0].asNumber();
  if (!despues.empty()) {
    EXPECT_TRUE(cents(despues[0][0].asNumber(), 395.00)) << despues[0][0].asNumber();
  }
}

}  // namespace
}  // namespace hr::database
