/*
 * UTF-8 text helpers that count characters rather than bytes. decodeUtf8 is the single step every
 * character walk uses: byteOffset, CharCount and mapChars advance through a string with it. The
 * padding, cutting and search functions turn character counts into byte offsets through byteOffset
 * before slicing. appendUtf8 writes code points back for the case mapping and for the Windows-1252
 * conversion, which uses kCp1252High in both directions.
 */
#include "platform/core/text.h"

#include <algorithm>

namespace hr {

namespace {

// Byte offset of the character with 0-based index n, or s.size().
size_t byteOffset(std::string_view s, size_t n) {
  // Walks n characters with decodeUtf8; for "ñandú" and n = 2 it returns 3, since ñ takes two
  // bytes. It stops at the end when the text is shorter.
  size_t pos = 0;
  while (n > 0 && pos < s.size()) {
    decodeUtf8(s, pos);
    --n;
  }
  return pos;
}

char32_t upperOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  // Latin-1 lower-case letters sit 0x20 above their capitals; 0xF7 is the division sign, which has
  // no case.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  // ÿ has its capital Ÿ outside Latin-1, at U+0178.
  if (c == 0xFF) return 0x178;
  return c;
}

char32_t lowerOf(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  return c;
}

template <class F>
std::string mapChars(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[pos]);
    // ASCII bytes skip decoding, and the map gets the byte as its code point.
    if (b < 0x80) {
      out += static_cast<char>(f(b));
      ++pos;
      continue;
    }
    size_t start = pos;
    char32_t c = decodeUtf8(s, pos);
    if (c == 0xFFFD)
      out.append(s.substr(start, pos - start));  // keep broken bytes as they were
    else
      appendUtf8(out, f(c));
  }
  return out;
}

std::string fillChar(std::string_view fill) {
  // Only the first character of fill is used, which may be several bytes, such as ñ; an empty fill
  // means a blank.
  if (fill.empty()) return " ";
  return std::string(fill.substr(0, byteOffset(fill, 1)));
}

// Windows-1252 0x80..0x9F; 0 marks the bytes Windows-1252 leaves unassigned.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool isLeftBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

