// The embedded engine's connection: which rows a batch hands back, the
// cache of translated statements, and opening a database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace {

using hr::db::tsql::testing::EngineTest;
using hr::db::tsql::testing::show;
using hr::db::tsql::statementCache;

class EmbeddedRows : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    q("CREATE TABLE t (n int, importe numeric(10,2), nombre varchar(20), clave char(4), "
      "alta datetime, dia date, activo bit)");
    q("INSERT INTO t VALUES (1, 10.5, 'UNO', 'A', '20240131 08:30', '20240131', 1)");
    q("INSERT INTO t VALUES (2, NULL, 'DOS', 'BB', NULL, '20240201', 0)");
    q("INSERT INTO t VALUES (3, 0.25, NULL, NULL, '20240301', NULL, NULL)");
    q("CREATE TABLE c (n int)");
  }
};

TEST_F(EmbeddedRows, TheFirstResultSetComesBackTypedAndLaterOnesAreOnlyCounted) {
  struct Case {
    const char* batch;
    const char* rows;
    const char* counted;  // what @@ROWCOUNT held after the batch, stored in c
  } cases[] = {
      {"SELECT * FROM t ORDER BY n",
       "1|10.5|'UNO'|'A   '|2024-01-31 08:30:00.000|d2024-01-31|T; "
       "2|NULL|'DOS'|'BB  '|NULL|d2024-02-01|F; "
       "3|0.25|NULL|NULL|2024-03-01 00:00:00.000|NULL|NULL",
       ""},
      {"SELECT n FROM t WHERE n = 2 SELECT n FROM t INSERT INTO c VALUES (@@ROWCOUNT)", "2",
       "3"},
      {"SET ROWCOUNT 2 SELECT n FROM t ORDER BY n DESC INSERT INTO c VALUES (@@ROWCOUNT) "
       "SET ROWCOUNT 0",
       "3; 2", "2"},
      {"SELECT n FROM t WHERE n > 5 SELECT n FROM t", "", ""},
      {"DECLARE @m int SELECT @m = max(n) FROM t SELECT @m + 1 AS siguiente", "4", ""},
  };
  for (const Case& k : cases) {
    q("DELETE FROM c");
    EXPECT_EQ(rows(k.batch), k.rows) << k.batch;
    EXPECT_EQ(rows("SELECT n FROM c"), k.counted) << k.batch;
  }
}

TEST_F(EmbeddedRows, AnEmptyResultKeepsItsColumnsAndTypes) {
  hr::db::ResultSet r = q("SELECT n, nombre, alta FROM t WHERE n > 5");
  EXPECT_TRUE(r.rows.empty());
  EXPECT_EQ(r.columns, (std::vector<std::string>{"n", "nombre", "alta"}));
  ASSERT_EQ(r.types.size(), 3u);
  EXPECT_EQ(r.types[0].letter, 'N');
  EXPECT_EQ(r.types[1], (hr::db::ColumnType{'C', 20}));
  EXPECT_EQ(r.types[2].letter, 'T');
}

TEST_F(EmbeddedRows, InsertExecStillCapturesEveryResultOfTheProcedure) {
  q("CREATE PROCEDURE dos AS SELECT n FROM t WHERE n < 3 SELECT n * 10 FROM t WHERE n = 3");
  q("INSERT INTO c EXEC dos");
  EXPECT_EQ(rows("SELECT n FROM c ORDER BY n"), "1; 2; 30");
}

TEST_F(EmbeddedRows, ALongListComesBackWhole) {
  hr::db::ResultSet r =
      q("WITH s (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 20000) "
        "SELECT i, 'FILA ' + CAST(i AS varchar(10)) AS texto FROM s OPTION (MAXRECURSION 0)");
  ASSERT_EQ(r.rows.size(), 20000u);
  EXPECT_EQ(show(r.rows[19999][0]) + show(r.rows[19999][1]), "20000'FILA 20000'");
  EXPECT_EQ(r.types[1].length, 15);  // declared: 'FILA ' (5) + varchar(10)
}

