#include "tools/hrdb/hrdb.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "platform/db/tsql/embedded.h"

namespace hrdb {

std::unique_ptr<hr::db::Connection> openTarget(std::string_view target, bool create) {
  if (target.find('=') != std::string_view::npos)
    return hr::db::connect(hr::db::parseConnectionString(target));
  std::filesystem::path file(target);
  if (file.extension() != ".db")
    throw hr::db::DbError(2, "An embedded database file ends in .db: " + file.string());
  std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw hr::db::DbError(2, "The folder of the database file does not exist: " + folder);
  return hr::db::tsql::openEmbedded(folder, file.stem().string(), create);
}

std::string formatValue(const hr::Value& value) {
  char buf[64];
  switch (value.type()) {
    case hr::Value::Type::Nil:
      return "NULL";
    case hr::Value::Type::Logical:
      return value.asBool() ? "1" : "0";
    case hr::Value::Type::Number: {
      double n = value.asNumber();
      if (n == 0) return "0";  // never "-0"
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed);
      return ec == std::errc() ? std::string(buf, end) : std::to_string(n);
    }
    case hr::Value::Type::Date:
    case hr::Value::Type::DateTime: {
      hr::DateTime dt = value.asDateTime();
      if (dt.date.empty()) return "NULL";
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", dt.date.year(),
                    dt.date.month(), dt.date.day(), dt.hour(), dt.minute(), dt.second());
      return buf;
    }
    case hr::Value::Type::Binary: {
      std::string out = "0x";
      for (unsigned char c : value.asBytes().data) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
      }
      return out;
    }
    case hr::Value::Type::Text:
      return value.asText();
    default:
      return "?";
  }
}

void printResult(const hr::db::ResultSet& result, std::ostream& out) {
  if (!result.hasColumns()) return;
  for (size_t i = 0; i < result.columns.size(); ++i) out << (i ? "\t" : "") << result.columns[i];
  out << "\n";
  for (const auto& row : result.rows) {
    for (size_t i = 0; i < row.size(); ++i) out << (i ? "\t" : "") << formatValue(row[i]);
    out << "\n";
  }
}

void printResults(const std::vector<hr::db::ResultSet>& results, std::ostream& out) {
  for (size_t i = 0; i < results.size(); ++i) {
    if (i) out << "\n";
    printResult(results[i], out);
  }
}

void printError(const hr::db::DbError& error, std::ostream& err) {
  err << "hrdb: error " << error.number() << ": " << error.description() << "\n";
}

}  // namespace hrdb
