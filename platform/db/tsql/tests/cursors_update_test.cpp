// Cursors that change the rows they read: UPDATE and DELETE ... WHERE
// CURRENT OF reach the row of the last FETCH, with the rules of an ordinary
// UPDATE, and refuse with SQL Server's errors where it refuses.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

const char* kData = R"(
CREATE TABLE sueldos (empresa int NOT NULL, codigo int NOT NULL, nombre varchar(10) NULL,
  sueldo numeric(10,2) NULL, PRIMARY KEY (empresa, codigo))
INSERT INTO sueldos VALUES (1, 1, 'ANA', 100.00), (1, 2, 'LUIS', 200.50), (1, 3, 'EVA', 300.25),
  (2, 1, 'JUAN', 50)
CREATE TABLE deptos (empresa int PRIMARY KEY, prefijo varchar(3))
INSERT INTO deptos VALUES (1, 'A-'), (2, 'B-')
)";

const char* kAll = "SELECT empresa, codigo, nombre, sueldo FROM sueldos ORDER BY empresa, codigo";

struct Case {
  const char* name;
  const char* batch;
  const char* expected;  // kAll afterwards, or the batch's own result when `own`
  bool own = false;
};

const Case kCases[] = {
    // Each salary of company 1 raised by 10.5 %, stored in numeric(10,2):
    // 221.5525 -> 221.55, 331.77625 -> 331.78 (half away from zero).
    {"update_each_fetched_row", R"(
DECLARE @c int, @s numeric(10,2)
DECLARE c CURSOR FOR SELECT codigo, sueldo FROM sueldos WHERE empresa = 1 ORDER BY codigo DESC
  FOR UPDATE OF sueldo
OPEN c
FETCH NEXT FROM c INTO @c, @s
WHILE @@FETCH_STATUS = 0
BEGIN
  UPDATE sueldos SET sueldo = @s * 1.105 WHERE CURRENT OF c
  FETCH NEXT FROM c INTO @c, @s
END
CLOSE c
DEALLOCATE c)",
     "1|1|'ANA'|110.5; 1|2|'LUIS'|221.55; 1|3|'EVA'|331.78; 2|1|'JUAN'|50"},
    {"delete_some_fetched_rows", R"(
DECLARE @n varchar(10)
DECLARE c CURSOR LOCAL FOR SELECT nombre FROM dbo.sueldos
OPEN c
FETCH c INTO @n
WHILE @@FETCH_STATUS = 0
BEGIN
  IF @n LIKE '%A' DELETE FROM dbo.sueldos WHERE CURRENT OF c
  FETCH c INTO @n
END
CLOSE c
DEALLOCATE c)",
     "1|2|'LUIS'|200.5; 2|1|'JUAN'|50"},
    // A cursor over a join changes the row of the table the statement names.
    {"join_changes_the_named_table", R"(
DECLARE @p varchar(3), @n varchar(10)
DECLARE c CURSOR FOR SELECT d.prefijo, s.nombre FROM sueldos s INNER JOIN deptos d
  ON d.empresa = s.empresa WHERE s.codigo = 1
OPEN c
FETCH NEXT FROM c INTO @p, @n
WHILE @@FETCH_STATUS = 0
BEGIN
  UPDATE sueldos SET nombre = @p + @n WHERE CURRENT OF c
  FETCH NEXT FROM c INTO @p, @n
END
CLOSE c
DEALLOCATE c)",
     "1|1|'A-ANA'|100; 1|2|'LUIS'|200.5; 1|3|'EVA'|300.25; 2|1|'B-JUAN'|50"},
    // Without FOR UPDATE a cursor over a table may still change it; the
    // positioned change counts one row.
    {"default_cursor_rowcount", R"(
DECLARE @n varchar(10), @filas int
DECLARE c CURSOR FOR SELECT nombre FROM sueldos WHERE empresa = 2
OPEN c
FETCH NEXT FROM c INTO @n
UPDATE sueldos SET sueldo = sueldo + 0.125 WHERE CURRENT OF c
SET @filas = @@ROWCOUNT
FETCH NEXT FROM c INTO @n
SELECT @filas, @@FETCH_STATUS, sueldo FROM sueldos WHERE empresa = 2
CLOSE c
DEALLOCATE c)",
     "1|-1|50.13", true},
    {"table_variable", R"(
DECLARE @t TABLE (id int, v int)
INSERT INTO @t VALUES (1, 1), (2, 2), (3, 3)
DECLARE @id int
DECLARE c CURSOR FOR SELECT id FROM @t WHERE id <> 2 FOR UPDATE
OPEN c
FETCH NEXT FROM c INTO @id
WHILE @@FETCH_STATUS = 0
BEGIN
  UPDATE @t SET v = v * 10 WHERE CURRENT OF c
  FETCH NEXT FROM c INTO @id
END
CLOSE c
DEALLOCATE c
SELECT id, v FROM @t ORDER BY id)",
     "1|10; 2|2; 3|30", true},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PositionedTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PositionedTest, ChangesTheFetchedRow) {
  const Case& c = GetParam();
  try {
    q(kData);
    std::string result = rows(c.batch);
    EXPECT_EQ(c.own ? result : rows(kAll), c.expected) << c.batch;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << c.batch;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, PositionedTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

// Where SQL Server refuses a cursor or a positioned change, the batch stops
// with its error and no row is changed.
TEST_F(EngineTest, PositionedChangeRefusals) {
  q(kData);
  const std::string before = rows(kAll);
  const char* fetched = "OPEN c FETCH NEXT FROM c ";
  struct {
    const char* declare;
    const char* then;
    int number;
  } cases[] = {
      // queries whose rows cannot be changed one by one
      {"DECLARE c CURSOR FOR SELECT DISTINCT empresa FROM sueldos FOR UPDATE", "", 16957},
      {"DECLARE c CURSOR FOR SELECT empresa, SUM(sueldo) FROM sueldos GROUP BY empresa FOR UPDATE",
       "", 16957},
      {"DECLARE c CURSOR FOR SELECT s.codigo FROM sueldos s LEFT JOIN deptos d "
       "ON d.empresa = s.empresa FOR UPDATE",
       "", 16957},
      {"DECLARE c CURSOR FOR SELECT codigo FROM sueldos UNION SELECT empresa FROM deptos "
       "FOR UPDATE",
       "", 16957},
      // read-only cursors
      {"DECLARE c CURSOR FAST_FORWARD FOR SELECT codigo FROM sueldos",
       "UPDATE sueldos SET sueldo = 0 WHERE CURRENT OF c", 16929},
      {"DECLARE c CURSOR FOR SELECT codigo FROM sueldos FOR READ ONLY",
       "DELETE FROM sueldos WHERE CURRENT OF c", 16929},
      {"DECLARE c CURSOR FOR SELECT COUNT(*) FROM sueldos",
       "UPDATE sueldos SET sueldo = 0 WHERE CURRENT OF c", 16929},
      // no row in the fetch buffer: before the first FETCH, after the last
      {"DECLARE c CURSOR FOR SELECT codigo FROM sueldos FOR UPDATE",
       "OPEN c UPDATE sueldos SET sueldo = 0 WHERE CURRENT OF c", 16930},
      {"DECLARE c CURSOR FOR SELECT codigo FROM sueldos WHERE empresa = 2 FOR UPDATE",
       "OPEN c FETCH NEXT FROM c FETCH NEXT FROM c DELETE FROM sueldos WHERE CURRENT OF c",
       16930},
      // a column outside FOR UPDATE OF, a table outside the cursor
      {"DECLARE c CURSOR FOR SELECT codigo FROM sueldos FOR UPDATE OF sueldo",
       "UPDATE sueldos SET nombre = 'X' WHERE CURRENT OF c", 16932},
      {"DECLARE c CURSOR FOR SELECT codigo FROM sueldos",
       "UPDATE deptos SET prefijo = 'X' WHERE CURRENT OF c", 16933},
      // the value is typed as in any UPDATE: too long for varchar(10)
      {"DECLARE c CURSOR FOR SELECT codigo FROM sueldos",
       "UPDATE sueldos SET nombre = 'DEMASIADO LARGO' WHERE CURRENT OF c", 8152},
      {"DECLARE c CURSOR FOR SELECT codigo FROM sueldos",
       "UPDATE sueldos SET sueldo = 123456789 WHERE CURRENT OF c", 8115},
      // the cursor's name: unknown, not open
      {"DECLARE c CURSOR FOR SELECT codigo FROM sueldos",
       "UPDATE sueldos SET sueldo = 0 WHERE CURRENT OF otro", 16916},
  };
  for (const auto& c : cases) {
    std::string batch = std::string(c.declare) + "\n";
    if (*c.then) batch += (std::string(c.then).rfind("OPEN", 0) == 0 ? "" : fetched);
    batch += c.then;
    EXPECT_EQ(errorOf(batch), c.number) << batch << " -> " << lastError;
    EXPECT_EQ(rows(kAll), before) << batch;
  }
  EXPECT_EQ(errorOf("DECLARE c CURSOR FOR SELECT codigo FROM sueldos "
                    "UPDATE sueldos SET sueldo = 0 WHERE CURRENT OF c"),
            16917)
      << lastError;
}

// A row deleted through the cursor is gone: changing it again is refused
// instead of touching nothing in silence.
TEST_F(EngineTest, PositionedChangeOfADeletedRow) {
  q(kData);
  EXPECT_EQ(errorOf("DECLARE c CURSOR FOR SELECT codigo FROM sueldos WHERE empresa = 2 "
                    "OPEN c FETCH NEXT FROM c DELETE FROM sueldos WHERE CURRENT OF c "
                    "UPDATE sueldos SET sueldo = 1 WHERE CURRENT OF c"),
            16947)
      << lastError;
  EXPECT_EQ(rows("SELECT count(*) FROM sueldos WHERE empresa = 2"), "0");
}

}  // namespace
}  // namespace hr::db::tsql::testing
