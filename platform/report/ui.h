// The windows of the report manager, on the kit. Internal to the engine.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/report/langres.h"
#include "platform/report/prepared.h"

namespace hr::report {

// Modal preview of a prepared report: pages, zoom, print, export to PDF.
void showPreview(const PreparedReport& report, const LangRes& lang, const std::string& title);

struct DesignInfo {
  std::string templatePath;
  std::vector<std::pair<std::string, std::vector<std::string>>> dataSets;  // name, fields
  std::vector<std::pair<std::string, std::string>> variables;              // name, value
};

// Modal designer stand-in: lists the data and variables and can save a
// starter template at templatePath.
void showDesigner(const DesignInfo& info, const LangRes& lang);

// A starter template: a page header with one memo per variable and a
// master band with one memo per field of the first data set.
std::string starterTemplate(const DesignInfo& info);

// The kit's file-save dialog for a PDF; "" when cancelled.
std::string askPdfFileName(const LangRes& lang, const std::string& suggested);

void showReportError(const std::string& text, const LangRes& lang);

}  // namespace hr::report
