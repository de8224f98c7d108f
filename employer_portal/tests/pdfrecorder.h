// A recording of the report engine for the pages' tests that "shows" each
// report by exporting it to PDF beside the test and reading the PDF back
// with pdftotext: the template's name, the variables, the engine's
// warnings (but the language file's) and the printed text.
//
//   std::vector<Printed> printed;
//   hr::report::SetReportManagerFactory(
//       [&] { return std::make_unique<PdfRecorder>(printed, folder.path()); });
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "employer_portal/tests/reportrecorder.h"

namespace brisendal::test {

namespace fs = std::filesystem;

struct Printed {
  std::string file;
  std::vector<std::vector<std::string>> variables;  // category, name, value
  std::vector<std::string> warnings;
  std::string text;  // the PDF's text
};

// Forwards to the engine; "showing" the report exports it to PDF instead.
class PdfRecorder : public EngineForwarder {
 public:
  PdfRecorder(std::vector<Printed>& out, fs::path dir) : out_(out), dir_(std::move(dir)) {
    out_.push_back({});
  }
  bool LoadFromFile(const std::string& p) override {
    out_.back().file = fs::path(p).filename().string();
    return EngineForwarder::LoadFromFile(p);
  }
  void AddVariable(const std::string& c, const std::string& n, const hr::Value& v) override {
    out_.back().variables.push_back({c, n, v.isText() ? v.asText() : std::to_string(v.asInt())});
    EngineForwarder::AddVariable(c, n, v);
  }
  bool ShowReport() override {
    if (!real_->PrepareReport()) return false;
    fs::path pdf = dir_ / "impreso.pdf";
    bool ok = exportPdf(pdf);
    for (auto& w : reportWarnings()) out_.back().warnings.push_back(w);
    out_.back().text += pdfText(pdf);
    return ok;
  }

 private:
  std::vector<Printed>& out_;
  fs::path dir_;
};

}  // namespace brisendal::test
