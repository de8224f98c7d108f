// Built-ins and small constructs SQL Server code uses: each table's expected
// values are SQL Server's documented results (or the standard digests, for
// HASHBYTES), worked out by hand.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

class ServerFunctionsTest : public EngineTest {};

TEST_F(ServerFunctionsTest, SquareIsAFloat) {
  runSteps({
      {"SELECT SQUARE(3), SQUARE(-1.5), SQUARE(NULL)", "9|2.25|NULL", 0},
      {"SELECT SQUARE(5) / 2", "12.5", 0},  // float division, not int's 12
  });
}

TEST_F(ServerFunctionsTest, TranslateReplacesEachCharacterOnce) {
  runSteps({
      {"SELECT TRANSLATE('2*[3+4]/{7-2}', '[]{}', '()()')", "'2*(3+4)/(7-2)'", 0},
      {"SELECT TRANSLATE('abcdef', 'abc', 'bcd')", "'bcddef'", 0},
      {"SELECT TRANSLATE(NULL, 'a', 'b'), TRANSLATE('a', NULL, 'b')", "NULL|NULL", 0},
      {"SELECT TRANSLATE('abc', 'ab', 'x')", nullptr, 9828},
  });
}

TEST_F(ServerFunctionsTest, TrimTakesCharactersFromBothEnds) {
  runSteps({
      {"SELECT TRIM('.,! ' FROM '     #     test    .')", "'#     test'", 0},
      {"SELECT TRIM('ab' FROM 'abcba'), TRIM('x' FROM 'xxaxx')", "'c'|'a'", 0},
      {"SELECT TRIM(NULL FROM 'a'), TRIM('a' FROM NULL)", "NULL|NULL", 0},
      {"SELECT '[' + TRIM('  a b  ') + ']', '[' + LTRIM('  a ') + ']', '[' + RTRIM(' a  ') + ']'",
       "'[a b]'|'[a ]'|'[ a]'", 0},
  });
}

TEST_F(ServerFunctionsTest, StringEscapeWritesJsonEscapes) {
  runSteps({
      {"SELECT STRING_ESCAPE('a\"b/c\\', 'json')", "'a\\\"b\\/c\\\\'", 0},
      {"SELECT STRING_ESCAPE(CHAR(9) + 'x' + CHAR(10) + CHAR(13) + CHAR(1) + CHAR(31), 'json')",
       "'\\tx\\n\\r\\u0001\\u001f'", 0},
      {"SELECT STRING_ESCAPE(NULL, 'json')", "NULL", 0},
      {"SELECT STRING_ESCAPE('a', 'xml')", nullptr, 50001},
  });
}

TEST_F(ServerFunctionsTest, FromPartsConstructOrRefuseTheirType) {
  runSteps({
      {"SELECT DATETIMEFROMPARTS(2010, 12, 31, 23, 59, 59, 0)", "2010-12-31 23:59:59.000", 0},
      {"SELECT SMALLDATETIMEFROMPARTS(2010, 12, 31, 23, 59)", "2010-12-31 23:59:00.000", 0},
      {"SELECT DATETIME2FROMPARTS(2011, 8, 15, 14, 23, 44, 5, 1), "
       "DATETIME2FROMPARTS(2011, 8, 15, 14, 23, 44, 50, 2), "
       "DATETIME2FROMPARTS(2011, 8, 15, 14, 23, 44, 500, 3)",
       "2011-08-15 14:23:44.500|2011-08-15 14:23:44.500|2011-08-15 14:23:44.500", 0},
      {"SELECT DATEPART(hour, TIMEFROMPARTS(14, 23, 44, 5, 1)), "
       "DATEPART(minute, TIMEFROMPARTS(14, 23, 44, 5, 1)), "
       "DATEPART(second, TIMEFROMPARTS(14, 23, 44, 5, 1)), "
       "DATEPART(millisecond, TIMEFROMPARTS(14, 23, 44, 5, 1))",
       "14|23|44|500", 0},
      {"SELECT DATEFROMPARTS(2016, 2, 29)", "d2016-02-29", 0},
      // A NULL part gives NULL; datetime2's and time's precision may not be NULL.
      {"SELECT DATETIMEFROMPARTS(2010, 12, NULL, 23, 59, 59, 0), "
       "DATETIME2FROMPARTS(NULL, 8, 15, 14, 23, 44, 5, 1), TIMEFROMPARTS(1, 2, 3, NULL, 0)",
       "NULL|NULL|NULL", 0},
      {"SELECT DATETIME2FROMPARTS(2011, 8, 15, 14, 23, 44, 5, NULL)", nullptr, 10760},
      {"SELECT DATETIMEFROMPARTS(2011, 2, 29, 0, 0, 0, 0)", nullptr, 289},
      {"SELECT DATETIMEFROMPARTS(1752, 12, 31, 0, 0, 0, 0)", nullptr, 289},
      {"SELECT SMALLDATETIMEFROMPARTS(2079, 6, 7, 0, 0)", nullptr, 289},
      {"SELECT DATETIME2FROMPARTS(2011, 8, 15, 14, 23, 44, 50, 1)", nullptr, 289},
      {"SELECT TIMEFROMPARTS(24, 0, 0, 0, 0)", nullptr, 289},
      {"SELECT DATETIMEOFFSETFROMPARTS(2011, 8, 15, 14, 23, 44, 5, 12, 0, 1)", nullptr, 50001},
  });
}

