// MERGE: each WHEN clause, sources of every kind, OUTPUT with $action, the
// values stored in their columns' types, and the statement undone whole on
// an error; each with the rows SQL Server gives.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

const char* kData = R"(
CREATE TABLE tab (id int PRIMARY KEY, nombre varchar(10), monto numeric(10,2), activo char(1) DEFAULT 'S')
INSERT INTO tab (id, nombre, monto) VALUES (1, 'uno', 10.00), (2, 'dos', 20.00), (3, 'tres', 30.00)
CREATE TABLE cambios (id int, nombre varchar(10), monto numeric(10,2))
INSERT INTO cambios VALUES (2, 'DOS', 25.50), (4, 'cuatro', 40.00)
CREATE TABLE ident (id int IDENTITY(1,1) PRIMARY KEY, clave varchar(5), valor int DEFAULT 7)
INSERT INTO ident (clave, valor) VALUES ('a', 1), ('b', 2)
CREATE TABLE chk (id int, v int CONSTRAINT CK_chk_v CHECK (v >= 0))
INSERT INTO chk VALUES (1, 5), (2, 5)
CREATE TABLE padre (id int PRIMARY KEY)
INSERT INTO padre VALUES (1)
CREATE TABLE hijo (id int, padre int CONSTRAINT FK_hijo_padre REFERENCES padre (id))
INSERT INTO hijo VALUES (1, 1)
)";

const char* kTab = "SELECT id, nombre, monto, activo FROM tab ORDER BY id";
const char* kTabBefore = "1|'uno'|10|'S'; 2|'dos'|20|'S'; 3|'tres'|30|'S'";

struct Case {
  const char* name;
  const char* batch;  // its first result is compared
  const char* expected;
  const char* after;  // a table afterwards
  const char* afterExpected;
};

