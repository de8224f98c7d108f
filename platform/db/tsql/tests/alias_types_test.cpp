// CREATE TYPE name FROM base [NOT NULL]: the type in tables, variables,
// parameters and CAST, and SQL Server's errors for CREATE and DROP TYPE.
#include <gtest/gtest.h>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

using AliasTypesTest = EngineTest;

TEST_F(AliasTypesTest, TheBaseTypeHoldsWhereverTheNameIsUsed) {
  q("create type codigo from varchar(5) not null");
  q("create type monto from decimal(12,2)");
  runSteps({
      {"create table e (c codigo, m monto, n codigo null)", "", 0},
      // NOT NULL comes with the type; NULL written on the column overrides it.
      {"insert e (m) values (1)", nullptr, 515},
      {"insert e values ('abcdef', 1, null)", nullptr, 8152},
      // 12.345 as decimal(12,2) rounds to 12.35.
      {"insert e values ('ab', 12.345, null); select c, m, n from e", "'ab'|12.35|NULL", 0},
      {"declare @x monto = 2.345; select @x", "2.35", 0},
      {"select cast(3.14159 as monto)", "3.14", 0},
      {"create procedure pm @v monto as select @v * 2", "", 0},
      {"exec pm 1.005", "2.02", 0},
  });
}

TEST_F(AliasTypesTest, CreateAndDropErrors) {
  q("create type codigo from varchar(5)");
  runSteps({
      {"create type codigo from int", nullptr, 219},
      {"create type int from varchar(5)", nullptr, 219},
      {"create table e (c codigo)", "", 0},
      {"drop type codigo", nullptr, 3732},
      {"drop type nada", nullptr, 218},
      {"drop type if exists nada", "", 0},
      {"drop table e", "", 0},
      {"drop type codigo", "", 0},
      {"create type codigo from int", "", 0},
  });
}

}  // namespace
}  // namespace hr::db::tsql::testing
