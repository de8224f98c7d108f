// Values a program reads back as SQL Server gives them: table variables
// across ROLLBACK, IDENTITY values never handed out twice, binary values
// cut and converted in bytes, and a multi-statement table function called
// again without being translated and prepared again. The expected values
// are SQL Server's documented results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

// Rows as show() prints them, binary values in hexadecimal.
std::string hexRows(const ResultSet& r) {
  std::string out;
  for (size_t i = 0; i < r.rows.size(); ++i) {
    if (i) out += "; ";
    for (size_t k = 0; k < r.rows[i].size(); ++k) {
      const hr::Value& v = r.rows[i][k];
      std::string cell = show(v);
      if (v.type() == hr::Value::Type::Binary) {
        static const char* hex = "0123456789ABCDEF";
        cell = "0x";
        for (unsigned char c : v.asBytes().data) {
          cell += hex[c >> 4];
          cell += hex[c & 15];
        }
      }
      out += (k ? "|" : "") + cell;
    }
  }
  return out;
}

class ValueFaultsTest : public EngineTest {
 protected:
  void runSteps(const std::vector<Step>& steps) { EngineTest::runSteps(steps, hexRows); }
};

TEST_F(ValueFaultsTest, TableVariablesKeepTheirRowsAcrossARollbackAndTempTablesDoNot) {
  q("create table tt (a int)");
  q("create procedure dbo.cuenta as begin declare @t table (a int); insert into @t values (1); "
    "create table #q (a int); select count(*) as n from @t end");
  runSteps({
      {"declare @t table (a int, b varchar(10)); create table #x (a int); begin tran; "
       "insert into @t values (1, 'uno'); insert into #x values (1); insert into tt values (1); "
       "rollback; select (select count(*) from @t), (select max(b) from @t), "
       "(select count(*) from #x), (select count(*) from tt)",
       "1|'uno'|0|0", 0},
      // Declared inside the transaction: the variable and its rows stay.
      {"begin tran; declare @t table (a int primary key); insert into @t values (5); rollback; "
       "insert into @t values (6); select count(*), sum(a) from @t",
       "2|11", 0},
      // Its IDENTITY goes on from the value it had reached.
      {"begin tran; declare @t table (a int, c int identity); insert into @t (a) values (5); "
       "rollback; insert into @t (a) values (6); select a, c from @t order by c",
       "5|1; 6|2", 0},
      // XACT_ABORT: the error rolls the transaction back; the log stays.
      {"set xact_abort on; declare @log table (m varchar(20)); create table #y (a int); "
       "begin try begin tran; insert into @log values ('antes'); insert into #y values (1); "
       "select 1 / 0; commit; end try begin catch if xact_state() <> 0 rollback; "
       "insert into @log values ('error'); end catch; set xact_abort off; "
       "select m, (select count(*) from #y) from @log",
       "'antes'|0; 'error'|0", 0},
      // A failing statement on the table variable itself writes nothing.
      {"declare @t table (a int primary key); insert into @t values (1); "
       "begin try insert into @t values (2), (1) end try begin catch end catch; "
       "select count(*) from @t",
       "1", 0},
      // A procedure's table variable and #table, ended inside the
      // transaction, do not come back with the rollback.
      {"begin tran; exec dbo.cuenta; rollback; exec dbo.cuenta", "1", 0},
      {"exec dbo.cuenta", "1", 0},
      // Declared inside a loop: declared once, so each pass adds its row
      // to the same table (scalars declared there too).
      {"declare @i int = 0; while @i < 3 begin declare @t table (a int); declare @x int = @i * 10; "
       "insert into @t values (@x); set @i = @i + 1; end; select count(*), sum(a) from @t",
       "3|30", 0},
  });
}

