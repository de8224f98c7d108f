// SET XACT_ABORT: with it ON a run-time error rolls back the open
// transaction (or, inside TRY, leaves it uncommittable until ROLLBACK);
// with it OFF only the failing statement is undone. RAISERROR leaves the
// transaction alone either way; THROW honours the setting.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

class XactAbortTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    q("CREATE TABLE parent (id int PRIMARY KEY)");
    q("INSERT INTO parent (id) VALUES (1)");
    q("CREATE TABLE t (id int PRIMARY KEY, code varchar(3) NULL, n numeric(4,1) NULL, "
      "pid int NULL REFERENCES parent (id))");
  }
  // Clears what a case left: an open transaction and the rows of t.
  void reset() {
    q("IF @@TRANCOUNT > 0 ROLLBACK");
    q("DELETE FROM t");
  }
  std::string after() { return rows("SELECT @@TRANCOUNT, (SELECT COUNT(*) FROM t), XACT_STATE()"); }
};

struct Failure {
  const char* statement;
  int number;
  bool honoursXactAbort;
  bool endsStatementOnly;  // with XACT_ABORT OFF the batch goes on after it
};

const Failure kFailures[] = {
    {"INSERT INTO t (id, pid) VALUES (2, 99)", 547, true, true},
    {"INSERT INTO t (id, code) VALUES (2, 'ABCD')", 8152, true, true},
    {"INSERT INTO t (id, n) VALUES (2, 12345)", 8115, true, false},
    {"INSERT INTO t (id) VALUES ('x')", 245, true, false},
    {"THROW 50001, 'stopped', 1", 50001, true, false},
    {"RAISERROR('stopped', 16, 1)", 50000, false, true},
};

TEST_F(XactAbortTest, ErrorOutsideTryRollsBackOnlyWhenOn) {
  for (const Failure& c : kFailures) {
    for (bool on : {true, false}) {
      SCOPED_TRACE(std::string(c.statement) + (on ? " ON" : " OFF"));
      reset();
      std::string batch = std::string("SET XACT_ABORT ") + (on ? "ON" : "OFF") +
                          "; BEGIN TRAN; INSERT INTO t (id) VALUES (1); " + c.statement +
                          "; INSERT INTO t (id) VALUES (3);";
      EXPECT_EQ(errorOf(batch), c.number) << lastError;
      bool rolledBack = on && c.honoursXactAbort;
      bool wentOn = c.endsStatementOnly && !rolledBack;
      // The failing statement wrote nothing; the first insert goes with the
      // transaction only when it was rolled back; the last one runs when
      // the error ended only its statement.
      EXPECT_EQ(after(), rolledBack ? "0|0|0" : wentOn ? "1|2|1" : "1|1|1");
    }
  }
  q("SET XACT_ABORT OFF");
}

TEST_F(XactAbortTest, CatchSeesUncommittableTransactionWhenOn) {
  for (const Failure& c : kFailures) {
    for (bool on : {true, false}) {
      SCOPED_TRACE(std::string(c.statement) + (on ? " ON" : " OFF"));
      reset();
      q(std::string("SET XACT_ABORT ") + (on ? "ON" : "OFF"));
      bool doomed = on && c.honoursXactAbort;
      EXPECT_EQ(rows("BEGIN TRAN; INSERT INTO t (id) VALUES (1); "
                     "BEGIN TRY " +
                     std::string(c.statement) +
                     "; END TRY BEGIN CATCH "
                     "SELECT ERROR_NUMBER(), XACT_STATE(), @@TRANCOUNT; "
                     "IF XACT_STATE() = -1 ROLLBACK; END CATCH"),
                std::to_string(c.number) + (doomed ? "|-1|1" : "|1|1"));
      if (doomed) {
        EXPECT_EQ(after(), "0|0|0");
        // Only ROLLBACK is allowed: a write and a COMMIT fail with 3930,
        // and the error leaving the batch rolls the transaction back.
        for (const char* attempt : {"INSERT INTO t (id) VALUES (5)", "COMMIT"}) {
          EXPECT_EQ(errorOf("BEGIN TRAN; INSERT INTO t (id) VALUES (1); BEGIN TRY " +
                            std::string(c.statement) + "; END TRY BEGIN CATCH " + attempt +
                            "; END CATCH"),
                    3930)
              << lastError;
          EXPECT_EQ(after(), "0|0|0");
        }
      } else {
        q("COMMIT");
        EXPECT_EQ(after(), "0|1|0");
      }
    }
  }
  q("SET XACT_ABORT OFF");
}

