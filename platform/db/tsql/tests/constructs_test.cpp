// T-SQL that procedures are written in: string building, window offsets,
// TOP variants, hints and options, collations; each with the rows SQL
// Server returns for it.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

struct Case {
  const char* name;
  const char* setup;
  const char* query;
  const char* expected;
};

const char* kData = R"(
CREATE TABLE p (u int, c varchar(5))
INSERT INTO p VALUES (1, 'ALM'), (1, 'ADM'), (2, 'R&D')
CREATE TABLE s (e int, m int, v numeric(10,2))
INSERT INTO s VALUES (1, 1, 100), (1, 2, 150), (1, 3, 120), (2, 1, 50)
CREATE TABLE t (n int)
INSERT INTO t VALUES (5), (3), (5), (1), (5), (2)
CREATE TABLE usuarios (login varchar(20), clave varchar(20))
INSERT INTO usuarios VALUES ('ana', 'Secreto')
)";

const Case kCases[] = {
    {"collate_binary_and_insensitive", "",
     "SELECT CASE WHEN 'abc' = 'ABC' COLLATE Latin1_General_BIN THEN 1 ELSE 0 END, "
     "CASE WHEN 'abc' COLLATE Latin1_General_CS_AS = 'abc  ' THEN 1 ELSE 0 END, "
     "CASE WHEN 'abc' = 'ABC' COLLATE Latin1_General_CI_AS THEN 1 ELSE 0 END, "
     "(SELECT count(*) FROM usuarios WHERE clave = 'secreto' COLLATE Latin1_General_BIN), "
     "(SELECT count(*) FROM usuarios WHERE clave COLLATE Latin1_General_BIN = 'Secreto'), "
     "(SELECT count(*) FROM usuarios WHERE clave = 'secreto')",
     "0|1|1|0|1|1"},
    {"collate_orders_by_bytes", "",
     "SELECT c FROM (SELECT 'b' AS c UNION ALL SELECT 'B' UNION ALL SELECT 'a') x "
     "ORDER BY c COLLATE Latin1_General_BIN",
     "'B'; 'a'; 'b'"},
    {"stuff_for_xml_path", "",
     "SELECT STUFF((SELECT ',' + c FROM p WHERE u = 1 ORDER BY c FOR XML PATH('')), 1, 1, ''), "
     "(SELECT ',' + c FROM p ORDER BY c FOR XML PATH('')), "
     "STUFF((SELECT ',' + c FROM p ORDER BY c FOR XML PATH(''), TYPE).value('.', "
     "'varchar(max)'), 1, 1, ''), "
     "(SELECT c AS x FROM p WHERE u = 1 ORDER BY c FOR XML PATH('r'))",
     "'ADM,ALM'|',ADM,ALM,R&amp;D'|'ADM,ALM,R&D'|'<r><x>ADM</x></r><r><x>ALM</x></r>'"},
    {"string_building_functions", "",
     "SELECT CONCAT('a', NULL, 1), CONCAT_WS('-', 'a', NULL, 'b'), QUOTENAME('x]y'), "
     "QUOTENAME('ab', ''''), STUFF('abcdef', 2, 3, 'XY'), STUFF('abc', 5, 1, 'x')",
     "'a1'|'a-b'|'[x]]y]'|''ab''|'aXYef'|NULL"},
    {"string_agg_within_group", "",
     "SELECT u, STRING_AGG(c, ';') WITHIN GROUP (ORDER BY c DESC) FROM p GROUP BY u ORDER BY u",
     "1|'ALM;ADM'; 2|'R&D'"},
    {"choose_and_try_conversions", "",
     "SELECT CHOOSE(2, 'a', 'b', 'c'), CHOOSE(4, 'a', 'b'), TRY_CAST('12x' AS int), "
     "TRY_CONVERT(int, '42'), TRY_CAST('20240230' AS datetime)",
     "'b'|NULL|NULL|42|NULL"},
    {"window_offsets_and_tiles", "",
     "SELECT e, m, LAG(v) OVER (PARTITION BY e ORDER BY m), LEAD(v, 1, 0) OVER (PARTITION BY e "
     "ORDER BY m), FIRST_VALUE(v) OVER (PARTITION BY e ORDER BY m), NTILE(2) OVER (ORDER BY e, m) "
     "FROM s ORDER BY e, m",
     "1|1|NULL|150|100|1; 1|2|100|120|100|1; 1|3|150|0|100|2; 2|1|NULL|0|50|2"},
    {"top_with_ties", "", "SELECT TOP 2 WITH TIES n FROM t ORDER BY n DESC", "5; 5; 5"},
    {"top_percent", "", "SELECT TOP 50 PERCENT n FROM t ORDER BY n", "1; 2; 3"},
    {"nolock_and_recompile", "",
     "SELECT count(*) FROM t (nolock) JOIN p WITH (NOLOCK) ON p.u = t.n OPTION (RECOMPILE)", "3"},
    {"set_rowcount", "", "SET ROWCOUNT 2 SELECT n FROM t ORDER BY n SET ROWCOUNT 0", "1; 2"},
    {"ident_current",
     "CREATE TABLE k (id int IDENTITY(1,1), v varchar(5)) INSERT INTO k (v) VALUES ('a') "
     "INSERT INTO k (v) VALUES ('b')",
     "SELECT IDENT_CURRENT('dbo.k'), IDENT_CURRENT('[k]')", "2|2"},
    {"money_text_styles", "",
     "SELECT CONVERT(varchar(30), CAST(1234567.5 AS money), 1), "
     "CONVERT(varchar(30), CAST(-1234.5 AS money), 1), CONVERT(varchar(30), CAST(2.5 AS money), 2), "
     "CONVERT(varchar(30), CAST(999.5 AS money), 1)",
     "'1,234,567.50'|'-1,234.50'|'2.5000'|'999.50'"},
    {"numbers_in_text_keep_places", "",
     "SELECT CONCAT('total ', SUM(v)), (SELECT ';' + CAST(m AS varchar(3)) + '=' FROM s WHERE "
     "e = 1 AND m < 3 ORDER BY m FOR XML PATH('')), (SELECT v AS x FROM s WHERE e = 2 "
     "FOR XML PATH('')) FROM s",
     "'total 420.00'|';1=;2='|'<x>50.00</x>'"},
    {"recursive_month_series", "",
     "WITH meses (n, inicio) AS (SELECT 1, CAST('20240101' AS datetime) UNION ALL "
     "SELECT n + 1, DATEADD(month, 1, inicio) FROM meses m WHERE m.n < 12) "
     "SELECT count(*), sum(n), max(inicio) FROM meses",
     "12|78|2024-12-01 00:00:00.000"},
    {"recursive_past_default_limit", "",
     "WITH r (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 150) "
     "SELECT max(n) FROM r OPTION (MAXRECURSION 200)",
     "150"},
    {"rollup_with_grouping", "",
     "SELECT e, m, SUM(v), GROUPING(m) FROM s GROUP BY ROLLUP(e, m) ORDER BY e, m",
     "NULL|NULL|420|1; 1|NULL|370|1; 1|1|100|0; 1|2|150|0; 1|3|120|0; 2|NULL|50|1; 2|1|50|0"},
    {"with_rollup_grouping_sets_cube", "",
     "SELECT (SELECT STRING_AGG(CONCAT(e, ':', t), ',') WITHIN GROUP (ORDER BY e) FROM "
     "(SELECT e, SUM(v) AS t FROM s GROUP BY e WITH ROLLUP) x), "
     "(SELECT STRING_AGG(CONCAT(e, '/', m, '=', n), ',') WITHIN GROUP (ORDER BY e, m) FROM "
     "(SELECT e, m, count(*) AS n FROM s GROUP BY GROUPING SETS ((e), (m))) y), "
     "(SELECT count(*) FROM (SELECT e, m, count(*) AS n FROM s GROUP BY CUBE(e, m)) z)",
     "':420.00,1:370.00,2:50.00'|'/1=2,/2=1,/3=1,1/=3,2/=1'|10"},
    {"values_in_from", "",
     "SELECT v.n, v.t FROM (VALUES (1, 'a'), (2, 'b')) AS v (n, t) ORDER BY n DESC",
     "2|'b'; 1|'a'"},
    {"string_split", "",
     "SELECT value FROM STRING_SPLIT('ADM,,ALM', ','); "
     "SELECT count(*) FROM p JOIN STRING_SPLIT('ALM,R&D', ',') x ON x.value = p.c",
     "'ADM'; ''; 'ALM'"},
    {"string_split_join", "",
     "SELECT count(*) FROM p JOIN STRING_SPLIT('alm,R&D', ',') x ON x.value = p.c", "2"},
    {"pivot", "",
     "SELECT e, [1], [2], [3] FROM (SELECT e, m, v FROM s) src PIVOT (SUM(v) FOR m IN ([1], [2], "
     "[3])) AS pv ORDER BY e",
     "1|100|150|120; 2|50|NULL|NULL"},
    {"unpivot", "",
     "SELECT e, mes, importe FROM (SELECT 1 AS e, 10.5 AS ene, NULL AS feb, 3.0 AS mar) x "
     "UNPIVOT (importe FOR mes IN (ene, feb, mar)) AS u ORDER BY mes",
     "1|'ene'|10.5; 1|'mar'|3"},
    {"cross_apply_top_per_group", "",
     "SELECT x.e, a.m, a.v FROM (SELECT DISTINCT e FROM s) x CROSS APPLY (SELECT TOP 1 m, v "
     "FROM s WHERE s.e = x.e ORDER BY v DESC) a ORDER BY x.e",
     "1|2|150; 2|1|50"},
    {"outer_apply_keeps_left_rows", "",
     "SELECT p.c, a.n FROM p OUTER APPLY (SELECT count(*) AS n FROM s WHERE s.e = p.u AND "
     "s.m > 1 HAVING count(*) > 0) a ORDER BY p.c",
     "'ADM'|2; 'ALM'|2; 'R&D'|NULL"},
    {"apply_rows_join_filter_and_sum", "",
     "SELECT count(*), SUM(a.v), CAST(SUM(a.v) AS varchar(20)) FROM p CROSS APPLY (SELECT v, "
     "c AS code FROM s WHERE s.e = p.u) a WHERE a.code = 'adm'",
     "3|370|'370.00'"},
    {"cross_apply_string_split", "",
     "SELECT x.k, v.value FROM (VALUES (1, 'a,b'), (2, 'c')) x (k, l) CROSS APPLY "
     "STRING_SPLIT(x.l, ',') v ORDER BY x.k, v.value",
     "1|'a'; 1|'b'; 2|'c'"},
    {"table_text_column_groups_and_orders_without_case", "INSERT INTO p VALUES (3, 'adm'), (4, 'Alm')",
     "SELECT upper(c), count(*), MIN(u) FROM p GROUP BY c ORDER BY c DESC",
     "'R&D'|1|2; 'ALM'|2|1; 'ADM'|2|1"},
    {"goto_labels", "",
     "DECLARE @i int = 0, @s varchar(20) = '' inicio: SET @i = @i + 1 "
     "SET @s = @s + CAST(@i AS varchar(2)) IF @i < 3 GOTO inicio "
     "WHILE 1 = 1 BEGIN IF @i = 3 GOTO fin SET @s = 'no' BREAK END SET @s = 'no' "
     "fin: SELECT @s",
     "'123'"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ConstructsTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ConstructsTest, GivesSqlServersRows) {
  const Case& c = GetParam();
  try {
    q(kData);
    if (*c.setup) q(c.setup);
    EXPECT_EQ(rows(c.query), c.expected) << c.query;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << c.query;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, ConstructsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(EngineTest, RecursionPastTheLimitStops) {
  const char* loop = "WITH r (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 150) "
                     "SELECT max(n) FROM r";
  EXPECT_EQ(errorOf(loop), 530) << lastError;
  EXPECT_NE(lastError.find("maximum recursion 100"), std::string::npos) << lastError;
  EXPECT_EQ(errorOf(std::string(loop) + " OPTION (MAXRECURSION 20)"), 530) << lastError;
  EXPECT_EQ(rows(std::string(loop) + " OPTION (MAXRECURSION 0)"), "150");
}

// A body that calls a function the engine does not have fails when it is
// created, with SQL Server's number and the line; a missing table does not.
TEST_F(EngineTest, CreateProcedureChecksTheFunctionsItCalls) {
  EXPECT_EQ(errorOf("CREATE PROCEDURE p1 AS\nBEGIN\n  IF 1 = 1\n    SELECT FORMATO(getdate())\nEND"),
            195)
      << lastError;
  EXPECT_NE(lastError.find("'FORMATO' is not a recognized built-in function name."),
            std::string::npos)
      << lastError;
  EXPECT_NE(lastError.find("line 4"), std::string::npos) << lastError;
  EXPECT_EQ(errorOf("CREATE PROCEDURE p2 @d datetime = NULL AS SELECT count(*) FROM t WHERE "
                    "n > (SELECT RANKING() OVER (ORDER BY n) FROM t)"),
            195)
      << lastError;
  EXPECT_EQ(rows("SELECT count(*) FROM sysobjects WHERE xtype = 'P'"), "0");
  q("CREATE PROCEDURE p3 AS SELECT STUFF(c, 1, 1, '') FROM tabla_que_aun_no_existe");
  EXPECT_EQ(errorOf("exec p3"), 208) << lastError;
}

TEST_F(EngineTest, GotoWithoutItsLabelIsAnError) {
  EXPECT_EQ(errorOf("DECLARE @i int = 1 IF @i = 1 GOTO nada SELECT 1"), 133) << lastError;
  EXPECT_NE(lastError.find("'nada'"), std::string::npos) << lastError;
}

TEST_F(EngineTest, UnknownCollationIsAnError) {
  EXPECT_EQ(errorOf("SELECT 1 WHERE 'a' = 'a' COLLATE Klingon_CI_AS"), 448) << lastError;
  EXPECT_EQ(errorOf("SELECT 1 COLLATE Latin1_General_BIN"), 447) << lastError;
}

}  // namespace
}  // namespace hr::db::tsql::testing