class StatementCache : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    q("CREATE TABLE m (empresa int, codigo int, importe numeric(12,2), fecha datetime)");
  }
  static std::string insert(int n) {
    return "INSERT INTO m VALUES (1, " + std::to_string(n) + ", " + std::to_string(n % 97) +
           ".50, '20240115')";
  }
  // An insert of a shape of its own (the alias), which shares its entry
  // with no other text.
  static std::string distinctInsert(int n) {
    return "INSERT INTO m SELECT 1 AS e" + std::to_string(n) + ", " + std::to_string(n) + ", " +
           std::to_string(n % 97) + ".50, '20240115'";
  }
};

TEST_F(StatementCache, StaysWithinItsBoundInBytesAndForgetsTheOldestFirst) {
  constexpr size_t kLimit = 256 * 1024;
  hr::db::tsql::setStatementCacheLimit(*db, kLimit);
  for (int n = 1; n <= 600; ++n) {
    q(distinctInsert(n));
    ASSERT_LE(statementCache(*db).bytes, kLimit) << n;
  }
  auto full = statementCache(*db);
  EXPECT_GT(full.bytes, kLimit / 2);
  EXPECT_LT(full.batches, 600u);
  EXPECT_GT(full.batches, 10u);
  // The newest batch is kept, so running it again adds nothing; the first
  // one was forgotten and is read again.
  q(distinctInsert(600));
  EXPECT_EQ(statementCache(*db).batches, full.batches);
  EXPECT_EQ(statementCache(*db).bytes, full.bytes);
  q(distinctInsert(1));
  EXPECT_EQ(rows("SELECT count(*), sum(codigo) FROM m WHERE codigo IN (1, 600)"), "4|1202");
  EXPECT_EQ(rows("SELECT count(*) FROM m"), "602");
}

TEST_F(StatementCache, CountsThePreparedStatementsOfABatch) {
  auto before = statementCache(*db);
  q(insert(1));
  auto once = statementCache(*db);
  EXPECT_EQ(once.batches, before.batches + 1);
  // More than the text and its tree: the translation and SQLite's statement.
  EXPECT_GT(once.bytes - before.bytes, insert(1).size() * 15 + 1000);
  q(insert(1));
  EXPECT_EQ(statementCache(*db).bytes, once.bytes);
}

TEST_F(StatementCache, ABatchTooLargeToKeepRunsAndIsNotKept) {
  hr::db::tsql::setStatementCacheLimit(*db, 512 * 1024);
  // 500 statements: the text alone is too large; 60: short enough to keep
  // until its prepared statements are counted after it ran.
  for (int statements : {500, 60}) {
    q("DELETE FROM m");
    std::string big;
    for (int n = 1; n <= statements; ++n) big += insert(n) + "\n";
    auto before = statementCache(*db);
    q(big);
    EXPECT_EQ(statementCache(*db).batches, before.batches) << statements;
    EXPECT_EQ(statementCache(*db).bytes, before.bytes) << statements;
    EXPECT_EQ(rows("SELECT count(*), max(codigo) FROM m"),
              std::to_string(statements) + "|" + std::to_string(statements));
  }
}

TEST_F(StatementCache, OnlyTheEmbeddedEngineHasOne) {
  struct Other : hr::db::Connection {
    hr::db::ResultSet execute(std::string_view) override { return {}; }
    std::vector<hr::db::ResultSet> executeAll(std::string_view) override { return {}; }
    long long rowsAffected() const override { return 0; }
    void setCommandTimeout(int) override {}
  } other;
  EXPECT_THROW(statementCache(other), hr::db::DbError);
}

// A connection reads the schema as it opens; what another connection
// changes before its first batch, or between its batches, is still seen.
TEST_F(EngineTest, AConnectionSeesTheSchemaAsItIsWhenItsBatchesRun) {
  struct Case {
    const char* before;  // by another connection, after the open
    const char* batch;
    const char* rows;
  } cases[] = {
      {"ALTER TABLE t ADD b varchar(5) NULL UPDATE t SET b = 'x'", "SELECT * FROM t", "1|'x'"},
      {"CREATE TABLE u (n int) INSERT INTO u VALUES (4)", "SELECT n FROM u", "4"},
      {"DROP TABLE u CREATE TABLE u (fecha datetime) INSERT INTO u VALUES ('20240131')",
       "SELECT * FROM u", "2024-01-31 00:00:00.000"},
  };
  for (bool between : {false, true}) {
    q("IF OBJECT_ID('t') IS NOT NULL DROP TABLE t IF OBJECT_ID('u') IS NOT NULL DROP TABLE u");
    q("CREATE TABLE t (a int) INSERT INTO t VALUES (1)");
    auto opened = hr::db::tsql::openEmbedded(folder.path(), "nomina");
    if (between) EXPECT_EQ(show(opened->execute("SELECT a FROM t")), "1");
    for (const Case& k : cases) {
      q(k.before);
      EXPECT_EQ(show(opened->execute(k.batch)), k.rows) << k.before << (between ? " (later)" : "");
    }
  }
}

