// IDENTITY(seed, increment): the values handed out, IDENT_SEED, IDENT_INCR
// and IDENT_CURRENT as SQL Server gives them, for tables, #tables and
// table variables, with any seed and increment and each type's range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

using IdentitySeedTest = EngineTest;

TEST_F(IdentitySeedTest, ATableCountsFromItsSeed) {
  runSteps({
      {"create table t (id int identity(100,1) primary key, x varchar(5)); "
       "select ident_current('t'), ident_seed('t'), ident_incr('t'), (select count(*) from t)",
       "100|100|1|0", 0},
      {"insert into t (x) values ('a'), ('b'); insert into t (x) select 'c'; "
       "select id, x, scope_identity(), @@identity, ident_current('t') from t order by id",
       "100|'a'|102|102|102; 101|'b'|102|102|102; 102|'c'|102|102|102", 0},
      // Explicit values: later rows go on from the highest.
      {"set identity_insert t on; insert into t (id, x) values (500, 'd'); "
       "set identity_insert t off; insert into t (x) values ('e'); "
       "select id from t where x in ('d', 'e') order by id",
       "500; 501", 0},
      // TRUNCATE starts again at the seed.
      {"truncate table t; select ident_current('t'); insert into t (x) values ('f'); select id from t",
       "100", 0},
      {"select id from t", "100", 0},
      // A value once handed out stays spent when its insert is rolled back.
      {"begin tran; insert into t (x) values ('g'); rollback; insert into t (x) values ('h'); "
       "select id from t order by id",
       "100; 102", 0},
      // A table seeded at 1 and one without IDENTITY.
      {"create table u (id int identity, y int); create table v (y int); "
       "select ident_current('u'), ident_seed('u'), ident_incr('u'), ident_seed('v'), "
       "ident_current('v')",
       "1|1|1|NULL|NULL", 0},
  });
}

TEST_F(IdentitySeedTest, TempTablesAndTableVariablesCountFromTheirSeed) {
  q("create procedure dbo.lista as begin declare @t table (id int identity(1000,1), a int); "
    "insert into @t (a) values (7), (8); select id, a from @t order by id end");
  runSteps({
      {"create table #t (id bigint identity(50,1), a int); insert into #t (a) values (1), (2); "
       "select id, a from #t order by id",
       "50|1; 51|2", 0},
      {"exec dbo.lista", "1000|7; 1001|8", 0},
      // Called again, the variable starts again at its seed.
      {"exec dbo.lista", "1000|7; 1001|8", 0},
      {"declare @v table (id int identity(20,1), a int); insert into @v (a) values (3); "
       "select id, a, scope_identity() from @v",
       "20|3|20", 0},
  });
}

// Any seed and increment: values seed, seed + increment, ... in the
// increment's direction; an explicit value beyond the current one moves it
// on; TRUNCATE starts again at the seed; a value handed out stays spent.
TEST_F(IdentitySeedTest, AnyIncrementCountsFromTheSeedInItsDirection) {
  runSteps({
      {"create table d (id int identity(10,-2) primary key, x varchar(5)); "
       "select ident_current('d'), ident_seed('d'), ident_incr('d')",
       "10|10|-2", 0},
      {"insert into d (x) values ('a'), ('b'); insert into d (x) select 'c'; "
       "select id, x, scope_identity(), @@identity, ident_current('d') from d order by id desc",
       "10|'a'|6|6|6; 8|'b'|6|6|6; 6|'c'|6|6|6", 0},
      // -20 lies beyond 6 going down, 50 does not: the next value is -22.
      {"set identity_insert d on; insert into d (id, x) values (-20, 'd'), (50, 'e'); "
       "set identity_insert d off; insert into d (x) values ('f'); "
       "select id from d where x in ('d', 'e', 'f') order by id",
       "-22; -20; 50", 0},
      {"truncate table d; select ident_current('d'); insert into d (x) values ('g')", "10", 0},
      {"begin tran; insert into d (x) values ('h'); rollback; insert into d (x) values ('i'); "
       "select id, x from d order by id desc",
       "10|'g'; 6|'i'", 0},
      // Rows of INSERT ... SELECT take their values in the query's order.
      {"insert into d (x) select x from (values ('k'), ('j')) as v (x) order by x; "
       "select id, x from d where x in ('j', 'k') order by id desc",
       "4|'j'; 2|'k'", 0},
      {"create table u (id int identity(0,5), k int unique); insert into u (k) values (1)", "", 0},
      {"insert into u (k) values (1)", nullptr, 2627},
      {"insert into u (k) values (2); insert into u default values; "
       "select id, k from u order by id",
       "0|1; 10|2; 15|NULL", 0},
  });
}

