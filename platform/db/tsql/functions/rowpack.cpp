// hr_pack(v1, v2, ...) and hr_unpack(packed, k): a row of SQLite values
// carried as one text and read back exactly as it was, for the places
// where rows travel through a JSON array (OUTPUT's inserted and deleted
// rows, the right side of APPLY). JSON itself would round a double to 15
// digits and refuse a BLOB. Every value is a tag and plain ASCII, so the
// text needs no escaping inside a JSON string:
//   N              NULL
//   I<digits>;     integer
//   R<16 hex>      double, its bits
//   T<len>:<hex>   text, its UTF-8 bytes
//   B<len>:<hex>   blob
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/db/tsql/functions/functions.h"

namespace hr::db::tsql {

namespace {

const char kHex[] = "0123456789abcdef";

void putHex(std::string& out, const unsigned char* p, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    out += kHex[p[k] >> 4];
    out += kHex[p[k] & 15];
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void fnPack(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string out;
  for (int k = 0; k < argc; ++k) {
    sqlite3_value* v = argv[k];
    switch (sqlite3_value_type(v)) {
      case SQLITE_NULL:
        out += 'N';
        break;
      case SQLITE_INTEGER:
        out += 'I' + std::to_string(sqlite3_value_int64(v)) + ';';
        break;
      case SQLITE_FLOAT: {
        double d = sqlite3_value_double(v);
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        out += 'R';
        for (int s = 60; s >= 0; s -= 4) out += kHex[(bits >> s) & 15];
        break;
      }
      case SQLITE_TEXT: {
        const unsigned char* p = sqlite3_value_text(v);
        size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
        out += 'T' + std::to_string(n) + ':';
        putHex(out, p, n);
        break;
      }
      default: {
        const auto* p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
        size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
        out += 'B' + std::to_string(n) + ':';
        if (n) putHex(out, p, n);
      }
    }
  }
  sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// Reads the value at `p` into the result when `ctx` is given; returns the
// position after it, or nullptr on a text that is not a packed row.
const char* readValue(const char* p, const char* end, sqlite3_context* ctx) {
  if (p >= end) return nullptr;
  char tag = *p++;
  switch (tag) {
    case 'N':
      if (ctx) sqlite3_result_null(ctx);
      return p;
    case 'I': {
      const char* semi = static_cast<const char*>(std::memchr(p, ';', end - p));
      if (!semi) return nullptr;
      if (ctx) sqlite3_result_int64(ctx, std::stoll(std::string(p, semi)));
      return semi + 1;
    }
    case 'R': {
      if (end - p < 16) return nullptr;
      if (ctx) {
        uint64_t bits = 0;
        for (int k = 0; k < 16; ++k) {
          int h = hexDigit(p[k]);
          if (h < 0) return nullptr;
          bits = (bits << 4) | static_cast<uint64_t>(h);
        }
        double d;
        std::memcpy(&d, &bits, sizeof d);
        sqlite3_result_double(ctx, d);
      }
      return p + 16;
    }
    case 'T':
    case 'B': {
      const char* colon = static_cast<const char*>(std::memchr(p, ':', end - p));
      if (!colon || colon == p) return nullptr;
      size_t n = std::stoul(std::string(p, colon));
      p = colon + 1;
      if (static_cast<size_t>(end - p) < 2 * n) return nullptr;
      if (ctx) {
        std::string bytes(n, '\0');
        for (size_t k = 0; k < n; ++k) {
          int hi = hexDigit(p[2 * k]), lo = hexDigit(p[2 * k + 1]);
          if (hi < 0 || lo < 0) return nullptr;
          bytes[k] = static_cast<char>(hi << 4 | lo);
        }
        if (tag == 'T')
          sqlite3_result_text(ctx, bytes.data(), static_cast<int>(n), SQLITE_TRANSIENT);
        else
          sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(n), SQLITE_TRANSIENT);
      }
      return p + 2 * n;
    }
    default:
      return nullptr;
  }
}

void fnUnpack(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);  // an OUTER APPLY row without a match
    return;
  }
  const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const char* end = p + sqlite3_value_bytes(argv[0]);
  sqlite3_int64 k = sqlite3_value_int64(argv[1]);
  for (; p && k > 0; --k) p = readValue(p, end, nullptr);
  if (!p || !readValue(p, end, ctx)) sqlite3_result_error(ctx, "hr_unpack: not a packed row", -1);
}

}  // namespace

int registerRowPack(sqlite3* db) {
  int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  int rc = sqlite3_create_function(db, "hr_pack", -1, flags, nullptr, fnPack, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_create_function(db, "hr_unpack", 2, flags, nullptr, fnUnpack, nullptr, nullptr);
}

}  // namespace hr::db::tsql
