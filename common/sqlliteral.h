// Text that goes between single quotes in a statement passes through
// SqlText first, so that a quote typed by a user (O'Brien) is stored as typed
// and can never end the literal early and change what the statement does.
//
//   "where usuario='" + hr::SqlText(cUsuario) + "'"
//
// The caller keeps writing its own quotes: SqlText returns the inner text
// with every single quote doubled, so text without quotes comes back
// unchanged and statements keep exactly the shape they always had.
#pragma once

#include <string>
#include <string_view>

namespace hr {

std::string SqlText(std::string_view text);

}  // namespace hr
