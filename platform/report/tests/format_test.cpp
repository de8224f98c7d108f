#include "platform/report/format.h"

#include <gtest/gtest.h>

namespace hr::report {
namespace {

Decimal dec(const char* s) {
  Decimal d;
  EXPECT_TRUE(Decimal::parse(s, d)) << s;
  return d;
}

TEST(Decimal, SumsOfCentsStayExact) {
  Decimal total;
  for (int i = 0; i < 10000; ++i) total = total + Decimal::fromDouble(0.1);
  EXPECT_EQ(total.toString(), "1000");
  EXPECT_EQ((dec("0.1") + dec("0.2")).toFixed(20), "0.300000");
}

TEST(Decimal, RoundsHalfAwayFromZeroAndDividesByZeroToZero) {
  EXPECT_EQ(dec("2.345").toFixed(2), "2.35");
  EXPECT_EQ(dec("-2.345").toFixed(2), "-2.35");
  EXPECT_EQ((dec("10") / dec("3")).toFixed(4), "3.3333");
  EXPECT_EQ((dec("10") / Decimal()).toString(), "0");
  EXPECT_EQ((dec("1.5") * dec("-2.25")).toString(), "-3.375");
  Decimal d;
  EXPECT_FALSE(Decimal::parse("12a", d));
  EXPECT_FALSE(Decimal::parse("", d));
  EXPECT_EQ(dec("12,5").toString(), "12.5");
}

struct FormatCase {
  const char* format;
  const char* value;
  const char* expected;
};

TEST(Format, NumberPatterns) {
  const FormatCase cases[] = {
      {"#,##0.00", "1234567.891", "1,234,567.89"},
      {"#,##0.00", "-0.001", "0.00"},
      {"#,##0.00", "-1234.5", "-1,234.50"},
      {"0.00", "0.5", "0.50"},
      {"#.##", "0.5", ".5"},
      {"000", "7", "007"},
      {"$#,##0.00;($#,##0.00)", "-12.5", "($12.50)"},
      {"0.00;-0.00;'cero'", "0", "cero"},
      {"%2.2n", "1234567.891", "1,234,567.89"},
      {"%2.2n", "-5", "-5.00"},
      {"%.2f", "1234.5", "1234.50"},
      {"%d", "41.6", "42"},
      {"%g", "3.250", "3.25"},
      {"%2.2m", "1000", "$1,000.00"},
      {"Total: %2.0n pzas", "1500", "Total: 1,500 pzas"},
  };
  for (auto& c : cases) EXPECT_EQ(formatNumber(c.format, dec(c.value)), c.expected) << c.format;
}

TEST(Format, DatePatterns) {
  hr::DateTime t{hr::Date::fromYmd(2024, 3, 6), (14 * 3600 + 5 * 60 + 9) * 1000};
  EXPECT_EQ(formatDateTime("dd/mm/yyyy", t), "06/03/2024");
  EXPECT_EQ(formatDateTime("d/m/yy", t), "6/3/24");
  EXPECT_EQ(formatDateTime("dd 'de' mmmm 'de' yyyy", t), "06 de marzo de 2024");
  EXPECT_EQ(formatDateTime("ddd dd-mmm", t), "mié 06-mar");
  EXPECT_EQ(formatDateTime("hh:mm:ss", t), "14:05:09");
  EXPECT_EQ(formatDateTime("dd/mm/yyyy", {}), "");
}

TEST(Format, DisplayFormatLeavesUnfitValuesAlone) {
  DisplayFormat f;
  f.kind = DisplayFormat::Kind::Numeric;
  f.format = "%2.2n";
  EXPECT_EQ(f.apply(RValue(dec("1234.5"))), "1,234.50");
  EXPECT_EQ(f.apply(RValue("1234.5")), "1,234.50");
  EXPECT_EQ(f.apply(RValue("N/A")), "N/A");
  f.decimalSeparator = ',';
  f.thousandSeparator = '.';
  EXPECT_EQ(f.apply(RValue(dec("1234.5"))), "1.234,50");
  DisplayFormat d;
  d.kind = DisplayFormat::Kind::DateTime;
  d.format = "dd/mm/yyyy";
  EXPECT_EQ(d.apply(RValue(hr::Date::fromYmd(2023, 12, 31))), "31/12/2023");
  DisplayFormat b;
  b.kind = DisplayFormat::Kind::Boolean;
  b.format = "No,Sí";
  EXPECT_EQ(b.apply(RValue(true)), "Sí");
}

}  // namespace
}  // namespace hr::report
