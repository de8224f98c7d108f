/*
 * Reads and writes keys of config.ini through the kit's TIni, and reads session slots as text.
 * Writes run inside SaveSettings, and its result is the bool returned. The three-argument
 * writeConfig wraps a single key as a one-entry list.
 */
#include "staffing/config.h"

#include "platform/kit/appdata.h"
#include "platform/kit/ini.h"

namespace staffing {

std::string readConfig(const std::string& section, const std::string& key) {
  return hr::kit::TIni("config.ini").GetEntry(section, key, "").asText();
}

bool writeConfig(const std::string& section, const hr::kit::TIni::Entries& entries) {
  // All entries of the section are set inside one SaveSettings call.
  return hr::kit::SaveSettings([&] { hr::kit::TIni("config.ini").SetEntries(section, entries); });
}

bool writeConfig(const std::string& section, const std::string& key, const hr::Value& value) {
  return writeConfig(section, {{key, value}});
}

std::string slotText(const char* slot) { return hr::kit::AppData().Get(slot).asText(); }

}  // namespace staffing
