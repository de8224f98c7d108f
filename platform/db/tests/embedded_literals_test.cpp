// Texts that differ only in their literals share one translation and one
// prepared statement, their literals bound: the results, their types and
// the errors are those of each text run on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace {

using hr::db::tsql::openEmbedded;
using hr::db::tsql::statementCache;
using hr::db::tsql::testing::EngineTest;
using hr::db::tsql::testing::show;

// Rows, column names and types of a result, or the error it raised.
std::string outcome(hr::db::Connection& db, const std::string& sql) {
  try {
    hr::db::ResultSet r = db.execute(sql);
    std::string types;
    for (size_t k = 0; k < r.types.size(); ++k) {
      types += std::string(k ? "," : "") + r.columns[k] + ":" + r.types[k].letter +
               std::to_string(r.types[k].length);
    }
    return show(r) + " [" + types + "] " + std::to_string(db.rowsAffected());
  } catch (const hr::db::DbError& e) {
    // A value found wrong as the statement runs has no place in the text
    // to name, where the translation of that text alone finds it.
    std::string d = e.description();
    return "error " + std::to_string(e.number()) + ": " + d.substr(0, d.find(" (line "));
  }
}

class SharedLiterals : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    q("CREATE TABLE t (n int, nombre varchar(5), alta datetime, importe numeric(10,2))");
    q("INSERT INTO t VALUES (1, 'UNO', '20240131', 10.5)");
    q("INSERT INTO t VALUES (2, 'DOS', '20240301 08:00', 0.25)");
    q("INSERT INTO t VALUES (3, 'TRES', NULL, NULL)");
    q("CREATE TABLE k (b tinyint, g bigint)");
    q("INSERT INTO k VALUES (1, 1)");
    q("CREATE PROCEDURE eco @a int, @b varchar(10), @c datetime = NULL AS "
      "SELECT @a * 2 AS doble, @b + '!' AS texto, @c AS fecha");
  }
};

