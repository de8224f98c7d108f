// Cursors that scroll: FETCH PRIOR, FIRST, LAST, ABSOLUTE n and RELATIVE n
// on a cursor declared SCROLL, STATIC, KEYSET or DYNAMIC, and error 16911
// on one that reads forward only. Each case with SQL Server's result for
// the same batch.
#include <string>
#include <vector>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

const char* kData = R"(
CREATE TABLE gente (id int PRIMARY KEY, nombre varchar(10) NULL)
INSERT INTO gente VALUES (1, 'ANA'), (2, 'LUIS'), (3, 'EVA')
CREATE TABLE vacia (id int)
)";

struct Case {
  const char* name;
  const char* declaration;           // between the cursor's name and FOR
  const char* table;                 // the cursor reads its ids in order
  std::vector<const char*> fetches;  // each written after FETCH, INTO @id follows
  const char* expected;              // per fetch: the id fetched ('-' none) and @@FETCH_STATUS
};

// The batch declares @two = 2 and @back = -1 for the counts given as
// variables.
const Case kCases[] = {
    {"first_last_and_prior", "SCROLL CURSOR", "gente",
     {"FIRST FROM c", "LAST FROM c", "PRIOR FROM c", "PRIOR FROM c"}, "1:0 3:0 2:0 1:0"},
    // PRIOR on the first row leaves the cursor before it: NEXT reads it again.
    {"prior_before_the_first_row", "SCROLL CURSOR", "gente",
     {"FIRST FROM c", "PRIOR FROM c", "PRIOR FROM c", "NEXT FROM c"}, "1:0 -:-1 -:-1 1:0"},
    // NEXT past the last row leaves the cursor after it: PRIOR reads it again.
    {"prior_after_the_last_row", "CURSOR SCROLL", "gente",
     {"LAST FROM c", "NEXT FROM c", "NEXT FROM c", "PRIOR FROM c"}, "3:0 -:-1 -:-1 3:0"},
    {"prior_as_the_first_fetch", "SCROLL CURSOR", "gente", {"PRIOR FROM c", "NEXT FROM c"},
     "-:-1 1:0"},
    // A negative ABSOLUTE counts from the last row.
    {"absolute_from_either_end", "CURSOR STATIC", "gente",
     {"ABSOLUTE 2 FROM c", "ABSOLUTE -1 FROM c", "ABSOLUTE -3 FROM c", "ABSOLUTE 3 FROM c"},
     "2:0 3:0 1:0 3:0"},
    {"absolute_past_the_last_row", "CURSOR KEYSET", "gente",
     {"ABSOLUTE 4 FROM c", "PRIOR FROM c"}, "-:-1 3:0"},
    {"absolute_before_the_first_row", "CURSOR DYNAMIC", "gente",
     {"ABSOLUTE -4 FROM c", "NEXT FROM c"}, "-:-1 1:0"},
    {"absolute_zero", "SCROLL CURSOR", "gente",
     {"ABSOLUTE 2 FROM c", "ABSOLUTE 0 FROM c", "NEXT FROM c"}, "2:0 -:-1 1:0"},
    // RELATIVE moves from the current row; 0 reads it again.
    {"relative_moves_from_the_row", "SCROLL CURSOR", "gente",
     {"RELATIVE 2 FROM c", "RELATIVE -1 FROM c", "RELATIVE 0 FROM c", "RELATIVE 2 FROM c"},
     "2:0 1:0 1:0 3:0"},
    // Negative or 0 as the first fetch returns no row.
    {"relative_first_fetch_not_forward", "SCROLL CURSOR", "gente",
     {"RELATIVE 0 FROM c", "RELATIVE -1 FROM c", "NEXT FROM c"}, "-:-1 -:-1 1:0"},
    {"relative_past_the_last_row", "SCROLL CURSOR", "gente",
     {"RELATIVE 3 FROM c", "RELATIVE 1 FROM c", "LAST FROM c"}, "3:0 -:-1 3:0"},
    {"counts_in_variables", "SCROLL CURSOR", "gente",
     {"ABSOLUTE @two FROM c", "RELATIVE @back FROM c", "ABSOLUTE @back c"}, "2:0 1:0 3:0"},
    {"without_from", "SCROLL CURSOR", "gente", {"LAST c", "ABSOLUTE 1 c"}, "3:0 1:0"},
    {"empty_cursor", "SCROLL CURSOR", "vacia",
     {"FIRST FROM c", "LAST FROM c", "ABSOLUTE 1 FROM c", "RELATIVE 1 FROM c"},
     "-:-1 -:-1 -:-1 -:-1"},
    {"insensitive_scroll", "INSENSITIVE SCROLL CURSOR", "gente",
     {"LAST FROM c", "FIRST FROM c"}, "3:0 1:0"},
};

class CursorScrollTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CursorScrollTest, AsSqlServer) {
  const Case& c = GetParam();
  q(kData);
  std::string batch = "DECLARE @id int, @two int = 2, @back int = -1, @s varchar(200) = ''\n";
  batch += std::string("DECLARE c ") + c.declaration + " FOR SELECT id FROM " + c.table +
           " ORDER BY id\nOPEN c\n";
  for (const char* f : c.fetches) {
    batch += std::string("SET @id = NULL FETCH ") + f +
             " INTO @id\n"
             "SET @s = @s + CASE WHEN @s = '' THEN '' ELSE ' ' END + "
             "ISNULL(CAST(@id AS varchar(5)), '-') + ':' + CAST(@@FETCH_STATUS AS varchar(5))\n";
  }
  batch += "SELECT @s";
  try {
    EXPECT_EQ(rows(batch), std::string("'") + c.expected + "'") << batch;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << batch;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, CursorScrollTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

class CursorScrollForms : public EngineTest {};

// Without INTO the row comes back as a one-row result, as FETCH NEXT's.
TEST_F(CursorScrollForms, WithoutIntoReturnsTheRow) {
  q(kData);
  EXPECT_EQ(rows("DECLARE c SCROLL CURSOR FOR SELECT id, nombre FROM gente ORDER BY id\n"
                 "OPEN c FETCH ABSOLUTE -2 FROM c"),
            "2|'LUIS'");
}

TEST_F(CursorScrollForms, CursorVariableAndGlobalCursor) {
  q(kData);
  EXPECT_EQ(rows("DECLARE @c CURSOR, @n varchar(10)\n"
                 "SET @c = CURSOR SCROLL FOR SELECT nombre FROM gente ORDER BY id\n"
                 "OPEN @c FETCH LAST FROM @c INTO @n SELECT @n"),
            "'EVA'");
  q("DECLARE g CURSOR GLOBAL STATIC FOR SELECT nombre FROM gente ORDER BY id\nOPEN g");
  EXPECT_EQ(rows("FETCH RELATIVE 2 FROM GLOBAL g"), "'LUIS'");
  EXPECT_EQ(rows("FETCH PRIOR FROM g"), "'ANA'");
}

// A cursor that reads forward only refuses every other direction when the
// FETCH runs; FETCH NEXT still reads it.
TEST_F(CursorScrollForms, ForwardOnlyCursorsRefuseScrolling) {
  q(kData);
  const char* declarations[] = {"CURSOR", "CURSOR LOCAL", "CURSOR FORWARD_ONLY",
                                "CURSOR FAST_FORWARD", "CURSOR STATIC FORWARD_ONLY",
                                "INSENSITIVE CURSOR"};
  const char* fetches[] = {"PRIOR", "FIRST", "LAST", "ABSOLUTE 1", "RELATIVE 1"};
  for (const char* d : declarations) {
    for (const char* f : fetches) {
      std::string batch = std::string("DECLARE c ") + d +
                          " FOR SELECT id FROM gente ORDER BY id\nOPEN c FETCH " + f + " FROM c";
      EXPECT_EQ(errorOf(batch), 16911) << batch;
    }
    EXPECT_EQ(rows(std::string("DECLARE c ") + d +
                   " FOR SELECT id FROM gente ORDER BY id\nOPEN c FETCH NEXT FROM c"),
              "1")
        << d;
  }
  errorOf("DECLARE c CURSOR FOR SELECT id FROM gente\nOPEN c FETCH LAST FROM c");
  EXPECT_NE(lastError.find("fetch: The fetch type LAST cannot be used with forward only cursors."),
            std::string::npos)
      << lastError;
}

// A procedure's body takes the forms when it is created; the count is its
// parameter.
TEST_F(CursorScrollForms, InsideAProcedure) {
  q(kData);
  q("CREATE PROCEDURE nombre_en @n int AS\n"
    "DECLARE @x varchar(10)\n"
    "DECLARE c CURSOR LOCAL SCROLL FOR SELECT nombre FROM gente ORDER BY id\n"
    "OPEN c FETCH ABSOLUTE @n FROM c INTO @x\n"
    "WHILE @@FETCH_STATUS = 0 BEGIN SELECT @x FETCH PRIOR FROM c INTO @x END\n"
    "CLOSE c DEALLOCATE c");
  EXPECT_EQ(rows("EXEC nombre_en -2"), "'LUIS'");
  EXPECT_EQ(rows("EXEC nombre_en 0"), "");
}

TEST_F(CursorScrollForms, ClosedCursorIsNotOpen) {
  q(kData);
  EXPECT_EQ(errorOf("DECLARE c SCROLL CURSOR FOR SELECT id FROM gente\nFETCH LAST FROM c"), 16917);
}

}  // namespace
}  // namespace hr::db::tsql::testing
