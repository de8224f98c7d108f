// Texts of the preview and the designer, read from the language file.
//
// The file is this project's own format:
//   <idioma nombre="spanish">
//     <texto clave="preview.print">Imprimir</texto>
//   </idioma>
// Keys missing from the file keep their built-in Spanish text.
#pragma once

#include <map>
#include <string>

namespace hr::report {

class LangRes {
 public:
  LangRes();
  // False with error set when the file cannot be read or is not a language file.
  bool load(const std::string& file, std::string& error);
  const std::string& text(const std::string& key) const;

 private:
  std::map<std::string, std::string> texts_;
};

}  // namespace hr::report
