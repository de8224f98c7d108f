// The report manager: the calls a program makes on the report engine, under
// the names of the engine's client wrapper. A caller creates one per report
// and destroys it with DestroyFR. No Qt type appears here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace hr::report {

class ReportManager {
 public:
  virtual ~ReportManager() = default;

  // The language file of the preview and designer texts ("spanish.xml").
  // False when it cannot be read: the built-in Spanish texts stay.
  virtual bool LoadLangRes(const std::string& file) = 0;
  // Binds a data set. fields is "a.001;b.002;"; the engine pulls rows
  // through the callbacks while it prepares the report.
  virtual void SetUserDataSet(const std::string& name, const std::string& fields,
                              std::function<void()> first, std::function<void()> next,
                              std::function<void()> prior, std::function<bool()> eof,
                              std::function<hr::Value(const std::string& field)> value) = 0;
  // Loads a .fr3 template; false (see LastError) when it cannot be read.
  virtual bool LoadFromFile(const std::string& path) = 0;
  // A report variable. A text value is an expression: "'ACME'" prints ACME.
  virtual void AddVariable(const std::string& category, const std::string& name,
                           const hr::Value& value) = 0;
  // The designer stand-in, modal. Returns when the user closes it.
  virtual bool DesignReport() = 0;
  // Prepares the report and shows the preview, modal.
  virtual bool ShowReport() = 0;
  virtual bool PrepareReport() = 0;
  // Export settings: ("PDFExport", "ShowDialog", false), ("PDFExport",
  // "FileName", "x.PDF").
  virtual void SetProperty(const std::string& object, const std::string& property,
                           const hr::Value& value) = 0;
  // Runs an export of the prepared report ("PDFExport").
  virtual bool DoExport(const std::string& exportName) = 0;
  virtual void ClearDataSets() = 0;
  virtual void DestroyFR() = 0;

  // Why the last call failed, "" when it did not.
  virtual std::string LastError() const = 0;
  // What the last load and preparation skipped (unknown objects, fields,
  // variables), one line each.
  virtual std::vector<std::string> Warnings() const = 0;
};

// A new report manager of the engine; tests may route creation elsewhere
// (a recorder around the engine) with SetReportManagerFactory.
std::unique_ptr<ReportManager> CreateReportManager();
void SetReportManagerFactory(std::function<std::unique_ptr<ReportManager>()> factory);
// The engine itself, whatever factory is installed.
std::unique_ptr<ReportManager> CreateEngineReportManager();

}  // namespace hr::report