TEST_F(ValueFaultsTest, AnIdentityValueOnceHandedOutIsNeverHandedOutAgain) {
  q("create table t (id int identity(1,1) primary key, x int check (x > 0), u varchar(5) unique)");
  runSteps({
      {"begin tran; insert into t (x, u) values (1, 'a'); rollback; "
       "select ident_current('t'), scope_identity(), @@identity, (select count(*) from t)",
       "1|1|1|0", 0},
      {"insert into t (x, u) values (2, 'b'); select id, scope_identity() from t", "2|2", 0},
      {"insert into t (x, u) values (-1, 'c')", nullptr, 547},
      {"insert into t (x, u) values (3, 'b')", nullptr, 2627},
      {"insert into t (x, u) values (4, 'd'); select id from t order by id", "2; 5", 0},
      // XACT_ABORT: both values of the rolled-back transaction are spent.
      {"set xact_abort on; begin tran; insert into t (x, u) values (5, 'e'); "
       "insert into t (x, u) values (-5, 'f')",
       nullptr, 547},
      {"set xact_abort off; select ident_current('t'), (select count(*) from t)", "7|2", 0},
      // A failure inside TRY: the value is spent too.
      {"begin try insert into t (x, u) values (0, 'g') end try begin catch end catch; "
       "insert into t (x, u) values (6, 'g'); select max(id) from t",
       "9", 0},
      // A ROLLBACK of several inserts, then COMMIT of the next.
      {"begin tran; insert into t (x, u) select 7, 'h' union all select 8, 'i'; rollback; "
       "begin tran; insert into t (x, u) values (9, 'j'); commit; "
       "select id from t where u = 'j'",
       "12", 0},
      // Nothing handed out yet, or since TRUNCATE: the seed.
      {"create table t2 (id int identity, a int); select ident_current('t2'), ident_current('nada')",
       "1|NULL", 0},
      {"truncate table t; select ident_current('t')", "1", 0},
      {"insert into t (x, u) values (1, 'a'); select id from t", "1", 0},
  });
}