// The file read with SQLite itself: its user_version, journal mode and
// whether it holds the engine's procedure table.
struct FileFacts {
  int version = -1;
  std::string journal;
  bool procedureTable = false;
};

FileFacts readFile(const std::string& path) {
  FileFacts out;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  auto one = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string v;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return v;
  };
  out.version = std::stoi(one("PRAGMA user_version"));
  out.journal = one("PRAGMA journal_mode");
  out.procedureTable =
      one("SELECT count(*) FROM sqlite_master WHERE name = 'hr_tsql_procedures'") == "1";
  sqlite3_close(db);
  return out;
}

void writeFile(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST(EmbeddedOpen, AFileIsSetUpOnceAndMarked) {
  struct Case {
    const char* database;
    const char* before;  // written with SQLite first; null: a new file
    std::vector<const char*> batches;
    const char* lastRows;
    FileFacts after;
  } cases[] = {
      {"nueva", nullptr, {"CREATE PROCEDURE uno AS SELECT 7", "exec uno"}, "7", {2, "wal", true}},
      // A file from before the mark (a plain SQLite file) gets the
      // engine's objects the first time it opens.
      {"antigua",
       "CREATE TABLE t (n int); INSERT INTO t VALUES (7)",
       {"CREATE PROCEDURE dos AS SELECT n FROM t", "exec dos"},
       "7",
       {2, "wal", true}},
      // A marked file is opened as it is: no statement that makes objects
      // runs, and the list of databases is still there when asked for.
      {"marcada",
       "CREATE TABLE t (n int); PRAGMA user_version = 2",
       {"SELECT count(*) FROM t", "SELECT count(*) FROM sysdatabases WHERE name = 'marcada'"},
       "1",
       {2, "delete", false}},
      // One marked before the Spanish collation is set up again (its text
      // keys rebuilt) and marked anew.
      {"anterior",
       "CREATE TABLE t (n int); PRAGMA user_version = 1",
       {"SELECT count(*) FROM t"},
       "0",
       {2, "wal", true}},
  };
  hr::db::tsql::testing::TempFolder folder;
  for (const Case& k : cases) {
    std::string file = folder.path() + "/" + k.database + ".db";
    if (k.before) writeFile(file, k.before);
    {
      auto db = hr::db::tsql::openEmbedded(folder.path(), k.database, k.before == nullptr);
      std::string last;
      for (const char* batch : k.batches) last = show(db->execute(batch));
      EXPECT_EQ(last, k.lastRows) << k.database;
    }
    FileFacts facts = readFile(file);
    EXPECT_EQ(facts.version, k.after.version) << k.database;
    EXPECT_EQ(facts.journal, k.after.journal) << k.database;
    EXPECT_EQ(facts.procedureTable, k.after.procedureTable) << k.database;
  }
}

}  // namespace

// APP_NAME() answers the connection string's Application Name (or App),
// and the program's own name when it names none.
TEST_F(EngineTest, AppNameIsTheConnectionStringsApplicationName) {
  auto open = [&](const std::string& extra) {
    return hr::db::connect(hr::db::parseConnectionString(
        "Provider=SQLOLEDB;Server=" + folder.path() + ";Database=nomina" + extra));
  };
  EXPECT_EQ(show(open(";Application Name=Nómina Plus")->execute("SELECT APP_NAME()")), "'Nómina Plus'");
  EXPECT_EQ(show(open(";App=kolvane")->execute("SELECT APP_NAME()")), "'kolvane'");
  EXPECT_EQ(show(open("")->execute("SELECT APP_NAME()")), "'db_tests'");
}
