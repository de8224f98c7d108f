// CREATE PROCEDURE, FUNCTION and VIEW bind the columns their bodies name
// against the tables that exist when they are created, as SQL Server does:
// a column those tables lack fails the CREATE with its line, and nothing is
// stored; a statement naming a table that does not exist yet waits for run
// time.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

const char* kSchema[] = {
    "CREATE TABLE emp (id int, nombre varchar(20), depto int)",
    "CREATE TABLE depto (id int, nombre varchar(20))",
    "CREATE FUNCTION dbo.DeEmp (@d int) RETURNS TABLE AS RETURN SELECT id, nombre FROM emp "
    "WHERE depto = @d",
    R"(CREATE FUNCTION dbo.Conteo (@d int) RETURNS @r TABLE (depto int, cuantos int) AS
BEGIN
  INSERT @r SELECT depto, COUNT(*) FROM emp WHERE depto = @d GROUP BY depto
  RETURN
END)",
};

struct Case {
  const char* name;
  const char* create;  // the object it makes is named x
  int number;          // 0: created
  int line;            // the line the error names
};

const Case kCases[] = {
    {"unknown_column", "CREATE PROCEDURE x AS\nSELECT id,\n  sueldo FROM emp", 207, 3},
    {"unknown_column_by_alias", "CREATE PROCEDURE x AS\nSELECT e.sueldo FROM emp e", 207, 2},
    {"unknown_alias", "CREATE PROCEDURE x AS\nSELECT z.id FROM emp e", 4104, 2},
    {"ambiguous_column",
     "CREATE PROCEDURE x AS\nSELECT nombre FROM emp e\nJOIN depto d ON d.id = e.depto", 209, 2},
    {"through_derived_table",
     "CREATE PROCEDURE x AS\nSELECT t.total FROM (SELECT depto, COUNT(*) AS n FROM emp GROUP BY "
     "depto) t",
     207, 2},
    {"through_common_table",
     "CREATE PROCEDURE x AS\nWITH c AS (SELECT id AS clave FROM emp)\nSELECT id FROM c", 207, 3},
    {"through_apply",
     "CREATE PROCEDURE x AS\nSELECT d.id, a.depto FROM depto d\nCROSS APPLY (SELECT TOP 1 id FROM "
     "emp WHERE emp.depto = d.id) a",
     207, 2},
    {"through_inline_function_result",
     "CREATE PROCEDURE x AS\nSELECT f.depto FROM dbo.DeEmp(1) f", 207, 2},
    {"through_table_function_result",
     "CREATE PROCEDURE x AS\nSELECT c.cuantos, c.nombre FROM dbo.Conteo(1) c", 207, 2},
    {"update_set_and_where",
     "CREATE PROCEDURE x @d int AS\nUPDATE emp SET depto = @d\nWHERE sueldo > 0", 207, 3},
    {"insert_column_list", "CREATE PROCEDURE x AS\nINSERT INTO emp (id, sueldo) VALUES (1, 2)", 207,
     2},
    {"delete_inside_if_block",
     "CREATE PROCEDURE x AS\nIF 1 = 1\nBEGIN\n  DELETE FROM emp WHERE sueldo > 0\nEND", 207, 4},
    {"subquery_of_set",
     "CREATE PROCEDURE x AS\nDECLARE @n int\nSET @n = (SELECT MAX(sueldo) FROM emp)", 207, 3},
    {"inside_try_and_while",
     "CREATE PROCEDURE x AS\nBEGIN TRY\n  WHILE 1 = 0\n    SELECT depto FROM depto\nEND TRY\n"
     "BEGIN CATCH\nEND CATCH",
     207, 4},
    {"temp_table_made_in_body",
     "CREATE PROCEDURE x AS\nCREATE TABLE #t (a int)\nINSERT #t (a) VALUES (1)\nSELECT b FROM #t",
     207, 4},
    {"select_into_temp_table",
     "CREATE PROCEDURE x AS\nSELECT id, nombre INTO #m FROM emp\nSELECT depto FROM #m", 207, 3},
    {"table_variable",
     "CREATE PROCEDURE x AS\nDECLARE @t TABLE (a int)\nUPDATE @t SET b = 1", 207, 3},
    {"scalar_function_body",
     "CREATE FUNCTION dbo.x (@d int) RETURNS int AS\nBEGIN\n  RETURN (SELECT COUNT(*) FROM emp "
     "WHERE dept = @d)\nEND",
     207, 3},
    {"inline_function_body",
     "CREATE FUNCTION dbo.x (@d int) RETURNS TABLE AS\nRETURN SELECT id, sueldo FROM emp WHERE "
     "depto = @d",
     207, 2},
    {"table_function_body",
     "CREATE FUNCTION dbo.x (@d int) RETURNS @t TABLE (m int) AS\nBEGIN\n  INSERT @t (mes) SELECT "
     "id FROM emp\n  RETURN\nEND",
     207, 3},
    {"merge_on_and_clauses",
     "CREATE PROCEDURE x AS\nMERGE emp AS t\nUSING depto AS d ON t.id = d.idx\nWHEN MATCHED THEN "
     "UPDATE SET nombre = d.nombre;",
     207, 3},
    {"create_or_alter", "CREATE OR ALTER PROCEDURE x AS\nSELECT sueldo FROM emp", 207, 2},
    {"view_column", "CREATE VIEW x AS\nSELECT sueldo FROM emp", 207, 2},
    {"view_ambiguous", "CREATE VIEW x AS SELECT nombre FROM emp, depto", 209, 1},
    {"view_over_missing_table", "CREATE VIEW x AS SELECT id FROM nada", 208, 1},
    // Accepted: what binds, and what waits for run time.
    {"missing_table_deferred", "CREATE PROCEDURE x AS\nSELECT sueldo FROM nada", 0, 0},
    {"statement_with_missing_table_deferred",
     "CREATE PROCEDURE x AS\nSELECT e.sueldo FROM emp e JOIN nada n ON n.id = e.id", 0, 0},
    {"caller_temp_table_deferred", "CREATE PROCEDURE x AS\nSELECT cualquiera FROM #ajena", 0, 0},
    {"correlated_and_ordered",
     "CREATE PROCEDURE x AS\nSELECT d.nombre AS n FROM depto d\nWHERE EXISTS (SELECT 1 FROM emp "
     "WHERE emp.depto = d.id)\nORDER BY n",
     0, 0},
    {"temp_table_altered_in_body",
     "CREATE PROCEDURE x AS\nCREATE TABLE #t (a int)\nALTER TABLE #t ADD b int\nSELECT a, b FROM "
     "#t",
     0, 0},
    {"merge_columns_all_known",
     "CREATE PROCEDURE x AS\nMERGE emp AS t\nUSING depto AS d ON t.id = d.id\nWHEN MATCHED THEN "
     "UPDATE SET nombre = d.nombre\nWHEN NOT MATCHED THEN INSERT (id, nombre) VALUES (d.id, "
     "d.nombre);",
     0, 0},
    {"body_columns_all_known",
     "CREATE PROCEDURE x @d int AS\nDECLARE @t TABLE (id int, n varchar(20))\nINSERT @t SELECT "
     "e.id, d.nombre FROM emp e JOIN depto d ON d.id = e.depto WHERE e.depto = @d\nSELECT t.id, "
     "c.cuantos FROM @t t CROSS JOIN dbo.Conteo(@d) c",
     0, 0},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BindingTest : public EngineTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (const char* s : kSchema) q(s);
  }
};

