// The suite's password scramble, one rule for every program that signs
// users in or keeps a scrambled password.
//
// The text is taken as Windows-1252 bytes. The byte at 1-based position i
// becomes (byte + kScrambleAddend - i % kScramblePeriod) mod 256; the
// inverse subtracts the addend and adds the same remainder. The result has
// one character per input character and is handed back as UTF-8 again
// (the five bytes Windows-1252 leaves undefined travel as U+0081, U+008D,
// U+008F, U+0090 and U+009D, so every byte survives the round trip).
//
// Why 251 and 4: mod 256 the shift is 5 to 8 down. No letter or digit of
// Windows-1252 lands on a single quote (only ",-./" do), and no printable
// character lands on a NUL byte, so a scrambled password is always a
// well-formed SQL text value once the literal helper has quoted it.
#pragma once

#include <string>
#include <string_view>

namespace hr::common {

inline constexpr int kScrambleAddend = 251;
inline constexpr int kScramblePeriod = 4;

// Outcome of a scramble: the text built and, when a character could not be
// taken as Windows-1252 (malformed UTF-8, or outside the code page), what
// stopped it. The text then holds the characters before that point.
struct ScrambleResult {
  std::string text;
  std::string error;  // empty when every character was handled
  bool complete() const { return error.empty(); }
};

// Scrambles a password typed by the user (UTF-8).
ScrambleResult EncriptaPWD(std::string_view plain);
// Gives the typed text back from a scrambled one (the stored mail password).
ScrambleResult DesencriptaPWD(std::string_view scrambled);

// The same rule on raw Windows-1252 bytes.
std::string scrambleBytes(std::string_view cp1252);
std::string unscrambleBytes(std::string_view cp1252);

}  // namespace hr::common
