// T-SQL statements in the shapes the programs send, with the rows SQL
// Server gives for them, run on a fresh embedded database each.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

const char* kSchema = R"(
CREATE TABLE [dbo].[empresas] (empresa int NOT NULL PRIMARY KEY, nombre_empresa varchar(60) NULL) ON [PRIMARY]
CREATE TABLE dbo.empleados (
  empresa int NOT NULL, codigo int NOT NULL, nombre char(20) NULL, ap_paterno varchar(30) NULL,
  sueldo numeric(10,2) NULL, fch_alta datetime NULL, activo char(1) NOT NULL DEFAULT 'S',
  CONSTRAINT PK_empleados PRIMARY KEY CLUSTERED (empresa, codigo) ON [PRIMARY]
) ON [PRIMARY]
INSERT INTO empresas VALUES (1, 'Uno')
INSERT INTO empresas VALUES (2, 'Dos')
INSERT INTO empleados VALUES (1, 10, 'Ana', 'López  ', '1500.50', '20201225', 'S')
INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, sueldo, fch_alta)
  VALUES (1, 11, 'luis', 'PEREZ', 900, '2021-03-01 08:30:00')
INSERT INTO empleados VALUES (2, 10, 'Eva', NULL, 100, '01/02/2022', 'N')
)";

const char* kProcs[] = {
    R"(CREATE PROCEDURE dbo.ObtenEmpleado @empresa int, @codigo int AS
  SET NOCOUNT ON
  SELECT codigo, rtrim(nombre) AS nombre FROM empleados WHERE empresa = @empresa AND codigo = @codigo)",
    R"(CREATE PROCEDURE getTexto @t varchar(10), @n int = 7 AS SELECT @t, @n)",
    R"(create procedure BrisendalGetAgeIndicators @llave int, @mes int = NULL, @ayo int = 2020
as
begin
  select @llave as llave, isnull(@mes, 0) as mes, @ayo as ayo
end)",
    R"(CREATE PROCEDURE Obten_BrisendalAñosReportes @llave int, @nReport int AS
SELECT @llave + @nReport AS total)",
    R"(CREATE PROCEDURE ListaConTemporal @empresa int, @minimo numeric(10,2) = 500 AS
BEGIN
  CREATE TABLE #tmp (codigo int, nombre varchar(40))
  INSERT INTO #tmp SELECT codigo, rtrim(nombre) FROM empleados WHERE empresa = @empresa AND sueldo >= @minimo
  DECLARE @n int
  SELECT @n = count(*) FROM #tmp
  IF @n = 0
    SELECT 0 AS codigo, 'ninguno' AS nombre
  ELSE
    SELECT codigo, nombre FROM #tmp ORDER BY codigo
END)",
    R"(CREATE PROCEDURE FechaDe @d datetime AS SELECT @d AS fecha, CONVERT(varchar(10), @d, 103) AS texto)",
    R"(CREATE PROCEDURE Cuenta @hasta int AS
DECLARE @i int, @s int
SET @i = 1
SET @s = 0
WHILE @i <= @hasta
BEGIN
  IF @i % 2 = 0 BEGIN SET @i = @i + 1 CONTINUE END
  SET @s = @s + @i
  SET @i = @i + 1
END
SELECT @s AS suma
RETURN @s)",
};

struct Case {
  const char* name;
  const char* setup;  // batches separated by a line "GO"
  const char* query;
  const char* expected;
};