// SQL Server's CHECKSUM is undocumented: what must hold is that equal values
// (as the case-insensitive collation compares them) hash equal.
TEST_F(ServerFunctionsTest, ChecksumIsEqualForEqualValues) {
  q("CREATE TABLE p (nombre varchar(20), n int); "
    "INSERT INTO p VALUES ('Ana', 1), ('ANA  ', 1), ('ana', 2), ('Luis', 1)");
  auto same = [](const char* a, const char* b) {
    return std::string("SELECT CASE WHEN CHECKSUM(") + a + ") = CHECKSUM(" + b + ") THEN 1 ELSE 0 END";
  };
  std::vector<std::string> s = {same("'abc'", "'ABC'"), same("'abc'", "'abc   '"),
                                same("'abc'", "'abd'"), same("1, 'a'", "'a', 1"),
                                same("2", "2")};
  runSteps({
      {s[0].c_str(), "1", 0},
      {s[1].c_str(), "1", 0},
      {s[2].c_str(), "0", 0},
      {s[3].c_str(), "0", 0},
      {s[4].c_str(), "1", 0},
      {"SELECT COUNT(DISTINCT CHECKSUM(nombre)), COUNT(DISTINCT CHECKSUM(nombre, n)) FROM p", "2|3", 0},
      {"SELECT CASE WHEN CHECKSUM(NULL) IS NULL THEN 0 ELSE 1 END", "1", 0},
  });
}

