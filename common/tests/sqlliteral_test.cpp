#include "common/sqlliteral.h"

#include <gtest/gtest.h>

namespace {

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
  for (const auto& c : cases) EXPECT_EQ(hr::SqlText(c.typed), c.inner) << c.typed;
}

}  // namespace
