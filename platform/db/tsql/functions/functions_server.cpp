// SQL Server's built-ins from 2016 on and a few older ones: SQUARE, TRANSLATE,
// TRIM(chars FROM s), STRING_ESCAPE, the ...FROMPARTS constructors, CHECKSUM,
// HASHBYTES, RAND, APP_NAME and WAITFOR DELAY's wait.
#include <errno.h>

#include <QCryptographicHash>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/functions/functions.h"
#include "platform/db/tsql/parse/lexer.h"
#include "platform/db/tsql/run/deadline.h"
#include "platform/db/tsql/values/text.h"

namespace hr::db::tsql {

namespace {

using namespace fnsupport;

#define FN HR_TSQL_FN

thread_local const std::string* tApplicationName = nullptr;

// The characters of a UTF-8 text, each as its own bytes.
std::vector<std::string> characters(std::string_view s) {
  std::vector<std::string> out;
  for (size_t k = 0; k < s.size();) {
    size_t n = 1;
    while (k + n < s.size() && (static_cast<unsigned char>(s[k + n]) & 0xC0) == 0x80) ++n;
    out.emplace_back(s.substr(k, n));
    k += n;
  }
  return out;
}

// One character against another as the default collation compares them.
bool sameCharacter(const std::string& a, const std::string& b) {
  return a == b || (a != " " && b != " " && collate(a, b) == 0);
}

FN(fnSquare) {
  guarded(ctx, argc, argv, [&] {
    double d = number(argv[0]).number();
    double r = d * d;
    if (!std::isfinite(r)) throw DbError(3623, "An invalid floating point operation occurred.");
    sqlite3_result_double(ctx, r);
  });
}

FN(fnTranslate) {
  guarded(ctx, argc, argv, [&] {
    std::vector<std::string> from = characters(text(argv[1])), to = characters(text(argv[2]));
    if (from.size() != to.size())
      throw DbError(9828, "The second and third arguments of the TRANSLATE built-in function must "
                          "contain an equal number of characters.");
    std::string out;
    for (const std::string& c : characters(text(argv[0]))) {
      size_t k = 0;
      while (k < from.size() && !sameCharacter(c, from[k])) ++k;
      out += k < from.size() ? to[k] : c;
    }
    textResult(ctx, out);
  });
}

// hr_trim_chars(s, chars): TRIM(chars FROM s), any of the characters taken
// off both ends.
FN(fnTrimChars) {
  guarded(ctx, argc, argv, [&] {
    std::vector<std::string> cs = characters(text(argv[0])), drop = characters(text(argv[1]));
    auto dropped = [&](const std::string& c) {
      for (const std::string& d : drop)
        if (sameCharacter(c, d)) return true;
      return false;
    };
    size_t begin = 0, end = cs.size();
    while (begin < end && dropped(cs[begin])) ++begin;
    while (end > begin && dropped(cs[end - 1])) --end;
    std::string out;
    for (size_t k = begin; k < end; ++k) out += cs[k];
    textResult(ctx, out);
  });
}

FN(fnStringEscape) {
  guarded(ctx, argc, argv, [&] {
    std::string type = foldCase(text(argv[1]));
    if (type != "JSON")
      throw DbError(err::kUnsupported, "STRING_ESCAPE knows the type 'json' only, not '" +
                                           text(argv[1]) + "'.");
    std::string out;
    for (char c : text(argv[0])) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
          } else {
            out += c;
          }
      }
    }
    textResult(ctx, out);
  });
}

[[noreturn]] void cannotConstruct(const char* type) {
  throw DbError(289, std::string("Cannot construct data type ") + type +
                         ", some of the arguments have values which are not valid.");
}

// A part that must lie in [low, high] for the type to be made.
int partIn(sqlite3_value* v, int low, int high, const char* type) {
  long long n = intArg(v);
  if (n < low || n > high) cannotConstruct(type);
  return static_cast<int>(n);
}

