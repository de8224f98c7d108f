// Text that goes between single quotes in a statement passes through
// SqlText first, so that a quote typed by a user (O'Brien) is stored as typed
// and can never end the literal early and change what the statement does.
//
//   "where usuario='" + hr::SqlText(cUsuario) + "'"
//
// The caller keeps writing its own quotes: SqlText returns the inner text
// with every single quote doubled, so text without quotes comes back
// unchanged and statements keep exactly the shape they always had.
//
// A value that goes bare (a company, a template number, a salary) passes
// through SqlNumber: whatever the text holds, only a number reaches the
// statement.
//
//   "where plantilla_id=" + hr::SqlNumber(cClave)
#pragma once

#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace hr {

std::string SqlText(std::string_view text);

// The number a text begins with, written plainly: "  12" -> "12",
// "3.50" -> "3.5", "-2" -> "-2", "" and "abc" -> "0", "7; delete" -> "7".
std::string SqlNumber(std::string_view text);
inline std::string SqlNumber(const std::string& text) { return SqlNumber(std::string_view(text)); }
inline std::string SqlNumber(const char* text) { return SqlNumber(std::string_view(text)); }
std::string SqlNumber(double number);
// Nil -> "NULL"; a number as above; a text as above; a logical 1 or 0;
// anything else "NULL".
std::string SqlNumber(const hr::Value& value);

}  // namespace hr