TEST_F(ValueFaultsTest, DataLengthOfANumberOrDateIsTheSizeOfItsType) {
  struct Case {
    const char* expr;
    const char* expected;
  };
  const Case cases[] = {
      {"DATALENGTH(CAST(1 AS int))", "4"},
      {"DATALENGTH(123456)", "4"},
      {"DATALENGTH(CAST(1 AS bigint))", "8"},
      {"DATALENGTH(CAST(1 AS smallint))", "2"},
      {"DATALENGTH(CAST(1 AS tinyint))", "1"},
      {"DATALENGTH(CAST(1 AS bit))", "1"},
      {"DATALENGTH(CAST(1.5 AS numeric(12,2)))", "9"},
      {"DATALENGTH(CAST(1.5 AS decimal(5,2)))", "5"},
      {"DATALENGTH(CAST(1.5 AS numeric(38,2)))", "17"},
      {"DATALENGTH(CAST(1 AS money))", "8"},
      {"DATALENGTH(CAST(1 AS float))", "8"},
      {"DATALENGTH(GETDATE())", "8"},
      {"DATALENGTH(CAST(NULL AS int))", "NULL"},
      {"DATALENGTH('abc ')", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    EXPECT_EQ(rows(std::string("SELECT ") + c.expr), c.expected);
  }
}

TEST_F(ValueFaultsTest, BinaryValuesAreCutAndConvertedInBytes) {
  struct Case {
    const char* expr;
    const char* expected;
  };
  const Case cases[] = {
      // SUBSTRING counts bytes and gives binary.
      {"SUBSTRING(0xC3A9FF41, 2, 2)", "0xA9FF"},
      {"SUBSTRING(0x414243, 0, 2)", "0x41"},
      {"SUBSTRING(0x414243, 3, 5)", "0x43"},
      {"DATALENGTH(SUBSTRING(0xC3A9FF41, 2, 2))", "2"},
      // LEFT and RIGHT read binary as varchar, a byte a character.
      {"LEFT(0x414243, 2)", "'AB'"},
      {"RIGHT(0x414243, 2)", "'BC'"},
      {"LEN(0xC3A9FF)", "3"},
      {"DATALENGTH(0xC3A9FF)", "3"},
      {"CHARINDEX(0x42, 0x414243)", "2"},
      {"CHARINDEX(0x62, 0x414243)", "0"},
      {"CHARINDEX(0x41, 0x41424341, 2)", "4"},
      {"0x4142 + 0x43", "0x414243"},
      // binary to a whole number: the rightmost bytes, big-endian.
      {"CAST(0x0100 AS int)", "256"},
      {"CAST(0x0102030405 AS int)", "33752069"},
      {"CAST(0xFFFFFFFF AS int)", "-1"},
      {"CAST(0xFFFF AS smallint)", "-1"},
      {"CAST(0xFF AS tinyint)", "255"},
      {"CAST(0x0000000100000000 AS bigint)", "4294967296"},
      {"CONVERT(int, 0x000003E8) + 1", "1001"},
      // a whole number to binary: the bytes of its type.
      {"CAST(256 AS binary(4))", "0x00000100"},
      {"CAST(256 AS binary(2))", "0x0100"},
      {"CAST(256 AS binary(6))", "0x000000000100"},
      {"CAST(256 AS varbinary(8))", "0x00000100"},
      {"CAST(CAST(1 AS bigint) AS varbinary(8))", "0x0000000000000001"},
      {"CAST(CAST(1 AS smallint) AS varbinary)", "0x0001"},
      {"CAST(CAST(-2 AS int) AS varbinary(4))", "0xFFFFFFFE"},
      {"CAST(CAST(1 AS money) AS binary(8))", "0x0000000000002710"},
      // text and binary
      {"CAST('ab' AS binary(4))", "0x61620000"},
      {"CAST('abcdef' AS varbinary(3))", "0x616263"},
      {"CAST(0x414243 AS varchar(10))", "'ABC'"},
      {"CONVERT(varchar(20), 0x4142, 1)", "'0x4142'"},
      {"CONVERT(varchar(20), 0x4142, 2)", "'4142'"},
      {"CONVERT(varbinary(10), '0x4142', 1)", "0x4142"},
      {"CONVERT(varbinary(10), '4142', 2)", "0x4142"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    EXPECT_EQ(hexRows(q(std::string("SELECT ") + c.expr)), c.expected);
  }
  // A variable takes the value in its own type.
  EXPECT_EQ(hexRows(q("declare @b varbinary(10) = 0x0102; declare @i int = @b; "
                      "declare @c binary(3) = @i; select @i, @b + 0x03, @c")),
            "258|0x010203|0x000102");
  EXPECT_EQ(errorOf("SELECT CONVERT(varbinary(10), '0x4G', 1)"), 8114);
  q("create table b (v varbinary(3))");
  EXPECT_EQ(errorOf("insert into b values (0x01020304)"), 8152);
}

TEST_F(ValueFaultsTest, ATableFunctionCalledAgainIsNeitherTranslatedNorPreparedAgain) {
  q("create table emp (id int, sueldo numeric(12,2))");
  q("insert into emp values (1, 100), (2, 200), (3, 300)");
  q("create function dbo.escala (@n int) returns @t table (k int identity, id int, "
    "v numeric(12,2)) as begin insert into @t (id, v) select id, sueldo * @n from emp; "
    "delete from @t where id = @n; return end");
  const std::string loop =
      "declare @i int = 0, @s numeric(18,2) = 0, @k int = 0; while @i < 20 begin "
      "select @s = @s + sum(v), @k = @k + max(k) from dbo.escala(@i); set @i = @i + 1 end; "
      "select @s, @k";
  // 0..19 times 600 less the row whose id is the multiplier (1, 2, 3).
  EXPECT_EQ(rows(loop), "112600|59");
  EXPECT_EQ(rows(loop), "112600|59");
  StatementCache before = statementCache(*db);
  EXPECT_EQ(rows(loop), "112600|59");
  StatementCache after = statementCache(*db);
  EXPECT_EQ(after.translations, before.translations);
  EXPECT_EQ(after.prepares, before.prepares);
  // Each call has its own rows, numbered from 1, also side by side and
  // after a rollback.
  EXPECT_EQ(rows("select a.id, a.k, b.k from dbo.escala(1) a join dbo.escala(3) b on b.id = a.id"),
            "2|2|2");
  EXPECT_EQ(rows("begin tran; select count(*) from dbo.escala(0); rollback; "
                 "select k, id from dbo.escala(2)"),
            "3");
  EXPECT_EQ(rows("select k, id from dbo.escala(2)"), "1|1; 3|3");
}

}  // namespace
}  // namespace hr::db::tsql::testing
