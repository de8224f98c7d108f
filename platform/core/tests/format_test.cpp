/*
 * Table tests for the xBase number and text formatting: Transform with pictures, Str, StrZero,
 * Round, Val, UnTransform and Picture parsing. Each row pairs an input with the exact string
 * expected, and the loops stream the input and picture into the failure message. Tests that change
 * date settings or locales save them first and restore them at the end, so test order does not
 * matter.
 */
#include "platform/core/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "platform/core/dates.h"

using hr::Value;

namespace {

struct PictureCase {
  Value value;
  const char* picture;
  const char* expected;
};

// The rows fix these rules. A result wider than the picture becomes all '*' of its width. Rounding
// is decimal and half away from zero, so 2.675 gives 2.68 and -2.5 gives -3. The minus sign takes
// a digit position, so -420 overflows 999. @E swaps the comma and the point, @Z blanks anything
// that shows as zero, and an empty picture gives a ten-wide field.
TEST(Transform, NumericPictures) {
  const PictureCase cases[] = {
      {12345, "99999999", "   12345"},
      {0, "99999999", "       0"},
      {123456789, "99999999", "********"},
      {-5, "999999999", "       -5"},
      {12345, "9999999999", "     12345"},
      {12345, "99999", "12345"},
      {123456, "99999", "*****"},
      {-42, "9999", " -42"},
      {-420, "999", "***"},
      {7, "99", " 7"},
      {2.5, "99", " 3"},
      {-2.5, "99", "-3"},
      {1234.5, "999,999.99", "  1,234.50"},
      {-1234.5, "999,999.99", " -1,234.50"},
      {123456.789, "999,999.99", "123,456.79"},
      {1234567.891, "999,999.99", "**********"},
      {-123456.5, "999,999.99", "**********"},
      {12.345, "99,999.99", "    12.35"},
      {-1, "9,999", "   -1"},
      {-123, "9,999", " -123"},
      {1234567890.125, "9999999999.99", "1234567890.13"},
      {999999999.994, "999999999.99", "999999999.99"},
      {999999999.995, "999999999.99", "************"},
      {2.675, "999.99", "  2.68"},
      {-2.675, "999.99", " -2.68"},
      {0.5, "999.99", "  0.50"},
      {-0.5, "9.99", "-.50"},
      {99.995, "99.99", "*****"},
      {0.004, "999.99", "  0.00"},
      {-0.004, "999.99", "  0.00"},
      {1234.5, "9,999,999.00", "    1,234.50"},
      {12.5, "$$$$.99", "$$12.50"},
      {12.5, "****.99", "**12.50"},
      {1234.5, "@E 999,999.99", "  1.234,50"},
      {0, "@Z 999.99", "      "},
      {0.001, "@Z 999.99", "      "},
      {12, "@B 9999", "12  "},
      {1234, "@E 9,999.99", "1.234,00"},
      {7, "9X9Z5.9", " X7Z5.0"},
      {-7, "9X9^", "-X7^"},
      {2334, "Xxxxx: #####", "Xxxxx:  2334"},
      {-15, "$999", "$-15"},
      {41, "$$$9", "$$41"},
      {150, "99,99", " 1,50"},
      {5, "", "         5"},
      {5, "@!", "         5"},
      {std::numeric_limits<double>::infinity(), "9999", "****"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hr::Transform(c.value, c.picture), c.expected)
        << c.value.asNumber() << " under \"" << c.picture << "\"";
}

// Text rows: '!' upper-cases its position, Spanish letters included, and the mask's length caps
// the result, so "abc" under "!" gives "A". Without @R a mask literal takes the place of a
// character ("12345" under 99-99 gives 12-45); with @R it is inserted (1234 gives 12-34).
TEST(Transform, TextPictures) {
  const PictureCase cases[] = {
      {"hola", "@!", "HOLA"},
      {"año ñandú güero", "@!", "AÑO ÑANDÚ GÜERO"},
      {"sin cambio", "", "sin cambio"},
      {"x", "!", "X"},
      {"abc", "!", "A"},
      {"", "!", ""},
      {"ab1234567890", "!!9999999999", "AB1234567890"},
      {"ab12", "!!9999999999", "AB12"},
      {"            ", "!!9999999999", "            "},
      {"Hallo   ", "!!A9!", "HAllO"},
      {"Hall", "ZQA9!", "ZQll"},
      {"abcdef", "@! !lkm!", "ABkmE"},
      {"Hi", "@R !!!", "HI "},
      {"  H", "@B", "H  "},
      {"Hola", "@Z", "    "},
      {"ñu", "!X", "Ñu"},
      {"12345", "99-99", "12-45"},
      {"1234", "@R 99-99", "12-34"},
      {"abc", "@! XX", "AB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hr::Transform(c.value, c.picture), c.expected)
        << c.value.asText() << " under \"" << c.picture << "\"";
}

// Dates follow the current date format, so the test sets dd/mm/yyyy and restores the saved
// settings at the end. The date-time is 13 h 4 min 9 s in milliseconds, 47049000. An array, or an
// unknown @ function, throws.
TEST(Transform, OtherTypes) {
  hr::DateSettings saved = hr::currentDateSettings();
  hr::SetDateFormat("dd/mm/yyyy");
  hr::Date d = hr::Date::fromYmd(2024, 3, 5);
  EXPECT_EQ(hr::Transform(d, ""), "05/03/2024");
  EXPECT_EQ(hr::Transform(hr::DateTime{d, (13 * 3600 + 4 * 60 + 9) * 1000}, ""),
            "05/03/2024 13:04:09");
  EXPECT_EQ(hr::Transform(true, ""), "T");
  EXPECT_EQ(hr::Transform(false, "Y"), "N");
  EXPECT_EQ(hr::Transform(Value(), "9999"), "");
  EXPECT_THROW(hr::Transform(hr::Array{Value(1)}, ""), std::invalid_argument);
  EXPECT_THROW(hr::Transform(5, "@Q 999"), std::invalid_argument);
  hr::restoreDateSettings(saved);
}

struct StrCase {
  double n;
  int len;  // 0: Str(n)
  int dec;  // -1: Str(n, len)
  const char* expected;
};

TEST(Str, Table) {
  const StrCase cases[] = {
      {5, 0, -1, "         5"},
      {-5, 0, -1, "        -5"},
      {1234567890, 0, -1, "1234567890"},
      {12345678901.0, 0, -1, "**********"},
      {2.5, 0, -1, "         2.50"},
      {2.5, 3, -1, "  3"},
      {-2.5, 3, -1, " -3"},
      {3.5, 1, -1, "4"},
      {1234, 3, -1, "***"},
      {-99, 3, -1, "-99"},
      {-100, 3, -1, "***"},
      {-0.4, 3, -1, "  0"},
      {3.14159, 6, 2, "  3.14"},
      {0.125, 5, 2, " 0.13"},
      {-0.125, 5, 2, "-0.13"},
      {1.005, 5, 2, " 1.01"},
      {1234.5, 6, 2, "******"},
      {0.1 + 0.2, 4, 1, " 0.3"},
      {7, 8, 3, "   7.000"},
  };
  for (const auto& c : cases) {
    std::string got = c.len == 0  ? hr::Str(c.n)
                      : c.dec < 0 ? hr::Str(c.n, c.len)
                                  : hr::Str(c.n, c.len, c.dec);
    EXPECT_EQ(got, c.expected) << "Str(" << c.n << ", " << c.len << ", " << c.dec << ")";
  }
  EXPECT_EQ(hr::Str(std::nan(""), 4), "****");
}

// StrZero puts the zeros after the sign, so -5 gives -005. A negative decimal count rounds left of
// the point, so 1250 at -2 gives 1300.
TEST(Str, StrZeroAndRound) {
  EXPECT_EQ(hr::StrZero(5, 4), "0005");
  EXPECT_EQ(hr::StrZero(-5, 4), "-005");
  EXPECT_EQ(hr::StrZero(3.14159, 7, 2), "0003.14");
  EXPECT_EQ(hr::StrZero(12345, 4), "****");
  EXPECT_EQ(hr::StrZero(42), "0000000042");
  EXPECT_EQ(hr::Round(2.5, 0), 3);
  EXPECT_EQ(hr::Round(-2.5, 0), -3);
  EXPECT_EQ(hr::Round(1.005, 2), 1.01);
  EXPECT_EQ(hr::Round(1250, -2), 1300);
  EXPECT_EQ(hr::Round(-1250, -2), -1300);
}

// Val skips leading blanks, tabs and line breaks and reads only the number at the start, so a
// comma or a second point ends it. A sign that does not touch digits reads as 0.
TEST(Val, ReadsTheLeadingNumber) {
  const std::pair<const char*, double> cases[] = {
      {"  12.5", 12.5}, {"-3", -3},   {"+7", 7},   {"1,234", 1}, {"12.5.6", 12.5}, {".5", 0.5},
      {"-.25", -0.25},  {"abc", 0},   {"", 0},     {"-", 0},     {"42abc", 42},    {"\t8", 8},
      {"\r\n9", 9},     {"-  12", 0}, {"0007", 7}, {"3.", 3},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(hr::Val(text), expected) << '"' << text << '"';
}

TEST(UnTransform, ReadsBackWhatTransformShows) {
  EXPECT_EQ(hr::UnTransform("  1,234.50", "999,999.99"), 1234.5);
  EXPECT_EQ(hr::UnTransform(" -1,234.50", "999,999.99"), -1234.5);
  EXPECT_EQ(hr::UnTransform("  1.234,50", "@E 999,999.99"), 1234.5);
  // Each value has at most two decimals, so the round trip through Transform and back is exact.
  for (double n : {0.0, 2.68, -17.25, 99999.99}) {
    std::string shown = hr::Transform(n, "99,999.99");
    EXPECT_EQ(hr::UnTransform(shown, "99,999.99"), n) << shown;
  }
}

TEST(Picture, ParsesAndAcceptsTypedCharacters) {
  hr::Picture p = hr::Picture::parse("@! !!9999");
  EXPECT_TRUE(p.has('!'));
  EXPECT_EQ(p.mask, "!!9999");
  EXPECT_FALSE(p.numeric());
  // accepts takes a 0-based position in the mask: '!' takes any letter, '9' only digits.
  EXPECT_TRUE(p.accepts(0, U'ñ'));
  EXPECT_TRUE(p.accepts(2, U'7'));
  EXPECT_FALSE(p.accepts(2, U'x'));
  hr::Picture n = hr::Picture::parse("999,999.99");
  EXPECT_TRUE(n.numeric());
  EXPECT_EQ(n.decimals(), 2);
  EXPECT_TRUE(n.accepts(0, U'-'));
  EXPECT_FALSE(hr::Picture::parse("AA").accepts(0, U'1'));
}

// A locale that writes numbers the Spanish way, so a leak of the machine's
// locale into the formatting would show.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(Format, IgnoresTheGlobalLocale) {
  // A locale built from a facet has no name, so std::locale::global leaves the C library's locale
  // alone; the loop below sets that one separately.
  std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  std::ostringstream probe;
  probe << 1.5;
  EXPECT_EQ(probe.str(), "1,5");  // the comma locale is really in force
  // The C library's locale too, where the machine has a comma locale.
  for (const char* name : {"es_MX.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      EXPECT_STREQ(std::localeconv()->decimal_point, ",");
      break;
    }
  }
  EXPECT_EQ(hr::Str(1.5, 5, 2), " 1.50");
  EXPECT_EQ(hr::Str(2.5), "         2.50");
  EXPECT_EQ(hr::Transform(1234.5, "999,999.99"), "  1,234.50");
  EXPECT_EQ(hr::Val("1.5"), 1.5);
  EXPECT_EQ(hr::Round(2.675, 2), 2.68);
  // Restores both locales so later tests in the process see the point again.
  std::setlocale(LC_ALL, "C");
  std::locale::global(old);
}

}  // namespace
