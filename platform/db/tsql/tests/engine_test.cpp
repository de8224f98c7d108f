// The connection as the layer above sees it: errors with numbers, several
// connections on one file, binary values, the master database, caching.
#include <sqlite3.h>

#include <functional>
#include <thread>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

TEST_F(EngineTest, ErrorsCarryNumberAndPlace) {
  struct {
    const char* sql;
    int number;
    const char* text;
  } cases[] = {
      {"SELECT * FROM nada", 208, "Invalid object name 'nada'."},
      {"CREATE TABLE t (a int) SELECT b FROM t", 207, "Invalid column name 'b'."},
      {"SELECT 1 FROM", 102, "Incorrect syntax"},
      {"exec NoExiste 1", 2812, "Could not find stored procedure 'NoExiste'."},
      {"SELECT 1/0", 8134, "Divide by zero error encountered."},
      {"SELECT CAST('abc' AS datetime)", 241, "Conversion failed when converting date"},
      {"SELECT 'abc' + 1", 245, "Conversion failed when converting the varchar value 'abc'"},
      {"SELECT @x", 137, "Must declare the scalar variable \"@x\"."},
      {"SELECT 'abc", 105, "Unclosed quotation mark"},
      {"SELECT NOSUCHFN(1)", 195, "'NOSUCHFN' is not a recognized built-in function name."},
      {"GRANT SELECT ON t TO u", 50001, "statement GRANT"},
      {"WITH x AS (SELECT 1 AS a UNION ALL SELECT a + 1 FROM x) SELECT * FROM x", 530,
       "The maximum recursion 100 has been exhausted"},
      {"WITH x AS (SELECT a + 1 AS a FROM x) SELECT * FROM x", 246,
       "No anchor member was specified for recursive query 'x'."},
      {"SELECT 1 SELECT 2 CREATE PROCEDURE p AS SELECT 1", 111, "must be the first statement"},
      {"DECLARE @v int SELECT @v = 1, * FROM sysobjects", 141, "must not be combined"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.sql), c.number) << c.sql << " -> " << lastError;
    EXPECT_NE(lastError.find(c.text), std::string::npos) << c.sql << " -> " << lastError;
  }
}

TEST_F(EngineTest, UnsupportedSyntaxNamesWhatAndWhere) {
  EXPECT_EQ(errorOf("SELECT 1\nSELECT 1 AS a FOR XML RAW"), 50001);
  EXPECT_NE(lastError.find("FOR XML other than PATH"), std::string::npos) << lastError;
  EXPECT_NE(lastError.find("line 2"), std::string::npos) << lastError;
}

TEST_F(EngineTest, DuplicateKeyAndNullAreServerErrors) {
  q("CREATE TABLE t (id int NOT NULL PRIMARY KEY, v varchar(5) NOT NULL)");
  q("INSERT INTO t VALUES (1, 'a')");
  EXPECT_EQ(errorOf("INSERT INTO t VALUES (1, 'b')"), 2627);
  EXPECT_EQ(errorOf("INSERT INTO t VALUES (2, NULL)"), 515);
  EXPECT_EQ(rows("SELECT count(*) FROM t"), "1");
}

TEST_F(EngineTest, BinaryRoundTripsByteForByte) {
  q("CREATE TABLE b (id int, foto image, bits varbinary(max))");
  q("INSERT INTO b VALUES (1, 0x00FF10, 0x0A0D00)");
  ResultSet r = q("SELECT foto, bits FROM b");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].asBytes().data, std::string("\x00\xFF\x10", 3));
  EXPECT_EQ(r.rows[0][1].asBytes().data, std::string("\x0A\x0D\x00", 3));
}

TEST_F(EngineTest, ColumnNamesAndTypedValues) {
  q("CREATE TABLE t (n int, d datetime, s date, b bit, m money, c varchar(3))");
  q("INSERT INTO t VALUES (5, '20200102 03:04:05.006', '20200102', 1, 12.5, 'x')");
  ResultSet r = q("SELECT n, d, s, b, m, c AS texto, n + 1 FROM t");
  EXPECT_EQ(r.columns, (std::vector<std::string>{"n", "d", "s", "b", "m", "texto", ""}));
  // datetime keeps 1/300 s ticks: .006 is stored as .007.
  EXPECT_EQ(show(r), "5|2020-01-02 03:04:05.007|d2020-01-02|T|12.5|'x'|6");
}

