// "config.ini" of the program, opened by relative name in the current folder.
#pragma once

#include <string>

#include "platform/core/value.h"

namespace staffing {

// The key's text, "" when missing.
std::string readConfig(const std::string& section, const std::string& key);
void writeConfig(const std::string& section, const std::string& key, const hr::Value& value);

// A session slot as text ("" when it holds no value).
std::string slotText(const char* slot);

}  // namespace staffing
