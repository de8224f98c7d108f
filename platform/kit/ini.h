// TIni: a Windows-style settings file ([SECTION] and KEY=value lines)
// opened by relative name in the current folder; the file is found
// whatever the letter case of its name on disk ("Config.ini" opens
// config.ini). Section and key names ignore letter case.
//
// The file is read as UTF-8; bytes that are not valid UTF-8 are taken as
// Windows-1252. Writing keeps every other line and the order of the file.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace hr::kit {

class TIni {
 public:
  explicit TIni(std::string fileName);

  // The key's text, or the default when the key is missing:
  // - no default: the text ("" when missing);
  // - a numeric default: the text as a number (leading number, 0 if none);
  // - a logical default: true when the upper-cased, trimmed text is a
  //   non-empty part of ".T." ("T", ".T", ".T.", "." ...);
  // - a text default: the text.
  // Other default types throw std::invalid_argument.
  hr::Value GetEntry(std::string_view section, std::string_view key,
                     const hr::Value& defaultValue = {}) const;
  // Writes the value as trimmed text (logicals as ".T."/".F."), creating
  // the file, section or key when missing.
  void SetEntry(std::string_view section, std::string_view key, const hr::Value& value);
  void DelEntry(std::string_view section, std::string_view key);

  // The path the file was found at (or will be created at).
  std::string FilePath() const;

 private:
  std::string fileName_;
};

}  // namespace hr::kit
