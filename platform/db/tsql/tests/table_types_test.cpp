// CREATE TYPE name AS TABLE: variables of the type, table-valued
// parameters of procedures and functions, and SQL Server's errors for
// them. Expected values are worked out from the rows each case inserts.
#include <gtest/gtest.h>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

class TableTypesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    q("create type dbo.Lista as table (id int primary key, nombre varchar(40) not null, "
      "importe money default 0, check (importe >= 0), index ix_nombre (nombre))");
    q("create type Otra as table (id int)");
  }
};

TEST_F(TableTypesTest, TheTypeIsKnownAndItsVariablesAreTables) {
  runSteps({
      {"create type Lista as table (x int)", nullptr, 219},
      {"create type lista from int", nullptr, 219},
      {"create table t (c Lista)", nullptr, 350},
      {"select name, system_type_id, is_table_type, is_user_defined from sys.types "
       "where is_user_defined = 1 order by name",
       "'Lista'|243|T|T; 'Otra'|243|T|T", 0},
      {"select count(*) from sys.types where name in ('int', 'varchar') and is_table_type = 0", "2",
       0},
      {"select name from sys.table_types order by name", "'Lista'; 'Otra'", 0},
      // User types are numbered from 257 in the order they were made.
      {"select type_id('Lista'), type_id('dbo.Otra'), type_id('int'), type_id('nada')",
       "257|258|56|NULL", 0},
      // The column list holds as a table variable's: the default, the key,
      // NOT NULL and CHECK.
      {"declare @l dbo.Lista; insert @l (id, nombre) values (1, 'uno'), (2, 'dos'); "
       "update @l set importe = importe + 5 where id = 2; delete @l where id = 1; "
       "select id, nombre, importe from @l",
       "2|'dos'|5", 0},
      {"declare @l Lista; insert @l values (1, 'a', 0), (1, 'b', 0)", nullptr, 2627},
      {"declare @l Lista; insert @l (id, importe) values (1, 2)", nullptr, 515},
      {"declare @l Lista; insert @l values (1, 'a', -1)", nullptr, 547},
  });
}

TEST_F(TableTypesTest, ProcedureParameters) {
  q("create procedure total @p dbo.Lista readonly, @min money = 0 as "
    "select count(*), sum(importe) from @p where importe >= @min");
  q("create procedure pasa @p Lista readonly as exec total @p, 3");
  q("create procedure escalar @n int as select @n");
  runSteps({
      {"declare @l Lista; insert @l values (1, 'a', 2.5), (2, 'b', 4); exec total @l", "2|6.5", 0},
      {"declare @l Lista; insert @l values (1, 'a', 2.5), (2, 'b', 4); "
       "exec total @min = 3, @p = @l",
       "1|4", 0},
      // Passed on from one procedure to another.
      {"declare @l Lista; insert @l values (1, 'a', 2.5), (2, 'b', 4); exec pasa @l", "1|4", 0},
      // The caller's variable is the same after the call.
      {"declare @l Lista; insert @l values (1, 'a', 2.5), (2, 'b', 4); "
       "declare @r table (n int, s money); insert @r exec total @l; insert @r exec total @l; "
       "select sum(n), sum(s) from @r",
       "4|13", 0},
      // Not passed: an empty table.
      {"exec total", "0|NULL", 0},
      {"declare @o Otra; insert @o values (1); exec total @o", nullptr, 206},
      {"exec total 5", nullptr, 206},
      {"declare @t table (id int, nombre varchar(40), importe money); exec total @t", nullptr, 206},
      {"declare @l Lista; exec escalar @l", nullptr, 206},
  });
}

