// The size a computed text column declares, as SQL Server types the
// expression (not the length of the values it happens to hold): a literal
// 'abc' is varchar(3); CASE, COALESCE and UNION take their longest branch;
// ISNULL the first argument's type; + adds the lengths (up to 8000, (max)
// when a side is); CAST/CONVERT the size written (30 when none).
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

// One row, its texts shorter than their columns, so a size taken from the
// values would show.
const char* const kTable =
    "CREATE TABLE t (n int, c15 varchar(15), c8000 varchar(8000), cmax varchar(max), "
    "cnull varchar(20), n4 nvarchar(4))\n"
    "INSERT INTO t VALUES (1, 'AB', 'x', 'y', NULL, N'ñ')";

struct Case {
  const char* expr;
  ColumnType type;  // letter, declared length
};

const Case kCases[] = {
    {"'abc'", {'C', 3}},
    {"N'año'", {'C', 3}},                        // characters, not bytes
    {"''", {'C', 1}},                            // no varchar(0): one character
    {"CASE WHEN n = 0 THEN 'abcdef' ELSE 'x' END", {'C', 6}},
    {"CASE WHEN n = 1 THEN ISNULL(c15, '') ELSE '' END", {'C', 15}},
    {"CASE n WHEN 2 THEN 'ab' END", {'C', 2}},   // the missing ELSE is NULL
    {"ISNULL(c15, 'a text of thirty-one characters.')", {'C', 15}},
    {"COALESCE(cnull, 'abc', c15)", {'C', 20}},  // cnull is varchar(20)
    {"c15 + 'abc'", {'C', 18}},
    {"'ab' + n4", {'C', 6}},                     // nvarchar(6)
    {"c8000 + c15", {'C', 8000}},                // cut at 8000 bytes
    // (max) stays (max), whose length the layer takes from the longest
    // value ('y' + 'a').
    {"cmax + 'a'", {'M', 2}},
    {"CAST(n AS varchar(12))", {'C', 12}},
    {"CAST(c15 AS varchar)", {'C', 30}},
    {"CONVERT(char(7), c15)", {'C', 7}},
};

class DeclaredSize : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    q(kTable);
  }
  ColumnType typeOf(const std::string& sql) {
    ResultSet r = q(sql);
    return r.types.empty() ? ColumnType{} : r.types[0];
  }
};

TEST_F(DeclaredSize, ComputedTextColumnsDeclareTheSizeOfTheirExpression) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expr);
    ColumnType t = typeOf(std::string("SELECT ") + c.expr + " AS x FROM t");
    EXPECT_EQ(t.letter, c.type.letter);
    EXPECT_EQ(t.length, c.type.length);
  }
}

// A column made by SELECT ... INTO keeps the size, and so does a UNION.
TEST_F(DeclaredSize, SelectIntoAndUnionKeepTheDeclaredSize) {
  q("SELECT CASE WHEN n = 2 THEN ISNULL(c15, '') ELSE '' END AS centro INTO #x FROM t");
  EXPECT_EQ(typeOf("SELECT centro FROM #x"), (ColumnType{'C', 15}));
  EXPECT_EQ(rows("SELECT '[' + centro + ']' FROM #x"), "'[]'");
  EXPECT_EQ(errorOf("INSERT INTO #x VALUES ('sixteen chars...')"), 8152);
  EXPECT_EQ(typeOf("SELECT 'ab' AS u UNION ALL SELECT c15 FROM t"), (ColumnType{'C', 15}));
}

// Statements differing only in their literals share one translation: a
// literal that sizes a column is not shared, and one stored into a column
// is checked against it whatever the first statement's literal was.
TEST_F(DeclaredSize, SharedStatementsSizeEachLiteral) {
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(typeOf("SELECT CASE WHEN n = 0 THEN 'abcdef' ELSE 'x' END AS x FROM t"),
              (ColumnType{'C', 6}));
    EXPECT_EQ(typeOf("SELECT CASE WHEN n = 0 THEN 'abcdefghij' ELSE 'x' END AS x FROM t"),
              (ColumnType{'C', 10}));
    EXPECT_EQ(typeOf("SELECT CASE WHEN n = 0 THEN 'ab' ELSE 'x' END AS x FROM t"),
              (ColumnType{'C', 2}));
  }
  q("CREATE TABLE s (c5 varchar(5))");
  for (const char* fits : {"a", "ab", "abc"}) q(std::string("INSERT INTO s VALUES ('") + fits + "')");
  EXPECT_EQ(errorOf("INSERT INTO s VALUES ('abcdefgh')"), 8152);
  EXPECT_EQ(rows("SELECT count(*) FROM s"), "3");
}

}  // namespace
}  // namespace hr::db::tsql::testing
