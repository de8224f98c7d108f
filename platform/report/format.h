// Number and date formats as report templates write them: FormatFloat
// patterns ("#,##0.00"), Format-style display formats ("%2.2n", "%d") and
// FormatDateTime patterns ("dd/mm/yyyy"). '.' is the decimal point and ','
// the thousands separator whatever the machine's locale.
#pragma once

#include <string>
#include <string_view>

#include "platform/report/rvalue.h"

namespace hr::report {

std::string formatFloat(std::string_view pattern, Decimal value);
// "%2.2n", "%.2f", "%d", "%g", "%m"; a format without '%' is a FormatFloat
// pattern.
std::string formatNumber(std::string_view format, Decimal value);
std::string formatDateTime(std::string_view pattern, hr::DateTime value);

// A memo's DisplayFormat.
struct DisplayFormat {
  enum class Kind { Text, Numeric, DateTime, Boolean };
  Kind kind = Kind::Text;
  std::string format;
  char decimalSeparator = '.';
  char thousandSeparator = ',';
  // A value the format does not fit prints as it is.
  std::string apply(const RValue& v) const;
};

}  // namespace hr::report
