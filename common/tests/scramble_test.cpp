#include "common/scramble.h"

#include <gtest/gtest.h>

namespace hr::common {
namespace {

// Check values every program must reproduce byte for byte; e.g. 'a' (0x61)
// at position 1 becomes 0x61 + 251 - 1 = 0x15B, that is 0x5B '['.
TEST(Scramble, KnownValues) {
  struct Case {
    const char* plain;
    const char* scrambled;
  } cases[] = {
      {"", ""},
      {"admin", "[]edh"},
      {"Clave2024", "=eYq_+(-."},
      {"O'Brien", "I :mc^f"},
      {"A\xc3\xb1o \xc3\xb1u", ";\xc3\xaag\x1b\xc3\xabn"},  // "Año ñu": ñ is one byte there
  };
  for (const auto& c : cases) {
    auto r = EncriptaPWD(c.plain);
    EXPECT_TRUE(r.complete()) << c.plain;
    EXPECT_EQ(r.text, c.scrambled) << c.plain;
    EXPECT_EQ(DesencriptaPWD(c.scrambled).text, c.plain);
  }
}

TEST(Scramble, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(unscrambleBytes(scrambleBytes(all)), all);
  // The UTF-8 form carries the undefined bytes too (0x81 and friends).
  std::string text = "\xe2\x82\xac\xc2\x81\xc2\x8d xyz \xc3\xbf";  // "€", U+0081, U+008D, "ÿ"
  auto scrambled = EncriptaPWD(text);
  ASSERT_TRUE(scrambled.complete());
  EXPECT_EQ(DesencriptaPWD(scrambled.text).text, text);
}

// No letter or digit of Windows-1252, at any position of the period,
// scrambles to a single quote, and nothing printable to a NUL.
TEST(Scramble, NoLetterOrDigitBecomesAQuote) {
  const std::string letters =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\x83\x88\x8a\x8c\x8e\x9a\x9c"
      "\x9e\x9f\xaa\xb2\xb3\xb5\xb9\xba\xbc\xbd\xbe";
  std::string bytes = letters;
  for (int b = 0xC0; b <= 0xFF; ++b)
    if (b != 0xD7 && b != 0xF7) bytes += static_cast<char>(b);
  for (int offset = 0; offset < kScramblePeriod; ++offset) {
    std::string shifted = std::string(offset, 'x') + bytes;
    std::string out = scrambleBytes(shifted).substr(offset);
    EXPECT_EQ(out.find('\''), std::string::npos) << "offset " << offset;
  }
  std::string printable;
  for (int b = 0x20; b <= 0xFF; ++b) printable += static_cast<char>(b);
  for (int offset = 0; offset < kScramblePeriod; ++offset) {
    std::string out = scrambleBytes(std::string(offset, 'x') + printable);
    EXPECT_EQ(out.find('\0'), std::string::npos) << "offset " << offset;
  }
}

TEST(Scramble, StopsAtACharacterOutsideTheCodePage) {
  auto r = EncriptaPWD(
      "ab\xe4\xb8\xad"
      "cd");  // a CJK character third
  EXPECT_FALSE(r.complete());
  EXPECT_EQ(r.text, "[[");         // what was built before it
  auto bad = EncriptaPWD("a\xc3");  // truncated UTF-8
  EXPECT_FALSE(bad.complete());
  EXPECT_EQ(bad.text, "[");
}

}  // namespace
}  // namespace hr::common