// Milliseconds of `fractions` at `precision` (0-7) digits; the engine keeps
// time to the millisecond, so finer fractions round to it.
int fractionMs(sqlite3_value* fractions, sqlite3_value* precision, const char* type) {
  if (sqlite3_value_type(precision) == SQLITE_NULL)
    throw DbError(10760, std::string("Scale argument is not valid. Valid expressions for data type ") +
                             type + " scale argument are integer constants and integer constant "
                                    "expressions.");
  long long p = intArg(precision);
  if (p < 0 || p > 7)
    throw DbError(1002, "Specified scale " + std::to_string(p) + " is invalid. '" + type +
                            "' datatype must have scale between 0 and 7.");
  long long f = intArg(fractions);
  long long limit = 1;
  for (long long k = 0; k < p; ++k) limit *= 10;
  if (f < 0 || f >= limit) cannotConstruct(type);
  return static_cast<int>((f * 1000 * 2 / limit + 1) / 2);
}

bool anyNullBut(int argc, sqlite3_value** argv, int except) {
  for (int k = 0; k < argc; ++k)
    if (k != except && sqlite3_value_type(argv[k]) == SQLITE_NULL) return true;
  return false;
}

int32_t julianOf(sqlite3_value** argv, int lowYear, const char* type) {
  int y = partIn(argv[0], lowYear, 9999, type);
  int m = partIn(argv[1], 1, 12, type);
  int d = partIn(argv[2], 1, 31, type);
  hr::Date date = hr::Date::fromYmd(y, m, d);
  if (date.empty() || date.day() != d) cannotConstruct(type);
  return date.julian();
}

int32_t timeOf(sqlite3_value** argv, bool seconds, const char* type) {
  int h = partIn(argv[0], 0, 23, type), mi = partIn(argv[1], 0, 59, type);
  int s = seconds ? partIn(argv[2], 0, 59, type) : 0;
  return ((h * 60 + mi) * 60 + s) * 1000;
}

void stampResult(sqlite3_context* ctx, const Stamp& st, const char* type) {
  result(ctx, coerce(SqlValue::text(formatCanonical(st)), *typeFromName(type)));
}

// DATETIMEFROMPARTS(year, month, day, hour, minute, seconds, milliseconds)
FN(fnDateTimeFromParts) {
  guarded(ctx, argc, argv, [&] {
    int32_t j = julianOf(argv, 1753, "datetime");
    int32_t ms = timeOf(argv + 3, true, "datetime") + partIn(argv[6], 0, 999, "datetime");
    stampResult(ctx, Stamp{j, ms}, "datetime");
  });
}

// SMALLDATETIMEFROMPARTS(year, month, day, hour, minute)
FN(fnSmallDateTimeFromParts) {
  guarded(ctx, argc, argv, [&] {
    int32_t j = julianOf(argv, 1900, "smalldatetime");
    hr::Date last = hr::Date::fromYmd(2079, 6, 6);
    if (j > last.julian()) cannotConstruct("smalldatetime");
    stampResult(ctx, Stamp{j, timeOf(argv + 3, false, "smalldatetime")}, "smalldatetime");
  });
}

// DATETIME2FROMPARTS(year, month, day, hour, minute, seconds, fractions, precision)
FN(fnDateTime2FromParts) {
  if (anyNullBut(argc, argv, 7)) {
    if (sqlite3_value_type(argv[7]) != SQLITE_NULL) return sqlite3_result_null(ctx);
  }
  guarded(
      ctx, argc, argv,
      [&] {
        int ms = fractionMs(argv[6], argv[7], "datetime2");
        if (anyNullBut(argc, argv, 7)) return sqlite3_result_null(ctx);
        int32_t j = julianOf(argv, 1, "datetime2");
        stampResult(ctx, Stamp{j, timeOf(argv + 3, true, "datetime2") + ms}, "datetime2");
      },
      false);
}

// TIMEFROMPARTS(hour, minute, seconds, fractions, precision)
FN(fnTimeFromParts) {
  guarded(
      ctx, argc, argv,
      [&] {
        if (anyNullBut(argc, argv, 4) && sqlite3_value_type(argv[4]) != SQLITE_NULL)
          return sqlite3_result_null(ctx);
        int ms = fractionMs(argv[3], argv[4], "time");
        if (anyNullBut(argc, argv, 4)) return sqlite3_result_null(ctx);
        int32_t at = timeOf(argv, true, "time") + ms;
        stampResult(ctx, Stamp{hr::Date::fromYmd(1900, 1, 1).julian(), at}, "time");
      },
      false);
}

