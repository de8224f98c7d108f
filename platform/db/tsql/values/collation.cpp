// The default text collation: SQL Server's Modern_Spanish_CI_AS, a Windows
// collation. Texts compare in three passes, each deciding only when the one
// before found them equal:
//   1. base letters, case and accents aside: symbols before digits before
//      letters, Ñ a letter of its own after N; hyphen and apostrophe count
//      for nothing here ("word sort": CO-OP sorts beside COOP);
//   2. accents, from the left (ALVAREZ, then ÁLVAREZ, then ALVARO);
//   3. hyphens and apostrophes, a text holding one where the other has a
//      letter sorting after it.
// Case never counts; trailing blanks never count.
#include <cstdint>
#include <cstring>

#include "platform/db/tsql/values/text.h"

namespace hr::db::tsql {

namespace {

// A character's place in the first pass: 0 for hyphen and apostrophe.
constexpr uint32_t kSymbols = 0x40;    // ASCII symbols: 0x40 + the byte
constexpr uint32_t kLatinSymbols = 0xC0;  // ¡ ¿ « ° ...: 0xC0 + (cp - 0xA0)
constexpr uint32_t kDigits = 0x200;
constexpr uint32_t kLetters = 0x300;   // A: 0x300, B: 0x302 ... N+1 is Ñ
constexpr uint32_t kOthers = 0x1000;   // any other character: 0x1000 + code point

constexpr uint32_t letter(char upper) { return kLetters + 2u * static_cast<uint32_t>(upper - 'A'); }
constexpr uint32_t kEnye = letter('N') + 1;
constexpr uint32_t kThorn = letter('Z') + 2;

constexpr uint16_t asciiWeight(unsigned c) {
  if (c == '\'' || c == '-') return 0;
  if (c < 0x20) return static_cast<uint16_t>(1 + c);
  if (c == 0x7F) return 0x21;
  if (c >= '0' && c <= '9') return static_cast<uint16_t>(kDigits + (c - '0'));
  if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(letter(static_cast<char>(c)));
  if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(letter(static_cast<char>(c - 32)));
  return static_cast<uint16_t>(kSymbols + c);
}

struct AsciiWeights {
  uint16_t w[128];
  constexpr AsciiWeights() : w() {
    for (unsigned c = 0; c < 128; ++c) w[c] = asciiWeight(c);
  }
};
constexpr AsciiWeights kAscii;

// Accents in the Unicode default order; 9 marks a ligature (Æ, ß) so that
// it follows the two letters it sorts as.
enum Accent : uint8_t { None, Acute, Grave, Circumflex, Ring, Diaeresis, Tilde, Cedilla, Stroke, Ligature };

// U+00C0 to U+00DE: the base letter, its accent and, for a ligature, the
// second letter.
struct Latin {
  char base;
  Accent accent;
  char second;
};
constexpr Latin kLatin[31] = {
    {'A', Grave, 0},     {'A', Acute, 0},  {'A', Circumflex, 0}, {'A', Tilde, 0},
    {'A', Diaeresis, 0}, {'A', Ring, 0},   {'A', Ligature, 'E'}, {'C', Cedilla, 0},
    {'E', Grave, 0},     {'E', Acute, 0},  {'E', Circumflex, 0}, {'E', Diaeresis, 0},
    {'I', Grave, 0},     {'I', Acute, 0},  {'I', Circumflex, 0}, {'I', Diaeresis, 0},
    {'D', Stroke, 0},    {'N', None, 0} /* Ñ: its own letter */,   {'O', Grave, 0},
    {'O', Acute, 0},     {'O', Circumflex, 0}, {'O', Tilde, 0},  {'O', Diaeresis, 0},
    {0, None, 0} /* × */, {'O', Stroke, 0}, {'U', Grave, 0},     {'U', Acute, 0},
    {'U', Circumflex, 0}, {'U', Diaeresis, 0}, {'Y', Acute, 0}, {0, None, 0} /* Þ */};

// One unit of comparison: a character, or half of a ligature.
struct Unit {
  uint32_t primary;  // 0: hyphen or apostrophe
  uint8_t accent;
  uint8_t special;   // the character of a unit whose primary is 0
};

// Walks a text's units.
class Units {
 public:
  explicit Units(std::string_view s) : s_(s) {}