TEST_F(EngineTest, RowsAffectedCountsTheLastStatement) {
  q("CREATE TABLE t (n int)");
  q("INSERT INTO t VALUES (1) INSERT INTO t VALUES (2) INSERT INTO t VALUES (3)");
  q("UPDATE t SET n = n + 1 WHERE n >= 2");
  EXPECT_EQ(db->rowsAffected(), 2);
  q("DECLARE @r int DELETE FROM t WHERE n = 1 SELECT @r = @@ROWCOUNT");
  EXPECT_EQ(db->rowsAffected(), 1);
}

TEST_F(EngineTest, ProcedureLifecycle) {
  q("CREATE PROCEDURE p @a int AS SELECT @a * 2");
  EXPECT_EQ(errorOf("CREATE PROCEDURE P @a int AS SELECT 1"), 2714);
  EXPECT_EQ(rows("exec p 4"), "8");
  q("ALTER PROCEDURE dbo.p @a int, @b int = 1 AS SELECT @a + @b");
  EXPECT_EQ(rows("exec p 4"), "5");
  EXPECT_EQ(errorOf("exec p"), 201);
  EXPECT_EQ(errorOf("exec p 1, 2, 3"), 8144);
  EXPECT_EQ(errorOf("exec p @c = 1"), 8145);
  EXPECT_EQ(rows("SELECT count(*) FROM sysobjects WHERE name = 'P' AND xtype = 'P'"), "1");
  q("DROP PROCEDURE p");
  EXPECT_EQ(errorOf("exec p 1"), 2812);
  EXPECT_EQ(errorOf("DROP PROCEDURE p"), 3701);
}

// EXEC finds the procedure as it stands now, whoever changed it last: this
// connection (also inside a transaction it then rolls back, whole or to a
// savepoint) or another one.
TEST_F(EngineTest, ExecSeesEveryChangeOfTheProcedure) {
  auto other = openEmbedded(folder.path(), "nomina", false);
  q("CREATE PROCEDURE p AS SELECT 1");
  EXPECT_EQ(rows("EXEC p"), "1");
  EXPECT_EQ(rows("EXEC p"), "1");
  other->execute("ALTER PROCEDURE p AS SELECT 2");
  EXPECT_EQ(rows("EXEC p"), "2");
  q("ALTER PROCEDURE p AS SELECT 3");
  EXPECT_EQ(rows("EXEC p"), "3");
  q("BEGIN TRAN");
  q("ALTER PROCEDURE p AS SELECT 4");
  EXPECT_EQ(rows("EXEC p"), "4");
  q("ROLLBACK");
  EXPECT_EQ(rows("EXEC p"), "3");
  q("BEGIN TRAN; SAVE TRAN s");
  q("ALTER PROCEDURE p AS SELECT 5");
  EXPECT_EQ(rows("EXEC p"), "5");
  q("ROLLBACK TRAN s");
  EXPECT_EQ(rows("EXEC p"), "3");
  q("COMMIT");
  q("DROP PROCEDURE p");
  EXPECT_EQ(errorOf("EXEC p"), 2812);
  EXPECT_EQ(errorOf("EXEC p"), 2812);
  other->execute("CREATE PROCEDURE p AS SELECT 6");
  EXPECT_EQ(rows("EXEC p"), "6");
  other->execute("DROP PROCEDURE p");
  EXPECT_EQ(errorOf("EXEC p"), 2812);
}

TEST_F(EngineTest, ProcedureSurvivesReopen) {
  q("CREATE PROCEDURE dbo.Suma @a int, @b int AS SELECT @a + @b AS s");
  db.reset();
  db = openEmbedded(folder.path(), "nomina");
  EXPECT_EQ(rows("exec Suma 2, 3"), "5");
}

TEST_F(EngineTest, MissingDatabaseFailsUnlessCreated) {
  try {
    openEmbedded(folder.path(), "otra");
    FAIL() << "opened a database that does not exist";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), 4060);
  }
  EXPECT_THROW(openEmbedded(folder.path(), "../escape", true), DbError);
}