TEST_F(TableTypesTest, ParameterDeclarationErrors) {
  runSteps({
      {"create procedure p1 @p Lista as select 1", nullptr, 352},
      {"create procedure p2 @p Lista output as select 1", nullptr, 352},
      {"create procedure p3 @p Lista = null readonly as select 1", nullptr, 206},
      {"create procedure p4 @n int readonly as select @n", nullptr, 346},
      {"create function f1 (@p Lista) returns int as begin return 1 end", nullptr, 352},
      {"create procedure p5 @p Lista readonly as insert @p values (1, 'a', 0)", nullptr, 10700},
      {"create procedure p6 @p Lista readonly as begin if 1 = 1 update @p set importe = 0 end",
       nullptr, 10700},
      {"create procedure p7 @p Lista readonly as delete x from @p x where x.id = 1", nullptr,
       10700},
      {"create function f2 (@p Lista readonly) returns int as begin delete @p; return 1 end",
       nullptr, 10700},
      // Reading it, and copying it into a variable of the routine's own, is fine.
      {"create procedure p8 @p Lista readonly as begin declare @m Lista; "
       "insert @m select * from @p; update @m set importe = importe * 2; "
       "select sum(importe) from @m end",
       "", 0},
      {"declare @l Lista; insert @l values (1, 'a', 1.25), (2, 'b', 2); exec p8 @l", "6.5", 0},
  });
}

TEST_F(TableTypesTest, FunctionParameters) {
  q("create function dbo.suma (@p Lista readonly) returns money as "
    "begin return (select sum(importe) from @p) end");
  q("create function dbo.caros (@p Lista readonly, @min money) returns table as "
    "return select id from @p where importe > @min");
  q("create function dbo.dobles (@p Lista readonly) returns @r table (id int, doble money) as "
    "begin insert @r select id, importe * 2 from @p; return end");
  runSteps({
      {"declare @l Lista; insert @l values (1, 'a', 1.5), (2, 'b', 4), (3, 'c', 10); "
       "select dbo.suma(@l)",
       "15.5", 0},
      {"declare @l Lista; insert @l values (1, 'a', 1.5), (2, 'b', 4), (3, 'c', 10); "
       "select id from dbo.caros(@l, 3) order by id",
       "2; 3", 0},
      {"declare @l Lista; insert @l values (1, 'a', 1.5), (2, 'b', 4); "
       "select id, doble from dbo.dobles(@l) order by id",
       "1|3; 2|8", 0},
      {"declare @o Otra; select dbo.suma(@o)", nullptr, 206},
      {"declare @o Otra; select * from dbo.caros(@o, 1)", nullptr, 206},
  });
}

TEST_F(TableTypesTest, DynamicSqlParameters) {
  runSteps({
      {"declare @l Lista; insert @l values (1, 'a', 2), (2, 'b', 3); "
       "exec sp_executesql N'select count(*), sum(importe) from @p', N'@p Lista READONLY', "
       "@p = @l",
       "2|5", 0},
      {"exec sp_executesql N'select count(*) from @p', N'@p Lista READONLY'", "0", 0},
      {"declare @o Otra; exec sp_executesql N'select 1', N'@p Lista READONLY', @o", nullptr, 206},
      {"declare @l Lista; exec sp_executesql N'select 1', N'@p Lista', @l", nullptr, 352},
      {"declare @l Lista; exec sp_executesql N'delete @p', N'@p Lista READONLY', @l", nullptr,
       10700},
      {"exec sp_executesql N'select @n', N'@n int READONLY', 1", nullptr, 346},
  });
}

TEST_F(TableTypesTest, DropTypeWhileARoutineUsesIt) {
  q("create procedure total @p Lista readonly as select count(*) from @p");
  q("create function dbo.cuenta (@p Otra readonly) returns int as "
    "begin return (select count(*) from @p) end");
  runSteps({
      {"drop type Lista", nullptr, 3732},
      {"drop type dbo.Otra", nullptr, 3732},
      {"declare @l Lista; select count(*) from @l", "0", 0},
      {"drop procedure total", "", 0},
      {"drop type Lista", "", 0},
      // The same text again: the type is gone.
      {"declare @l Lista; select count(*) from @l", nullptr, 2715},
      {"select name from sys.table_types", "'Otra'", 0},
      {"drop function cuenta", "", 0},
      {"drop type Otra", "", 0},
      {"select count(*) from sys.table_types", "0", 0},
  });
}

}  // namespace
}  // namespace hr::db::tsql::testing
