// An audit trigger on the payroll's employee table, written the way a SQL
// Server developer writes one, on the demo database: a raise of one
// company's active employees leaves one audit row per changed salary, with
// the old and the new salary to the cent, worked out here in integer cents
// from the rows read before the raise.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "database/testsupport/demofolder.h"

namespace hr::database {
namespace {

const char* kAuditTable = R"(
CREATE TABLE dbo.auditoria_sueldos (
  id INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  sueldo_anterior NUMERIC(18,2) NULL,
  sueldo_nuevo NUMERIC(18,2) NULL,
  accion CHAR(1) NOT NULL,
  usuario VARCHAR(30) NOT NULL,
  fecha DATETIME NOT NULL
))";

const char* kAuditTrigger = R"(
CREATE TRIGGER dbo.trg_empleados_auditoria_sueldo
ON dbo.empleados
AFTER INSERT, UPDATE, DELETE
AS
BEGIN
  SET NOCOUNT ON;

  IF NOT EXISTS (SELECT 1 FROM inserted) AND NOT EXISTS (SELECT 1 FROM deleted)
    RETURN;

  IF NOT EXISTS (SELECT 1 FROM deleted)
  BEGIN
    INSERT INTO dbo.auditoria_sueldos (empresa, codigo, sueldo_anterior, sueldo_nuevo, accion, usuario, fecha)
    SELECT i.empresa, i.codigo, NULL, i.sueldo, 'A', SUSER_SNAME(), GETDATE()
    FROM inserted i;
  END
  ELSE IF NOT EXISTS (SELECT 1 FROM inserted)
  BEGIN
    INSERT INTO dbo.auditoria_sueldos (empresa, codigo, sueldo_anterior, sueldo_nuevo, accion, usuario, fecha)
    SELECT d.empresa, d.codigo, d.sueldo, NULL, 'B', SUSER_SNAME(), GETDATE()
    FROM deleted d;
  END
  ELSE IF UPDATE(sueldo)
  BEGIN
    INSERT INTO dbo.auditoria_sueldos (empresa, codigo, sueldo_anterior, sueldo_nuevo, accion, usuario, fecha)
    SELECT i.empresa, i.codigo, d.sueldo, i.sueldo, 'C', SUSER_SNAME(), GETDATE()
    FROM inserted i
    INNER JOIN deleted d ON d.empresa = i.empresa AND d.codigo = i.codigo
    WHERE ISNULL(d.sueldo, -1) <> ISNULL(i.sueldo, -1);
  END
END)";

long long cents(const hr::Value& v) { return std::llround(v.asNumber() * 100); }

class SalaryAudit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::embeddedEngineMissing()) GTEST_SKIP() << "no embedded engine in this build";
    demo_ = std::make_unique<test::DemoFolder>();
    demo_->exec(kAuditTable);
    demo_->exec(kAuditTrigger);
  }
  std::unique_ptr<test::DemoFolder> demo_;
};

TEST_F(SalaryAudit, RaiseLeavesOneRowPerChangedSalaryToTheCent) {
  test::DemoFolder& d = *demo_;
  // Salaries before the raise, in cents, by employee.
  std::map<int, std::pair<long long, bool>> before;  // codigo -> cents, active
  hr::db::ResultSet r = d.query("SELECT codigo, sueldo, activo FROM empleados WHERE empresa = 1");
  ASSERT_GT(r.rows.size(), 2u);
  for (const auto& row : r.rows) {
    before[static_cast<int>(row[0].asNumber())] = {cents(row[1]), row[2].asText() == "S"};
  }
  // 3.5 % more, stored in NUMERIC(18,2): cents * 1035 is the exact product
  // in hundred-thousandths, rounded half away from zero to cents.
  std::map<int, long long> expected;
  long long expectedTotal = 0;
  for (const auto& [codigo, b] : before) {
    if (!b.second) continue;
    long long raised = (b.first * 1035 + 500) / 1000;
    if (raised != b.first) expected[codigo] = raised;
    expectedTotal += raised - b.first;
  }
  ASSERT_FALSE(expected.empty());

  d.exec("UPDATE dbo.empleados SET sueldo = sueldo * 1.035 WHERE empresa = 1 AND activo = 'S'");

  hr::db::ResultSet audit = d.query(
      "SELECT codigo, sueldo_anterior, sueldo_nuevo, accion, usuario FROM auditoria_sueldos "
      "ORDER BY codigo");
  ASSERT_EQ(audit.rows.size(), expected.size());
  long long total = 0;
  for (const auto& row : audit.rows) {
    int codigo = static_cast<int>(row[0].asNumber());
    ASSERT_TRUE(expected.count(codigo)) << codigo;
    EXPECT_EQ(cents(row[1]), before[codigo].first) << codigo;
    EXPECT_EQ(cents(row[2]), expected[codigo]) << codigo;
    EXPECT_EQ(row[3].asText(), "C");
    EXPECT_EQ(row[4].asText(), "dbo");
    total += cents(row[2]) - cents(row[1]);
  }
  EXPECT_EQ(total, expectedTotal);
  // The table holds what the audit says it got.
  for (const auto& [codigo, raised] : expected) {
    EXPECT_EQ(cents(d.value("SELECT sueldo FROM empleados WHERE empresa = 1 AND codigo = " +
                            std::to_string(codigo))),
              raised);
  }
}

// A change of another column, a statement without rows, a hire and a
// removal: only salaries and people coming and going are recorded.
TEST_F(SalaryAudit, RecordsHiresAndRemovalsButNotOtherChanges) {
  test::DemoFolder& d = *demo_;
  d.exec("UPDATE empleados SET email = 'x@y.mx' WHERE empresa = 1");
  d.exec("UPDATE empleados SET sueldo = 1 WHERE empresa = 999");
  d.exec("DELETE FROM empleados WHERE empresa = 999");
  EXPECT_EQ(d.value("SELECT COUNT(*) FROM auditoria_sueldos").asNumber(), 0);

  d.exec("INSERT INTO empleados (empresa, codigo, nombre, activo, sueldo) "
         "VALUES (1, 9001, 'NUEVO', 'S', 1234.565)");
  hr::Value first = d.value("SELECT codigo FROM empleados WHERE empresa = 1 AND codigo <> 9001 "
                            "ORDER BY codigo");
  long long old = cents(d.value("SELECT sueldo FROM empleados WHERE empresa = 1 AND codigo = " +
                                std::to_string(static_cast<int>(first.asNumber()))));
  d.exec("DELETE FROM empleados WHERE empresa = 1 AND codigo = " +
         std::to_string(static_cast<int>(first.asNumber())));
  hr::db::ResultSet audit = d.query(
      "SELECT accion, codigo, sueldo_anterior, sueldo_nuevo FROM auditoria_sueldos ORDER BY id");
  ASSERT_EQ(audit.rows.size(), 2u);
  EXPECT_EQ(audit.rows[0][0].asText(), "A");
  EXPECT_EQ(audit.rows[0][1].asNumber(), 9001);
  EXPECT_TRUE(audit.rows[0][2].isNil());
  EXPECT_EQ(cents(audit.rows[0][3]), 123457);  // 1234.565 stored as 1234.57
  EXPECT_EQ(audit.rows[1][0].asText(), "B");
  EXPECT_EQ(audit.rows[1][1].asNumber(), first.asNumber());
  EXPECT_EQ(cents(audit.rows[1][2]), old);
  EXPECT_TRUE(audit.rows[1][3].isNil());
}

}  // namespace
}  // namespace hr::database
