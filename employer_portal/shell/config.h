// "config.ini" of the portal, opened by relative name in the current folder.
#pragma once

#include <string>

#include "platform/core/value.h"
#include "platform/kit/ini.h"

namespace brisendal {

// The key's text, "" when missing.
std::string readConfig(const std::string& section, const std::string& key);
// Writes keys of one section, all of them in one write. When the file
// cannot be written nothing is, the user is told why, and the answer is
// false: the caller goes on with what the user typed.
bool writeConfig(const std::string& section, const hr::kit::TIni::Entries& entries);
bool writeConfig(const std::string& section, const std::string& key, const hr::Value& value);

}  // namespace brisendal
