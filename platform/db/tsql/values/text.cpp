#include "platform/db/tsql/values/text.h"

#include <cstring>

#include "platform/db/tsql/run/deadline.h"
#include "platform/db/tsql/parse/lexer.h"

namespace hr::db::tsql {

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

namespace {

// One code unit of comparison: ASCII letters and Latin-1 letters folded to
// upper case; other bytes as they are.
struct Folded {
  unsigned value;
  size_t size;
};

Folded foldAt(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c >= 'a' && c <= 'z') return {static_cast<unsigned>(c - 32), 1};
  if (c == 0xC3 && i + 1 < s.size()) {
    unsigned char d = static_cast<unsigned char>(s[i + 1]);
    if (d >= 0xA0 && d <= 0xBE && d != 0xB7) d = static_cast<unsigned char>(d - 0x20);
    return {0xC300u | d, 2};
  }
  // Multi-byte sequences compare byte by byte, after every ASCII letter, as
  // the code points do.
  return {c >= 0x80 ? 0x100u + c : c, 1};
}

size_t charSize(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

unsigned foldChar(std::string_view s, size_t i) { return foldAt(s, i).value; }

// One pattern element at pi against the character at vi: '_', a [set],
// an escaped character or a character compared without letter case. Sets
// *plen to the element's length in the pattern.
bool matchOne(std::string_view v, size_t vi, std::string_view p, size_t pi, int escape,
              size_t* plen) {
  unsigned char pc = static_cast<unsigned char>(p[pi]);
  if (escape >= 0 && pc == escape && pi + 1 < p.size()) {
    *plen = 1 + charSize(static_cast<unsigned char>(p[pi + 1]));
    return foldChar(v, vi) == foldChar(p, pi + 1);
  }
  if (pc == '_') {
    *plen = 1;
    return true;
  }
  if (pc == '[') {
    size_t close = p.find(']', pi + 1);
    if (close != std::string_view::npos) {
      std::string_view set = p.substr(pi + 1, close - pi - 1);
      bool negate = !set.empty() && set[0] == '^';
      if (negate) set.remove_prefix(1);
      unsigned c = foldChar(v, vi);
      bool hit = false;
      for (size_t k = 0; k < set.size();) {
        unsigned lo = foldChar(set, k);
        size_t step = charSize(static_cast<unsigned char>(set[k]));
        if (k + step + 1 < set.size() && set[k + step] == '-') {
          unsigned hi = foldChar(set, k + step + 1);
          if (c >= lo && c <= hi) hit = true;
          k += step + 1 + charSize(static_cast<unsigned char>(set[k + step + 1]));
        } else {
          if (c == lo) hit = true;
          k += step;
        }
      }
      *plen = close + 1 - pi;
      return hit != negate;
    }
  }
  *plen = charSize(pc);
  return foldChar(v, vi) == foldChar(p, pi);
}

// Matching without recursion: on a mismatch the last '%' takes one more
// character and the pattern resumes after it. Time is at most the product
// of the two lengths and the stack stays flat whatever the pattern; long
// work looks at the command's time-out.
bool likeAt(std::string_view v, std::string_view p, int escape) {
  constexpr size_t kNone = std::string_view::npos;
  size_t vi = 0, pi = 0, starP = kNone, starV = 0;
  unsigned long long steps = 0;
  while (vi < v.size()) {
    checkCommandDeadlineEvery(steps);
    if (pi < p.size()) {
      bool escaped =
          escape >= 0 && static_cast<unsigned char>(p[pi]) == escape && pi + 1 < p.size();
      if (!escaped && p[pi] == '%') {
        while (pi < p.size() && p[pi] == '%') ++pi;
        if (pi == p.size()) return true;
        starP = pi;
        starV = vi;
        continue;
      }
      size_t plen = 0;
      if (matchOne(v, vi, p, pi, escape, &plen)) {
        vi += charSize(static_cast<unsigned char>(v[vi]));
        pi += plen;
        continue;
      }
    }
    if (starP == kNone) return false;
    starV += charSize(static_cast<unsigned char>(v[starV]));
    vi = starV;
    pi = starP;
  }
  while (pi < p.size() && p[pi] == '%') ++pi;
  return pi == p.size();
}

}  // namespace

bool likeMatch(std::string_view value, std::string_view pattern, int escape) {
  return likeAt(trimRight(value), trimRight(pattern), escape);
}

size_t charCount(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

namespace {

size_t byteOfChar(std::string_view s, long long index) {  // index counted from 0
  size_t i = 0;
  for (long long k = 0; k < index && i < s.size(); ++k)
    i += charSize(static_cast<unsigned char>(s[i]));
  return std::min(i, s.size());
}

}  // namespace

std::string substring(std::string_view s, long long start, long long count) {
  if (count < 0) count = 0;
  long long end = start + count;  // exclusive, 1-based
  if (start < 1) start = 1;
  if (end <= start) return "";
  size_t b = byteOfChar(s, start - 1);
  size_t e = byteOfChar(s, end - 1);
  return std::string(s.substr(b, e - b));
}

long long findText(std::string_view hay, std::string_view needle, long long start) {
  if (needle.empty()) return 0;
  if (start < 1) start = 1;
  size_t i = byteOfChar(hay, start - 1);
  unsigned long long steps = 0;
  for (; i < hay.size(); i += charSize(static_cast<unsigned char>(hay[i]))) {
    checkCommandDeadlineEvery(steps);
    size_t a = i, b = 0;
    while (a < hay.size() && b < needle.size()) {
      Folded x = foldAt(hay, a), y = foldAt(needle, b);
      if (x.value != y.value) break;
      a += x.size;
      b += y.size;
    }
    if (b == needle.size()) return static_cast<long long>(charCount(hay.substr(0, i))) + 1;
  }
  return 0;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    size_t a = i, b = 0;
    while (a < s.size() && b < from.size()) {
      Folded x = foldAt(s, a), y = foldAt(from, b);
      if (x.value != y.value) break;
      a += x.size;
      b += y.size;
    }
    if (b == from.size()) {
      out += to;
      i = a;
    } else {
      size_t n = charSize(static_cast<unsigned char>(s[i]));
      out += s.substr(i, n);
      i += n;
    }
  }
  return out;
}

std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      unsigned char d = static_cast<unsigned char>(out[i + 1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
      ++i;
    }
  }
  return out;
}

}  // namespace hr::db::tsql