// CHECKSUM(*) hashes the row of the FROM clause: every column of its
// tables in declared order, computed columns included, so it equals
// CHECKSUM over those columns listed; a text, ntext, image or xml column
// is an error, as it is for CHECKSUM of such a value.
TEST_F(ServerFunctionsTest, ChecksumOfStarIsTheChecksumOfTheRowsColumnsInOrder) {
  q("CREATE TABLE e (id int, nombre varchar(20), sueldo numeric(10,2), doble AS sueldo * 2, "
    "alta datetime); "
    "INSERT INTO e (id, nombre, sueldo, alta) VALUES (1, 'Ana', 1500.50, '20240115'), "
    "(2, 'Luis', NULL, NULL), (3, 'ANA  ', 1500.5, '20240115'); "
    "CREATE TABLE d (id int, nombre varchar(20)); INSERT INTO d VALUES (1, 'Ventas'); "
    "CREATE TABLE notas (id int, texto text); INSERT INTO notas VALUES (1, 'x'); "
    "CREATE TABLE docs (id int, cuerpo xml)");
  runSteps({
      {"SELECT id, CASE WHEN CHECKSUM(*) = CHECKSUM(id, nombre, sueldo, doble, alta) THEN 1 "
       "ELSE 0 END FROM e ORDER BY id",
       "1|1; 2|1; 3|1", 0},
      // The order of the columns counts.
      {"SELECT CASE WHEN CHECKSUM(*) = CHECKSUM(nombre, id, sueldo, doble, alta) THEN 1 ELSE 0 "
       "END FROM e WHERE id = 1",
       "0", 0},
      // Every table of a join, left to right; a derived table's columns.
      {"SELECT CASE WHEN CHECKSUM(*) = CHECKSUM(e.id, e.nombre, e.sueldo, e.doble, e.alta, d.id, "
       "d.nombre) THEN 1 ELSE 0 END FROM e JOIN d ON d.id = e.id",
       "1", 0},
      {"SELECT CASE WHEN CHECKSUM(*) = CHECKSUM(x.nombre, x.n) THEN 1 ELSE 0 END "
       "FROM (SELECT nombre, id * 10 AS n FROM e WHERE id = 2) AS x",
       "1", 0},
      // Rows equal under the collation hash equal apart from their key.
      {"SELECT COUNT(DISTINCT CHECKSUM(*)) FROM (SELECT nombre, sueldo, alta FROM e) AS x", "2", 0},
      {"SELECT CHECKSUM(*) FROM notas", nullptr, 306},
      {"SELECT CHECKSUM(texto) FROM notas", nullptr, 306},
      {"SELECT CHECKSUM(*) FROM docs", nullptr, 305},
  });
}

TEST_F(ServerFunctionsTest, HashbytesGivesTheStandardDigestsOfServerBytes) {
  auto hex = [](const char* alg, const char* input) {
    return std::string("SELECT CONVERT(varchar(200), HASHBYTES('") + alg + "', " + input + "), 2)";
  };
  std::vector<std::string> s = {hex("MD5", "'abc'"), hex("SHA1", "'abc'"), hex("SHA2_256", "'abc'"),
                                hex("SHA2_512", "'abc'"), hex("md5", "''")};
  runSteps({
      {s[0].c_str(), "'900150983CD24FB0D6963F7D28E17F72'", 0},
      {s[1].c_str(), "'A9993E364706816ABA3E25717850C26C9CD0D89D'", 0},
      {s[2].c_str(), "'BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD'", 0},
      {s[3].c_str(),
       "'DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEB"
       "BD454D4423643CE80E2A9AC94FA54CA49F'",
       0},
      {s[4].c_str(), "'D41D8CD98F00B204E9800998ECF8427E'", 0},
      // nvarchar hashes its UTF-16LE bytes, varchar its code page's
      // (Windows-1252: ñ is F1, € is 80), a number its type's bytes.
      {"SELECT CASE WHEN HASHBYTES('SHA1', N'abc') = HASHBYTES('SHA1', 0x610062006300) THEN 1 ELSE 0 END, "
       "CASE WHEN HASHBYTES('SHA1', 'ñ€') = HASHBYTES('SHA1', 0xF180) THEN 1 ELSE 0 END, "
       "CASE WHEN HASHBYTES('SHA1', N'ñ') = HASHBYTES('SHA1', 0xF100) THEN 1 ELSE 0 END, "
       "CASE WHEN HASHBYTES('MD5', 1) = HASHBYTES('MD5', 0x00000001) THEN 1 ELSE 0 END",
       "1|1|1|1", 0},
      {"DECLARE @v varchar(10) = 'abc', @n nvarchar(10) = N'abc' "
       "SELECT CASE WHEN HASHBYTES('MD5', @v) = HASHBYTES('MD5', 0x616263) THEN 1 ELSE 0 END, "
       "CASE WHEN HASHBYTES('MD5', @n) = HASHBYTES('MD5', 0x610062006300) THEN 1 ELSE 0 END",
       "1|1", 0},
      {"SELECT HASHBYTES('MD5', NULL)", "NULL", 0},
  });
}

