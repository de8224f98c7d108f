#include "platform/sheets/excel.h"

#include <dlfcn.h>
#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <type_traits>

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

// libxlsxwriter writes a number with 16 significant digits, so the money
// figure 98423.85 is stored as "98423.85000000001". Every number of the
// worksheets is written again as the shortest text that reads back as the
// same double ("98423.85"), through the zip library libxlsxwriter itself
// brought in (libminizip), so nothing more is loaded for it.
constexpr const char* kZipLibrary = "libminizip.so.1";
constexpr int kEndOfList = -100;  // UNZ_END_OF_LIST_OF_FILE

struct MiniZip {
  void* (*unzOpen64)(const void*);
  int (*unzClose)(void*);
  int (*unzGoToFirstFile)(void*);
  int (*unzGoToNextFile)(void*);
  int (*unzGetCurrentFileInfo64)(void*, void*, char*, unsigned long, void*, unsigned long, char*, unsigned long);
  int (*unzOpenCurrentFile)(void*);
  int (*unzReadCurrentFile)(void*, void*, unsigned);
  int (*unzCloseCurrentFile)(void*);
  void* (*zipOpen64)(const void*, int);
  int (*zipOpenNewFileInZip64)(void*, const char*, const void*, const void*, unsigned, const void*, unsigned,
                               const char*, int, int, int);
  int (*zipWriteInFileInZip)(void*, const void*, unsigned);
  int (*zipCloseFileInZip)(void*);
  int (*zipClose)(void*, const char*);
};

const MiniZip& miniZip() {
  static std::once_flag once;
  static MiniZip api{};
  static std::string failure;
  std::call_once(once, [] {
    void* lib = dlopen(kZipLibrary, RTLD_NOW | RTLD_LOCAL);  // already mapped by libxlsxwriter
    if (!lib) {
      failure = dlerror();
      return;
    }
    auto load = [&](auto& entry, const char* name) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(lib, name));
      if (!entry && failure.empty()) failure = std::string(kZipLibrary) + " has no " + name;
    };
    load(api.unzOpen64, "unzOpen64");
    load(api.unzClose, "unzClose");
    load(api.unzGoToFirstFile, "unzGoToFirstFile");
    load(api.unzGoToNextFile, "unzGoToNextFile");
    load(api.unzGetCurrentFileInfo64, "unzGetCurrentFileInfo64");
    load(api.unzOpenCurrentFile, "unzOpenCurrentFile");
    load(api.unzReadCurrentFile, "unzReadCurrentFile");
    load(api.unzCloseCurrentFile, "unzCloseCurrentFile");
    load(api.zipOpen64, "zipOpen64");
    load(api.zipOpenNewFileInZip64, "zipOpenNewFileInZip64");
    load(api.zipWriteInFileInZip, "zipWriteInFileInZip");
    load(api.zipCloseFileInZip, "zipCloseFileInZip");
    load(api.zipClose, "zipClose");
  });
  if (!failure.empty()) throw ExcelError("SaveAs: the zip library could not be loaded: " + failure);
  return api;
}

// Each <v>number</v> of a worksheet as the shortest text of its double.
std::string shortestNumbers(const std::string& xml) {
  std::string out;
  out.reserve(xml.size());
  size_t at = 0;
  for (size_t open; (open = xml.find("<v>", at)) != std::string::npos;) {
    size_t begin = open + 3, end = xml.find("</v>", begin);
    if (end == std::string::npos) break;
    out.append(xml, at, begin - at);
    double v = 0;
    const char* first = xml.data() + begin;
    const char* last = xml.data() + end;
    auto parsed = std::from_chars(first, last, v);
    char buf[32];
    std::to_chars_result written{};
    if (parsed.ec == std::errc() && parsed.ptr == last && std::isfinite(v) &&
        (written = std::to_chars(buf, buf + sizeof buf, v)).ec == std::errc())
      out.append(buf, written.ptr);
    else
      out.append(first, last);
    at = end;
  }
  out.append(xml, at, std::string::npos);
  return out;
}

// Copies the workbook at from into to, its worksheets' numbers rewritten.
void rewriteNumbers(const std::string& from, const std::string& to) {
  const MiniZip& z = miniZip();
  void* in = z.unzOpen64(from.c_str());
  if (!in) throw ExcelError("SaveAs: cannot read back the workbook written");
  void* out = z.zipOpen64(to.c_str(), 0);
  if (!out) {
    z.unzClose(in);
    throw ExcelError("SaveAs: cannot write the workbook");
  }
  bool ok = true;
  for (int r = z.unzGoToFirstFile(in); ok && r == 0; r = z.unzGoToNextFile(in)) {
    char name[512] = {};
    ok = z.unzGetCurrentFileInfo64(in, nullptr, name, sizeof name - 1, nullptr, 0, nullptr, 0) == 0 &&
         z.unzOpenCurrentFile(in) == 0;
    if (!ok) break;
    std::string data;
    char buf[65536];
    for (int n; (n = z.unzReadCurrentFile(in, buf, sizeof buf)) != 0;) {
      if (n < 0) {
        ok = false;
        break;
      }
      data.append(buf, static_cast<size_t>(n));
    }
    z.unzCloseCurrentFile(in);
    const std::string entry = name;
    if (entry.rfind("xl/worksheets/", 0) == 0 && entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".xml") == 0)
      data = shortestNumbers(data);
    constexpr int kDeflated = 8, kDefaultLevel = -1;
    ok = ok && z.zipOpenNewFileInZip64(out, name, nullptr, nullptr, 0, nullptr, 0, nullptr, kDeflated, kDefaultLevel, 0) == 0 &&
         z.zipWriteInFileInZip(out, data.data(), static_cast<unsigned>(data.size())) == 0 &&
         z.zipCloseFileInZip(out) == 0;
  }
  z.unzClose(in);
  if (z.zipClose(out, nullptr) != 0 || !ok) {
    std::remove(to.c_str());
    throw ExcelError("SaveAs: cannot write the workbook");
  }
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
  const std::string exact = target + ".num~";
  try {
    rewriteNumbers(temp, exact);
  } catch (const ExcelError&) {
    std::remove(temp.c_str());
    throw;
  }
  std::remove(temp.c_str());
  std::error_code ec;
  std::filesystem::rename(exact, target, ec);
  if (ec) {
    std::remove(exact.c_str());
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
