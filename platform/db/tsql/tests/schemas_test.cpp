// CREATE SCHEMA and DROP SCHEMA, and objects named schema.name, as SQL
// Server runs them: each case is a sequence of batches on one connection
// with the rows or the error (and the start of its message) SQL Server
// gives for each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

struct Batch {
  const char* sql;
  const char* rows;  // nullptr when `error` is expected
  int error = 0;
  const char* message = "";  // how SQL Server's message begins
};

struct SchemaCase {
  const char* name;
  std::vector<Batch> batches;
};

const SchemaCase kCases[] = {
    {"schema_is_listed",
     {{"CREATE SCHEMA ventas AUTHORIZATION dbo", ""},
      // The first schema a database gets after its own (dbo 1, guest 2,
      // INFORMATION_SCHEMA 3, sys 4), owned by dbo (principal 1).
      {"SELECT name, schema_id, principal_id FROM sys.schemas WHERE name IN ('dbo', 'ventas') "
       "ORDER BY schema_id",
       "'dbo'|1|1; 'ventas'|5|1"},
      {"SELECT SCHEMA_ID('ventas'), SCHEMA_NAME(SCHEMA_ID('VENTAS')), SCHEMA_ID('dbo'), "
       "SCHEMA_NAME(1), SCHEMA_ID('nada'), SCHEMA_NAME()",
       "5|'ventas'|1|'dbo'|NULL|'dbo'"}}},
    {"existing_schema_name",
     {{"CREATE SCHEMA ventas", ""},
      {"CREATE SCHEMA VENTAS", nullptr, 2714, "There is already an object named 'VENTAS'"},
      {"CREATE SCHEMA dbo", nullptr, 2714, "There is already an object named 'dbo'"}}},
    {"create_schema_alone_in_its_batch",
     {{"SELECT 1 CREATE SCHEMA otro", nullptr, 111,
       "'CREATE SCHEMA' must be the first statement in a query batch."},
      {"SELECT count(*) FROM sys.schemas WHERE name = 'otro'", "0"},
      // EXEC runs it as a batch of its own.
      {"IF SCHEMA_ID('otro') IS NULL EXEC('CREATE SCHEMA otro')", ""},
      {"SELECT SCHEMA_NAME(SCHEMA_ID('otro'))", "'otro'"}}},
    {"same_name_in_two_schemas",
     {{"CREATE SCHEMA ventas", ""},
      {"CREATE TABLE ventas.t (a int)", ""},
      {"CREATE TABLE t (a int)", ""},
      {"CREATE TABLE ventas.t (b int)", nullptr, 2714, "There is already an object named 't'"},
      {"INSERT INTO ventas.t VALUES (1) INSERT INTO dbo.t VALUES (2) INSERT INTO t VALUES (3)",
       ""},
      {"SELECT a FROM ventas.t", "1"},
      // A one-part name is dbo's, the user's default schema.
      {"SELECT a FROM t ORDER BY a", "2; 3"},
      {"SELECT a FROM nomina.ventas.t", "1"},
      {"SELECT x.a, y.a FROM ventas.t x JOIN dbo.t y ON y.a = x.a + 1", "1|2"},
      {"UPDATE ventas.t SET a = 10 DELETE FROM t WHERE a = 3 SELECT "
       "(SELECT sum(a) FROM ventas.t), (SELECT sum(a) FROM t)",
       "10|2"},
      {"SELECT a INTO ventas.copia FROM ventas.t SELECT a FROM ventas.copia", "10"},
      {"SELECT OBJECT_ID('copia')", "NULL"},
      // The table's own name qualifies its columns and its cursor's rows.
      {"DECLARE @a int DECLARE c CURSOR FOR SELECT a FROM ventas.t FOR UPDATE OPEN c "
       "FETCH NEXT FROM c INTO @a UPDATE ventas.t SET a = t.a + 1 WHERE CURRENT OF c "
       "CLOSE c DEALLOCATE c SELECT t.a FROM ventas.t",
       "11"},
      {"DELETE FROM ventas.t WHERE t.a = 11 SELECT count(*) FROM ventas.t", "0"},
      // Temporary tables have no schema of their own.
      {"CREATE TABLE #t (a int) INSERT INTO #t VALUES (7) SELECT a FROM #t", "7"}}},
    {"catalog_views_report_the_schema",
     {{"CREATE SCHEMA ventas", ""},
      {"CREATE TABLE ventas.t (a int)", ""},
      {"CREATE TABLE t (a int)", ""},
      {"CREATE VIEW ventas.v AS SELECT a FROM ventas.t", ""},
      {"SELECT name, schema_id FROM sys.objects WHERE name IN ('t', 'v') ORDER BY schema_id, name",
       "'t'|1; 't'|5; 'v'|5"},
      {"SELECT TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE FROM INFORMATION_SCHEMA.TABLES WHERE "
       "TABLE_NAME IN ('t', 'v') ORDER BY TABLE_SCHEMA, TABLE_NAME",
       "'dbo'|'t'|'BASE TABLE'; 'ventas'|'t'|'BASE TABLE'; 'ventas'|'v'|'VIEW'"},
      {"SELECT CASE WHEN OBJECT_ID('ventas.t') <> OBJECT_ID('dbo.t') THEN 1 ELSE 0 END, "
       "CASE WHEN OBJECT_ID('[ventas].[t]') = OBJECT_ID('ventas.t') THEN 1 ELSE 0 END, "
       "OBJECT_ID('ventas.nada'), OBJECT_ID('nada.t')",
       "1|1|NULL|NULL"}}},
    {"routines_in_a_schema",
     {{"CREATE SCHEMA ventas", ""},
      {"CREATE PROCEDURE ventas.p AS SELECT 'ventas'", ""},
      {"CREATE PROCEDURE p AS SELECT 'dbo'", ""},
      {"EXEC ventas.p", "'ventas'"},
      {"EXEC p", "'dbo'"},
      {"CREATE FUNCTION ventas.doble (@x int) RETURNS int AS BEGIN RETURN @x * 2 END", ""},
      {"SELECT ventas.doble(21)", "42"},
      {"SELECT dbo.doble(21)", nullptr, 4121, "Cannot find either column \"dbo\""},
      {"SELECT ROUTINE_SCHEMA, ROUTINE_NAME, ROUTINE_TYPE FROM INFORMATION_SCHEMA.ROUTINES "
       "ORDER BY ROUTINE_SCHEMA, ROUTINE_NAME",
       "'dbo'|'p'|'PROCEDURE'; 'ventas'|'doble'|'FUNCTION'; 'ventas'|'p'|'PROCEDURE'"}}},
    {"object_in_a_missing_schema",
     {{"CREATE TABLE nada.t (a int)", nullptr, 2760,
       "The specified schema name \"nada\" either does not exist"},
      {"CREATE VIEW nada.v AS SELECT 1 AS a", nullptr, 2760},
      {"CREATE PROCEDURE nada.p AS SELECT 1", nullptr, 2760},
      {"SELECT 1 AS a INTO nada.t", nullptr, 2760},
      {"CREATE TABLE sys.t (a int)", nullptr, 2760},
      {"SELECT count(*) FROM sys.objects", "0"}}},
    {"missing_object_names_its_schema",
     {{"CREATE TABLE t (a int)", ""},
      {"SELECT a FROM nada.t", nullptr, 208, "Invalid object name 'nada.t'."},
      {"CREATE SCHEMA ventas", ""},
      {"SELECT a FROM ventas.t", nullptr, 208, "Invalid object name 'ventas.t'."},
      {"EXEC ventas.p", nullptr, 2812, "Could not find stored procedure 'ventas.p'."}}},
    {"drop_schema",
     {{"CREATE SCHEMA ventas", ""},
      {"CREATE TABLE ventas.t (a int)", ""},
      {"DROP SCHEMA ventas", nullptr, 3729,
       "Cannot drop schema 'ventas' because it is being referenced by object 't'."},
      {"DROP TABLE ventas.t", ""},
      {"DROP SCHEMA ventas", ""},
      {"SELECT SCHEMA_ID('ventas')", "NULL"},
      {"DROP SCHEMA ventas", nullptr, 15151, "Cannot drop the schema 'ventas', because it does"},
      {"DROP SCHEMA IF EXISTS ventas", ""}}},
    {"drop_schema_kept_by_a_routine_or_type",
     {{"CREATE SCHEMA ventas", ""},
      {"CREATE PROCEDURE ventas.p AS SELECT 1", ""},
      {"DROP SCHEMA ventas", nullptr, 3729, "Cannot drop schema 'ventas' because it is being "
                                            "referenced by object 'p'."},
      {"DROP PROCEDURE ventas.p", ""},
      {"CREATE TYPE ventas.codigo FROM varchar(5)", ""},
      {"CREATE TABLE x (c ventas.codigo) INSERT INTO x VALUES ('abc') SELECT c FROM x", "'abc'"},
      {"DROP SCHEMA ventas", nullptr, 3729, "Cannot drop schema 'ventas' because it is being "
                                            "referenced by object 'codigo'."}}},
    {"system_schemas_stay",
     {{"DROP SCHEMA dbo", nullptr, 3708, "Cannot drop the schema 'dbo' because it is a system"},
      {"DROP SCHEMA sys", nullptr, 3708},
      {"DROP SCHEMA INFORMATION_SCHEMA", nullptr, 3708},
      {"DROP SCHEMA IF EXISTS guest", nullptr, 3708},
      {"SELECT count(*) FROM sys.schemas", "4"}}},
    {"schema_elements",
     // A view may come before the table it reads.
     {{"CREATE SCHEMA inv CREATE VIEW v AS SELECT n FROM inv.s CREATE TABLE s (n int)", ""},
      {"INSERT INTO inv.s VALUES (4) SELECT n FROM inv.v", "4"},
      {"SELECT TABLE_SCHEMA, TABLE_NAME FROM INFORMATION_SCHEMA.TABLES ORDER BY TABLE_NAME",
       "'inv'|'s'; 'inv'|'v'"}}},
    {"failed_element_makes_nothing",
     {{"CREATE SCHEMA z CREATE TABLE t (a int) CREATE VIEW v AS SELECT nada FROM z.t", nullptr,
       207, "Invalid column name 'nada'."},
      {"SELECT SCHEMA_ID('z'), OBJECT_ID('z.t'), OBJECT_ID('t')", "NULL|NULL|NULL"}}},
};

class SchemasTest : public EngineTest, public ::testing::WithParamInterface<SchemaCase> {};

TEST_P(SchemasTest, GivesSqlServersAnswers) {
  for (const Batch& b : GetParam().batches) {
    SCOPED_TRACE(b.sql);
    if (b.rows) {
      try {
        EXPECT_EQ(rows(b.sql), b.rows);
      } catch (const DbError& e) {
        ADD_FAILURE() << e.number() << " " << e.description();
      }
      continue;
    }
    EXPECT_EQ(errorOf(b.sql), b.error) << lastError;
    EXPECT_EQ(lastError.rfind(b.message, 0), 0u) << lastError;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, SchemasTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SchemaCase>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace hr::db::tsql::testing
