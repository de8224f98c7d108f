// With XACT_ABORT OFF, outside TRY: constraint, duplicate key, NULL,
// truncation and RAISERROR errors end only their statement. @@ERROR holds
// the number, the batch and the procedure go on, and the caller still gets
// the first such error when the batch ends. Conversion, arithmetic, THROW
// and missing objects end the batch.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

class StatementErrorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    q("CREATE TABLE parent (id int PRIMARY KEY)");
    q("INSERT INTO parent (id) VALUES (1)");
    q("CREATE TABLE t (id int PRIMARY KEY, code varchar(3) NULL, name varchar(10) NOT NULL "
      "DEFAULT 'x', n numeric(4,1) NULL, pid int NULL REFERENCES parent (id))");
    q("CREATE TABLE errlog (seq int IDENTITY(1,1), n int)");
  }
  void reset() {
    q("IF @@TRANCOUNT > 0 ROLLBACK");
    q("DELETE FROM t; DELETE FROM errlog");
  }
  // The ids in t and the @@ERROR values logged, in order.
  std::string ids() { return rows("SELECT id FROM t ORDER BY id"); }
  std::string logged() { return rows("SELECT n FROM errlog ORDER BY seq"); }
};

struct Case {
  const char* statement;
  int number;
  bool endsStatementOnly;
};

const Case kCases[] = {
    {"INSERT INTO t (id, pid) VALUES (2, 99)", 547, true},
    {"INSERT INTO t (id) VALUES (1)", 2627, true},
    {"INSERT INTO t (id, name) VALUES (2, NULL)", 515, true},
    {"INSERT INTO t (id, code) VALUES (2, 'ABCD')", 8152, true},
    {"UPDATE t SET pid = 99 WHERE id = 1", 547, true},
    {"RAISERROR('stopped %d', 16, 1, 7)", 50000, true},
    {"RAISERROR('stopped', 11, 1)", 50000, true},
    {"INSERT INTO t (id) VALUES ('x')", 245, false},
    {"INSERT INTO t (id, n) VALUES (2, 12345)", 8115, false},
    {"SELECT 1 / 0", 8134, false},
    {"THROW 50001, 'stopped', 1", 50001, false},
    {"INSERT INTO missing (id) VALUES (2)", 208, false},
};

TEST_F(StatementErrorTest, ErrorEndsStatementOrBatchByKind) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.statement);
    reset();
    EXPECT_EQ(errorOf("INSERT INTO t (id, code) VALUES (1, 'A'); " + std::string(c.statement) +
                      "; INSERT INTO errlog (n) VALUES (@@ERROR); INSERT INTO t (id) VALUES (3); "
                      "INSERT INTO errlog (n) VALUES (@@ERROR)"),
              c.number)
        << lastError;
    // The failing statement changed nothing; after it the batch went on
    // (@@ERROR its number, then 0 after a statement that worked) or ended.
    EXPECT_EQ(ids(), c.endsStatementOnly ? "1; 3" : "1");
    EXPECT_EQ(logged(), c.endsStatementOnly ? std::to_string(c.number) + "; 0" : "");
  }
}

TEST_F(StatementErrorTest, InsideTryEveryErrorGoesToCatch) {
  for (const Case& c : kCases) {
    if (c.number == 208) continue;  // a missing table fails the batch's compile, as SQL Server
    SCOPED_TRACE(c.statement);
    reset();
    EXPECT_EQ(rows("INSERT INTO t (id, code) VALUES (1, 'A'); BEGIN TRY " +
                   std::string(c.statement) +
                   "; INSERT INTO t (id) VALUES (3); END TRY "
                   "BEGIN CATCH INSERT INTO errlog (n) VALUES (@@ERROR); END CATCH; "
                   "SELECT COUNT(*) FROM t"),
              "1");
    EXPECT_EQ(logged(), std::to_string(c.number));
  }
}

TEST_F(StatementErrorTest, ClientGetsTheFirstError) {
  // Two statement errors: the first is reported, and the rows after both stay.
  EXPECT_EQ(errorOf("INSERT INTO t (id, code) VALUES (2, 'ABCD'); "
                    "INSERT INTO t (id, pid) VALUES (3, 99); INSERT INTO t (id) VALUES (4)"),
            8152);
  EXPECT_EQ(lastError.rfind("String or binary data would be truncated.", 0), 0u) << lastError;
  EXPECT_EQ(ids(), "4");
  // A later error that ends the batch does not hide the first.
  reset();
  EXPECT_EQ(errorOf("RAISERROR('first %s', 16, 1, 'one'); INSERT INTO t (id) VALUES (5); "
                    "SELECT 1 / 0; INSERT INTO t (id) VALUES (6)"),
            50000);
  EXPECT_EQ(lastError, "first one");
  EXPECT_EQ(ids(), "5");
  // The next batch starts clean, and informational RAISERROR is no error.
  EXPECT_EQ(errorOf("RAISERROR('note', 10, 1); INSERT INTO t (id) VALUES (7)"), 0) << lastError;
  EXPECT_EQ(ids(), "5; 7");
}

TEST_F(StatementErrorTest, ProcedureGoesOnAndChecksAtError) {
  q("CREATE PROCEDURE add_pair @second int AS "
    "BEGIN TRAN; INSERT INTO t (id) VALUES (10); "
    "INSERT INTO t (id, pid) VALUES (11, @second); "
    "IF @@ERROR <> 0 BEGIN ROLLBACK; INSERT INTO errlog (n) VALUES (-1); RETURN 1; END "
    "COMMIT; RETURN 0");
  struct ProcCase {
    int second;
    int error;
    const char* ids;
    const char* logged;
  };
  const ProcCase cases[] = {
      {99, 547, "", "-1; 1"},        // the check rolled back the first insert
      {1, 0, "10; 11", "0"},         // no error: both rows committed
  };
  for (const ProcCase& c : cases) {
    SCOPED_TRACE(c.second);
    reset();
    EXPECT_EQ(errorOf("DECLARE @r int; EXEC @r = add_pair @second = " + std::to_string(c.second) +
                      "; INSERT INTO errlog (n) VALUES (@r)"),
              c.error)
        << lastError;
    EXPECT_EQ(ids(), c.ids);
    EXPECT_EQ(logged(), c.logged);
    EXPECT_EQ(rows("SELECT @@TRANCOUNT"), "0");
  }
}

TEST_F(StatementErrorTest, TriggerErrorEndsTheBatch) {
  q("CREATE TABLE audit (id int PRIMARY KEY, pid int NOT NULL REFERENCES parent (id))");
  q("CREATE TRIGGER t_audit ON t AFTER INSERT AS INSERT INTO audit (id, pid) SELECT id, 99 FROM inserted");
  EXPECT_EQ(errorOf("INSERT INTO t (id) VALUES (2); INSERT INTO errlog (n) VALUES (@@ERROR)"), 547)
      << lastError;
  EXPECT_EQ(ids(), "");
  EXPECT_EQ(logged(), "");
}

}  // namespace
}  // namespace hr::db::tsql::testing