  bool next(Unit& u) {
    if (pending_) {
      u = {pending_, None, 0};
      pending_ = 0;
      return true;
    }
    if (i_ >= s_.size()) return false;
    uint32_t cp = decode();
    if (cp < 0x80) {
      u = {kAscii.w[cp], None, static_cast<uint8_t>(cp)};
      return true;
    }
    u = {0, None, 0};
    if (cp < 0xA0) {
      u.primary = 0x120 + (cp - 0x80);  // C1 controls, among the symbols
    } else if (cp < 0xC0) {
      u.primary = kLatinSymbols + (cp - 0xA0);
    } else if (cp == 0xD7 || cp == 0xF7) {
      u.primary = kLatinSymbols + 0x20 + (cp == 0xF7);
    } else if (cp == 0xDF) {  // ß sorts as SS
      u.primary = letter('S');
      u.accent = Ligature;
      pending_ = letter('S');
    } else if (cp <= 0xFF) {
      uint32_t upper = cp == 0xFF ? 0xDD : cp >= 0xE0 ? cp - 0x20 : cp;
      const Latin& l = kLatin[upper - 0xC0];
      if (cp == 0xFF) {
        u.primary = letter('Y');
        u.accent = Diaeresis;
      } else if (upper == 0xD1) {
        u.primary = kEnye;
      } else if (upper == 0xDE) {
        u.primary = kThorn;
      } else {
        u.primary = letter(l.base);
        u.accent = l.accent;
        if (l.second) pending_ = letter(l.second);
      }
    } else {
      u.primary = kOthers + cp;
    }
    return true;
  }

 private:
  // The code point at i_, moving past it; a byte that begins no valid
  // sequence stands for itself, past every character.
  uint32_t decode() {
    unsigned char c = static_cast<unsigned char>(s_[i_]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i_ + n > s_.size()) {
      ++i_;
      return c < 0x80 ? c : 0x110000u + c;
    }
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s_[i_ + k]);
      if ((d & 0xC0) != 0x80) {
        ++i_;
        return 0x110000u + c;
      }
      cp = (cp << 6) | (d & 0x3Fu);
    }
    i_ += n;
    return cp;
  }

  std::string_view s_;
  size_t i_ = 0;
  uint32_t pending_ = 0;
};

int sign(uint32_t x, uint32_t y) { return x < y ? -1 : x > y ? 1 : 0; }

// The three passes over texts whose compared heads were equal in all three.
int collateUnits(std::string_view a, std::string_view b) {
  Units x(a), y(b);
  Unit u, v;
  int accents = 0;
  for (;;) {
    bool more = x.next(u);
    while (more && u.primary == 0) more = x.next(u);
    bool moreB = y.next(v);
    while (moreB && v.primary == 0) moreB = y.next(v);
    if (!more || !moreB) {
      if (more != moreB) return more ? 1 : -1;
      break;
    }
    if (u.primary != v.primary) return sign(u.primary, v.primary);
    if (accents == 0) accents = sign(u.accent, v.accent);
  }
  if (accents != 0) return accents;
  Units p(a), q(b);
  for (;;) {
    bool more = p.next(u), moreB = q.next(v);
    if (!more || !moreB) return more == moreB ? 0 : more ? 1 : -1;
    uint32_t s = u.primary == 0 ? 1u + u.special : 0, t = v.primary == 0 ? 1u + v.special : 0;
    if (s != t) return sign(s, t);
  }
}

}  // namespace

int collate(std::string_view a, std::string_view b) {
  // Equal bytes are equal whatever the collation: a group's or a join's
  // keys mostly are.
  if (a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0) return 0;
  a = trimRight(a);
  b = trimRight(b);
  // Most names are ASCII: while both are, letters and digits decide in the
  // first pass at their first difference.
  size_t n = a.size() < b.size() ? a.size() : b.size(), i = 0;
  for (; i < n; ++i) {
    unsigned char p = static_cast<unsigned char>(a[i]), q = static_cast<unsigned char>(b[i]);
    if (p == q) continue;
    if ((p | q) >= 0x80) break;
    uint32_t x = kAscii.w[p], y = kAscii.w[q];
    if (x == 0 || y == 0) break;
    if (x != y) return x < y ? -1 : 1;
  }
  if (i == a.size() && i == b.size()) return 0;
  // Step back to the start of a character cut by the first difference.
  auto inside = [](std::string_view s, size_t k) {
    return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
  };
  while (i > 0 && (inside(a, i) || inside(b, i))) --i;
  return collateUnits(a.substr(i), b.substr(i));
}

}  // namespace hr::db::tsql
