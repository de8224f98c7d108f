// Values that depend on the session as SQL Server keeps it: SET ROWCOUNT,
// the language (month and day names, the first day of the week, the order
// a date is read in), @@ERROR from one batch to the next and what a CATCH
// block learns about the error it handles. The expected values are SQL
// Server's documented results, worked out by hand.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

class SessionValuesTest : public EngineTest {};

TEST_F(SessionValuesTest, FunctionsTakeTheirArgumentsAsSqlServerDoes) {
  runSteps({
      {"SELECT ISDATE(NULL), ISDATE('20261214'), ISDATE('x')", "0|1|0", 0},
      {"DECLARE @d varchar(10); SELECT ISDATE(@d)", "0", 0},
      // The index of CHOOSE is converted to int: 2.7 is 2, '3' is 3.
      {"SELECT CHOOSE(2.7, 'a', 'b', 'c'), CHOOSE('3', 'a', 'b', 'c'), CHOOSE(0, 'a', 'b')",
       "'b'|'c'|NULL", 0},
      {"SELECT CHOOSE('x', 'a', 'b')", nullptr, 245},
  });
}

// SET ROWCOUNT n stops SELECT ... INTO after n rows, in the query's order.
TEST_F(SessionValuesTest, RowcountLimitsSelectInto) {
  runSteps({
      {"SET ROWCOUNT 2; SELECT n INTO #top FROM (VALUES (1), (5), (3), (4)) AS v (n) "
       "ORDER BY n DESC; SELECT @@ROWCOUNT",
       "2", 0},
      {"SET ROWCOUNT 0; SELECT n FROM #top ORDER BY n", "4; 5", 0},
      {"SET ROWCOUNT 3; SELECT n INTO kept FROM (VALUES (1), (2)) AS v (n); SET ROWCOUNT 0; "
       "SELECT COUNT(*) FROM kept",
       "2", 0},
  });
}

// A login whose language is Español: Spanish names as sys.syslanguages
// gives them, weeks from Monday (DATEFIRST 1), dates read d/m/y; SET
// LANGUAGE us_english changes all three. 2026-12-14 is a Monday,
// 2026-12-16 a Wednesday, 2026-12-19 a Saturday.
TEST_F(SessionValuesTest, TheDefaultLanguageIsSpanishThroughout) {
  runSteps({
      {"SELECT @@LANGUAGE, @@DATEFIRST", "'Español'|1", 0},
      {"SELECT DATENAME(month, '20261214'), DATENAME(weekday, '20261214'), "
       "DATENAME(dw, '20261216'), DATENAME(weekday, '20261219'), DATENAME(month, '20260115')",
       "'diciembre'|'lunes'|'miércoles'|'sábado'|'enero'", 0},
      {"SELECT DATEPART(weekday, '20261214'), DATEPART(dw, '20261220')", "1|7", 0},
      {"SELECT CAST('01/02/2026' AS date)", "d2026-02-01", 0},
      {"SET LANGUAGE us_english; SELECT @@LANGUAGE, @@DATEFIRST, DATENAME(month, '20261214'), "
       "DATENAME(weekday, '20261214'), DATEPART(weekday, '20261214'), CAST('01/02/2026' AS date)",
       "'us_english'|7|'December'|'Monday'|2|d2026-01-02", 0},
      {"SET LANGUAGE Español; SELECT @@LANGUAGE, @@DATEFIRST, DATENAME(month, '20260815'), "
       "DATEPART(weekday, '20261214'), CAST('01/02/2026' AS date)",
       "'Español'|1|'agosto'|1|d2026-02-01", 0},
  });
}

