/*
 * Tests for the UTF-8 text helpers. They cover case mapping of Spanish and Latin-1 letters with
 * broken bytes left alone, and padding and cutting that count characters rather than bytes. They
 * also cover 1-based At and SubStr, and the Windows-1252 conversion both ways, including a round
 * trip of every byte value.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, UpperAndLowerKnowSpanishLetters) {
  EXPECT_EQ(hr::Upper("áéíóú ñ ü año Zz 1-"), "ÁÉÍÓÚ Ñ Ü AÑO ZZ 1-");
  EXPECT_EQ(hr::Lower("ÁÉÍÓÚ Ñ Ü AÑO Zz 1-"), "áéíóú ñ ü año zz 1-");
  // ÿ upper-cases to Ÿ, which lies outside Latin-1, while € has no case and stays.
  EXPECT_EQ(hr::Upper("ÿ€"), "Ÿ€");
  EXPECT_EQ(hr::Upper("a\xFF"
                      "b"),
            "A\xFF"
            "B");  // broken bytes pass unchanged
}

TEST(Text, PaddingCountsCharacters) {
  struct Case {
    std::string got, expected;
  } cases[] = {
      {hr::PadL("Año", 5), "  Año"},      {hr::PadR("Año", 5, "*"), "Año**"},
      {hr::PadR("ab", 4, "ñ"), "abññ"},   {hr::PadC("ab", 5), " ab  "},
      {hr::PadC("ab", 6, "-"), "--ab--"}, {hr::PadL("abcdef", 3), "abc"},
      {hr::PadR("ñandú", 3), "ñan"},      {hr::PadC("ñandú", 4), "ñand"},
      {hr::PadR("", 2, ""), "  "},        {hr::PadL("x", 0), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
  // Miércoles is ten bytes but nine characters, since é takes two.
  EXPECT_EQ(hr::CharCount("Miércoles"), 9u);
}

TEST(Text, TrimmingAndCutting) {
  struct Case {
    std::string got, expected;
  } cases[] = {
      {hr::AllTrim("  a b  "), "a b"},
      {hr::LTrim("\t\r\n x "), "x "},
      {hr::RTrim(" x  "), " x"},
      {hr::RTrim("x\t"), "x\t"},
      {hr::Left("ñandú", 2), "ña"},
      {hr::Left("ab", 5), "ab"},
      {hr::Left("ab", -1), ""},
      {hr::Right("ñandú", 2), "dú"},
      {hr::Right("ab", 9), "ab"},
      {hr::SubStr("ñandú", 2, 3), "and"},
      {hr::SubStr("ñandú", 4), "dú"},
      {hr::SubStr("abc", -2), "bc"},
      {hr::SubStr("abc", 0, 2), "ab"},
      {hr::SubStr("abc", 1, -1), ""},
      {hr::SubStr("abc", 5), ""},
      {hr::Replicate("ab", 3), "ababab"},
      {hr::Replicate("x", -2), ""},
      {hr::Space(3), "   "},
      {hr::Space(-1), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Text, AtCountsCharactersFromOne) {
  EXPECT_EQ(hr::At("dú", "ñandú"), 4u);
  EXPECT_EQ(hr::At("-", "01-Nombre"), 3u);
  EXPECT_EQ(hr::At("z", "abc"), 0u);
  EXPECT_EQ(hr::At("", "abc"), 0u);
  // The code before a dash, or nothing when there is no dash.
  EXPECT_EQ(hr::SubStr("12-Ventas", 1, static_cast<long long>(hr::At("-", "12-Ventas")) - 1), "12");
  EXPECT_EQ(hr::SubStr("Ventas", 1, static_cast<long long>(hr::At("-", "Ventas")) - 1), "");
}

TEST(Text, Windows1252) {
  EXPECT_EQ(hr::fromCp1252("a\xF1o \x80 \x93x\x94 \xC1"), "año € “x” Á");
  EXPECT_EQ(hr::toCp1252("año € “x” Á"), "a\xF1o \x80 \x93x\x94 \xC1");
  // A character beyond Windows-1252 and a lone broken byte both become '?'.
  EXPECT_EQ(hr::toCp1252("中 \xFF"), "? ?");
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // Every byte from 0 to 255 must survive fromCp1252 then toCp1252, the five unassigned ones
  // included.
  EXPECT_EQ(hr::toCp1252(hr::fromCp1252(all)), all);
}

}  // namespace
