// The embedded engine's connection: which rows a batch hands back, the
// cache of translated statements, and opening a database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace {

using hr::db::tsql::testing::EngineTest;
using hr::db::tsql::testing::show;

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
  EXPECT_EQ(r.types[1].length, 10);  // the longest text
}

}  // namespace
