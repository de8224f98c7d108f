#include "employer_portal/shell/config.h"

#include "platform/kit/ini.h"

namespace brisendal {

std::string readConfig(const std::string& section, const std::string& key) {
  return hr::kit::TIni("config.ini").GetEntry(section, key, "").asText();
}

void writeConfig(const std::string& section, const std::string& key, const hr::Value& value) {
  hr::kit::TIni("config.ini").SetEntry(section, key, value);
}

}  // namespace brisendal
