/*
 * Tests for Date arithmetic, 1-based arrays with copy on write, and holding objects by type in a
 * Value.
 */
#include "platform/core/value.h"

#include <gtest/gtest.h>

using hr::Date;
using hr::Value;

TEST(Date, RoundTripsAndWeekday) {
  Date d = Date::fromYmd(2024, 2, 29);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d.year(), 2024);
  EXPECT_EQ(d.month(), 2);
  EXPECT_EQ(d.day(), 29);
  EXPECT_EQ((d + 1).month(), 3);
  EXPECT_EQ(Date::fromYmd(2024, 12, 15).dayOfWeek(), 1);  // a Sunday
  EXPECT_TRUE(Date::fromYmd(2023, 2, 29).empty());
  // 2024 is a leap year, so the span is 366 days.
  EXPECT_EQ(Date::fromYmd(2025, 1, 1) - Date::fromYmd(2024, 1, 1), 366);
}

TEST(Value, ArraysCountFromOneAndCopyOnWrite) {
  Value a = hr::Array{Value(1), Value("dos")};
  EXPECT_EQ(a.len(), 2u);
  EXPECT_EQ(a[1].asNumber(), 1);
  EXPECT_EQ(a[2].asText(), "dos");
  EXPECT_TRUE(a[3].isNil());
  // b shares a's array until the write below, which must copy it and leave a unchanged.
  Value b = a;
  b[1] = Value("uno");
  EXPECT_EQ(a[1].asNumber(), 1);
  EXPECT_EQ(b[1].asText(), "uno");
  // Writing past the end grows the array, leaving nil at index 3.
  b[4] = Value(true);
  EXPECT_EQ(b.len(), 4u);
}

namespace {
struct Widget : hr::Object {
  int n = 7;
};
struct Other : hr::Object {};
}  // namespace

TEST(Value, HoldsObjectsByType) {
  Value v = std::make_shared<Widget>();
  EXPECT_EQ(v.typeLetter(), 'O');
  ASSERT_NE(v.asObject<Widget>(), nullptr);
  EXPECT_EQ(v.asObject<Widget>()->n, 7);
  EXPECT_EQ(v.asObject<Other>(), nullptr);
  EXPECT_EQ(Value(3).asObject<Widget>(), nullptr);
}