TEST_F(SharedLiterals, EachTextGivesWhatItGivesAloneAndSharesWhereItsLiteralsAreOnlyValues) {
  struct Case {
    std::vector<std::string> texts;  // the same shape; the last one is checked
    bool shared;                     // the last one runs without a translation
  } cases[] = {
      {{"SELECT 7/3 AS q", "SELECT 9/4 AS q", "SELECT 5/2 AS q"}, true},
      {{"SELECT 7/3.0 AS q", "SELECT 9/4.0 AS q", "SELECT 5/2.0 AS q"}, true},
      // Text literals joined size the column (varchar(3 + 2)): each text is
      // its own statement.
      {{"SELECT 'x' + 'yz' AS s", "SELECT 'abcd' + 'e' AS s", "SELECT 'abc' + 'de' AS s"}, false},
      {{"SELECT N'a' + 'b' AS s", "SELECT N'cc' + 'd' AS s", "SELECT N'ñandú' + 'x' AS s"}, false},
      {{"SELECT -7 * 3 AS m, 10 - -1 AS r", "SELECT -8 * 3 AS m, 10 - -2 AS r",
        "SELECT -5 * 3 AS m, 10 - -3 AS r"},
       true},
      {{"SELECT 2147483649 + 1 AS b", "SELECT 9999999999 + 1 AS b", "SELECT 2147483648 + 1 AS b"},
       true},
      // int and numeric(10,0) are two shapes: never mixed.
      {{"SELECT 1000000000 * 3 AS b", "SELECT 2147483647 * 3 AS b", "SELECT 2147483648 * 3 AS b"},
       false},
      {{"SELECT 5 * 1.5 AS d", "SELECT 7 * 2.5 AS d", "SELECT 9 * 0.75 AS d"}, false},
      {{"SELECT 5 * 1.5 AS d", "SELECT 7 * 2.5 AS d", "SELECT 9 * 3.5 AS d"}, true},
      {{"SELECT n FROM t WHERE alta >= '20240201'", "SELECT n FROM t WHERE alta >= '20240101'",
        "SELECT n FROM t WHERE alta >= '2024-03-01T08:00:00'"},
       true},
      {{"SELECT DATEADD(day, 1, '20240101') AS d", "SELECT DATEADD(day, 3, '20231231') AS d",
        "SELECT DATEADD(day, 1, '20240228') AS d"},
       true},
      {{"SELECT ISNULL(NULL, 1) AS v", "SELECT ISNULL(NULL, 2) AS v", "SELECT ISNULL(NULL, 7) AS v"},
       true},
      {{"SELECT ISNULL(nombre, 'x') AS v FROM t ORDER BY n",
        "SELECT ISNULL(nombre, 'yy') AS v FROM t ORDER BY n",
        "SELECT ISNULL(nombre, 'NINGUNO') AS v FROM t ORDER BY n"},
       false},
      {{"SELECT n FROM t WHERE n = '1'", "SELECT n FROM t WHERE n = '3'",
        "SELECT n FROM t WHERE n = '2'"},
       true},
      {{"SELECT nombre FROM t WHERE nombre LIKE 'U%'", "SELECT nombre FROM t WHERE nombre LIKE 'X%'",
        "SELECT nombre FROM t WHERE nombre LIKE '%S'"},
       true},
      {{"SELECT n FROM t WHERE n IN (1, 2)", "SELECT n FROM t WHERE n IN (2, 3)",
        "SELECT n FROM t WHERE n IN (3, 1)"},
       true},
      {{"SELECT TOP 1 n FROM t ORDER BY n DESC", "SELECT TOP 3 n FROM t ORDER BY n DESC",
        "SELECT TOP 2 n FROM t ORDER BY n DESC"},
       true},
      // ORDER BY 2 names a column; CONVERT's style picks the format.
      {{"SELECT n, nombre FROM t ORDER BY 1", "SELECT n, nombre FROM t ORDER BY 1",
        "SELECT n, nombre FROM t ORDER BY 2"},
       false},
      {{"SELECT CONVERT(varchar(10), alta, 112) AS f FROM t WHERE n = 1",
        "SELECT CONVERT(varchar(10), alta, 112) AS f FROM t WHERE n = 2",
        "SELECT CONVERT(varchar(10), alta, 103) AS f FROM t WHERE n = 1"},
       false},
      {{"UPDATE t SET importe = 1.255 WHERE n = 3", "UPDATE t SET importe = 2.255 WHERE n = 3",
        "UPDATE t SET importe = 3.255 WHERE n = 3"},
       true},
      {{"UPDATE t SET nombre = 'A' WHERE n = 9", "UPDATE t SET nombre = 'B' WHERE n = 8",
        "UPDATE t SET nombre = 'DEMASIADO' WHERE n = 3"},
       true},
      {{"UPDATE t SET n = 100 WHERE n = 9", "UPDATE t SET n = 101 WHERE n = 8",
        "UPDATE t SET n = 3000000000 WHERE n = 3"},
       false},
      // A whole number keeps the range check of a narrower column.
      {{"UPDATE k SET b = 100", "UPDATE k SET b = 200", "UPDATE k SET b = 300"}, true},
      {{"UPDATE k SET g = 1000000000 OUTPUT inserted.g", "UPDATE k SET g = 1000000001 OUTPUT inserted.g",
        "UPDATE k SET g = 2147483647 OUTPUT inserted.g"},
       true},
      {{"EXEC eco 1, 'a'", "EXEC eco 2, 'bb', '20240101'", "EXEC eco 21, 'ccc'"}, false},
      {{"EXEC eco 1, 'a', '20240101'", "EXEC eco 2, 'bb', '20240102'",
        "EXEC eco -21, 'ccc', '20240229 10:30'"},
       false},
      {{"EXEC eco 1, 'a', '20240101'", "EXEC eco 2, 'bb', '20240102'",
        "EXEC eco 7, 'ccc', '20240229 10:30'"},
       true},
      {{"EXEC eco 1, 'a', '20240101'", "EXEC eco 2, 'bb', '20240102'",
        "EXEC eco 7, 'ccc', 'no es fecha'"},
       true},
  };
  for (const Case& c : cases) {
    const std::string& checked = c.texts.back();
    // Alone: a connection that never saw the shape.
    std::string alone;
    {
      auto fresh = openEmbedded(folder.path(), "nomina");
      fresh->execute("BEGIN TRAN");
      alone = outcome(*fresh, checked);
      fresh->execute("ROLLBACK");
    }
    auto db2 = openEmbedded(folder.path(), "nomina");
    db2->execute("BEGIN TRAN");
    for (size_t k = 0; k + 1 < c.texts.size(); ++k) outcome(*db2, c.texts[k]);
    auto before = statementCache(*db2);
    std::string shared = outcome(*db2, checked);
    auto after = statementCache(*db2);
    db2->execute("ROLLBACK");
    EXPECT_EQ(shared, alone) << checked;
    // No misspelt name in the table: an unknown table or column.
    EXPECT_NE(alone.rfind("error 208", 0), 0u) << checked << ": " << alone;
    EXPECT_NE(alone.rfind("error 207", 0), 0u) << checked << ": " << alone;
    // Shared: found in the cache, nothing translated; else a new entry.
    if (c.shared) {
      EXPECT_EQ(after.batches, before.batches) << checked;
      EXPECT_EQ(after.translations, before.translations) << checked;
    } else {
      EXPECT_EQ(after.batches, before.batches + 1) << checked;
    }
  }
}