TEST_F(EngineTest, MasterListsTheFolderDatabases) {
  auto other = openEmbedded(folder.path(), "empresa2", true);
  other->execute("CREATE TABLE capa_lugar (x int)");
  // A view must stay readable when its database is reached from another one.
  other->execute("CREATE VIEW v_lugar AS SELECT x FROM dbo.capa_lugar WHERE x > 0");
  other->execute("INSERT INTO capa_lugar VALUES (0) INSERT INTO capa_lugar VALUES (5)");
  EXPECT_EQ(show(other->execute("select x from v_lugar")), "5");
  auto master = openEmbedded(folder.path(), "master");
  EXPECT_EQ(show(master->execute(" select name from sysdatabases order by name")),
            "'empresa2'; 'master'; 'nomina'");
  EXPECT_EQ(show(master->execute(
                " select [name] from [empresa2].[dbo].[sysobjects] where [name]='capa_lugar'")),
            "'capa_lugar'");
  EXPECT_EQ(show(master->execute("select x from [empresa2].[dbo].[v_lugar]")), "5");
  EXPECT_EQ(show(master->execute(
                " select [name] from [nomina].[dbo].[sysobjects] where [name]='capa_lugar'")),
            "");
  EXPECT_EQ(embeddedDatabases(folder.path()),
            (std::vector<std::string>{"master", "empresa2", "nomina"}));
}

TEST_F(EngineTest, SeveralConnectionsWriteOneDatabase) {
  q("CREATE TABLE log (who int, n int)");
  constexpr int kWriters = 4, kRows = 50;
  std::vector<std::thread> threads;
  std::vector<std::string> failures(kWriters);
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      try {
        auto c = openEmbedded(folder.path(), "nomina");
        for (int i = 0; i < kRows; ++i) {
          c->execute("insert into log (who, n) Select " + std::to_string(w) +
                     ", isnull(max(n),0)+1 from log");
        }
      } catch (const DbError& e) {
        failures[w] = e.description();
      }
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& f : failures) EXPECT_EQ(f, "");
  EXPECT_EQ(rows("SELECT count(*), count(DISTINCT n), max(n) FROM log"), "200|200|200");
}

TEST_F(EngineTest, TransactionSeenByOtherConnectionOnlyAfterCommit) {
  q("CREATE TABLE t (n int)");
  auto other = openEmbedded(folder.path(), "nomina");
  q("BEGIN TRANSACTION INSERT INTO t VALUES (1)");
  EXPECT_EQ(show(other->execute("SELECT count(*) FROM t")), "0");
  q("COMMIT TRAN");
  EXPECT_EQ(show(other->execute("SELECT count(*) FROM t")), "1");
  EXPECT_EQ(errorOf("COMMIT"), 3902);
}

TEST_F(EngineTest, SchemaChangedByAnotherConnectionIsSeen) {
  q("CREATE TABLE t (a int)");
  EXPECT_EQ(rows("SELECT * FROM t"), "");
  auto other = openEmbedded(folder.path(), "nomina");
  other->execute("ALTER TABLE t ADD b varchar(5) NULL");
  other->execute("INSERT INTO t VALUES (1, 'x')");
  EXPECT_EQ(rows("SELECT * FROM t"), "1|'x'");
}

TEST_F(EngineTest, CommandTimeoutStopsARunawayBatch) {
  db->setCommandTimeout(1);
  EXPECT_EQ(errorOf("DECLARE @i int SET @i = 0 WHILE 1 = 1 SET @i = @i + 1"), -2);
  EXPECT_EQ(lastError, "Query timeout expired.");
  db->setCommandTimeout(0);
  EXPECT_EQ(rows("SELECT 1"), "1");
}

