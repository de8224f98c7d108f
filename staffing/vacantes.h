// The windows of the vacancy workflow, registered by class name for the
// main window and the utilities menu to open, and what they share.
#pragma once

#include <string>

#include "platform/core/value.h"

namespace staffing {

void registerVacancyWindows();

// A number typed or read back from a list, trimmed: its digits, or "" when
// it is not a whole number (the statement is then not run).
std::string numeroSql(const std::string& text);
// The session company's number as it goes into statements ("0" when the
// slot holds no number).
std::string empresaSesion();
// A value read from the database as a SQL literal: NULL, a number in its
// plain form, or a quoted text with its quotes doubled.
std::string valorSql(const hr::Value& value);

}  // namespace staffing
