#include "platform/sheets/excel.h"

#include <dlfcn.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/core/text.h"
#include "platform/os/paths.h"

namespace hr::sheets {
namespace {

std::function<std::shared_ptr<ExcelApplication>()>& factory() {
  static std::function<std::shared_ptr<ExcelApplication>()> made;
  return made;
}

// Days since 30 December 1899 with the time as the fraction.
double serial(const hr::DateTime& dt) {
  const int32_t day0 = hr::Date::fromYmd(1899, 12, 30).julian();
  return (dt.date.julian() - day0) + dt.msecs / 86400000.0;
}

// libxlsxwriter, and the zip and crypto libraries it brings, is loaded with
// the first workbook saved, so a program that saves none never loads it.
constexpr const char* kXlsxWriterLibrary = "libxlsxwriter.so.4";

#define HR_XLSXWRITER_ENTRIES(X)                                                                 \
  X(workbook_new_opt) X(workbook_add_worksheet) X(workbook_add_format) X(workbook_close)        \
  X(format_set_num_format) X(format_set_bold) X(format_set_font_size) X(format_set_font_name)   \
  X(worksheet_write_number) X(worksheet_write_string) X(worksheet_write_boolean)                \
  X(worksheet_write_blank) X(lxw_strerror)

struct XlsxWriter {
#define HR_XLSXWRITER_MEMBER(name) decltype(&::name) name = nullptr;
  HR_XLSXWRITER_ENTRIES(HR_XLSXWRITER_MEMBER)
#undef HR_XLSXWRITER_MEMBER
};

// The library's entry points; throws ExcelError when it cannot be loaded.
const XlsxWriter& xlsxWriter() {
  static std::once_flag once;
  static XlsxWriter api;
  static std::string failure;
  std::call_once(once, [] {
    void* lib = dlopen(kXlsxWriterLibrary, RTLD_NOW | RTLD_LOCAL);  // kept for the process
    if (!lib) {
      failure = dlerror();
      return;
    }
#define HR_XLSXWRITER_SYMBOL(name)                                                \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(lib, #name));             \
  if (!api.name) {                                                                \
    failure = std::string(kXlsxWriterLibrary) + " has no " + #name;               \
    return;                                                                       \
  }
    HR_XLSXWRITER_ENTRIES(HR_XLSXWRITER_SYMBOL)
#undef HR_XLSXWRITER_SYMBOL
  });
  if (!failure.empty()) throw ExcelError("SaveAs: the workbook library could not be loaded: " + failure);
  return api;
}

}  // namespace

ExcelCell& ExcelWorksheet::Cells(int row, int col) {
  if (row < 1 || col < 1 || row > 1048576 || col > 16384)
    throw ExcelError("Cells: row " + std::to_string(row) + ", column " + std::to_string(col) +
                     " is outside the worksheet");
  return cells_[{row, col}];
}

ExcelWorkbook::ExcelWorkbook() : sheet_(std::make_shared<ExcelWorksheet>()) {}

std::shared_ptr<ExcelWorksheet> ExcelWorkbook::Worksheets(int index) {
  if (index != 1) throw ExcelError("Worksheets: a new workbook has one worksheet");
  return sheet_;
}

void ExcelWorkbook::SaveAs(std::string_view path) {
  if (closed_) throw ExcelError("SaveAs: the workbook is closed");
  std::string target = hr::os::resolvePath(path);
  // Written beside the target and moved over it, so a failed save leaves
  // an existing file as it was.
  std::string temp = target + ".tmp~";
  const XlsxWriter& lxw = xlsxWriter();
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  options.tmpdir = nullptr;
  lxw_workbook* book = lxw.workbook_new_opt(temp.c_str(), &options);
  if (!book) throw ExcelError("SaveAs: cannot create the workbook");
  lxw_worksheet* sheet = lxw.workbook_add_worksheet(book, nullptr);
  lxw_format* dateFormat = lxw.workbook_add_format(book);
  lxw.format_set_num_format(dateFormat, "dd/mm/yyyy");
  std::map<std::tuple<bool, double, std::string, bool>, lxw_format*> formats;
  for (const auto& [at, cell] : sheet_->cells()) {
    const ExcelFont& font = cell.font();
    bool isDate = cell.Value.isDate() || cell.Value.isDateTime();
    lxw_format* format = isDate ? dateFormat : nullptr;
    if (font.set) {
      auto key = std::make_tuple(font.Bold, font.Size, font.Name, isDate);
      lxw_format*& made = formats[key];
      if (!made) {
        made = lxw.workbook_add_format(book);
        if (font.Bold) lxw.format_set_bold(made);
        lxw.format_set_font_size(made, font.Size);
        lxw.format_set_font_name(made, font.Name.c_str());
        if (isDate) lxw.format_set_num_format(made, "dd/mm/yyyy");
      }
      format = made;
    }
    lxw_row_t row = static_cast<lxw_row_t>(at.first - 1);
    lxw_col_t col = static_cast<lxw_col_t>(at.second - 1);
    const hr::Value& v = cell.Value;
    switch (v.type()) {
      case hr::Value::Type::Number:
        lxw.worksheet_write_number(sheet, row, col, v.asNumber(), format);
        break;
      case hr::Value::Type::Text:
        lxw.worksheet_write_string(sheet, row, col, v.asText().c_str(), format);
        break;
      case hr::Value::Type::Binary:
        lxw.worksheet_write_string(sheet, row, col, fromCp1252(v.asBytes().data).c_str(), format);
        break;
      case hr::Value::Type::Logical:
        lxw.worksheet_write_boolean(sheet, row, col, v.asBool() ? 1 : 0, format);
        break;
      case hr::Value::Type::Date:
      case hr::Value::Type::DateTime:
        if (v.asDate().empty())
          lxw.worksheet_write_blank(sheet, row, col, format);
        else
          lxw.worksheet_write_number(sheet, row, col, serial(v.asDateTime()), format);
        break;
      case hr::Value::Type::Nil:
        if (format) lxw.worksheet_write_blank(sheet, row, col, format);
        break;
      case hr::Value::Type::Array:
      case hr::Value::Type::Object:
        lxw.workbook_close(book);
        std::remove(temp.c_str());
        throw ExcelError("Value: an array or object cannot be a cell's value");
    }
  }
  lxw_error result = lxw.workbook_close(book);
  if (result != LXW_NO_ERROR) {
    std::remove(temp.c_str());
    throw ExcelError(std::string("SaveAs: ") + lxw.lxw_strerror(result));
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::remove(temp.c_str());
    throw ExcelError("SaveAs: " + ec.message());
  }
}

void ExcelWorkbook::Close() { closed_ = true; }

std::shared_ptr<ExcelWorkbook> ExcelWorkbooks::Add() { return std::make_shared<ExcelWorkbook>(); }

ExcelApplication::ExcelApplication(std::shared_ptr<ExcelWorkbooks> workbooks)
    : workbooks_(workbooks ? std::move(workbooks) : std::make_shared<ExcelWorkbooks>()) {}

std::shared_ptr<ExcelApplication> GetActiveExcel() {
  throw ExcelError("Operation unavailable");
}

std::shared_ptr<ExcelApplication> CreateExcel() {
  if (factory()) return factory()();
  return std::make_shared<ExcelApplication>();
}

void SetExcelFactory(std::function<std::shared_ptr<ExcelApplication>()> made) {
  factory() = std::move(made);
}

}  // namespace hr::sheets