// DATEPART(week) counts weeks that begin on the DATEFIRST day, week 1
// holding January 1st. 2026-01-01 is a Thursday; 2026-01-04 and
// 2026-12-27 are Sundays.
TEST_F(SessionValuesTest, WeekOfTheYearFollowsDatefirst) {
  runSteps({
      {"SELECT DATEPART(week, '20260101'), DATEPART(week, '20260104'), DATEPART(wk, '20260105'), "
       "DATEPART(ww, '20261227')",
       "1|1|2|52", 0},
      {"SET DATEFIRST 7; SELECT DATEPART(week, '20260103'), DATEPART(week, '20260104'), "
       "DATEPART(week, '20261227')",
       "1|2|53", 0},
      // DATEDIFF(week) counts Sundays whatever DATEFIRST says.
      {"SET DATEFIRST 1; SELECT DATEDIFF(week, '20260103', '20260104'), "
       "DATEDIFF(week, '20260104', '20260105')",
       "1|0", 0},
  });
}

// @@ERROR is the session's: the next batch reads the number of the error
// that ended the one before, and 0 after a batch whose last statement
// worked.
TEST_F(SessionValuesTest, ErrorOfTheLastStatementReachesTheNextBatch) {
  q("CREATE TABLE k (id int PRIMARY KEY)");
  EXPECT_EQ(errorOf("DECLARE @z int = 0; SELECT 1 / @z"), 8134);
  EXPECT_EQ(rows("SELECT @@ERROR"), "8134");
  EXPECT_EQ(rows("SELECT @@ERROR"), "0");
  EXPECT_EQ(errorOf("RAISERROR('stopped', 16, 1)"), 50000);
  EXPECT_EQ(rows("SELECT @@ERROR"), "50000");
  // The duplicate ends its statement only; the batch's last one worked.
  EXPECT_EQ(errorOf("INSERT INTO k VALUES (1), (1); SELECT 1"), 2627);
  EXPECT_EQ(rows("SELECT @@ERROR"), "0");
  EXPECT_EQ(errorOf("INSERT INTO k VALUES (2); INSERT INTO k VALUES (2)"), 2627);
  EXPECT_EQ(rows("SELECT @@ERROR"), "2627");
  // A batch that does not compile runs nothing and leaves its error.
  EXPECT_EQ(errorOf("SELECT 1 +"), 102);
  EXPECT_EQ(rows("SELECT @@ERROR"), "102");
}

// An error raised in a procedure called from TRY, inside the caller's
// transaction. With XACT_ABORT OFF the transaction stays committable
// (XACT_STATE() 1) and lives on past the batch; with it ON the error dooms
// it (-1), except RAISERROR's, and a batch that ends with it still open
// rolls it back and fails with 3998. An error the client saw (not caught)
// leaves no 3998.
TEST_F(SessionValuesTest, ProcedureErrorsInTryLeaveTheTransactionAsSqlServerDoes) {
  q("CREATE TABLE parent (id int PRIMARY KEY); INSERT INTO parent VALUES (1)");
  q("CREATE TABLE child (id int PRIMARY KEY, pid int NULL REFERENCES parent (id))");
  q("CREATE PROCEDURE bad_child AS INSERT INTO child VALUES (2, 99)");
  q("CREATE PROCEDURE raises16 AS RAISERROR('no', 16, 1)");
  q("CREATE PROCEDURE throws AS THROW 50020, 'no', 1");
  q("CREATE PROCEDURE swallows AS BEGIN TRY INSERT INTO child VALUES (3, 99) END TRY "
    "BEGIN CATCH END CATCH");
  const std::string state = "SELECT @@TRANCOUNT, XACT_STATE(), (SELECT COUNT(*) FROM child)";
  auto caught = [&](const char* abort, const char* proc) {
    return std::string("SET XACT_ABORT ") + abort +
           "; BEGIN TRAN; INSERT INTO child VALUES (1, 1); BEGIN TRY EXEC " + proc +
           " END TRY BEGIN CATCH SELECT ERROR_NUMBER(), XACT_STATE(), @@TRANCOUNT END CATCH";
  };
  std::vector<std::string> sql = {caught("OFF", "bad_child"), caught("OFF", "throws"),
                                  caught("ON", "raises16"),   caught("ON", "bad_child"),
                                  caught("ON", "throws")};
  runSteps({
      {sql[0].c_str(), "547|1|1", 0},
      {state.c_str(), "1|1|1", 0},
      {"ROLLBACK", "", 0},
      {sql[1].c_str(), "50020|1|1", 0},
      {"ROLLBACK", "", 0},
      {sql[2].c_str(), "50000|1|1", 0},
      {state.c_str(), "1|1|1", 0},
      {"ROLLBACK", "", 0},
      {sql[3].c_str(), nullptr, 3998},
      {state.c_str(), "0|0|0", 0},
      {sql[4].c_str(), nullptr, 3998},
      {state.c_str(), "0|0|0", 0},
      // Caught inside the procedure: the caller goes on reading, a write
      // is 3930, and the batch's end is 3998.
      {"SET XACT_ABORT ON; BEGIN TRAN; INSERT INTO child VALUES (1, 1); EXEC swallows; "
       "SELECT XACT_STATE()",
       nullptr, 3998},
      {state.c_str(), "0|0|0", 0},
      {"SET XACT_ABORT ON; BEGIN TRAN; EXEC swallows; INSERT INTO child VALUES (4, 1)", nullptr,
       3930},
      {state.c_str(), "0|0|0", 0},
      // Not caught: the client sees the procedure's error, not 3998.
      {"SET XACT_ABORT ON; BEGIN TRAN; INSERT INTO child VALUES (1, 1); EXEC bad_child", nullptr,
       547},
      {state.c_str(), "0|0|0", 0},
      {"SET XACT_ABORT OFF", "", 0},
  });
}

