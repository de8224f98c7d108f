// FETCH without INTO: the row fetched comes back to the program as a
// one-row result set named by the cursor's columns, an empty one (still
// with the columns) past the end. Each case with SQL Server's result for
// the same batches.
#include <vector>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

const char* kData = R"(
CREATE TABLE gente (id int PRIMARY KEY, nombre varchar(10) NULL, sueldo numeric(10,2) NULL)
INSERT INTO gente VALUES (1, 'ANA', 100), (2, 'LUIS', 200.50), (3, 'EVA', 300.25)
CREATE TABLE vacia (id int)
)";

struct Case {
  const char* name;
  std::vector<std::string> batches;  // run in order; the last one's first result is checked
  const char* columns;               // its column names, joined by '|'
  const char* expected;              // its rows
};

const Case kCases[] = {
    {"next_returns_the_row",
     {"DECLARE c CURSOR FOR SELECT id, nombre AS quien, sueldo FROM gente ORDER BY id\n"
      "OPEN c FETCH NEXT FROM c"},
     "id|quien|sueldo", "1|'ANA'|100"},
    {"without_next_or_from",
     {"DECLARE c CURSOR FOR SELECT nombre FROM gente ORDER BY id DESC\nOPEN c FETCH c"},
     "nombre", "'EVA'"},
    // Each FETCH is a result set of its own; the program reads the first.
    {"first_fetch_is_the_first_result",
     {"DECLARE c CURSOR FOR SELECT id FROM gente ORDER BY id\n"
      "OPEN c FETCH NEXT FROM c FETCH NEXT FROM c"},
     "id", "1"},
    {"later_batch_reads_on",
     {"DECLARE g CURSOR GLOBAL FOR SELECT id, sueldo FROM gente ORDER BY id\n"
      "OPEN g FETCH NEXT FROM g",
      "FETCH NEXT FROM g"},
     "id|sueldo", "2|200.5"},
    // Past the end: no row, the columns still named.
    {"past_the_end_is_empty",
     {"DECLARE g CURSOR GLOBAL FOR SELECT id FROM gente WHERE id = 3\n"
      "OPEN g FETCH NEXT FROM g",
      "FETCH NEXT FROM g"},
     "id", ""},
    {"empty_cursor", {"DECLARE c CURSOR FOR SELECT id AS n FROM vacia\nOPEN c FETCH c"}, "n", ""},
    {"fetch_status_past_the_end",
     {"DECLARE g CURSOR GLOBAL FOR SELECT id FROM vacia\nOPEN g FETCH NEXT FROM g",
      "SELECT @@FETCH_STATUS"},
     "", "-1"},
    {"fetch_status_on_a_row",
     {"DECLARE g CURSOR GLOBAL FOR SELECT id FROM gente\nOPEN g FETCH NEXT FROM g",
      "SELECT @@FETCH_STATUS"},
     "", "0"},
    // A cursor that may change its rows shows its own columns only.
    {"updatable_cursor_shows_its_columns",
     {"DECLARE c CURSOR FOR SELECT g.nombre, g.id FROM gente g WHERE g.id = 2 FOR UPDATE\n"
      "OPEN c FETCH NEXT FROM c"},
     "nombre|id", "'LUIS'|2"},
    // INSERT ... EXEC takes the rows of every FETCH of the procedure.
    {"insert_exec_takes_fetched_rows",
     {"CREATE PROCEDURE dos AS\n"
      "DECLARE c CURSOR FOR SELECT id, nombre FROM gente ORDER BY id\n"
      "OPEN c FETCH NEXT FROM c FETCH NEXT FROM c CLOSE c DEALLOCATE c",
      "CREATE TABLE #t (id int, nombre varchar(10))\n"
      "INSERT INTO #t EXEC dos\n"
      "SELECT id, nombre FROM #t ORDER BY id"},
     "id|nombre", "1|'ANA'; 2|'LUIS'"},
};

class CursorFetchTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CursorFetchTest, AsSqlServer) {
  const Case& c = GetParam();
  q(kData);
  runAllButLast(c.batches);
  if (HasFatalFailure()) return;
  const std::string& last = c.batches.back();
  try {
    ResultSet r = q(last);
    if (*c.columns) {
      std::string names;
      for (size_t k = 0; k < r.columns.size(); ++k) names += (k ? "|" : "") + r.columns[k];
      EXPECT_EQ(names, c.columns) << last;
    }
    EXPECT_TRUE(r.hasColumns()) << last;
    EXPECT_EQ(show(r), c.expected) << last;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << last;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, CursorFetchTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace hr::db::tsql::testing