// The numbers are not SQL Server's; the range, the repetition per seed and
// one value per reference in a statement are.
TEST_F(ServerFunctionsTest, RandRepeatsPerSeedAndHoldsPerStatement) {
  q("CREATE TABLE n (id int)");
  q("INSERT INTO n VALUES (1), (2), (3), (4), (5), (6), (7), (8)");
  runSteps({
      {"DECLARE @a float = RAND(7), @b float = RAND(), @c float = RAND(7), @d float = RAND() "
       "SELECT CASE WHEN @a = @c AND @b = @d AND @a <> @b THEN 1 ELSE 0 END",
       "1", 0},
      {"SELECT COUNT(DISTINCT r) FROM (SELECT RAND() AS r FROM n) x", "1", 0},
      {"SELECT COUNT(DISTINCT RAND(id)), SUM(CASE WHEN RAND(id) >= 0 AND RAND(id) < 1 THEN 1 ELSE 0 END) "
       "FROM n",
       "8|8", 0},
      {"SELECT CASE WHEN RAND() >= 0 AND RAND() < 1 THEN 1 ELSE 0 END", "1", 0},
  });
}

TEST_F(ServerFunctionsTest, MoneyLiteralsWithTheCurrencySign) {
  runSteps({
      {"SELECT $1.56, -$1.56, $100, $.5, $1.23456", "1.56|-1.56|100|0.5|1.2346", 0},
      {"SELECT $1 / 3, CAST($1.56 AS int)", "0.3333|2", 0},  // money, not int
      {"DECLARE @m money = -$2.50 SELECT @m * 2", "-5", 0},
  });
}

TEST_F(ServerFunctionsTest, WaitforDelayWaitsAndReadsItsTime) {
  runSteps({
      {"WAITFOR DELAY '00:00:00' SELECT 1", "1", 0},
      {"DECLARE @d varchar(12) = '00:00:00.010' WAITFOR DELAY @d SELECT 2", "2", 0},
      {"WAITFOR DELAY '24:00:00'", nullptr, 148},
      {"WAITFOR DELAY '00:61'", nullptr, 148},
      {"WAITFOR DELAY 'soon'", nullptr, 148},
      {"WAITFOR TIME '10:00'", nullptr, 50001},
  });
}

// A delay longer than the command time-out ends with the time-out's error.
TEST_F(ServerFunctionsTest, WaitforDelayEndsAtTheCommandTimeout) {
  db->setCommandTimeout(1);
  EXPECT_EQ(errorOf("WAITFOR DELAY '00:10:00'"), -2) << lastError;
  EXPECT_EQ(rows("SELECT 3"), "3");
}

TEST_F(ServerFunctionsTest, AppNameIsTheProgramsOwnName) {
  EXPECT_EQ(rows("SELECT APP_NAME()"), "'tsql_tests'");
}

// FORMAT's numbers: .NET's standard and custom formats per culture.
TEST_F(ServerFunctionsTest, FormatWritesNumbersPerCulture) {
  runSteps({
      {"SELECT FORMAT(1234.5, 'N', 'en-US'), FORMAT(1234.5, 'N', 'es-MX'), FORMAT(1234.5, 'N2', 'es-ES')",
       "'1,234.50'|'1,234.50'|'1.234,50'", 0},
      {"SELECT FORMAT(-1234.567, 'C', 'en-US'), FORMAT(-1234.567, 'C', 'es-MX'), "
       "FORMAT(1234.5, 'C0', 'es-MX')",
       "'($1,234.57)'|'-$1,234.57'|'$1,235'", 0},
      {"SELECT FORMAT(0.84e0, 'P', 'en-US'), FORMAT(0.125, 'P1', 'en-US')", "'84.00 %'|'12.5 %'", 0},
      {"SELECT FORMAT(CAST(1.55 AS money), 'G', 'en-US'), FORMAT(CAST(1.0002 AS money), 'N', 'en-US'), "
       "FORMAT(CAST(1.0002 AS money), 'C', 'en-US')",
       "'1.5500'|'1.00'|'$1.00'", 0},
      {"SELECT FORMAT(42, 'D5'), FORMAT(-42, 'D5'), FORMAT(255, 'X'), FORMAT(-1, 'x4')",
       "'00042'|'-00042'|'FF'|'ffffffff'", 0},
      {"SELECT FORMAT(1.5e0, 'E2', 'en-US'), FORMAT(12345.6789e0, 'F3', 'en-US')",
       "'1.50E+000'|'12345.679'", 0},
      {"SELECT FORMAT(123456789, '###-##-####'), FORMAT(1234.5678, '#,##0.00', 'en-US'), "
       "FORMAT(0.5, '#.##', 'en-US'), FORMAT(5, '0.00', 'en-US'), FORMAT(-5, '0;(0)', 'en-US')",
       "'123-45-6789'|'1,234.57'|'.5'|'5.00'|'(5)'", 0},
      // A format .NET refuses is NULL: D is for whole numbers only.
      {"SELECT FORMAT(42.5, 'D'), FORMAT(NULL, 'N'), FORMAT(1, NULL)", "NULL|NULL|NULL", 0},
      {"SELECT FORMAT('abc', 'N')", nullptr, 8116},
      {"SELECT FORMAT(1, 'N', 'xx-YY')", nullptr, 9818},
      {"SELECT FORMAT(1, 'N', 'de-DE')", nullptr, 50001},
  });
}

