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
  // Run as each report is shown, before it is prepared.
  std::function<void()> whileShown;
};

// The engine behind a recorder: every call goes to it unchanged unless the
// recorder overrides it; showing a report only prepares it (no preview).
class EngineForwarder : public hr::report::ReportManager {
 public:
  EngineForwarder() : real_(hr::report::CreateEngineReportManager()) {}
  bool LoadLangRes(const std::string& f) override { return real_->LoadLangRes(f); }
  void SetUserDataSet(const std::string& name, const std::string& fields,
                      std::function<void()> first, std::function<void()> next,
                      std::function<void()> prior, std::function<bool()> eof,
                      std::function<hr::Value(const std::string&)> value) override {
    real_->SetUserDataSet(name, fields, first, next, prior, eof, value);
  }
  bool LoadFromFile(const std::string& p) override { return real_->LoadFromFile(p); }
  void AddVariable(const std::string& c, const std::string& n, const hr::Value& v) override {
    real_->AddVariable(c, n, v);
  }
  bool DesignReport() override { return false; }
  bool ShowReport() override { return real_->PrepareReport(); }
  bool PrepareReport() override { return real_->PrepareReport(); }
  void SetProperty(const std::string& o, const std::string& p, const hr::Value& v) override {
    real_->SetProperty(o, p, v);
  }
  bool DoExport(const std::string& e) override { return real_->DoExport(e); }
  void ClearDataSets() override { real_->ClearDataSets(); }
  void DestroyFR() override { real_->DestroyFR(); }
  std::string LastError() const override { return real_->LastError(); }
  std::vector<std::string> Warnings() const override { return real_->Warnings(); }

 protected:
  // The engine's warnings but the language file's.
  std::vector<std::string> reportWarnings() const {
    std::vector<std::string> out;
    for (const auto& w : real_->Warnings())
      if (w.find("spanish.xml") == std::string::npos) out.push_back(w);
    return out;
  }

  // Exports the prepared report to pdf; false with the engine's reason.
  bool exportPdf(const std::filesystem::path& pdf) {
    real_->SetProperty("PDFExport", "ShowDialog", hr::Value(false));
    real_->SetProperty("PDFExport", "FileName", hr::Value(pdf.string()));
    return real_->DoExport("PDFExport");
  }

  // The PDF's text as pdftotext -layout reads it.
  static std::string pdfText(const std::filesystem::path& pdf) {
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

  std::unique_ptr<hr::report::ReportManager> real_;
};

// Records what the runner asks and forwards it to the engine, which
// prepares the report (so the template must render) without a preview.
class Recorder : public EngineForwarder {
 public:
  explicit Recorder(Recording& r) : r_(r) {}
  void SetUserDataSet(const std::string& name, const std::string& fields,
                      std::function<void()> first, std::function<void()> next,
                      std::function<void()> prior, std::function<bool()> eof,
                      std::function<hr::Value(const std::string&)> value) override {
    r_.dataSets.push_back(name + ": " + fields);
    EngineForwarder::SetUserDataSet(name, fields, first, next, prior, eof, value);
  }
  bool LoadFromFile(const std::string& p) override {
    r_.loads.push_back(std::filesystem::path(p).filename().string());
    return EngineForwarder::LoadFromFile(p);
  }
  void AddVariable(const std::string& c, const std::string& n, const hr::Value& v) override {
    r_.variables.push_back(c + " " + n + "=" + shown(v));
    EngineForwarder::AddVariable(c, n, v);
  }
  bool ShowReport() override {
    if (r_.whileShown) r_.whileShown();
    r_.shown = real_->PrepareReport();
    if (r_.shown && !r_.pdfFolder.empty()) {
      const std::filesystem::path pdf =
          r_.pdfFolder / ("impreso" + std::to_string(r_.texts.size() + 1) + ".pdf");
      r_.texts.push_back(exportPdf(pdf) ? pdfText(pdf) : "(no PDF: " + real_->LastError() + ")");
    }
    for (auto& w : reportWarnings()) r_.warnings.push_back(w);
    return r_.shown;
  }

 private:
  // Numbers as their digits (whole ones without decimals), the rest as text.
  static std::string shown(const hr::Value& v) {
    if (!v.isNumber()) return v.asText();
    const double n = v.asNumber();
    if (n == static_cast<double>(static_cast<long long>(n))) return std::to_string(static_cast<long long>(n));
    return std::to_string(n);
  }

  Recording& r_;
};

}  // namespace brisendal::test
