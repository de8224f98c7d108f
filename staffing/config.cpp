#include "staffing/config.h"

#include "platform/kit/appdata.h"
#include "platform/kit/ini.h"

namespace staffing {

std::string readConfig(const std::string& section, const std::string& key) {
  return hr::kit::TIni("config.ini").GetEntry(section, key, "").asText();
}

void writeConfig(const std::string& section, const std::string& key, const hr::Value& value) {
  hr::kit::TIni("config.ini").SetEntry(section, key, value);
}

std::string slotText(const char* slot) { return hr::kit::AppData().Get(slot).asText(); }

}  // namespace staffing
