// A recording of the report engine for the pages' tests: what the runner
// asks (template, data sets with their fields, variables) is noted and
// forwarded to the engine, which prepares the report, so the template must
// render, without opening a preview.
//
//   Recording rec;
//   hr::report::SetReportManagerFactory([&] { return std::make_unique<Recorder>(rec); });
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/reportmanager.h"

namespace brisendal::test {

struct Recording {
  std::vector<std::string> loads;      // template file names
  std::vector<std::string> dataSets;   // "name: fields"
  std::vector<std::string> variables;  // "category name=value"
  std::vector<std::string> warnings;   // what the engine skipped, but the language file
  bool shown = false;                  // the report was prepared
  // When set, each report shown is also written there as PDF and its text
  // (pdftotext -layout) appended to texts.
  std::filesystem::path pdfFolder;
  std::vector<std::string> texts;
};

// Records what the runner asks and forwards it to the engine, which
// prepares the report (so the template must render) without a preview.
class Recorder : public hr::report::ReportManager {
 public:
  explicit Recorder(Recording& r) : r_(r), real_(hr::report::CreateEngineReportManager()) {}
  bool LoadLangRes(const std::string& f) override { return real_->LoadLangRes(f); }
  void SetUserDataSet(const std::string& name, const std::string& fields,
                      std::function<void()> first, std::function<void()> next,
                      std::function<void()> prior, std::function<bool()> eof,
                      std::function<hr::Value(const std::string&)> value) override {
    r_.dataSets.push_back(name + ": " + fields);
    real_->SetUserDataSet(name, fields, first, next, prior, eof, value);
  }
  bool LoadFromFile(const std::string& p) override {
    r_.loads.push_back(std::filesystem::path(p).filename().string());
    return real_->LoadFromFile(p);
  }
  void AddVariable(const std::string& c, const std::string& n, const hr::Value& v) override {
    r_.variables.push_back(c + " " + n + "=" + shown(v));
    real_->AddVariable(c, n, v);
  }
  bool DesignReport() override { return false; }
  bool ShowReport() override {
    r_.shown = real_->PrepareReport();
    if (r_.shown && !r_.pdfFolder.empty()) r_.texts.push_back(pdfText());
    for (const auto& w : real_->Warnings())
      if (w.find("spanish.xml") == std::string::npos) r_.warnings.push_back(w);
    return r_.shown;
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
  // Numbers as their digits (whole ones without decimals), the rest as text.
  static std::string shown(const hr::Value& v) {
    if (!v.isNumber()) return v.asText();
    const double n = v.asNumber();
    if (n == static_cast<double>(static_cast<long long>(n))) return std::to_string(static_cast<long long>(n));
    return std::to_string(n);
  }

  std::string pdfText() {
    const std::filesystem::path pdf =
        r_.pdfFolder / ("impreso" + std::to_string(r_.texts.size() + 1) + ".pdf");
    real_->SetProperty("PDFExport", "ShowDialog", hr::Value(false));
    real_->SetProperty("PDFExport", "FileName", hr::Value(pdf.string()));
    if (!real_->DoExport("PDFExport")) return "(no PDF: " + real_->LastError() + ")";
    std::string text;
    const std::string cmd = "pdftotext -layout '" + pdf.string() + "' -";
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
      pclose(p);
    }
    return text;
  }

  Recording& r_;
  std::unique_ptr<hr::report::ReportManager> real_;
};

}  // namespace brisendal::test