const Case kCases[] = {
    {"matched_update_and_not_matched_insert",
     "MERGE INTO tab AS t USING cambios AS s ON t.id = s.id "
     "WHEN MATCHED THEN UPDATE SET nombre = s.nombre, monto = s.monto "
     "WHEN NOT MATCHED THEN INSERT (id, nombre, monto) VALUES (s.id, s.nombre, s.monto); "
     "SELECT @@ROWCOUNT",
     "2", kTab, "1|'uno'|10|'S'; 2|'DOS'|25.5|'S'; 3|'tres'|30|'S'; 4|'cuatro'|40|'S'"},
    {"not_matched_by_source_delete_from_values",
     "MERGE tab t USING (VALUES (1), (3)) AS s (id) ON t.id = s.id "
     "WHEN NOT MATCHED BY SOURCE THEN DELETE; SELECT @@ROWCOUNT",
     "1", "SELECT id FROM tab ORDER BY id", "1; 3"},
    // The first clause whose condition holds acts; an unknown (NULL)
    // condition is not true.
    {"two_matched_clauses_update_or_delete",
     "MERGE tab WITH (HOLDLOCK) AS t USING (VALUES (1, NULL), (2, 5), (3, 1)) s (id, d) "
     "ON t.id = s.id WHEN MATCHED AND s.d > 0 THEN UPDATE SET monto += s.d "
     "WHEN MATCHED THEN DELETE; SELECT @@ROWCOUNT",
     "3", "SELECT id, monto FROM tab ORDER BY id", "2|25; 3|31"},
    {"common_table_source_and_not_matched_by_source_update",
     "WITH fuente AS (SELECT id, monto * 2 AS doble FROM cambios) "
     "MERGE tab AS t USING fuente AS s ON s.id = t.id "
     "WHEN MATCHED THEN UPDATE SET monto = s.doble "
     "WHEN NOT MATCHED BY SOURCE AND t.monto > 15 THEN UPDATE SET activo = 'N'; "
     "SELECT @@ROWCOUNT",
     "2", "SELECT id, monto, activo FROM tab ORDER BY id", "1|10|'S'; 2|51|'S'; 3|30|'N'"},
    {"derived_table_source_insert_without_column_list",
     "MERGE tab t USING (SELECT id + 10 AS id, max(nombre) AS nombre, sum(monto) AS monto "
     "FROM cambios GROUP BY id) AS s ON t.id = s.id "
     "WHEN NOT MATCHED BY TARGET THEN INSERT VALUES (s.id, s.nombre, s.monto, 'X');",
     "", "SELECT id, nombre, monto, activo FROM tab WHERE id > 10 ORDER BY id",
     "12|'DOS'|25.5|'X'; 14|'cuatro'|40|'X'"},
    // Whether a source row matches is decided on the table as it was: two
    // new rows with the same key both go in.
    {"each_source_row_acts_once_against_the_table_before",
     "MERGE cambios c USING (VALUES (9, 'x'), (9, 'y')) s (id, n) ON c.id = s.id "
     "WHEN NOT MATCHED THEN INSERT (id, nombre) VALUES (s.id, s.n); SELECT @@ROWCOUNT",
     "2", "SELECT nombre FROM cambios WHERE id = 9 ORDER BY nombre", "'x'; 'y'"},
    // Several source rows deleting one target row delete it once.
    {"a_row_deleted_by_two_source_rows_goes_once",
     "MERGE tab t USING (VALUES (1), (1)) s (id) ON t.id = s.id WHEN MATCHED THEN DELETE; "
     "SELECT @@ROWCOUNT",
     "1", "SELECT id FROM tab ORDER BY id", "2; 3"},
    {"output_action_into_table_variable",
     "DECLARE @log TABLE (accion nvarchar(10), nuevo int, antes numeric(10,2), "
     "despues numeric(10,2), fuente varchar(10)) "
     "MERGE tab t USING cambios s ON t.id = s.id "
     "WHEN MATCHED THEN UPDATE SET monto = s.monto "
     "WHEN NOT MATCHED THEN INSERT (id, nombre, monto) VALUES (s.id, s.nombre, s.monto) "
     "WHEN NOT MATCHED BY SOURCE AND t.id = 1 THEN DELETE "
     "OUTPUT $action, inserted.id, deleted.monto, inserted.monto, s.nombre INTO @log; "
     "SELECT accion, nuevo, antes, despues, fuente, @@ROWCOUNT FROM @log ORDER BY accion",
     "'DELETE'|NULL|10|NULL|NULL|3; 'INSERT'|4|NULL|40|'cuatro'|3; "
     "'UPDATE'|2|20|25.5|'DOS'|3",
     "SELECT id FROM tab ORDER BY id", "2; 3; 4"},
    {"output_deleted_star_to_the_caller",
     "MERGE tab t USING (VALUES (3, 'x')) s (id, n) ON t.id = s.id WHEN MATCHED THEN DELETE "
     "OUTPUT $action, deleted.*, s.n;",
     "'DELETE'|3|'tres'|30|'S'|'x'", "SELECT count(*) FROM tab", "2"},
    {"output_inserted_identity_and_defaults",
     "DECLARE @o TABLE (id int, clave varchar(5), valor int) "
     "MERGE ident t USING (VALUES ('b', 20), ('c', 30)) s (clave, valor) ON t.clave = s.clave "
     "WHEN MATCHED THEN UPDATE SET valor = s.valor "
     "WHEN NOT MATCHED THEN INSERT (clave) VALUES (s.clave) "
     "OUTPUT inserted.id, inserted.clave, inserted.valor INTO @o; "
     "SELECT id, clave, valor, SCOPE_IDENTITY() FROM @o ORDER BY id",
     "2|'b'|20|3; 3|'c'|7|3", "SELECT id, clave, valor FROM ident ORDER BY id",
     "1|'a'|1; 2|'b'|20; 3|'c'|7"},
    // A MERGE that inserts nothing leaves SCOPE_IDENTITY as it was.
    {"scope_identity_kept_without_insert",
     "INSERT INTO ident (clave) VALUES ('z') "
     "MERGE ident t USING (VALUES ('a')) s (c) ON t.clave = s.c "
     "WHEN MATCHED THEN UPDATE SET valor = 0 "
     "WHEN NOT MATCHED THEN INSERT (clave) VALUES (s.c); "
     "SELECT SCOPE_IDENTITY(), @@ROWCOUNT",
     "3|1", "SELECT id, valor FROM ident ORDER BY id", "1|0; 2|2; 3|7"},
    // Each inserted row is handed out with the source row that made it.
    {"output_pairs_inserted_rows_with_their_source",
     "DECLARE @p TABLE (id int, nombre varchar(10), sid int, sn varchar(10)) "
     "MERGE cambios c USING (VALUES (7, 'g'), (5, 'e'), (6, 'f')) s (id, n) ON c.id = s.id "
     "WHEN NOT MATCHED THEN INSERT (id, nombre) VALUES (s.id, s.n) "
     "OUTPUT inserted.id, inserted.nombre, s.id, s.n INTO @p; "
     "SELECT id, nombre, sid, sn FROM @p ORDER BY id",
     "5|'e'|5|'e'; 6|'f'|6|'f'; 7|'g'|7|'g'", "SELECT count(*) FROM cambios", "5"},
    {"output_pairs_identity_rows_with_their_source",
     "DECLARE @p TABLE (id int, clave varchar(5), fuente varchar(5)) "
     "MERGE ident t USING (VALUES ('x'), ('y'), ('a'), ('z')) s (c) ON t.clave = s.c "
     "WHEN NOT MATCHED THEN INSERT (clave, valor) VALUES (s.c, 0) "
     "OUTPUT inserted.id, inserted.clave, s.c INTO @p; "
     "SELECT count(*), min(id), max(id), sum(CASE WHEN clave = fuente THEN 1 END) FROM @p",
     "3|3|5|3", "SELECT count(*), sum(valor) FROM ident", "5|3"},
    {"join_as_source",
     "MERGE tab t USING cambios c JOIN (VALUES (2, 'z')) v (id, n) ON v.id = c.id "
     "ON t.id = c.id WHEN MATCHED THEN UPDATE SET nombre = v.n, monto = c.monto "
     "OUTPUT c.monto, v.n, inserted.nombre;",
     "25.5|'z'|'z'", "SELECT id, nombre, monto FROM tab WHERE id = 2", "2|'z'|25.5"},
    {"insert_default_values",
     "MERGE ident t USING (VALUES ('q'), ('r'), ('a')) s (c) ON t.clave = s.c "
     "WHEN NOT MATCHED THEN INSERT DEFAULT VALUES; SELECT @@ROWCOUNT",
     "2", "SELECT count(*), sum(valor), count(clave), max(id) FROM ident", "4|17|2|4"},
    {"top_limits_the_rows_acted_on",
     "MERGE TOP (1) tab t USING cambios s ON t.id = s.id "
     "WHEN NOT MATCHED BY SOURCE THEN DELETE; SELECT @@ROWCOUNT",
     "1", "SELECT count(*) FROM tab", "2"},
    // Three rows would go; 50 per cent of them is two, rounded up.
    {"top_percent_rounds_up",
     "MERGE TOP (50) PERCENT tab t USING (VALUES (9)) s (id) ON t.id = s.id "
     "WHEN NOT MATCHED BY SOURCE THEN DELETE; SELECT @@ROWCOUNT",
     "2", "SELECT count(*) FROM tab", "1"},
    // Values take the column's type: numeric(10,2) rounds half away from
    // zero, int truncates.
    {"values_rounded_to_the_column",
     "DECLARE @f numeric(5,3) = 1.005 "
     "MERGE tab t USING cambios s ON t.id = s.id "
     "WHEN MATCHED THEN UPDATE SET monto = s.monto * @f "
     "WHEN NOT MATCHED THEN INSERT (id, monto) VALUES (s.id, -s.monto / 3);",
     "", "SELECT id, monto FROM tab WHERE id IN (2, 4) ORDER BY id", "2|25.63; 4|-13.33"},
    {"values_truncated_to_int",
     "MERGE ident t USING (VALUES ('a', 7.9), ('n', -2.5)) s (c, v) ON t.clave = s.c "
     "WHEN MATCHED THEN UPDATE SET valor = s.v "
     "WHEN NOT MATCHED THEN INSERT (clave, valor) VALUES (s.c, s.v);",
     "", "SELECT clave, valor FROM ident ORDER BY id", "'a'|7; 'b'|2; 'n'|-2"},
    {"table_variable_target",
     "DECLARE @t TABLE (k int, v int) INSERT INTO @t VALUES (1, 1) "
     "MERGE @t AS t USING (VALUES (1, 5), (2, 6)) AS s (k, v) ON t.k = s.k "
     "WHEN MATCHED THEN UPDATE SET v = s.v WHEN NOT MATCHED THEN INSERT VALUES (s.k, s.v); "
     "SELECT k, v FROM @t ORDER BY k",
     "1|5; 2|6", "SELECT count(*) FROM tab", "3"},
    {"table_variable_source",
     "DECLARE @src TABLE (id int, monto numeric(10,2)) INSERT INTO @src VALUES (3, 33.3), (8, 8) "
     "MERGE tab USING @src AS s ON tab.id = s.id "
     "WHEN MATCHED THEN UPDATE SET monto = s.monto "
     "WHEN NOT MATCHED THEN INSERT (id, monto) VALUES (s.id, s.monto);",
     "", "SELECT id, monto FROM tab WHERE id > 2 ORDER BY id", "3|33.3; 8|8"},
    {"text_compared_with_the_table_collation",
     "MERGE tab t USING (VALUES ('UNO ', 1.5)) s (n, m) ON t.nombre = s.n "
     "WHEN MATCHED THEN UPDATE SET monto = s.m OUTPUT inserted.nombre, s.n;",
     "'uno'|'UNO '", "SELECT monto FROM tab WHERE id = 1", "1.5"},
    {"inside_a_transaction_rolled_back",
     "BEGIN TRAN MERGE tab t USING cambios s ON t.id = s.id WHEN MATCHED THEN DELETE; "
     "ROLLBACK SELECT count(*) FROM tab",
     "3", kTab, kTabBefore},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MergeTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MergeTest, GivesSqlServersRows) {
  const Case& c = GetParam();
  try {
    q(kData);
    EXPECT_EQ(rows(c.batch), c.expected) << c.batch;
    EXPECT_EQ(rows(c.after), c.afterExpected) << c.after;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << c.batch;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, MergeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

// A MERGE that fails writes nothing of itself: every table stays as it was.
// Errors of its form come when the batch is read, before anything runs.
TEST_F(EngineTest, MergeErrorsWriteNothing) {
  q(kData);
  const char* const kState =
      "SELECT (SELECT count(*) FROM tab) + 10 * (SELECT SUM(monto) FROM tab), "
      "(SELECT SUM(v) FROM chk), (SELECT count(*) FROM chk), (SELECT count(*) FROM hijo), "
      "(SELECT SUM(valor) FROM ident)";
  const std::string before = rows(kState);
  ASSERT_EQ(before, "603|10|2|1|3");
  struct {
    const char* sql;
    int number;
    const char* text;  // the start of the message, "" to skip
  } cases[] = {
      {"MERGE tab t USING (VALUES (1, 5), (1, 6)) s (id, m) ON t.id = s.id "
       "WHEN MATCHED THEN UPDATE SET monto = s.m;",
       8672, "The MERGE statement attempted to UPDATE or DELETE the same row more than once."},
      {"MERGE tab t USING (VALUES (1, 5), (1, 6), (2, 1)) s (id, m) ON t.id = s.id "
       "WHEN MATCHED AND s.m = 5 THEN UPDATE SET monto = s.m WHEN MATCHED THEN DELETE;",
       8672, ""},
      {"DELETE FROM tab MERGE tab t USING cambios s ON t.id = s.id WHEN MATCHED THEN DELETE "
       "SELECT 1",
       10713, "A MERGE statement must be terminated by a semi-colon (;)."},
      {"MERGE tab t USING cambios s ON t.id = s.id WHEN MATCHED THEN DELETE", 10713, ""},
      {"MERGE tab t USING cambios s ON t.id = s.id "
       "WHEN MATCHED THEN UPDATE SET nombre = s.nombre + 'xxxxxxxx' "
       "WHEN NOT MATCHED THEN INSERT (id, nombre) VALUES (s.id, s.nombre);",
       8152, "String or binary data would be truncated."},
      {"MERGE tab t USING cambios s ON t.id = s.id "
       "WHEN NOT MATCHED BY SOURCE THEN DELETE "
       "WHEN MATCHED THEN UPDATE SET monto = s.monto * 1000000000;",
       8115, ""},
      {"MERGE chk USING (VALUES (1, 3), (2, -1), (3, 4)) s (id, v) ON chk.id = s.id "
       "WHEN MATCHED THEN UPDATE SET v = s.v WHEN NOT MATCHED THEN INSERT VALUES (s.id, s.v);",
       547, "The MERGE statement conflicted with the CHECK constraint \"CK_chk_v\"."},
      {"MERGE chk USING (VALUES (1, 3), (7, -4)) s (id, v) ON chk.id = s.id "
       "WHEN MATCHED THEN DELETE WHEN NOT MATCHED THEN INSERT VALUES (s.id, s.v);",
       547, "The MERGE statement conflicted with the CHECK constraint"},
      {"MERGE hijo h USING (VALUES (1, 1), (2, 99)) s (id, p) ON h.id = s.id "
       "WHEN MATCHED THEN UPDATE SET padre = NULL "
       "WHEN NOT MATCHED THEN INSERT (id, padre) VALUES (s.id, s.p);",
       547, "The MERGE statement conflicted with the FOREIGN KEY constraint \"FK_hijo_padre\"."},
      {"MERGE tab t USING (VALUES (5, 'a'), (5, 'b'), (1, 'c')) s (id, n) ON t.id = s.id "
       "WHEN MATCHED THEN DELETE WHEN NOT MATCHED THEN INSERT (id, nombre) VALUES (s.id, s.n);",
       2627, ""},
      {"MERGE ident t USING (VALUES (1)) s (id) ON t.id = s.id "
       "WHEN MATCHED THEN UPDATE SET id = 5;",
       8102, "Cannot update identity column 'id'."},
      {"MERGE tab t USING cambios s ON t.id = s.id WHEN NOT MATCHED THEN DELETE;", 10710,
       "An action of type 'DELETE' is not allowed in the 'WHEN NOT MATCHED' clause of a MERGE "
       "statement."},
      {"MERGE tab t USING cambios s ON t.id = s.id "
       "WHEN NOT MATCHED BY SOURCE THEN INSERT (id) VALUES (1);",
       10711,
       "An action of type 'INSERT' is not allowed in the 'WHEN NOT MATCHED BY SOURCE' clause "
       "of a MERGE statement."},
      {"MERGE tab t USING cambios s ON t.id = s.id WHEN MATCHED AND s.id = 2 THEN UPDATE SET "
       "monto = 0 WHEN MATCHED THEN UPDATE SET monto = 1;",
       10714,
       "An action of type 'WHEN MATCHED' cannot appear more than once in a 'UPDATE' clause of "
       "a MERGE statement."},
      {"MERGE tab t USING cambios s ON t.id = s.id WHEN MATCHED THEN DELETE "
       "WHEN MATCHED AND s.id = 2 THEN UPDATE SET monto = 1;",
       5324,
       "In a MERGE statement, a 'WHEN MATCHED' clause with a search condition cannot appear "
       "after a 'WHEN MATCHED' clause with no search condition."},
      {"MERGE tab t USING cambios s ON t.id = s.id "
       "WHEN NOT MATCHED THEN INSERT (id, monto) VALUES (s.id, t.monto);",
       5334,
       "The identifier 't.monto' cannot be bound. Only source columns and columns in the clause "
       "scope are allowed in the 'WHEN NOT MATCHED' clause of a MERGE statement."},
      {"MERGE tab t USING cambios s ON t.id = s.id "
       "WHEN NOT MATCHED BY SOURCE AND s.monto > 0 THEN DELETE;",
       5334, "The identifier 's.monto' cannot be bound. Only target columns"},
      {"MERGE tab t USING cambios s ON t.id = s.id WHEN MATCHED THEN UPDATE SET zz = 1;", 207,
       ""},
      {"MERGE tab t USING cambios s ON t.id = s.id "
       "WHEN NOT MATCHED THEN INSERT (id, nombre) VALUES (s.id);",
       109, ""},
      {"MERGE tab t USING nada s ON t.id = s.id WHEN MATCHED THEN DELETE;", 208, ""},
      {"MERGE tab t USING cambios s ON t.id = s.id "
       "WHEN MATCHED THEN UPDATE SET monto = NOEXISTE(s.monto);",
       195, ""},
      {"CREATE VIEW vtab AS SELECT id, monto FROM tab", 0, ""},
      {"MERGE vtab t USING cambios s ON t.id = s.id WHEN MATCHED THEN DELETE;", 50001,
       "Unsupported T-SQL in the embedded engine: MERGE into a view"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.sql), c.number) << c.sql << " -> " << lastError;
    if (c.number != 0) {
      EXPECT_EQ(lastError.substr(0, std::string(c.text).size()), c.text) << c.sql;
    }
    EXPECT_EQ(rows(kState), before) << c.sql;
  }
}

// A failing MERGE inside a transaction is undone alone: the transaction and
// the batch go on.
TEST_F(EngineTest, MergeErrorUndoesOnlyTheStatement) {
  q(kData);
  EXPECT_EQ(rows("BEGIN TRAN "
                 "INSERT INTO chk VALUES (3, 1) "
                 "BEGIN TRY "
                 "  MERGE chk USING (VALUES (1, 0), (2, -1)) s (id, v) ON chk.id = s.id "
                 "  WHEN MATCHED THEN UPDATE SET v = s.v; "
                 "END TRY BEGIN CATCH SELECT ERROR_NUMBER(), @@TRANCOUNT END CATCH "
                 "COMMIT"),
            "547|1");
  EXPECT_EQ(rows("SELECT id, v FROM chk ORDER BY id"), "1|5; 2|5; 3|1");
}

// In a procedure: checked when created like its other statements, run with
// its parameters, inside the caller's transaction.
TEST_F(EngineTest, MergeInsideProcedures) {
  q(kData);
  EXPECT_EQ(errorOf("CREATE PROCEDURE sin_punto AS\n"
                    "MERGE tab t USING cambios s ON t.id = s.id WHEN MATCHED THEN DELETE\n"
                    "SELECT 1"),
            10713);
  EXPECT_EQ(errorOf("CREATE PROCEDURE mal_funcion AS\n"
                    "MERGE tab t USING cambios s ON t.id = s.id\n"
                    "WHEN NOT MATCHED THEN INSERT (id, monto) VALUES (s.id, NOEXISTE(1));"),
            195);
  EXPECT_EQ(errorOf("CREATE PROCEDURE con_variable AS\n"
                    "DECLARE @v int;\n"
                    "MERGE tab t USING cambios s ON t.id = s.id\n"
                    "WHEN MATCHED THEN UPDATE SET @v = s.id, monto = 0;"),
            50001);
  EXPECT_EQ(rows("SELECT count(*) FROM sysobjects WHERE name IN ('sin_punto', 'mal_funcion', "
                 "'con_variable')"),
            "0");
  // Tables may be missing when it is created.
  EXPECT_EQ(errorOf("CREATE PROCEDURE diferida AS\n"
                    "MERGE luego t USING cambios s ON t.id = s.id WHEN MATCHED THEN DELETE;"),
            0);
  EXPECT_EQ(errorOf("EXEC diferida"), 208);
  q(R"(CREATE PROCEDURE ajusta @factor numeric(5,2), @nombre varchar(10) = NULL AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @n int;
  MERGE tab AS t
  USING (SELECT id, monto FROM cambios) AS s ON t.id = s.id
  WHEN MATCHED THEN UPDATE SET monto = s.monto * @factor
  WHEN NOT MATCHED BY TARGET THEN INSERT (id, nombre, monto) VALUES (s.id, @nombre, s.monto)
  WHEN NOT MATCHED BY SOURCE AND t.monto < @factor * 10 THEN DELETE;
  SET @n = @@ROWCOUNT;
  SELECT @n;
END)");
  EXPECT_EQ(rows("BEGIN TRAN EXEC ajusta 1.5, 'nuevo' SELECT @@TRANCOUNT ROLLBACK"), "3");
  EXPECT_EQ(rows(kTab), kTabBefore);
  EXPECT_EQ(rows("EXEC ajusta 1.25"), "3");
  EXPECT_EQ(rows(kTab), "2|'dos'|31.88|'S'; 3|'tres'|30|'S'; 4|NULL|40|'S'");
}

}  // namespace
}  // namespace hr::db::tsql::testing
