// A recording of the report engine for the pages' tests that "shows" each
// report by exporting it to PDF beside the test and reading the PDF back
// with pdftotext: the template's name, the variables, the engine's
// warnings (but the language file's) and the printed text.
//
//   std::vector<Printed> printed;
//   hr::report::SetReportManagerFactory(
//       [&] { return std::make_unique<PdfRecorder>(printed, folder.path()); });
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/reportmanager.h"

namespace brisendal::test {

namespace fs = std::filesystem;

struct Printed {
  std::string file;
  std::vector<std::vector<std::string>> variables;  // category, name, value
  std::vector<std::string> warnings;
  std::string text;  // the PDF's text
};

// Forwards to the engine; "showing" the report exports it to PDF instead.
class PdfRecorder : public hr::report::ReportManager {
 public:
  PdfRecorder(std::vector<Printed>& out, fs::path dir)
      : out_(out), dir_(std::move(dir)), real_(hr::report::CreateEngineReportManager()) {
    out_.push_back({});
  }
  bool LoadLangRes(const std::string& f) override { return real_->LoadLangRes(f); }
  void SetUserDataSet(const std::string& name, const std::string& fields, std::function<void()> first,
                      std::function<void()> next, std::function<void()> prior, std::function<bool()> eof,
                      std::function<hr::Value(const std::string&)> value) override {
    real_->SetUserDataSet(name, fields, first, next, prior, eof, value);
  }
  bool LoadFromFile(const std::string& p) override {
    out_.back().file = fs::path(p).filename().string();
    return real_->LoadFromFile(p);
  }
  void AddVariable(const std::string& c, const std::string& n, const hr::Value& v) override {
    out_.back().variables.push_back({c, n, v.isText() ? v.asText() : std::to_string(v.asInt())});
    real_->AddVariable(c, n, v);
  }
  bool DesignReport() override { return false; }
  bool ShowReport() override {
    if (!real_->PrepareReport()) return false;
    fs::path pdf = dir_ / "impreso.pdf";
    real_->SetProperty("PDFExport", "ShowDialog", hr::Value(false));
    real_->SetProperty("PDFExport", "FileName", hr::Value(pdf.string()));
    bool ok = real_->DoExport("PDFExport");
    for (const auto& w : real_->Warnings())
      if (w.find("spanish.xml") == std::string::npos) out_.back().warnings.push_back(w);
    std::string cmd = "pdftotext -layout '" + pdf.string() + "' -";
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out_.back().text.append(buf, n);
      pclose(p);
    }
    return ok;
  }
  bool PrepareReport() override { return real_->PrepareReport(); }
  void SetProperty(const std::string& o, const std::string& p, const hr::Value& v) override {
    real_->SetProperty(o, p, v);
  }
  bool DoExport(const std::string& e) override { return real_->DoExport(e); }
  void ClearDataSets() override { real_->ClearDataSets(); }
  void DestroyFR() override { real_->DestroyFR(); }
  std::string LastError() const override { return real_->LastError(); }
  std::vector<std::string> Warnings() const override { return real_->Warnings(); }

 private:
  std::vector<Printed>& out_;
  fs::path dir_;
  std::unique_ptr<hr::report::ReportManager> real_;
};

}  // namespace brisendal::test
