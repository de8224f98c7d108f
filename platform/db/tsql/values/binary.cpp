#include "platform/db/tsql/values/binary.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/db/tsql/values/decimal.h"
#include "platform/db/tsql/errors.h"

namespace hr::db::tsql {

std::string bytesSubstring(std::string_view b, long long start, long long length) {
  if (length < 0) throw DbError(537, "Invalid length parameter passed to the substring function.");
  long long end = start + length;  // one past the last byte, 1-based
  long long from = std::max(start, 1LL);
  long long to = std::min(end, static_cast<long long>(b.size()) + 1);
  if (to <= from) return {};
  return std::string(b.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from)));
}

long long findBytes(std::string_view b, std::string_view find, long long start) {
  if (find.empty()) return 0;
  size_t from = start > 1 ? static_cast<size_t>(start - 1) : 0;
  if (from >= b.size()) return 0;
  size_t at = b.find(find, from);
  return at == std::string_view::npos ? 0 : static_cast<long long>(at) + 1;
}

int integerSize(const std::string& name) {
  if (name == "bigint") return 8;
  if (name == "smallint") return 2;
  if (name == "tinyint" || name == "bit") return 1;
  return 4;
}

long long bytesInteger(std::string_view b, int size) {
  uint64_t v = 0;
  size_t n = b.size();
  size_t first = n > static_cast<size_t>(size) ? n - static_cast<size_t>(size) : 0;
  for (size_t k = first; k < n; ++k) v = (v << 8) | static_cast<unsigned char>(b[k]);
  if (size == 1) return static_cast<long long>(v);  // tinyint: 0 to 255
  if (size < 8) {
    // The sign is the top bit of the type's own width.
    uint64_t top = uint64_t{1} << (size * 8 - 1);
    if (v & top) return static_cast<long long>(v) - static_cast<long long>(top << 1);
    return static_cast<long long>(v);
  }
  return static_cast<long long>(v);
}

int storageSize(const SqlType& t) {
  switch (t.kind) {
    case Kind::Int:
    case Kind::Bit:
      return integerSize(t.kind == Kind::Bit ? "bit" : t.name);
    case Kind::Float:
      return t.name == "real" ? 4 : 8;
    case Kind::Money:
      return t.name == "smallmoney" ? 4 : 8;
    case Kind::Decimal: {
      int p = t.precision > 0 ? t.precision : 18;
      return p <= 9 ? 5 : p <= 19 ? 9 : p <= 28 ? 13 : 17;
    }
    case Kind::DateTime:
      return t.name == "smalldatetime" ? 4 : 8;
    case Kind::Date:
      return 3;
    default:
      return 0;
  }
}

namespace {

std::string bigEndian(uint64_t v, int size) {
  std::string out(static_cast<size_t>(size), '\0');
  for (int k = size - 1; k >= 0; --k) {
    out[static_cast<size_t>(k)] = static_cast<char>(v & 0xFF);
    v >>= 8;
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

SqlValue toBinary(const SqlValue& v, Kind from, int integerBytes, const SqlType& t) {
  if (v.isNull()) return v;
  std::string bytes;
  bool number = false;  // a number keeps its rightmost bytes and pads on the left
  if (from == Kind::Decimal) {
    throw DbError(err::kUnsupported,
                  "Unsupported T-SQL in the embedded engine: numeric or decimal converted to "
                  "binary");
  }
  if (from == Kind::DateTime || from == Kind::Date || from == Kind::Time) {
    throw DbError(err::kUnsupported,
                  "Unsupported T-SQL in the embedded engine: a date or time converted to binary");
  }
  if (from == Kind::Money && v.isNumber()) {
    auto d = decimalFromValue(v);
    if (!d) throw DbError(8115, "Arithmetic overflow error converting money to data type varbinary.");
    Decimal units = rescale(*d, 4);
    bytes = bigEndian(static_cast<uint64_t>(static_cast<int64_t>(units.units)), 8);
    number = true;
  } else if (v.k == SqlValue::K::Real || (from == Kind::Float && v.isNumber())) {
    double x = v.number();
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    bytes = bigEndian(bits, 8);
    number = true;
  } else if (v.k == SqlValue::K::Int) {
    int size = integerBytes;
    if (size <= 0) size = v.i >= INT32_MIN && v.i <= INT32_MAX ? 4 : 8;
    bytes = bigEndian(static_cast<uint64_t>(v.i), size);
    number = true;
  } else {
    bytes = v.s;  // text or binary: its bytes
  }
  if (t.length > 0) {
    size_t n = static_cast<size_t>(t.length);
    if (bytes.size() > n) {
      bytes = number ? bytes.substr(bytes.size() - n) : bytes.substr(0, n);
    } else if (t.name == "binary" && bytes.size() < n) {
      if (number)
        bytes.insert(0, n - bytes.size(), '\0');
      else
        bytes.append(n - bytes.size(), '\0');
    }
  }
  return SqlValue::blob(std::move(bytes));
}

std::string hexText(std::string_view b, bool prefix) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = prefix ? "0x" : "";
  out.reserve(out.size() + b.size() * 2);
  for (unsigned char c : b) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

std::string bytesFromHex(std::string_view text, bool prefix) {
  auto bad = [] {
    return DbError(err::kNumericConversion, "Error converting data type varchar to varbinary.");
  };
  if (prefix) {
    if (text.size() < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) throw bad();
    text.remove_prefix(2);
  }
  if (text.size() % 2 != 0) throw bad();
  std::string out;
  out.reserve(text.size() / 2);
  for (size_t k = 0; k < text.size(); k += 2) {
    int hi = hexDigit(text[k]), lo = hexDigit(text[k + 1]);
    if (hi < 0 || lo < 0) throw bad();
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

}  // namespace hr::db::tsql
