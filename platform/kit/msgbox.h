// Modal message boxes. A box without a caption shows the application title
// (App().cTitle). In the text a carriage return alone breaks a line, as
// does a carriage return with a line feed. Any value can be shown: numbers,
// dates and logicals appear as text.
#pragma once

#include <string>

#include "platform/core/value.h"

namespace hr::kit {

void MSGINFO(const hr::Value& text, const std::string& caption = {});
void MSGALERT(const hr::Value& text, const std::string& caption = {});
void MSGSTOP(const hr::Value& text, const std::string& caption = {});
// True for Yes; the Yes button is the default.
bool MSGYESNO(const hr::Value& text, const std::string& caption = {});
// True for Yes; the No button is the default.
bool MSGNOYES(const hr::Value& text, const std::string& caption = {});

enum class BoxKind { Info, Alert, Stop, YesNo, NoYes };

// The text as a box shows it: the value as text with line breaks made "\n".
std::string MessageText(const hr::Value& text);

}  // namespace hr::kit