char32_t decodeUtf8(std::string_view s, size_t& pos) {
  // s[pos] is read without a bounds check, so pos must be below s.size().
  unsigned char b = static_cast<unsigned char>(s[pos]);
  if (b < 0x80) {
    ++pos;
    return b;
  }
  // extra counts the continuation bytes. 0xC0 and 0xC1 only start over-long forms, and leads from
  // 0xF5 up would pass U+10FFFF, so both are rejected at once.
  int extra = b >= 0xF5 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
  // The last byte needed is s[pos + extra], so it must lie inside s.
  if (extra < 0 || pos + extra >= s.size()) {
    ++pos;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload bits. For ñ (C3 B1) extra is 1, giving 0xC3 & 0x1F = 3,
  // then (3 << 6) | 0x31 = 0xF1.
  char32_t c = b & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char t = static_cast<unsigned char>(s[pos + i]);
    if ((t & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    c = (c << 6) | (t & 0x3F);
  }
  // Over-long forms and surrogates are not characters.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++pos;
    return 0xFFFD;
  }
  pos += extra + 1;
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  // Picks 1 to 4 bytes by range; U+20AC becomes E2 82 AC.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t CharCount(std::string_view s) {
  size_t n = 0, pos = 0;
  while (pos < s.size()) {
    // A broken byte counts as one character, since decodeUtf8 advances one byte for it.
    decodeUtf8(s, pos);
    ++n;
  }
  return n;
}

std::string Upper(std::string_view s) { return mapChars(s, upperOf); }
std::string Lower(std::string_view s) { return mapChars(s, lowerOf); }

std::string PadR(std::string_view s, size_t width, std::string_view fill) {
  size_t n = CharCount(s);
  if (n >= width) return std::string(s.substr(0, byteOffset(s, width)));
  return std::string(s) + Replicate(fillChar(fill), static_cast<long long>(width - n));
}

std::string PadL(std::string_view s, size_t width, std::string_view fill) {
  size_t n = CharCount(s);
  if (n >= width) return std::string(s.substr(0, byteOffset(s, width)));
  return Replicate(fillChar(fill), static_cast<long long>(width - n)) + std::string(s);
}

std::string PadC(std::string_view s, size_t width, std::string_view fill) {
  size_t n = CharCount(s);
  if (n >= width) return std::string(s.substr(0, byteOffset(s, width)));
  std::string f = fillChar(fill);
  // The odd extra fill goes right: "ab" in 5 gives 1 left and 2 right.
  long long left = static_cast<long long>(width - n) / 2;
  long long right = static_cast<long long>(width - n) - left;
  return Replicate(f, left) + std::string(s) + Replicate(f, right);
}

std::string LTrim(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isLeftBlank(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string AllTrim(std::string_view s) { return LTrim(RTrim(s)); }

std::string Replicate(std::string_view s, long long times) {
  std::string out;
  if (times <= 0) return out;
  out.reserve(s.size() * static_cast<size_t>(times));
  for (long long i = 0; i < times; ++i) out += s;
  return out;
}

std::string Space(long long count) {
  return count > 0 ? std::string(static_cast<size_t>(count), ' ') : std::string();
}

std::string Left(std::string_view s, long long count) {
  if (count <= 0) return {};
  return std::string(s.substr(0, byteOffset(s, static_cast<size_t>(count))));
}

std::string Right(std::string_view s, long long count) {
  if (count <= 0) return {};
  size_t n = CharCount(s);
  if (static_cast<size_t>(count) >= n) return std::string(s);
  return std::string(s.substr(byteOffset(s, n - static_cast<size_t>(count))));
}

std::string SubStr(std::string_view s, long long start) {
  // s.size() + 1 bytes is never fewer than the characters left, so this reads to the end.
  return SubStr(s, start, static_cast<long long>(s.size()) + 1);
}

std::string SubStr(std::string_view s, long long start, long long count) {
  if (count <= 0) return {};
  long long n = static_cast<long long>(CharCount(s));
  // Counts from the end: with 3 characters, -2 becomes 2. A start before the first character
  // clamps to 1.
  if (start < 0) start = std::max(1LL, n + start + 1);
  if (start == 0) start = 1;
  if (start > n) return {};
  size_t from = byteOffset(s, static_cast<size_t>(start - 1));
  std::string_view rest = s.substr(from);
  return std::string(rest.substr(0, byteOffset(rest, static_cast<size_t>(count))));
}

size_t At(std::string_view needle, std::string_view haystack) {
  if (needle.empty()) return 0;
  size_t found = haystack.find(needle);
  if (found == std::string_view::npos) return 0;
  // find works on bytes, so the byte offset is turned into a character position. "dú" in "ñandú"
  // is at byte 4, after three characters, giving 4.
  return CharCount(haystack.substr(0, found)) + 1;
}

std::string fromCp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    unsigned char b = static_cast<unsigned char>(ch);
    // Other bytes, including 0x00 to 0x7F, 0xA0 to 0xFF and the unassigned ones, equal their code
    // points.
    if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0)
      appendUtf8(out, kCp1252High[b - 0x80]);
    else
      appendUtf8(out, b);
  }
  return out;
}

std::string toCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c = decodeUtf8(utf8, pos);
    // These code points are the byte itself. Broken input arrives as U+FFFD and falls through to
    // '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    // A C1 control whose byte is assigned, such as U+0080, finds no match and becomes '?'.
    char byte = '?';
    for (int i = 0; i < 32; ++i) {
      // The unassigned bytes travel as the C1 control of the same number.
      char32_t mapped = kCp1252High[i] != 0 ? kCp1252High[i] : static_cast<char32_t>(0x80 + i);
      if (mapped == c) {
        byte = static_cast<char>(0x80 + i);
        break;
      }
    }
    out += byte;
  }
  return out;
}

}  // namespace hr
