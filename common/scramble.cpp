/*
 * Turns a password into its scrambled form and back. transform decodes UTF-8 one character at a
 * time and maps each character to its Windows-1252 byte. It then shifts the byte by an amount set
 * by the character's 1-based position and writes the shifted byte's character back as UTF-8.
 * transformBytes applies the same shift directly to bytes. Through kHighTable, toUnicode and
 * fromUnicode are inverses over all 256 byte values.
 */
#include "common/scramble.h"

#include <array>
#include <cstdint>
#include <optional>

namespace hr::common {
namespace {

// Unicode code points of Windows-1252 bytes 0x80..0x9F; the five bytes the
// code page leaves undefined map to the C1 control of the same value.
constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t toUnicode(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) return kHighTable[b - 0x80];
  return b;
}

std::optional<unsigned char> fromUnicode(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (size_t i = 0; i < kHighTable.size(); ++i)
    if (kHighTable[i] == c) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Reads one UTF-8 character at pos; nullopt for a malformed or overlong
// sequence.
std::optional<char32_t> readUtf8(std::string_view s, size_t& pos) {
  auto lead = static_cast<unsigned char>(s[pos]);
  int extra = lead < 0x80             ? 0
              : (lead & 0xE0) == 0xC0 ? 1
              : (lead & 0xF0) == 0xE0 ? 2
              : (lead & 0xF8) == 0xF0 ? 3
                                      : -1;
  if (extra < 0 || pos + extra >= s.size()) return std::nullopt;
  // The lead byte keeps only its payload bits: 0x1F for a two-byte sequence, 0x0F for three, 0x07
  // for four.
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto cont = static_cast<unsigned char>(s[pos + k]);
    if ((cont & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (cont & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms such as 0xC0 0x80 for U+0000, which decode to a value smaller than
  // their length allows.
  if (c < kSmallest[extra]) return std::nullopt;
  pos += extra + 1;
  return c;
}

unsigned char shift(unsigned char b, size_t position, int direction) {
  int remainder = static_cast<int>(position % kScramblePeriod);
  int delta = direction * (kScrambleAddend - remainder);
  // The double modulo keeps a negative sum in 0..255. 'A' (65) at position 1 scrambles to 65 + 250
  // = 315, which is 59. Unscrambling gives 59 - 250 = -191, then -191 + 256 = 65.
  return static_cast<unsigned char>(((b + delta) % 256 + 256) % 256);
}

ScrambleResult transform(std::string_view text, int direction) {
  ScrambleResult result;
  size_t pos = 0;
  // i counts characters, not bytes, so a two-byte UTF-8 character still takes one position,
  // matching the byte positions that transformBytes uses.
  for (size_t i = 1; pos < text.size(); ++i) {
    size_t at = pos;
    auto c = readUtf8(text, pos);
    if (!c) {
      result.error = "malformed UTF-8 at byte " + std::to_string(at + 1);
      break;
    }
    auto b = fromUnicode(*c);
    if (!b) {
      result.error = "character " + std::to_string(i) + " is not in Windows-1252";
      break;
    }
    appendUtf8(result.text, toUnicode(shift(*b, i, direction)));
  }
  return result;
}

std::string transformBytes(std::string_view bytes, int direction) {
  std::string out(bytes);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(shift(static_cast<unsigned char>(out[i]), i + 1, direction));
  return out;
}

}  // namespace

ScrambleResult EncriptaPWD(std::string_view plain) { return transform(plain, +1); }
ScrambleResult DesencriptaPWD(std::string_view scrambled) { return transform(scrambled, -1); }
std::string scrambleBytes(std::string_view cp1252) { return transformBytes(cp1252, +1); }
std::string unscrambleBytes(std::string_view cp1252) { return transformBytes(cp1252, -1); }

}  // namespace hr::common