// Each type's range: a value past it is 8115 on the insert, and a bigint
// column holds bigint values.
TEST_F(IdentitySeedTest, EachTypeHandsOutValuesWithinItsRange) {
  runSteps({
      {"create table ti (id tinyint identity(254,1), a int); insert into ti (a) values (1), (2); "
       "insert into ti (a) values (3)",
       nullptr, 8115},
      {"select id, a from ti", "254|1; 255|2", 0},
      {"create table si (id smallint identity(-32767,-1), a int); "
       "insert into si (a) values (1), (2); select id, a from si order by id desc",
       "-32767|1; -32768|2", 0},
      {"insert into si (a) values (3)", nullptr, 8115},
      {"create table nu (id numeric(3,0) identity(990,5), a int); "
       "insert into nu (a) values (1), (2); select id from nu",
       "990; 995", 0},
      {"insert into nu (a) values (3)", nullptr, 8115},
      {"select count(*) from nu", "2", 0},
      {"create table bi (id bigint identity(5000000000,1000000000), a int); "
       "insert into bi (a) values (1), (2); select id from bi",
       "5000000000; 6000000000", 0},
      // bigint arithmetic, where an int would overflow.
      {"create table b1 (id bigint identity, a int); insert into b1 (a) values (1); "
       "select id + 2147483647 from b1",
       "2147483648", 0},
      {"create table w (id money identity, a int)", nullptr, 2749},
      {"create table w (id numeric(5,2) identity, a int)", nullptr, 2749},
  });
}

TEST_F(IdentitySeedTest, TempTablesAndTableVariablesCountAnyIncrement) {
  runSteps({
      {"declare @v table (id int identity(0,-10), a int); insert into @v (a) values (1), (2); "
       "insert into @v default values; select id, a, scope_identity() from @v order by id desc",
       "0|1|-20; -10|2|-20; -20|NULL|-20", 0},
      {"create table #t (id int identity(-5,3), a int); insert into #t (a) values (1), (2), (3); "
       "select id, a from #t order by id",
       "-5|1; -2|2; 1|3", 0},
  });
}

// SELECT ... INTO copies the IDENTITY of a column selected plainly from one
// table; not when it is in an expression, listed twice or comes through a
// join (SQL Server's rules for identity columns in SELECT INTO).
TEST_F(IdentitySeedTest, SelectIntoCopiesAPlainlySelectedIdentity) {
  q("create table t (id int identity(100,1), x varchar(5)); insert into t (x) values ('a'), ('b'); "
    "create table b (id bigint identity(3,1), a int)");
  runSteps({
      {"create table d (id int identity(10,-2), x varchar(5)); "
       "insert into d (x) values ('a'), ('b'), ('c'); "
       "select * into d2 from d where id > 6; "
       "select ident_seed('d2'), ident_incr('d2'), ident_current('d2')",
       "10|-2|8", 0},
      {"insert into d2 (x) values ('n'); select id, x from d2 order by id desc",
       "10|'a'; 8|'b'; 6|'n'", 0},
      {"select x, id as clave into t2 from t; insert into t2 (x) values ('c'); "
       "select clave, x from t2 order by clave",
       "100|'a'; 101|'b'; 102|'c'", 0},
      {"select id + 0 as id, x into d3 from d; select ident_seed('d3')", "NULL", 0},
      {"select id, id as otro into d4 from d; select ident_seed('d4')", "NULL", 0},
      {"select d.id, t.x into d5 from d join t on t.x = d.x; select ident_seed('d5')", "NULL", 0},
      {"select id into b2 from b where 1 = 0; insert into b2 default values; "
       "select id * 1000000000 from b2",
       "3000000000", 0},
  });
}

}  // namespace
}  // namespace hr::db::tsql::testing