TEST_F(ServerFunctionsTest, FormatWritesDatesAndTimes) {
  const char* d = "DECLARE @d date = '20160731', @t datetime = '20160731 15:46:00.250' ";
  auto with = [d](const char* select) { return std::string(d) + select; };
  std::vector<std::string> s = {
      with("SELECT FORMAT(@d, 'd', 'en-US'), FORMAT(@d, 'D', 'en-US')"),
      with("SELECT FORMAT(@d, 'd', 'es-MX'), FORMAT(@d, 'D', 'es-MX')"),
      with("SELECT FORMAT(@d, 'dd/MM/yyyy', 'en-US'), FORMAT(@d, 'dddd, MMMM dd, yyyy hh:mm:ss tt', 'en-US')"),
      with("SELECT FORMAT(@t, 'hh:mm tt', 'en-US'), FORMAT(@t, 'hh:mm t', 'en-US'), "
           "FORMAT(@t, 'yyyy-MM-dd HH:mm:ss.fff', 'es-MX'), FORMAT(@t, 'MMMM', 'es-MX')"),
      with("SELECT FORMAT(@t, 's', 'en-US')"),
  };
  runSteps({
      {s[0].c_str(), "'7/31/2016'|'Sunday, July 31, 2016'", 0},
      {s[1].c_str(), "'31/07/2016'|'domingo, 31 de julio de 2016'", 0},
      {s[2].c_str(), "'31/07/2016'|'Sunday, July 31, 2016 12:00:00 AM'", 0},
      {s[3].c_str(), "'03:46 PM'|'03:46 P'|'2016-07-31 15:46:00.250'|'julio'", 0},
      {s[4].c_str(), "'2016-07-31T15:46:00'", 0},
      // A time is a .NET TimeSpan: its separators must be escaped.
      {"SELECT FORMAT(CAST('07:35' AS time), 'hh\\:mm'), FORMAT(CAST('07:35' AS time), 'hh\\.mm'), "
       "FORMAT(CAST('07:35' AS time), 'hh.mm'), FORMAT(CAST('07:35' AS time), 'hh:mm')",
       "'07:35'|'07.35'|NULL|NULL", 0},
  });
}

// Without a culture, FORMAT takes the session language's: us_english's is
// en-US, Español's es-ES.
TEST_F(ServerFunctionsTest, FormatWithoutCultureTakesTheSessionLanguages) {
  runSteps({
      {"SET LANGUAGE us_english", "", 0},
      {"SELECT FORMAT(1234.5, 'N'), FORMAT(CAST('20160731' AS date), 'D')",
       "'1,234.50'|'Sunday, July 31, 2016'", 0},
      {"SET LANGUAGE Español", "", 0},
      {"SELECT FORMAT(1234.5, 'N'), FORMAT(CAST('20160731' AS date), 'D'), FORMAT(-3, 'C')",
       "'1.234,50'|'domingo, 31 de julio de 2016'|'-3,00 €'", 0},
  });
}

}  // namespace
}  // namespace hr::db::tsql::testing