// ERROR_LINE() is the line of the failing statement in its batch or in its
// procedure's text; ERROR_PROCEDURE() names the procedure or trigger with
// its schema, NULL for the batch itself and outside CATCH.
TEST_F(SessionValuesTest, CatchKnowsTheLineAndTheProcedure) {
  q("CREATE TABLE log (n int)");
  q("CREATE PROCEDURE inner_fails AS\n"
    "BEGIN\n"
    "  DECLARE @z int = 0\n"
    "  SELECT 1 / @z\n"
    "END");
  q("CREATE PROCEDURE outer_calls AS\nEXEC inner_fails");
  q("CREATE PROCEDURE raises AS\nRAISERROR('no', 16, 1)");
  q("CREATE TRIGGER log_check ON log AFTER INSERT AS\n"
    "IF EXISTS (SELECT 1 FROM inserted WHERE n < 0)\n"
    "  THROW 50010, 'negative', 1");
  const char* report =
      "\nEND TRY\nBEGIN CATCH\n  SELECT ERROR_LINE(), ERROR_PROCEDURE(), ERROR_NUMBER()\nEND CATCH";
  auto inTry = [&](const char* body) { return std::string("BEGIN TRY\n  ") + body + report; };
  std::vector<std::string> sql = {
      inTry("EXEC inner_fails"),
      inTry("EXEC outer_calls"),
      inTry("EXEC raises"),
      inTry("INSERT INTO log VALUES (-1)"),
      inTry("DECLARE @z int = 0\n  SELECT 1 / @z"),
  };
  runSteps({
      {sql[0].c_str(), "4|'dbo.inner_fails'|8134", 0},
      {sql[1].c_str(), "4|'dbo.inner_fails'|8134", 0},
      {sql[2].c_str(), "2|'dbo.raises'|50000", 0},
      {sql[3].c_str(), "3|'dbo.log_check'|50010", 0},
      {sql[4].c_str(), "3|NULL|8134", 0},
      {"SELECT ERROR_LINE(), ERROR_PROCEDURE(), ERROR_NUMBER()", "NULL|NULL|NULL", 0},
  });
}

}  // namespace
}  // namespace hr::db::tsql::testing