// The bytes SQL Server hashes: varchar in its code page (Windows-1252, a
// character outside it as '?'), nvarchar as UTF-16LE.
std::string codePageBytes(const std::string& utf8) {
  static const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  std::string out;
  out.reserve(static_cast<size_t>(s.size()));
  for (QChar c : s) {
    char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out += static_cast<char>(u);
      continue;
    }
    char byte = '?';
    for (int k = 0; k < 32; ++k)
      if (kHigh[k] == u && u != 0) byte = static_cast<char>(0x80 + k);
    out += byte;
  }
  return out;
}

std::string utf16Bytes(const std::string& utf8) {
  QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  std::string out;
  out.reserve(static_cast<size_t>(s.size()) * 2);
  for (QChar c : s) {
    out += static_cast<char>(c.unicode() & 0xFF);
    out += static_cast<char>(c.unicode() >> 8);
  }
  return out;
}

// hr_hashbytes(algorithm, input, form): form 0 varchar, 1 nvarchar, 2 bytes.
// An algorithm SQL Server does not name gives NULL, as there.
FN(fnHashBytes) {
  guarded(ctx, argc, argv, [&] {
    std::string name = foldCase(trimRight(text(argv[0])));
    QCryptographicHash::Algorithm a;
    if (name == "MD4")
      a = QCryptographicHash::Md4;
    else if (name == "MD5")
      a = QCryptographicHash::Md5;
    else if (name == "SHA" || name == "SHA1")
      a = QCryptographicHash::Sha1;
    else if (name == "SHA2_256")
      a = QCryptographicHash::Sha256;
    else if (name == "SHA2_512")
      a = QCryptographicHash::Sha512;
    else if (name == "MD2")
      throw DbError(err::kUnsupported, "HASHBYTES: the embedded engine has no MD2.");
    else
      return sqlite3_result_null(ctx);
    SqlValue v = arg(argv[1]);
    int form = sqlite3_value_int(argv[2]);
    std::string bytes = v.k == SqlValue::K::Blob ? v.s
                        : form == 1              ? utf16Bytes(toText(v))
                        : form == 0              ? codePageBytes(toText(v))
                                                 : toText(v);
    QByteArray d = QCryptographicHash::hash(
        QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), a);
    sqlite3_result_blob(ctx, d.constData(), static_cast<int>(d.size()), SQLITE_TRANSIENT);
  });
}

// CHECKSUM: SQL Server's hash is not documented; this one is 32-bit FNV-1a
// over each argument's value written in one form per value (a text folded
// as the default collation compares it: case and trailing blanks ignored;
// a number by its value, so 1 and 1.0 agree; NULL a mark of its own).
FN(fnChecksum) {
  uint32_t h = 2166136261u;
  auto add = [&h](const std::string& bytes) {
    for (unsigned char c : bytes) {
      h ^= c;
      h *= 16777619u;
    }
  };
  for (int k = 0; k < argc; ++k) {
    SqlValue v = arg(argv[k]);
    switch (v.k) {
      case SqlValue::K::Null:
        add(std::string("\x01N", 2));
        break;
      case SqlValue::K::Int:
        add("\x01i" + std::to_string(v.i));
        break;
      case SqlValue::K::Real:
        if (v.r == std::floor(v.r) && std::fabs(v.r) < 9e18)
          add("\x01i" + std::to_string(static_cast<long long>(v.r)));
        else
          add("\x01r" + numberText(v));
        break;
      case SqlValue::K::Text:
        add("\x01t" + foldCase(trimRight(v.s)));
        break;
      case SqlValue::K::Blob:
        add("\x01b" + v.s);
        break;
    }
  }
  sqlite3_result_int(ctx, static_cast<int32_t>(h));
}

// RAND: one generator per connection. RAND(seed) starts it again from the
// seed, so the same seed gives the same value and the same values after
// it; the numbers are this generator's, not SQL Server's.
struct RandState {
  std::mt19937_64 generator{std::random_device{}()};
  double next() { return static_cast<double>(generator() >> 11) * 0x1.0p-53; }
};

