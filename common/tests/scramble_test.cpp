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

// UTF-8 of the character a Windows-1252 byte stands for (the five bytes
// the code page leaves undefined as the C1 controls of the same number).
std::string utf8Of(unsigned char b) {
  static const char16_t high[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  unsigned cp = (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : b;
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// Every character of the code page, at every position of the period,
// scrambles to the character the rule gives and back to itself.
TEST(Scramble, EveryCharacterOfTheCodePageRoundTripsAtEveryPosition) {
  for (int b = 0; b < 256; ++b) {
    for (int position = 1; position <= kScramblePeriod; ++position) {
      std::string lead(position - 1, 'x');
      std::string plain = lead + utf8Of(static_cast<unsigned char>(b));
      int out = (b + kScrambleAddend - position % kScramblePeriod) % 256;
      std::string expected;
      for (int i = 1; i < position; ++i)
        expected += utf8Of(static_cast<unsigned char>(('x' + kScrambleAddend - i) % 256));
      expected += utf8Of(static_cast<unsigned char>(out));
      auto scrambled = EncriptaPWD(plain);
      ASSERT_TRUE(scrambled.complete()) << "byte " << b << " at " << position << ": "
                                        << scrambled.error;
      EXPECT_EQ(scrambled.text, expected) << "byte " << b << " at " << position;
      auto back = DesencriptaPWD(scrambled.text);
      EXPECT_TRUE(back.complete()) << "byte " << b << " at " << position;
      EXPECT_EQ(back.text, plain) << "byte " << b << " at " << position;
    }
  }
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