// Deep nesting, in every recursive part of the grammar, ends in SQL
// Server's error 191 instead of running the parser or the walks over the
// tree out of stack; what real statements nest stays well inside the limit.
TEST_F(EngineTest, NestingTooDeepIsRefusedWithError191) {
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  auto parens = [&](int n) { return "SELECT " + times("(", n) + "1" + times(")", n); };
  auto sum = [&](int n) { return "SELECT 1" + times("+1", n - 1); };
  auto subqueries = [&](int n) { return times("SELECT (", n) + "SELECT 1" + times(")", n); };
  auto cases = [&](int n) {
    return "SELECT " + times("CASE WHEN 1 = 1 THEN ", n) + "1" + times(" END", n);
  };
  auto blocks = [&](int n) { return times("IF 1 = 1 BEGIN ", n) + "SELECT 1" + times(" END", n); };
  auto nots = [&](int n) { return "SELECT 1 WHERE " + times("NOT ", n) + "1 = 2"; };
  auto signs = [&](int n) { return "SELECT " + times("- ", n) + "1"; };
  auto ands = [&](int n) { return "SELECT 1 WHERE 1 = 1" + times(" AND 1 = 1", n); };
  auto joins = [&](int n) {
    std::string sql = "SELECT count(*) FROM sysobjects o0";
    for (int i = 1; i <= n; ++i) sql += " JOIN sysobjects o" + std::to_string(i) + " ON 1 = 0";
    return sql;
  };
  struct Case {
    const char* what;
    std::function<std::string(int)> make;
    int fits;  // nests this deep and runs
  } table[] = {
      {"parentheses", parens, 200}, {"sum", sum, 80},       {"subqueries", subqueries, 10},
      {"case", cases, 10},          {"blocks", blocks, 60}, {"not", nots, 40},
      {"signs", signs, 200},        {"and", ands, 80},      {"joins", joins, 20},
  };
  for (const auto& c : table) {
    EXPECT_EQ(errorOf(c.make(c.fits)), 0) << c.what << ": " << lastError;
    for (int deep : {300, 10000}) {
      EXPECT_EQ(errorOf(c.make(deep)), 191) << c.what << " " << deep << ": " << lastError;
      EXPECT_NE(lastError.find("nested too deeply"), std::string::npos) << lastError;
      EXPECT_EQ(lastError.find("SELECT"), std::string::npos) << lastError;
    }
  }
  EXPECT_EQ(rows(parens(200)), "1");
}

// A NUL byte inside a text value is stored and read back whole, also from a
// stored procedure's body; outside a text it is a clear syntax error that
// does not repeat the statement.
TEST_F(EngineTest, NulInsideATextIsStoredAndReadBack) {
  const std::string nul("a\0b", 3);
  q("CREATE TABLE t (v varchar(10))");
  q("INSERT INTO t VALUES ('" + nul + "')");
  ResultSet r = q("SELECT v, LEN(v), DATALENGTH(v) FROM t WHERE v = '" + nul + "'");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].asText(), nul);
  EXPECT_EQ(show(r.rows[0][1]) + "|" + show(r.rows[0][2]), "3|3");
  q("CREATE PROCEDURE p AS SELECT 'x" + nul + "y' AS v");
  EXPECT_EQ(q("exec p").rows.at(0).at(0).asText(), "x" + nul + "y");
  EXPECT_EQ(errorOf("SELECT 1 " + std::string(1, '\0') + " FROM t"), 102);
  EXPECT_NE(lastError.find("NUL"), std::string::npos) << lastError;
  EXPECT_EQ(lastError.find("FROM"), std::string::npos) << lastError;
  EXPECT_EQ(errorOf("SELECT 1 AS [a" + std::string(1, '\0') + "]"), 102);
}

// Work inside one function call stops at the command time-out too.
TEST_F(EngineTest, CommandTimeoutReachesInsideFunctions) {
  db->setCommandTimeout(1);
  for (const char* sql :
       {"SELECT CASE WHEN REPLICATE('a', 200000) LIKE '%' + REPLICATE('a', 20000) + 'b' THEN 1 "
        "ELSE 0 END",
        "SELECT CHARINDEX(REPLICATE('a', 20000) + 'b', REPLICATE('a', 200000))",
        "SELECT PATINDEX('%' + REPLICATE('a', 20000) + 'b%', REPLICATE('a', 200000))"}) {
    EXPECT_EQ(errorOf(sql), -2) << sql << ": " << lastError;
    EXPECT_EQ(lastError, "Query timeout expired.");
  }
  EXPECT_EQ(rows("SELECT LEN(REPLICATE('', 2000000000))"), "0");
  EXPECT_EQ(rows("SELECT REVERSE('añob')"), "'boña'");
}