FN(fnRand) {
  auto* state = static_cast<RandState*>(sqlite3_user_data(ctx));
  guarded(
      ctx, argc, argv,
      [&] {
        if (argc > 0 && sqlite3_value_type(argv[0]) != SQLITE_NULL)
          state->generator.seed(static_cast<uint64_t>(static_cast<uint32_t>(intArg(argv[0]))));
        sqlite3_result_double(ctx, state->next());
      },
      false);
}

FN(fnAppName) { textResult(ctx, tApplicationName ? *tApplicationName : program_invocation_short_name); }

// Reads WAITFOR DELAY's 'hh:mm[:ss[.mmm]]'; error 148 for anything else,
// 24 hours or more included.
long long delayMs(const std::string& t) {
  std::string x(trimLeft(trimRight(t)));
  int part[3] = {0, 0, 0}, ms = 0;
  size_t i = 0;
  auto digits = [&](int most) {
    int n = 0, v = 0;
    while (i < x.size() && n < most && x[i] >= '0' && x[i] <= '9') v = v * 10 + (x[i++] - '0'), ++n;
    return n == 0 ? -1 : v;
  };
  bool ok = true;
  int parts = 0;
  for (; parts < 3 && ok; ++parts) {
    if (parts > 0) {
      if (i >= x.size() || x[i] != ':') break;
      ++i;
    }
    part[parts] = digits(2);
    ok = part[parts] >= 0;
  }
  if (ok && parts == 3 && i < x.size() && x[i] == '.') {
    ++i;
    size_t start = i;
    ms = digits(3);
    ok = ms >= 0;
    for (size_t k = i - start; ok && k < 3; ++k) ms *= 10;
  }
  if (!ok || parts < 2 || i != x.size() || part[0] > 23 || part[1] > 59 || part[2] > 59)
    throw DbError(148, "Incorrect time syntax in time string '" + t + "' used with WAITFOR.");
  return ((part[0] * 60LL + part[1]) * 60 + part[2]) * 1000 + ms;
}

// hr_waitfor(delay): waits, looking at the command time-out as it goes, so a
// wait longer than the time-out ends with the time-out's error.
FN(fnWaitFor) {
  guarded(ctx, argc, argv, [&] {
    SqlValue v = arg(argv[0]);
    long long ms = delayMs(v.k == SqlValue::K::Text ? v.s : toText(v));
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      checkCommandDeadline();
      auto now = std::chrono::steady_clock::now();
      if (now >= end) break;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          end - now, std::chrono::milliseconds(20)));
    }
    sqlite3_result_null(ctx);
  });
}

#undef FN

constexpr Registration kServerFunctions[] = {
    {"hr_square", 1, fnSquare, true},
    {"hr_translate", 3, fnTranslate, true},
    {"hr_trim_chars", 2, fnTrimChars, true},
    {"hr_string_escape", 2, fnStringEscape, true},
    {"hr_datetimefromparts", 7, fnDateTimeFromParts, true},
    {"hr_smalldatetimefromparts", 5, fnSmallDateTimeFromParts, true},
    {"hr_datetime2fromparts", 8, fnDateTime2FromParts, true},
    {"hr_timefromparts", 5, fnTimeFromParts, true},
    {"hr_hashbytes", 3, fnHashBytes, true},
    {"hr_checksum", -1, fnChecksum, true},
    {"hr_app_name", 0, fnAppName, false},
    {"hr_waitfor", 1, fnWaitFor, false},
};

}  // namespace

ApplicationNameScope::ApplicationNameScope(const std::string* name) : previous_(tApplicationName) {
  tApplicationName = name;
}

ApplicationNameScope::~ApplicationNameScope() { tApplicationName = previous_; }

namespace {
void destroyRand(void* p) { delete static_cast<RandState*>(p); }
}  // namespace

int registerServerFunctions(sqlite3* db) {
  for (const Registration& r : kServerFunctions) {
    int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
    int rc = sqlite3_create_function(db, r.name, r.args, flags, nullptr, r.fn, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  auto* rand = new RandState;
  for (int args = 0; args <= 1; ++args) {
    int rc = sqlite3_create_function_v2(db, "hr_rand", args, SQLITE_UTF8, rand, fnRand, nullptr,
                                        nullptr, args == 0 ? destroyRand : nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace hr::db::tsql
