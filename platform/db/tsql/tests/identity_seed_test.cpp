// IDENTITY(seed, increment): the values handed out, IDENT_SEED, IDENT_INCR
// and IDENT_CURRENT as SQL Server gives them, for tables, #tables and
// table variables; an increment the engine cannot count fails clearly.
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

TEST_F(IdentitySeedTest, AnIncrementOtherThanOneIsRefusedNotIgnored) {
  for (const char* create : {"create table w (id int identity(100,5), a int)",
                             "create table w (id int identity(10,-1), a int)",
                             "create table w (id int identity(0,1), a int)",
                             "declare @w table (id int identity(1,2), a int)"}) {
    SCOPED_TRACE(create);
    EXPECT_NE(errorOf(create), 0);
    EXPECT_NE(lastError.find("IDENTITY"), std::string::npos) << lastError;
  }
  // Nothing was made.
  EXPECT_EQ(errorOf("insert into w (a) values (1)"), 208) << lastError;
}

}  // namespace
}  // namespace hr::db::tsql::testing
