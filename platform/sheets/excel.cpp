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
  X(lxw_format_get_xf_index) X(lxw_strerror)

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

// The worksheet's cells are written here, not by libxlsxwriter: it writes a
// number with 16 significant digits, so the money figure 98423.85 would be
// stored as "98423.85000000001", and rewriting its output costs a second
// pass over the whole sheet. libxlsxwriter writes the workbook with an
// empty sheet (its styles and every other part) and the sheet's data is put
// in while the file is copied, through the zip library libxlsxwriter itself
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

// The longest text a cell holds, in characters; a longer one is left out
// of the sheet, as libxlsxwriter leaves it out.
constexpr size_t kMaxText = 32767;

size_t characters(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// "A", "B", ... "XFD" for 1, 2, ... 16384.
void appendColumnName(std::string& out, int col) {
  char name[4];
  int n = 0;
  for (; col > 0; col = (col - 1) / 26) name[n++] = static_cast<char>('A' + (col - 1) % 26);
  while (n > 0) out += name[--n];
}

void appendCellName(std::string& out, int row, int col) {
  appendColumnName(out, col);
  char buf[16];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, row).ptr);
}

// A number as the shortest text that reads back as the same double.
void appendNumber(std::string& out, double v) {
  char buf[32];
  if (std::isfinite(v)) {
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  } else {
    int n = std::snprintf(buf, sizeof buf, "%.16G", v);
    out.append(buf, static_cast<size_t>(std::max(0, n)));
  }
}

// Text inside an element, escaped as libxlsxwriter escapes it: markup
// characters as entities, control characters other than tab and line ends
// as _xHHHH_.
void appendText(std::string& out, std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "_x%04X_", c);
      out += buf;
    } else {
      out += ch;
    }
  }
}

// The sheet's rows as <sheetData>, and the range they cover, in SpreadsheetML.
struct SheetData {
  std::string xml;
  int row = 0;  // the row open in xml, 0 for none
  int top = 0, bottom = 0, left = 0, right = 0;

  // Opens the cell's element up to its value; s is the style (0: none).
  void open(int r, int c, int style, const char* type) {
    if (r != row) {
      if (row) xml += "</row>";
      xml += "<row r=\"";
      char buf[16];
      xml.append(buf, std::to_chars(buf, buf + sizeof buf, r).ptr);
      xml += "\">";
      row = r;
    }
    if (!top || r < top) top = r;
    if (r > bottom) bottom = r;
    if (!left || c < left) left = c;
    if (c > right) right = c;
    xml += "<c r=\"";
    appendCellName(xml, r, c);
    xml += '"';
    if (style) {
      xml += " s=\"";
      char buf[16];
      xml.append(buf, std::to_chars(buf, buf + sizeof buf, style).ptr);
      xml += '"';
    }
    if (type) xml.append(" t=\"").append(type).append("\"");
  }
  void number(int r, int c, int style, double v) {
    open(r, c, style, nullptr);
    xml += "><v>";
    appendNumber(xml, v);
    xml += "</v></c>";
  }
  void text(int r, int c, int style, std::string_view v) {
    open(r, c, style, "inlineStr");
    const bool padded = !v.empty() && (std::isspace(static_cast<unsigned char>(v.front())) ||
                                       std::isspace(static_cast<unsigned char>(v.back())));
    xml += padded ? "><is><t xml:space=\"preserve\">" : "><is><t>";
    appendText(xml, v);
    xml += "</t></is></c>";
  }
  void logical(int r, int c, int style, bool v) {
    open(r, c, style, "b");
    xml += v ? "><v>1</v></c>" : "><v>0</v></c>";
  }
  void blank(int r, int c, int style) {
    open(r, c, style, nullptr);
    xml += "/>";
  }

  // Puts these rows and their range into the empty sheet libxlsxwriter
  // wrote; false when it has no place for them.
  bool into(std::string& sheet) {
    if (!row) return true;
    xml += "</row>";
    row = 0;
    std::string range;
    appendCellName(range, top, left);
    if (top != bottom || left != right) {
      range += ':';
      appendCellName(range, bottom, right);
    }
    const std::string emptyRange = "<dimension ref=\"A1\"/>", emptyData = "<sheetData/>";
    size_t at = sheet.find(emptyData);
    if (at == std::string::npos) return false;
    sheet.replace(at, emptyData.size(), "<sheetData>" + xml + "</sheetData>");
    if ((at = sheet.find(emptyRange)) != std::string::npos)
      sheet.replace(at, emptyRange.size(), "<dimension ref=\"" + range + "\"/>");
    return true;
  }
};

