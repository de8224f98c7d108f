/*
 * Tests the two literal builders used to put typed values into SQL text. SqlText must double
 * single quotes and change nothing else. SqlNumber must keep only a leading number, or give NULL
 * for values that hold no number.
 */
#include "common/sqlliteral.h"

#include <gtest/gtest.h>

namespace {

// Shared by both tests: what the user typed, and the text expected inside the statement.
struct Case {
  const char* typed;
  const char* inner;
};

TEST(SqlText, DoublesEverySingleQuoteAndLeavesTheRestAlone) {
  const Case cases[] = {
      {"", ""},
      {"GARCIA", "GARCIA"},
      {"  00000012", "  00000012"},
      {"O'Brien", "O''Brien"},
      {"''", "''''"},
      {"x' or '1'='1", "x'' or ''1''=''1"},
      {"Añorve \"jr\"; --", "Añorve \"jr\"; --"},
  };
  // Spaces, double quotes, semicolons and comment dashes pass unchanged; only the quote is
  // doubled, so "O'Brien" becomes "O''Brien".
  for (const auto& c : cases) EXPECT_EQ(hr::SqlText(c.typed), c.inner) << c.typed;
}

}  // namespace

namespace {

TEST(SqlNumber, OnlyTheLeadingNumberOfATextReachesTheStatement) {
  const Case cases[] = {
      {"", "0"},
      {"   ", "0"},
      {"abc", "0"},
      {"       1", "1"},
      {"  00000012", "12"},
      {"3.50", "3.5"},
      {"-2", "-2"},
      {"1234.57", "1234.57"},
      {"7; delete from plantillas", "7"},
      {"0'); drop table x--", "0"},
      {"-0", "0"},
  };
  // Trailing text is dropped, leading zeros and spaces go, trailing decimal zeros go ("3.50" gives
  // "3.5"), "-0" gives "0", and text with no leading number gives "0".
  for (const auto& c : cases) EXPECT_EQ(hr::SqlNumber(c.typed), c.inner) << c.typed;
}

TEST(SqlNumber, ValuesKeepTheirKind) {
  // Null and date values give NULL, true gives 1, and text is read like typed input (" 9x" gives
  // "9").
  EXPECT_EQ(hr::SqlNumber(hr::Value()), "NULL");
  EXPECT_EQ(hr::SqlNumber(hr::Value(42.0)), "42");
  EXPECT_EQ(hr::SqlNumber(hr::Value(-1.25)), "-1.25");
  EXPECT_EQ(hr::SqlNumber(hr::Value(std::string(" 9x"))), "9");
  EXPECT_EQ(hr::SqlNumber(hr::Value(true)), "1");
  EXPECT_EQ(hr::SqlNumber(hr::Value(hr::Date::fromYmd(2026, 1, 2))), "NULL");
  EXPECT_EQ(hr::SqlNumber(1e6), "1000000");
}

}  // namespace