TEST_F(SharedLiterals, RowsInsertedByManyTextsOfOneShapeKeepEachTextsValues) {
  q("CREATE TABLE m (empresa int, codigo int, importe numeric(12,2), fecha datetime, "
    "nombre varchar(20))");
  q("BEGIN TRAN");
  auto start = statementCache(*db);
  long long codes = 0, cents = 0;
  // Codes of three digits, amounts of two: one shape for every text.
  for (int n = 100; n < 600; ++n) {
    q("INSERT INTO m VALUES (1, " + std::to_string(n) + ", " + std::to_string(10 + n % 90) +
      ".25, '2024" + (n % 12 < 9 ? "0" : "") + std::to_string(n % 12 + 1) + "15', 'EMP " +
      std::string(static_cast<size_t>(n % 7), 'x') + "')");
    codes += n;
    cents += (10 + n % 90) * 100 + 25;
  }
  auto end = statementCache(*db);
  q("COMMIT");
  // The first text alone, then the shape learnt once (translated again
  // with other literals): a handful of translations and prepared
  // statements, not one per text.
  EXPECT_LE(end.translations - start.translations, 8u);
  EXPECT_LE(end.prepares - start.prepares, 4u);
  EXPECT_LE(end.batches - start.batches, 2u);
  EXPECT_EQ(rows("SELECT count(*), sum(codigo), sum(importe) * 100, min(fecha), max(fecha), "
                 "max(len(nombre)) FROM m"),
            "500|" + std::to_string(codes) + "|" + std::to_string(cents) +
                "|2024-01-15 00:00:00.000|2024-12-15 00:00:00.000|10");
  EXPECT_EQ(rows("SELECT codigo, importe, fecha, nombre FROM m WHERE codigo IN (104, 350) "
                 "ORDER BY codigo"),
            "104|24.25|2024-09-15 00:00:00.000|'EMP xxxxxx'; "
            "350|90.25|2024-03-15 00:00:00.000|'EMP '");
}

TEST_F(SharedLiterals, ATextHoldingANulKeepsEveryByteWhenBound) {
  q("CREATE TABLE z (n int, s varchar(10))");
  // The first text alone, the next ones sharing its translation.
  for (int n = 1; n <= 3; ++n)
    q("INSERT INTO z VALUES (" + std::to_string(n) + ", 'a" + std::string(1, '\0') + "b" +
      std::to_string(n) + "')");
  EXPECT_EQ(rows("SELECT n, LEN(s) FROM z ORDER BY n"), "1|4; 2|4; 3|4");
  hr::db::ResultSet r = db->execute("SELECT s FROM z WHERE n = 3");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].asText(), std::string("a\0b3", 4));
}

TEST_F(SharedLiterals, ASchemaChangeTranslatesTheShapeAgain) {
  q("CREATE TABLE s (a int, b varchar(10))");
  for (int n = 1; n <= 3; ++n) q("INSERT INTO s VALUES (" + std::to_string(n) + ", 'v')");
  q("DROP TABLE s");
  q("CREATE TABLE s (b varchar(10), a numeric(5,1))");
  EXPECT_EQ(errorOf("INSERT INTO s VALUES (4, 'w')"), 8114);
  q("INSERT INTO s VALUES ('w', 4)");
  q("INSERT INTO s VALUES ('x', 5.25)");
  EXPECT_EQ(rows("SELECT b, a FROM s ORDER BY a"), "'w'|4; 'x'|5.3");
}

}  // namespace