// Copies the workbook at from into to, its worksheet's cells put in.
void putSheetData(const std::string& from, const std::string& to, SheetData& cells) {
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
    if (entry == "xl/worksheets/sheet1.xml") ok = ok && cells.into(data);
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

const ExcelFont& ExcelCell::font() const {
  static const ExcelFont plain;
  return font_ ? *font_ : plain;
}

ExcelCell& ExcelWorksheet::Cells(int row, int col) {
  if (row < 1 || col < 1 || row > 1048576 || col > 16384)
    throw ExcelError("Cells: row " + std::to_string(row) + ", column " + std::to_string(col) +
                     " is outside the worksheet");
  // A sheet is filled row after row: the last row is looked up first.
  if (lastRow_ == rows_.end() || lastRow_->first != row) lastRow_ = rows_.try_emplace(row).first;
  std::vector<uint32_t>& cols = lastRow_->second;
  if (cols.size() < static_cast<size_t>(col)) cols.resize(static_cast<size_t>(col), 0);
  uint32_t& at = cols[static_cast<size_t>(col - 1)];
  if (!at) {
    cells_.emplace_back();
    at = static_cast<uint32_t>(cells_.size());
  }
  return cells_[at - 1];
}

void ExcelWorksheet::forEachCell(const std::function<void(int, int, const ExcelCell&)>& visit) const {
  for (const auto& [row, cols] : rows_)
    for (size_t c = 0; c < cols.size(); ++c)
      if (cols[c]) visit(row, static_cast<int>(c + 1), cells_[cols[c] - 1]);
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
  lxw.workbook_add_worksheet(book, nullptr);
  // The styles the cells use, each made once and numbered by libxlsxwriter
  // (which then writes them into the workbook's styles).
  lxw_format* dateFormat = nullptr;
  std::map<std::tuple<bool, double, std::string, bool>, lxw_format*> formats;
  auto styleOf = [&](const ExcelFont& font, bool isDate) -> int {
    lxw_format* format = nullptr;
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
    } else if (isDate) {
      if (!dateFormat) {
        dateFormat = lxw.workbook_add_format(book);
        lxw.format_set_num_format(dateFormat, "dd/mm/yyyy");
      }
      format = dateFormat;
    }
    return format ? lxw.lxw_format_get_xf_index(format) : 0;
  };
  SheetData data;
  bool array = false;
  sheet_->forEachCell([&](int row, int col, const ExcelCell& cell) {
    const hr::Value& v = cell.Value;
    const bool isDate = v.isDate() || v.isDateTime();
    const int style = styleOf(cell.font(), isDate);
    switch (v.type()) {
      case hr::Value::Type::Number:
        data.number(row, col, style, v.asNumber());
        break;
      case hr::Value::Type::Text:
      case hr::Value::Type::Binary: {
        const std::string text = v.type() == hr::Value::Type::Text ? v.asText() : fromCp1252(v.asBytes().data);
        if (characters(text) <= kMaxText) data.text(row, col, style, text);  // longer: not written
        break;
      }
      case hr::Value::Type::Logical:
        data.logical(row, col, style, v.asBool());
        break;
      case hr::Value::Type::Date:
      case hr::Value::Type::DateTime:
        if (v.asDate().empty())
          data.blank(row, col, style);
        else
          data.number(row, col, style, serial(v.asDateTime()));
        break;
      case hr::Value::Type::Nil:
        if (style) data.blank(row, col, style);
        break;
      case hr::Value::Type::Array:
      case hr::Value::Type::Object:
        array = true;
        break;
    }
  });
  if (array) {
    lxw.workbook_close(book);
    std::remove(temp.c_str());
    throw ExcelError("Value: an array or object cannot be a cell's value");
  }
  lxw_error result = lxw.workbook_close(book);
  if (result != LXW_NO_ERROR) {
    std::remove(temp.c_str());
    throw ExcelError(std::string("SaveAs: ") + lxw.lxw_strerror(result));
  }
  const std::string exact = target + ".num~";
  try {
    putSheetData(temp, exact, data);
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