TEST_F(XactAbortTest, RollbackInCatchEndsTheDoomedTransaction) {
  EXPECT_EQ(rows("SET NOCOUNT, XACT_ABORT ON; BEGIN TRAN; INSERT INTO t (id) VALUES (1); "
                 "BEGIN TRY INSERT INTO t (id, pid) VALUES (2, 99); END TRY "
                 "BEGIN CATCH IF XACT_STATE() = -1 ROLLBACK; "
                 "INSERT INTO t (id) VALUES (7); "
                 "SELECT XACT_STATE(), @@TRANCOUNT, (SELECT COUNT(*) FROM t); END CATCH"),
            "0|0|1");
  EXPECT_EQ(after(), "0|1|0");
  // A table variable may be written while the transaction is doomed.
  EXPECT_EQ(rows("DECLARE @log TABLE (n int); BEGIN TRAN; "
                 "BEGIN TRY INSERT INTO t (id, code) VALUES (8, 'ABCD'); END TRY "
                 "BEGIN CATCH INSERT INTO @log (n) VALUES (ERROR_NUMBER()); "
                 "SELECT n, XACT_STATE() FROM @log; ROLLBACK; END CATCH"),
            "8152|-1");
  q("SET XACT_ABORT OFF");
}

TEST_F(XactAbortTest, ProcedureSettingLastsUntilItReturns) {
  q("CREATE PROCEDURE add_bad AS SET XACT_ABORT ON; INSERT INTO t (id, code) VALUES (2, 'ABCD')");
  q("CREATE PROCEDURE abort_on AS SET XACT_ABORT ON");
  // The procedure's ON holds where its error arises: the caller's
  // transaction is rolled back though the caller runs with it OFF.
  EXPECT_EQ(errorOf("SET XACT_ABORT OFF; BEGIN TRAN; INSERT INTO t (id) VALUES (1); EXEC add_bad"),
            8152);
  EXPECT_EQ(after(), "0|0|0");
  // Back in the caller the setting is OFF again: an error undoes its
  // statement only.
  EXPECT_EQ(errorOf("EXEC abort_on; BEGIN TRAN; INSERT INTO t (id) VALUES (1); "
                    "INSERT INTO t (id, pid) VALUES (2, 99)"),
            547);
  EXPECT_EQ(after(), "1|1|1");
  reset();
  // Inside TRY in the caller, the procedure's error dooms the transaction.
  EXPECT_EQ(rows("BEGIN TRAN; INSERT INTO t (id) VALUES (1); BEGIN TRY EXEC add_bad; END TRY "
                 "BEGIN CATCH SELECT ERROR_NUMBER(), XACT_STATE(); ROLLBACK; END CATCH"),
            "8152|-1");
  EXPECT_EQ(after(), "0|0|0");
}

TEST_F(XactAbortTest, UncommittedDoomAtBatchEndIsRolledBackWithError) {
  EXPECT_EQ(errorOf("SET XACT_ABORT ON; BEGIN TRAN; INSERT INTO t (id) VALUES (1); "
                    "BEGIN TRY INSERT INTO t (id, n) VALUES (2, 12345); END TRY "
                    "BEGIN CATCH END CATCH"),
            3998)
      << lastError;
  EXPECT_EQ(after(), "0|0|0");
  // The setting is the connection's: it holds in the next batch.
  EXPECT_EQ(errorOf("BEGIN TRAN; INSERT INTO t (id) VALUES (1); THROW 50002, 'no', 1"), 50002);
  EXPECT_EQ(after(), "0|0|0");
  q("SET XACT_ABORT OFF");
}

}  // namespace
}  // namespace hr::db::tsql::testing