TEST_P(BindingTest, CreateBindsLikeSqlServer) {
  const Case& c = GetParam();
  bool alter = std::string(c.create).find("OR ALTER") != std::string::npos;
  if (alter) q("CREATE PROCEDURE x AS SELECT 1");
  EXPECT_EQ(errorOf(c.create), c.number) << lastError;
  if (c.number != 0) {
    EXPECT_NE(lastError.find("(line " + std::to_string(c.line) + ","), std::string::npos)
        << lastError;
    // Nothing is stored; CREATE OR ALTER keeps the body there was.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM sysobjects WHERE name = 'x'"), alter ? "1" : "0");
    if (alter) EXPECT_EQ(rows("EXEC x"), "1");
  } else {
    EXPECT_EQ(rows("SELECT COUNT(*) FROM sysobjects WHERE name = 'x'"), "1");
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, BindingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

// A deferred statement is bound when it runs: once its table exists, the
// wrong column fails the call, and the right one gives its rows.
TEST_F(EngineTest, DeferredStatementBindsWhenItRuns) {
  q("CREATE PROCEDURE leer AS SELECT sueldo FROM tarde");
  q("CREATE PROCEDURE bien AS SELECT SUM(monto) FROM tarde");
  q("CREATE TABLE tarde (monto int)");
  q("INSERT INTO tarde VALUES (5), (7)");
  EXPECT_EQ(errorOf("EXEC leer"), 207) << lastError;
  EXPECT_EQ(rows("EXEC bien"), "12");
}

}  // namespace
}  // namespace hr::db::tsql::testing
