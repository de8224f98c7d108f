#include "platform/sheets/filexls.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/core/text.h"
#include "platform/os/desktop.h"
#include "platform/os/paths.h"

namespace hr::sheets {
namespace {

constexpr int kMaxRows = 16384;
constexpr int kMaxCols = 256;
constexpr int kMaxFonts = 4;
constexpr int kMaxFormats = 64;
constexpr size_t kMaxText = 255;

// Record numbers of BIFF2.
enum : uint16_t {
  kDimensions = 0x0000,
  kBlank = 0x0001,
  kNumber = 0x0003,
  kLabel = 0x0004,
  kBoolErr = 0x0005,
  kBof = 0x0009,
  kEof = 0x000A,
  kCalcCount = 0x000C,
  kCalcMode = 0x000D,
  kIteration = 0x0011,
  kProtect = 0x0012,
  kFormat = 0x001E,
  kColWidth = 0x0024,
  kFont = 0x0031,
  kCodePage = 0x0042,
};

void u8(std::string& out, unsigned v) { out.push_back(static_cast<char>(v & 0xFF)); }
void u16(std::string& out, unsigned v) {
  u8(out, v);
  u8(out, v >> 8);
}
void f64(std::string& out, double v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) u8(out, static_cast<unsigned>(bits >> (8 * i)));
}

std::string record(uint16_t id, const std::string& body) {
  std::string out;
  u16(out, id);
  u16(out, static_cast<unsigned>(body.size()));
  return out + body;
}

// A text as the format holds it: Windows-1252, at most 255 bytes, with its
// length byte in front.
std::string shortText(std::string_view utf8) {
  std::string bytes = toCp1252(utf8);
  if (bytes.size() > kMaxText) bytes.resize(kMaxText);
  std::string out;
  u8(out, static_cast<unsigned>(bytes.size()));
  return out + bytes;
}

// Days since 30 December 1899, the spreadsheet's day 0.
double serial(const hr::DateTime& dt) {
  const int32_t day0 = hr::Date::fromYmd(1899, 12, 30).julian();
  return (dt.date.julian() - day0) + dt.msecs / 86400000.0;
}

}  // namespace

FileXLS::FileXLS() {
  fonts_.push_back({"Arial", 10, false});
  formats_ = {"General", "dd/mm/yyyy"};
  dateFormat_ = 1;
}

int FileXLS::XLSFORMAT(std::string_view picture) {
  if (formats_.size() >= kMaxFormats)
    throw std::invalid_argument("FileXLS: a BIFF2 workbook holds at most 64 number formats");
  formats_.emplace_back(picture);
  return static_cast<int>(formats_.size()) - 1;
}

int FileXLS::XLSFONT(std::string_view name, int points, bool bold) {
  if (fonts_.size() >= kMaxFonts)
    throw std::invalid_argument("FileXLS: a BIFF2 workbook holds at most three fonts besides the default");
  fonts_.push_back({std::string(name), points, bold});
  return static_cast<int>(fonts_.size()) - 1;
}

bool FileXLS::New(std::string_view fileName, bool autoRecalc, int iterations, bool protect,
                  bool openWhenDone) {
  fileName_ = hr::os::resolvePath(fileName);
  autoRecalc_ = autoRecalc;
  iterations_ = iterations;
  protect_ = protect;
  openWhenDone_ = openWhenDone;
  widths_.clear();
  cells_.clear();
  std::ofstream probe(fileName_, std::ios::binary | std::ios::trunc);
  open_ = static_cast<bool>(probe);
  return open_;
}

void FileXLS::_Col(int col, int width) {
  if (!open_) return;
  if (col < 1 || col > kMaxCols)
    throw std::invalid_argument("FileXLS: column " + std::to_string(col) + " is outside 1 to 256");
  widths_[col] = std::clamp(width, 0, 255);
}

std::string FileXLS::cellHeader(int id, int row, int col, int font, int format, int border,
                                int bodyLength) const {
  if (row < 1 || row > kMaxRows)
    throw std::invalid_argument("FileXLS: row " + std::to_string(row) + " is outside 1 to 16384");
  if (col < 1 || col > kMaxCols)
    throw std::invalid_argument("FileXLS: column " + std::to_string(col) + " is outside 1 to 256");
  if (font < 0 || font >= static_cast<int>(fonts_.size()))
    throw std::invalid_argument("FileXLS: font " + std::to_string(font) + " was not declared");
  std::string out;
  u16(out, static_cast<unsigned>(id));
  u16(out, static_cast<unsigned>(7 + bodyLength));
  u16(out, static_cast<unsigned>(row - 1));
  u16(out, static_cast<unsigned>(col - 1));
  u8(out, 0x00);  // XF slot 0, not locked, not hidden
  u8(out, static_cast<unsigned>((font << 6) | (format & 0x3F)));
  u8(out, static_cast<unsigned>(border));
  return out;
}