const Case kCases[] = {
    {"collation_literals", "",
     "SELECT CASE WHEN 'ABC' = 'abc  ' THEN 1 ELSE 0 END, CASE WHEN '' = '   ' THEN 1 ELSE 0 END, "
     "CASE WHEN 'a' <> 'A' THEN 1 ELSE 0 END",
     "1|1|0"},
    {"collation_column_accented", "", "SELECT codigo FROM empleados WHERE ap_paterno = 'lÓpez'",
     "10"},
    {"collation_in", "",
     "SELECT codigo FROM empleados WHERE nombre IN ('ANA','LUIS ') ORDER BY codigo", "10; 11"},
    {"collation_like", "",
     "SELECT codigo FROM empleados WHERE nombre LIKE 'a%' AND ap_paterno LIKE '%pez'", "10"},
    {"collation_group_order", "",
     "SELECT upper(rtrim(x)), count(*) FROM (SELECT 'b' AS x UNION ALL SELECT 'B ' UNION ALL "
     "SELECT 'a') t GROUP BY x ORDER BY x",
     "'A'|1; 'B'|2"},
    // A table's own text column, a view's and a table variable's group
    // regardless of case and trailing spaces, joined or not.
    {"collation_group_table_column",
     "CREATE TABLE g (x varchar(10), n int)\nGO\nINSERT INTO g VALUES ('b', 1)\nGO\n"
     "INSERT INTO g VALUES ('B ', 2)\nGO\nINSERT INTO g VALUES ('a', 4)",
     "SELECT upper(rtrim(g.x)), sum(g.n), count(*) FROM g JOIN empleados e ON e.empresa = 1 AND "
     "e.codigo = 10 "
     "GROUP BY g.x, e.nombre ORDER BY 1",
     "'A'|4|1; 'B'|3|2"},
    {"collation_group_view_column",
     "CREATE TABLE g (x varchar(10))\nGO\nINSERT INTO g VALUES ('b')\nGO\n"
     "INSERT INTO g VALUES ('B ')\nGO\nCREATE VIEW vg AS SELECT x FROM g",
     "SELECT upper(rtrim(x)), count(*) FROM vg GROUP BY x", "'B'|2"},
    {"collation_group_table_variable", "",
     "DECLARE @t TABLE (x varchar(10)) INSERT INTO @t VALUES ('b') INSERT INTO @t VALUES ('B ') "
     "SELECT upper(rtrim(x)), count(*) FROM @t GROUP BY x",
     "'B'|2"},
    {"collation_order_by_alias", "", "SELECT rtrim(nombre) AS n FROM empleados ORDER BY n DESC",
     "'luis'; 'Eva'; 'Ana'"},
    {"number_against_quoted_text", "",
     "SELECT codigo FROM empleados WHERE empresa = '1' AND codigo = ' 11'", "11"},
    {"exec_positional_padded", "", " exec dbo.ObtenEmpleado        1,   10", "10|'Ana'"},
    {"exec_uppercase_name", "", "EXEC OBTENEMPLEADO 2,10", "10|'Eva'"},
    {"exec_less_first_statement", "", "ObtenEmpleado 1, 11", "11|'luis'"},
    {"exec_bare_word_and_default", "", "Exec getTexto abc", "'abc'|7"},
    {"exec_named_any_spacing", "", " EXEC BrisendalGetAgeIndicators @llave =5,@mes=  3",
     "5|3|2020"},
    {"exec_named_out_of_order", "", "exec BrisendalGetAgeIndicators @ayo = 2021, @llave = 9",
     "9|0|2021"},
    {"exec_non_ascii_name", "", " exec Obten_BrisendalAñosReportes 5, 2", "7"},
    {"exec_non_ascii_name_case", "", "exec dbo.OBTEN_BRISENDALAÑOSREPORTES 1,1", "2"},
    {"exec_default_and_temp_table", "", "exec ListaConTemporal 1", "10|'Ana'; 11|'luis'"},
    {"exec_temp_table_gone_after", "exec ListaConTemporal 2, 5000",
     "SELECT ISNULL(OBJECT_ID('tempdb..#tmp'), 0)", "0"},
    {"exec_date_argument", "", "exec FechaDe '20201225'", "2020-12-25 00:00:00.000|'25/12/2020'"},
    {"exec_while_continue_return", "", "exec Cuenta 5", "9"},
    {"isnull_max_plus_one", "",
     "SELECT ISNULL(MAX(codigo),0)+1 FROM empleados WHERE empresa = 1 SELECT 0", "12"},
    {"isnull_max_empty", "", "select isnull(max(codigo),0)+1 from empleados where empresa=99", "1"},
    {"convert_103", "",
     "SELECT CONVERT(varchar(10), fch_alta, 103) FROM empleados WHERE empresa = 1 AND codigo = 10",
     "'25/12/2020'"},
    {"convert_styles", "",
     "SELECT CONVERT(char(8), fch_alta, 112), CONVERT(varchar(8), fch_alta, 108), "
     "CONVERT(varchar(19), fch_alta, 120) FROM empleados WHERE codigo = 11",
     "'20210301'|'08:30:00'|'2021-03-01 08:30:00'"},
    {"convert_text_to_date_103", "",
     "SELECT CONVERT(datetime, '05/04/2021', 103), CONVERT(datetime, '05/04/2021', 101)",
     "2021-04-05 00:00:00.000|2021-05-04 00:00:00.000"},
    {"text_plus_rtrim", "",
     "SELECT 'a' + rtrim(nombre) + '-' FROM empleados WHERE codigo = 10 AND empresa = 1",
     "'aAna-'"},
    {"char_column_is_padded", "", "SELECT nombre + '|' FROM empleados WHERE codigo = 11",
     "'luis                |'"},
    {"getdate_plus_30", "",
     "SELECT DATEDIFF(day, getdate(), getdate() + 30), DATEDIFF(day, getdate() - 1, getdate())",
     "30|1"},
    {"date_plus_days_column", "",
     "SELECT fch_alta + 7 FROM empleados WHERE codigo = 10 AND empresa = 1",
     "2021-01-01 00:00:00.000"},
    {"guard_run_twice",
     "if not exists (select * from dbo.sysobjects   where id = object_id(N'ActualizaDB') and "
     "OBJECTPROPERTY(id, N'IsUserTable') = 1)  CREATE TABLE dbo.ActualizaDB (Script   "
     "VARCHAR(100), Fecha    DATETIME, Hora     VARCHAR(20), Longitud NUMERIC(10,0), CheckSum "
     "NUMERIC(15,0) ) ON [Primary]\nGO\nif not exists (select * from dbo.sysobjects   where id = "
     "object_id(N'ActualizaDB') and OBJECTPROPERTY(id, N'IsUserTable') = 1)  CREATE TABLE "
     "dbo.ActualizaDB (Script   VARCHAR(100), Fecha    DATETIME, Hora     VARCHAR(20), Longitud "
     "NUMERIC(10,0), CheckSum NUMERIC(15,0) ) ON [Primary]",
     "SELECT count(*) FROM sysobjects WHERE name = 'actualizadb' AND xtype = 'U'", "1"},
    {"text_into_numeric_and_datetime",
     "CREATE TABLE dbo.ActualizaDB (Script VARCHAR(100), Fecha DATETIME, Hora VARCHAR(20), "
     "Longitud NUMERIC(10,0), CheckSum NUMERIC(15,0)) ON [Primary]\nGO\ninsert into "
     "dbo.ActualizaDB "
     "(Script,Longitud,Fecha,Hora,CheckSum)Values('a.Sql','120','20201225','10:00:00','4294967295'"
     ")",
     "select  Script,Longitud,Fecha,Hora,CheckSum from dbo.ActualizaDB  where script='A.SQL'",
     "'a.Sql'|120|2020-12-25 00:00:00.000|'10:00:00'|4294967295"},
    {"update_text_into_numeric",
     "CREATE TABLE t (n NUMERIC(15,0), d DATETIME)\nGO\nINSERT INTO t VALUES (1, NULL)\nGO\n "
     "update t set n='77', d='20210102 03:04:05' where n = 1",
     "SELECT n + 1, d FROM t", "78|2021-01-02 03:04:05.000"},
    {"db_dbo_sysobjects", "",
     "select [name] from [nomina].[dbo].[sysobjects] where [name]='EMPLEADOS'", "'empleados'"},
    {"doubled_quote", "CREATE TABLE t (x varchar(20))\nGO\nINSERT INTO t VALUES ('O''Brien')",
     "SELECT x, LEN(x) FROM t WHERE x = 'o''brien'", "'O'Brien'|7"},
    {"numeric_column_returns_number", "",
     "SELECT sueldo, sueldo * 2 FROM empleados WHERE codigo = 10 AND empresa = 1", "1500.5|3001"},
    {"date_text_dmy", "", "SELECT fch_alta FROM empleados WHERE empresa = 2",
     "2022-02-01 00:00:00.000"},
    {"date_compare_yyyymmdd", "",
     "SELECT codigo FROM empleados WHERE fch_alta >= '20210101' AND fch_alta < '20220101'", "11"},
    {"date_between_literal_first", "",
     "SELECT count(*) FROM empleados WHERE '20201226' BETWEEN fch_alta AND '20211231'", "1"},
    {"len_ignores_trailing_blanks", "",
     "SELECT LEN('ab  '), LEN(''), LEN(ap_paterno) FROM empleados WHERE codigo = 10 AND empresa = "
     "1",
     "2|0|5"},
    {"string_functions", "",
     "SELECT SUBSTRING('abcdef', 2, 3), LEFT('abc', 2), RIGHT('abc', 2), REPLACE('aXbx', 'x', "
     "'-'), REPLICATE('0', 3), UPPER('ñu'), LOWER('ÁB'), LTRIM('  a '), RTRIM(' a  ')",
     "'bcd'|'ab'|'bc'|'a-b-'|'000'|'ÑU'|'áb'|'a '|' a'"},
    {"str_function", "", "SELECT STR(12.5, 6, 1), STR(3), STR(2.5)",
     "'  12.5'|'         3'|'         3'"},
    {"cast_forms", "",
     "SELECT CAST(5 AS char(4)) + '|', CAST('12.345' AS numeric(10,2)), CAST(7.9 AS int), "
     "CAST('20200102' AS datetime), CAST(2020 AS varchar(4))",
     "'5   |'|12.35|7|2020-01-02 00:00:00.000|'2020'"},
    {"cast_year_char4_distinct", "",
     "SELECT DISTINCT cast(year(fch_alta) as char(4)) FROM empleados WHERE empresa = 1 Order by "
     "cast(year(fch_alta) as char(4)) DESC",
     "'2021'; '2020'"},
    {"integer_division", "", "SELECT 7/2, 7/2.0, -7/2, 7 % 3, 1 + '2'", "3|3.5|-3|1|3"},
    // The session's weeks begin on Monday (DATEFIRST 1): Sunday the 7th is
    // day 7, Saturday the 13th day 6.
    {"date_functions", "",
     "SELECT YEAR('20240229'), MONTH('20240229'), DAY('20240229'), DATEPART(dw, '20240107'), "
     "DATEPART(dw, '20240113'), DATEADD(month, 1, '20200131'), DATEADD(dd, -1, '20200301')",
     "2024|2|29|7|6|2020-02-29 00:00:00.000|2020-02-29 00:00:00.000"},
    {"datediff_counts_boundaries", "",
     "SELECT DATEDIFF(day, '20201231 23:00', '20210101 01:00'), DATEDIFF(year, '20201231', "
     "'20210101'), DATEDIFF(month, '20200131', '20200201'), DATEDIFF(hour, '20200101 10:59', "
     "'20200101 11:00')",
     "1|1|1|1"},
    {"top_and_brackets_and_national", "",
     "SELECT TOP 1 [codigo] FROM [dbo].[empleados] WHERE nombre <> N'eva' ORDER BY codigo DESC, "
     "empresa",
     "11"},
    {"two_statements_first_result", "", "SELECT 1 SELECT 2", "1"},
    {"declare_set_select_assign", "",
     "DECLARE @n int, @t varchar(5) SET @n = 3 SELECT @t = rtrim(nombre) FROM empleados WHERE "
     "codigo = 11 SELECT @n * 2, @t",
     "6|'luis'"},
    {"if_else_exists", "",
     "IF EXISTS (SELECT * FROM empleados WHERE empresa = 3) SELECT 'si' ELSE SELECT 'no'", "'no'"},
    {"left_join_and_group", "",
     "SELECT m.empresa, count(e.codigo) FROM empresas m LEFT JOIN empleados e ON e.empresa = "
     "m.empresa AND e.activo = 's' GROUP BY m.empresa ORDER BY m.empresa",
     "1|2; 2|0"},
    {"comma_join_where", "",
     "select e.codigo, m.nombre_empresa from empleados e, empresas m where e.empresa=m.empresa and "
     "m.empresa=2",
     "10|'Dos'"},
    {"update_from_join",
     "UPDATE e SET sueldo = e.sueldo * 2 FROM empleados e INNER JOIN empresas m ON m.empresa = "
     "e.empresa WHERE m.nombre_empresa = 'uno'",
     "SELECT sueldo FROM empleados ORDER BY empresa, codigo", "3001; 1800; 100"},
    {"delete_from_join",
     "DELETE empleados FROM empleados INNER JOIN empresas ON empresas.empresa = empleados.empresa "
     "WHERE empresas.nombre_empresa = 'DOS'",
     "SELECT count(*) FROM empleados", "2"},
    {"insert_select_by_position",
     "CREATE TABLE copia (e int, c int, n varchar(30), f datetime)\nGO\ninsert into copia Select "
     "empresa, codigo, nombre, '20200101' from empleados where empresa=1",
     "SELECT count(*), max(f) FROM copia", "2|2020-01-01 00:00:00.000"},
    {"identity_skipped_without_column_list",
     "CREATE TABLE perfiles (idperfil int IDENTITY(1,1) NOT NULL, descripcion varchar(40), "
     "CONSTRAINT PK_p PRIMARY KEY (idperfil))\nGO\ninsert into perfiles values ('uno')\nGO\ninsert "
     "into perfiles(descripcion) values ('dos')",
     "SELECT idperfil, descripcion FROM perfiles ORDER BY 1", "1|'uno'; 2|'dos'"},
    {"insert_select_subquery_max",
     "CREATE TABLE k (id int, v varchar(5))\nGO\ninsert into k (id, v) Select isnull(max(id),0)+1, "
     "'a' from k\nGO\ninsert into k (id, v) Select isnull(max(id),0)+1, 'b' from k",
     "SELECT id, v FROM k ORDER BY id", "1|'a'; 2|'b'"},
    {"view_index_alter",
     "CREATE VIEW v_emp AS SELECT empresa, codigo, rtrim(nombre) AS nombre FROM "
     "empleados\nGO\nCREATE INDEX ix_nombre ON empleados (nombre)\nGO\nALTER TABLE empleados ADD "
     "extra int NULL, nota varchar(10) NOT NULL DEFAULT 'x'",
     "SELECT v.nombre, e.extra, e.nota FROM v_emp v JOIN empleados e ON e.empresa = v.empresa AND "
     "e.codigo = v.codigo WHERE v.codigo = 11",
     "'luis'|NULL|'x'"},
    {"case_simple_and_searched", "",
     "SELECT CASE activo WHEN 's' THEN 'Activo' ELSE 'Baja' END, CASE WHEN sueldo > 1000 THEN 1 "
     "ELSE 0 END FROM empleados ORDER BY empresa, codigo",
     "'Activo'|1; 'Activo'|0; 'Baja'|0"},
    {"union_order", "",
     "SELECT codigo AS c FROM empleados WHERE empresa = 1 UNION SELECT 5 ORDER BY c DESC",
     "11; 10; 5"},
    {"subquery_in_and_scalar", "",
     "SELECT codigo, (SELECT nombre_empresa FROM empresas m WHERE m.empresa = e.empresa) FROM "
     "empleados e WHERE empresa IN (SELECT empresa FROM empresas WHERE nombre_empresa = 'dos')",
     "10|'Dos'"},
    {"transaction_rollback", "BEGIN TRAN\nUPDATE empresas SET nombre_empresa = 'X'\nROLLBACK",
     "SELECT nombre_empresa FROM empresas ORDER BY empresa", "'Uno'; 'Dos'"},
    {"object_id_and_property", "",
     "SELECT CASE WHEN OBJECT_ID('dbo.empleados') IS NULL THEN 0 ELSE 1 END, "
     "OBJECTPROPERTY(OBJECT_ID('[dbo].[empleados]'), 'IsUserTable'), ISNULL(OBJECT_ID('nada'), "
     "-1), OBJECTPROPERTY(OBJECT_ID('ObtenEmpleado'), 'IsProcedure')",
     "1|1|-1|1"},
    {"information_schema_column_guard",
     "IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'empresas' AND "
     "COLUMN_NAME = 'rfc') ALTER TABLE empresas ADD rfc varchar(13) NULL\nGO\nIF NOT EXISTS "
     "(SELECT * FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'empresas' AND COLUMN_NAME = "
     "'RFC') ALTER TABLE empresas ADD rfc varchar(13) NULL",
     "SELECT count(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'EMPRESAS'", "3"},
    {"select_into_temp",
     "SELECT codigo, rtrim(nombre) AS nombre, fch_alta INTO #t FROM empleados WHERE empresa = 1",
     "SELECT nombre, fch_alta FROM #t WHERE codigo = 10", "'Ana'|2020-12-25 00:00:00.000"},
    {"insert_exec",
     "CREATE TABLE r (codigo int, nombre varchar(20))\nGO\nINSERT INTO r EXEC ObtenEmpleado 1, 11",
     "SELECT * FROM r", "11|'luis'"},
    {"table_variable", "",
     "DECLARE @t TABLE (codigo int, nombre varchar(20)) INSERT INTO @t SELECT codigo, "
     "rtrim(nombre) FROM empleados WHERE empresa = 1 UPDATE @t SET nombre = upper(nombre) WHERE "
     "codigo = 11 SELECT x.codigo, x.nombre FROM @t x ORDER BY x.codigo",
     "10|'Ana'; 11|'LUIS'"},
    {"table_variable_gone_after_batch", "DECLARE @t TABLE (a int) INSERT INTO @t VALUES (1)",
     "DECLARE @t TABLE (a int) SELECT count(*) FROM @t", "0"},
    {"declare_inside_loop", "",
     "DECLARE @i int SET @i = 0 DECLARE @s int SET @s = 0 WHILE @i < 3 BEGIN DECLARE @k int = 10 "
     "SET @s = @s + @k + @i SET @i = @i + 1 END SELECT @s",
     "33"},
    {"cursor_loop", "",
     "DECLARE @c int, @n varchar(20), @all varchar(100) SET @all = '' DECLARE cur CURSOR LOCAL "
     "FAST_FORWARD FOR SELECT codigo, rtrim(nombre) FROM empleados WHERE empresa = 1 ORDER BY "
     "codigo OPEN cur FETCH NEXT FROM cur INTO @c, @n WHILE @@FETCH_STATUS = 0 BEGIN SET @all = "
     "@all + @n + ',' FETCH NEXT FROM cur INTO @c, @n END CLOSE cur DEALLOCATE cur SELECT @all, @c",
     "'Ana,luis,'|11"},
    {"alter_column_widen_and_retype",
     "CREATE TABLE a (id int NOT NULL PRIMARY KEY, n varchar(3) NULL DEFAULT 'z', m "
     "varchar(10))\nGO\nINSERT INTO a (id, m) VALUES (1, ' 42')\nGO\nALTER TABLE a ALTER COLUMN n "
     "varchar(100) NOT NULL\nGO\nALTER TABLE a ALTER COLUMN m int NULL\nGO\nINSERT INTO a (id, m) "
     "VALUES (2, '7')",
     "SELECT id, n, m + 1, COL_LENGTH('a', 'n') FROM a WHERE n = 'Z' ORDER BY id",
     "1|'z'|43|100; 2|'z'|8|100"},
    {"sp_executesql_with_parameters", "",
     "DECLARE @total int, @sql nvarchar(200) SET @sql = N'SELECT @t = count(*) FROM empleados "
     "WHERE empresa = @e AND sueldo > @m' EXEC sp_executesql @sql, N'@e int, @m numeric(10,2), @t "
     "int OUTPUT', @e = 1, @m = 800, @t = @total OUTPUT SELECT @total",
     "2"},
    {"exec_return_value", "",
     "DECLARE @rc int DECLARE @t TABLE (s int) INSERT INTO @t EXEC @rc = Cuenta 5 SELECT @rc * 10, "
     "(SELECT s FROM @t)",
     "90|9"},
    {"money_as_text", "",
     "SELECT CAST(CAST(12.5 AS money) AS varchar(20)), CONVERT(varchar(20), 12.50)",
     "'12.50'|'12.50'"},
    {"date_difference_as_days", "",
     "SELECT CAST(CAST('20210311 13:00' AS datetime) - fch_alta AS int), CAST(fch_alta AS float) "
     "FROM empleados WHERE empresa = 1 AND codigo = 11",
     "10|44254.35417"},
    {"common_table_expression", "",
     "WITH activos (emp, n) AS (SELECT empresa, count(*) FROM empleados WHERE activo = 'S' GROUP "
     "BY empresa), nombres AS (SELECT empresa, nombre_empresa FROM empresas) SELECT "
     "m.nombre_empresa, ISNULL(a.n, 0) FROM nombres m LEFT JOIN activos a ON a.emp = m.empresa "
     "ORDER BY m.empresa",
     "'Uno'|2; 'Dos'|0"},
    {"window_functions", "",
     "SELECT empresa, codigo, ROW_NUMBER() OVER (PARTITION BY empresa ORDER BY codigo DESC), "
     "SUM(sueldo) OVER (PARTITION BY empresa) FROM empleados ORDER BY empresa, codigo",
     "1|10|2|2400.5; 1|11|1|2400.5; 2|10|1|100"},
    {"iif_datefromparts_eomonth", "",
     "SELECT IIF(1 > 2, 'si', 'no'), DATEFROMPARTS(2024, 2, 3), EOMONTH('20240210'), "
     "EOMONTH('20240131', 1)",
     "'no'|d2024-02-03|d2024-02-29|d2024-02-29"},
    {"scripted_schema_forms",
     "CREATE TABLE [dbo].[conf]([id] [int] NOT NULL, [activo] [char](1) NULL, [alta] [datetime] "
     "NULL, CONSTRAINT [PK_conf] PRIMARY KEY CLUSTERED ([id] ASC) WITH (PAD_INDEX = OFF, "
     "STATISTICS_NORECOMPUTE = OFF) ON [PRIMARY]) ON [PRIMARY]\nGO\nALTER TABLE [dbo].[conf] ADD "
     "CONSTRAINT [DF_conf_activo] DEFAULT ('S') FOR [activo]\nGO\nALTER TABLE [dbo].[conf] ADD  "
     "CONSTRAINT [DF_conf_alta]  DEFAULT (getdate()) FOR [alta]\nGO\nALTER TABLE [dbo].[conf] WITH "
     "CHECK ADD CONSTRAINT [FK_conf] FOREIGN KEY([id]) REFERENCES [dbo].[empresas] "
     "([empresa])\nGO\nALTER TABLE [dbo].[conf] CHECK CONSTRAINT [FK_conf]\nGO\nINSERT INTO conf "
     "(id) VALUES (1)",
     "SELECT activo, CASE WHEN alta IS NULL THEN 0 ELSE 1 END FROM conf", "'S'|1"},
    {"try_catch", "",
     "BEGIN TRY SELECT 1/0 END TRY BEGIN CATCH SELECT ERROR_NUMBER(), ERROR_MESSAGE() END CATCH",
     "8134|'Divide by zero error encountered.'"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CasesTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

std::vector<std::string> splitGo(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line == "GO") {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += line + "\n";
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

TEST_P(CasesTest, GivesSqlServersRows) {
  const Case& c = GetParam();
  ASSERT_NO_THROW(q(kSchema));
  for (const char* p : kProcs) ASSERT_NO_THROW(q(p)) << p;
  if (*c.setup) {
    for (const std::string& b : splitGo(c.setup)) {
      try {
        q(b);
      } catch (const DbError& e) {
        FAIL() << "setup failed: " << e.number() << " " << e.description() << "\n" << b;
      }
    }
  }
  try {
    EXPECT_EQ(rows(c.query), c.expected) << c.query;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << c.query;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, CasesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace hr::db::tsql::testing
