// Helpers shared by the engine tests: data sets over vectors, scratch
// files, a GUI application for fonts, and PDF text read back by pdftotext.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/report/layout.h"

namespace hr::report::test {

// Rows held in memory, served through the five callbacks. Counts the calls
// so tests can see how the engine walks the data.
struct VectorData {
  std::vector<std::string> fields;
  std::vector<std::vector<hr::Value>> rows;
  size_t pos = 0;
  int firstCalls = 0;
  DataSource source(const std::string& name);
};

// A folder of its own under the system's temp folder, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  std::string path(const std::string& name) const;
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string dir_;
};

void ensureGuiApp();
// pdftotext -layout output of a PDF file ("" when it cannot be read).
std::string pdfText(const std::string& pdfFile);
// pdffonts output of a PDF file: the fonts it names ("" when it cannot be read).
std::string pdfFonts(const std::string& pdfFile);
size_t countOf(const std::string& haystack, const std::string& needle);

// A sample template shipped in samples/ (its text; "" when missing).
std::string sampleTemplate(const std::string& name);

// samples/agrupado.fr3: a template with title, page header, group header, master data, group
// footer with SUM, summary and page footer "Página [Page#] de [TotalPages#]".
// Data set "Datos" with fields depto.001, nombre.002, importe.003.
std::string groupedTemplate();

}  // namespace hr::report::test
