// TIni: a Windows-style settings file ([SECTION] and KEY=value lines)
// opened by relative name in the current folder; the file is found
// whatever the letter case of its name on disk ("Config.ini" opens
// config.ini). Section and key names ignore letter case.
//
// The file is read as UTF-8; bytes that are not valid UTF-8 are taken as
// Windows-1252. Writing keeps every other line and the order of the file.
//
// A write replaces the file whole or leaves it as it was: the new text goes
// to a temporary file beside it, is flushed to the disk and then renamed over
// the old one. A file that cannot be written (read-only, another user's, a
// full disk) throws IniWriteError.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/value.h"

namespace hr::kit {

// A settings file that could not be written; what() tells the user why, in
// Spanish, naming the file.
class IniWriteError : public std::runtime_error {
 public:
  IniWriteError(const std::string& path, int error);
  const std::string& path() const { return path_; }
  int error() const { return error_; }

 private:
  std::string path_;
  int error_;
};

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
  // Several keys of one section in one write: all of them, or none.
  using Entries = std::vector<std::pair<std::string, hr::Value>>;
  void SetEntries(std::string_view section, const Entries& entries);
  void DelEntry(std::string_view section, std::string_view key);

  // The path the file was found at (or will be created at).
  std::string FilePath() const;

 private:
  std::string fileName_;
};

// Runs a write of settings. When the file cannot be written the user is
// told why in a stop box and the answer is false, so that the caller can
// keep its window open with what the user typed.
bool SaveSettings(const std::function<void()>& write);

}  // namespace hr::kit
