// "Excel.Application": the automation object the programs fill a workbook
// through, cell by cell, and save as ".xlsx". Only what the programs call:
// Workbooks.Add, Worksheets(1), Cells(row, col) with Value and Font (Bold,
// Size, Name), SaveAs and Close. Written with libxlsxwriter; no Excel runs.
//
// A failure throws ExcelError, whose what() is the text an OLE error trap
// shows.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/value.h"

namespace hr::sheets {

class ExcelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ExcelFont {
  bool Bold = false;
  double Size = 11;
  std::string Name = "Calibri";
  bool set = false;  // a property was written: the cell carries its own font
};

// One cell as automation sees it: assigning to Font members marks the cell
// as formatted. Only a cell whose font is touched keeps one.
class ExcelCell {
 public:
  hr::Value Value;
  struct FontRef {
    ExcelFont* font;
    FontRef& Bold(bool on) { font->Bold = on, font->set = true; return *this; }
    FontRef& Size(double points) { font->Size = points, font->set = true; return *this; }
    FontRef& Name(std::string_view name) { font->Name = name, font->set = true; return *this; }
  };
  FontRef Font() {
    if (!font_) font_ = std::make_unique<ExcelFont>();
    return {font_.get()};
  }
  const ExcelFont& font() const;

 private:
  std::unique_ptr<ExcelFont> font_;
};

class ExcelWorksheet {
 public:
  // 1-based; a cell comes into being when first touched, and stays where
  // it is (a reference to it lasts as long as the sheet).
  ExcelCell& Cells(int row, int col);
  // Every cell touched, by row and then by column.
  void forEachCell(const std::function<void(int row, int col, const ExcelCell&)>& visit) const;

 private:
  std::deque<ExcelCell> cells_;
  // Per row, the cells' places in cells_ by column, plus one (0: none).
  std::map<int, std::vector<uint32_t>> rows_;
  std::map<int, std::vector<uint32_t>>::iterator lastRow_ = rows_.end();
};

class ExcelWorkbook {
 public:
  ExcelWorkbook();
  // Worksheets(1) is the one sheet a new workbook has.
  std::shared_ptr<ExcelWorksheet> Worksheets(int index);
  // Writes the workbook to the path (an existing file is replaced); throws
  // ExcelError with the reason when it cannot be written.
  void SaveAs(std::string_view path);
  void Close();
  bool closed() const { return closed_; }

 private:
  std::shared_ptr<ExcelWorksheet> sheet_;
  bool closed_ = false;
};

class ExcelWorkbooks {
 public:
  virtual ~ExcelWorkbooks() = default;
  virtual std::shared_ptr<ExcelWorkbook> Add();
};

class ExcelApplication : public hr::Object {
 public:
  explicit ExcelApplication(std::shared_ptr<ExcelWorkbooks> workbooks = nullptr);
  ExcelWorkbooks& Workbooks() { return *workbooks_; }

 private:
  std::shared_ptr<ExcelWorkbooks> workbooks_;
};

// GetActiveObject("Excel.Application"): no Excel ever runs beside the
// program, so this always throws ExcelError.
std::shared_ptr<ExcelApplication> GetActiveExcel();
// CreateObject("Excel.Application"), through the factory when one is set.
std::shared_ptr<ExcelApplication> CreateExcel();

// Replaces how CreateExcel makes the application (tests make it fail);
// an empty function puts the standard one back.
void SetExcelFactory(std::function<std::shared_ptr<ExcelApplication>()> factory);

}  // namespace hr::sheets
