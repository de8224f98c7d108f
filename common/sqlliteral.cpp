/*
 * Builds the pieces spliced into SQL statements: text with its quotes doubled, and numbers written
 * in plain fixed notation.
 */
#include "common/sqlliteral.h"

#include <charconv>
#include <cmath>

#include "platform/core/format.h"

namespace hr {

std::string SqlText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

std::string SqlNumber(double number) {
  // Zero (negative zero too), infinities and NaN all become "0". Shortest fixed notation turns 3.5
  // into "3.5" and 1e20 into a run of twenty-one digits.
  if (!std::isfinite(number) || number == 0) return "0";
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string SqlNumber(std::string_view text) { return SqlNumber(hr::Val(text)); }

std::string SqlNumber(const hr::Value& value) {
  switch (value.type()) {
    case hr::Value::Type::Number:
      return SqlNumber(value.asNumber());
    case hr::Value::Type::Text:
      return SqlNumber(std::string_view(value.asText()));
    case hr::Value::Type::Logical:
      return value.asBool() ? "1" : "0";
    default:
      return "NULL";
  }
}

}  // namespace hr
