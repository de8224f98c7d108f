// "config.ini" of the portal, opened by relative name in the current folder.
#pragma once

#include <string>

#include "platform/core/value.h"

namespace brisendal {

// The key's text, "" when missing.
std::string readConfig(const std::string& section, const std::string& key);
void writeConfig(const std::string& section, const std::string& key, const hr::Value& value);

}  // namespace brisendal