// A lock held by another connection is waited for until the command's own
// time-out, which then ends the wait as a time-out.
TEST_F(EngineTest, LockWaitFollowsTheCommandTimeout) {
  q("CREATE TABLE t (n int)");
  auto other = openEmbedded(folder.path(), "nomina");
  other->execute("BEGIN TRANSACTION INSERT INTO t VALUES (1)");
  db->setCommandTimeout(1);
  EXPECT_EQ(errorOf("INSERT INTO t VALUES (2)"), -2) << lastError;
  EXPECT_EQ(lastError, "Query timeout expired.");
  other->execute("COMMIT");
  db->setCommandTimeout(0);
  q("INSERT INTO t VALUES (2)");
  EXPECT_EQ(rows("SELECT count(*) FROM t"), "2");
}

TEST_F(EngineTest, NonAsciiNamesIgnoreCase) {
  q("CREATE TABLE Años (Año int, Descripción varchar(20))");
  q("INSERT INTO AÑOS (AÑO, DESCRIPCIÓN) VALUES (2024, 'uno')");
  EXPECT_EQ(rows("SELECT año, descripción FROM años WHERE OBJECT_ID('AÑOS') IS NOT NULL"),
            "2024|'uno'");
}

TEST_F(EngineTest, RepeatedStatementsReuseTheTranslation) {
  q("CREATE TABLE t (a int)");
  for (int i = 0; i < 3; ++i) q("INSERT INTO t VALUES (1)");
  EXPECT_EQ(rows("SELECT count(*) FROM t"), "3");
  // A table dropped and made again with other columns is translated anew.
  q("DROP TABLE t");
  q("CREATE TABLE t (a varchar(5))");
  q("INSERT INTO t VALUES (1)");
  EXPECT_EQ(rows("SELECT a + 'x' FROM t"), "'1x'");
}

// Texts that differ only in their literals share one translation, except
// in a literal whose value the translation reads (a CONVERT style): texts
// alike in every other literal still each get their own.
TEST_F(EngineTest, AlikeTextsKeepTheLiteralsTheTranslationReads) {
  q("CREATE TABLE f (d datetime, n numeric(12,2), s varchar(10))");
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    q("INSERT INTO f VALUES ('2024021" + std::to_string(round) + "', " + std::to_string(round) +
      ".25, 'r" + std::to_string(round) + "')");
    EXPECT_EQ(rows("SELECT CONVERT(varchar(10), d, 103) FROM f WHERE s = 'r" +
                   std::to_string(round) + "'"),
              "'1" + std::to_string(round) + "/02/2024'");
    EXPECT_EQ(rows("SELECT CONVERT(varchar(10), d, 112) FROM f WHERE s = 'r" +
                   std::to_string(round) + "'"),
              "'2024021" + std::to_string(round) + "'");
  }
  EXPECT_EQ(rows("SELECT count(*), sum(n) FROM f"), "4|7");
}

TEST_F(EngineTest, UpdateStatsGivesThePlannerItsStatistics) {
  q("CREATE TABLE mov (empresa int NOT NULL, codigo int NOT NULL, fecha datetime)\n"
    "CREATE INDEX ix_mov ON mov (empresa, codigo, fecha)");
  for (int i = 0; i < 20; ++i)
    q("INSERT INTO mov VALUES (1, " + std::to_string(i % 5) + ", '20240101')");
  // Read from the file itself, as SQLite's planner reads it.
  auto statRows = [&]() {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2((folder.path() + "/nomina.db").c_str(), &raw, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    std::string found;
    if (sqlite3_prepare_v2(raw, "SELECT idx, stat FROM sqlite_stat1 ORDER BY idx", -1, &st,
                           nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW)
        found += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "=" +
                 reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + ";";
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return found;
  };
  EXPECT_EQ(statRows(), "");
  q("EXEC sp_updatestats");
  // 20 rows; 20 per company, 4 per employee, 4 per employee and date.
  EXPECT_EQ(statRows(), "mov$ix_mov=20 20 4 4;");
  EXPECT_EQ(rows("SELECT count(*) FROM mov WHERE empresa = 1 AND codigo = 3"), "4");
}

}  // namespace
}  // namespace hr::db::tsql::testing