void FileXLS::put(int row, int col, std::string rec) { cells_[{row, col}] = {std::move(rec)}; }

void FileXLS::Say(int row, int col, const hr::Value& value, int font, int border) {
  if (!open_) return;
  std::string body;
  switch (value.type()) {
    case hr::Value::Type::Number:
      f64(body, value.asNumber());
      put(row, col, cellHeader(kNumber, row, col, font, 0, border, 8) + body);
      return;
    case hr::Value::Type::Date:
    case hr::Value::Type::DateTime:
      if (value.asDate().empty()) break;
      f64(body, serial(value.asDateTime()));
      put(row, col, cellHeader(kNumber, row, col, font, dateFormat_, border, 8) + body);
      return;
    case hr::Value::Type::Logical:
      u8(body, value.asBool() ? 1 : 0);
      u8(body, 0);  // a logical, not an error code
      put(row, col, cellHeader(kBoolErr, row, col, font, 0, border, 2) + body);
      return;
    case hr::Value::Type::Text:
    case hr::Value::Type::Binary:
      body = shortText(value.isText() ? value.asText() : value.asBytes().data);
      put(row, col, cellHeader(kLabel, row, col, font, 0, border, static_cast<int>(body.size())) + body);
      return;
    case hr::Value::Type::Nil:
      break;
    case hr::Value::Type::Array:
    case hr::Value::Type::Object:
      throw std::invalid_argument("FileXLS: an array or object cannot be written into a cell");
  }
  put(row, col, cellHeader(kBlank, row, col, font, 0, border, 0));
}

bool FileXLS::End() {
  if (!open_) return false;
  open_ = false;
  std::string out;
  std::string body;
  u16(body, 0x0002);  // BIFF2
  u16(body, 0x0010);  // a worksheet
  out += record(kBof, body);
  body.clear();
  u16(body, 1252);
  out += record(kCodePage, body);
  body.clear();
  u16(body, autoRecalc_ ? 1 : 0);
  out += record(kCalcMode, body);
  body.clear();
  u16(body, iterations_ > 0 ? 1 : 0);
  out += record(kIteration, body);
  if (iterations_ > 0) {
    body.clear();
    u16(body, static_cast<unsigned>(iterations_));
    out += record(kCalcCount, body);
  }
  body.clear();
  u16(body, protect_ ? 1 : 0);
  out += record(kProtect, body);
  for (const Font& f : fonts_) {
    body.clear();
    u16(body, static_cast<unsigned>(f.points * 20));
    u16(body, f.bold ? 1 : 0);
    body += shortText(f.name);
    out += record(kFont, body);
  }
  for (const std::string& picture : formats_) out += record(kFormat, shortText(picture));
  for (const auto& [col, width] : widths_) {
    body.clear();
    u8(body, static_cast<unsigned>(col - 1));
    u8(body, static_cast<unsigned>(col - 1));
    u16(body, static_cast<unsigned>(width * 256));
    out += record(kColWidth, body);
  }
  int lastRow = 0, firstCol = kMaxCols + 1, lastCol = 0;
  for (const auto& [at, cell] : cells_) {
    lastRow = std::max(lastRow, at.first);
    firstCol = std::min(firstCol, at.second);
    lastCol = std::max(lastCol, at.second);
  }
  body.clear();
  u16(body, cells_.empty() ? 0 : static_cast<unsigned>(cells_.begin()->first.first - 1));
  u16(body, static_cast<unsigned>(lastRow));
  u16(body, cells_.empty() ? 0 : static_cast<unsigned>(firstCol - 1));
  u16(body, static_cast<unsigned>(lastCol));
  out += record(kDimensions, body);
  for (const auto& [at, cell] : cells_) out += cell.record;
  out += record(kEof, {});
  cells_.clear();

  std::ofstream file(fileName_, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.close();
  if (!file) return false;
  viewerStarted_ = openWhenDone_ && hr::os::openWithViewer(fileName_);
  return true;
}

}  // namespace hr::sheets
