#include "employer_portal/gateways/mdlgeneraexcel.h"

#include <algorithm>

#include "employer_portal/brisendal.h"
#include "employer_portal/shell/convenciones.h"

#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/kit/busycursor.h"
#include "platform/kit/msgbox.h"
#include "platform/kitdb/sqlquery.h"
#include "platform/sheets/filexls.h"

namespace brisendal {
namespace {

using hr::sheets::FileXLS;

constexpr double kBreakRow = 999999999;

// Fonts in the order both layouts declare them.
struct Fonts {
  int titulo, subtitulo, valores;
};

// The program-wide date conventions the exports leave in force.
void dateConventions() {
  hr::SetCentury(true);
  hr::SetEpoch(1910);
  hr::SetDateFormat("dd/mm/yyyy");
}

// Declares the format and fonts, creates the file and sets the widths:
// 8 for a numeric column, else its field length. False (after the
// message) when the file cannot be created.
bool open(FileXLS& xls, Fonts& fonts, const std::string& cFile, const hr::Array& aTypesCampos,
          const hr::Array& aSizeCampos) {
  dateConventions();
  xls.XLSFORMAT("0.00");
  fonts.titulo = xls.XLSFONT("Arial Narrow", 12, true);
  fonts.subtitulo = xls.XLSFONT("Arial Narrow", 10, true);
  fonts.valores = xls.XLSFONT("Arial Narrow", 8, false);
  if (!xls.New(cFile, true, 0, false, true)) {
    hr::kit::MSGSTOP("No se pudo crear el archivo " + cFile);
    return false;
  }
  for (size_t i = 1; i <= aSizeCampos.size(); ++i) {
    std::string type = aTypesCampos.size() >= i ? aTypesCampos[i - 1].at(1).asText() : "";
    int size = static_cast<int>(aSizeCampos[i - 1].at(1).asInt());
    xls._Col(static_cast<int>(i), hr::Left(type, 1) == "N" ? 8 : size);
  }
  return true;
}

// "16,385": a count as the message shows it.
std::string withThousands(long long n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// A table larger than an Excel 2.x sheet is said so, before any file is
// touched: the writer would stop half-way and leave a broken file.
bool fitsSheet(const std::string& cFile, long long rows, size_t cols) {
  if (FileXLS::fits(rows, static_cast<long long>(cols))) return true;
  hr::kit::MSGSTOP("El reporte no cabe en una hoja de Excel (.xls): ocupa " + withThousands(rows) +
                       " renglones y " + withThousands(static_cast<long long>(cols)) +
                       " columnas, y la hoja admite hasta " + withThousands(FileXLS::kMaxRows) +
                       " renglones y " + withThousands(FileXLS::kMaxCols) +
                       " columnas. No se generó el archivo " + cFile + ".",
                   "Atención!!!");
  return false;
}

// Title and subtitle in rows 1 and 2.
void titles(FileXLS& xls, const Fonts& f, const std::string& cTitulo, const std::string& cTitulo2) {
  xls.Say(1, 1, cTitulo, f.titulo);
  xls.Say(2, 1, cTitulo2, f.subtitulo);
}

bool finish(FileXLS& xls, const std::string& cFile) {
  bool written;
  {
    hr::kit::BusyCursor busy;
    written = xls.End();
  }
  if (written) {
    // With no viewer to show it, the user is told where the file went.
    if (!xls.ViewerStarted()) archivoGuardado(cFile);
    return true;
  }
  hr::kit::MSGSTOP("No se pudo crear el archivo " + cFile);
  return false;
}

const hr::Value& cell(const hr::Value& row, size_t col) { return row.at(col); }

// The rows of the 15x11 layout from row 6, each cell handed to say(row,
// column, value, font); returns the last row used. A break row
// (999999999 in column 3) moves its figures one row down in bold, and the
// row after it starts after an empty row.
template <typename Say>
int payrollRows(const hr::Array& aValuesCampos, size_t columns, const Fonts& f, Say say) {
  int row = 6, last = 5;
  bool inBreak = false;
  for (const hr::Value& values : aValuesCampos) {
    if (inBreak) ++row;
    for (size_t c = 1; c <= columns; ++c) {
      const hr::Value& v = cell(values, c);
      if (c == 3) {
        if (v.isNumber() && v.asNumber() == kBreakRow) {
          ++row;
          say(row, 3, hr::Value(""), f.valores);
          inBreak = true;
        } else {
          say(row, 3, v, f.valores);
          inBreak = false;
        }
      } else {
        say(row, static_cast<int>(c), v, inBreak ? f.subtitulo : f.valores);
      }
      last = row;
    }
    ++row;
  }
  return last;
}

}  // namespace

ListasExcel listasExcel(hr::kit::TSqlQuery& query) {
  ListasExcel l;
  l.aValuesCampos = query.GetRows();
  l.aNombreCampos = query.FieldNames();
  for (int i = 1; i <= query.FieldCount(); ++i) {
    l.aTypesCampos.push_back(hr::Array{query.FieldType(i)});
    l.aSizeCampos.push_back(hr::Array{query.FieldLen(i)});
  }
  return l;
}

bool mdlGeneraExcel::GenFileXls(const std::string& cFile, const std::string& cTitulo,
                                const std::string& cTitulo2, const hr::Array& aValuesCampos,
                                const hr::Array& aNombreCampos, const hr::Array& aTypesCampos,
                                const hr::Array& aSizeCampos) {
  // Titles in rows 1 and 2, headers in row 4, the values from row 5.
  const long long lastRow = aValuesCampos.empty() ? 4 : 4 + static_cast<long long>(aValuesCampos.size());
  if (!fitsSheet(cFile, lastRow, std::max(aNombreCampos.size(), aSizeCampos.size()))) return false;
  FileXLS xls;
  Fonts f{};
  if (!open(xls, f, cFile, aTypesCampos, aSizeCampos)) return false;
  {
    // A sheet of tens of thousands of rows takes a while; the messages
    // after it are answered with the normal cursor.
    hr::kit::BusyCursor busy;
    titles(xls, f, cTitulo, cTitulo2);
    for (size_t c = 1; c <= aNombreCampos.size(); ++c)
      xls.Say(4, static_cast<int>(c), aNombreCampos[c - 1], f.subtitulo, FileXLS::kAllBorders);
    int row = 5;
    for (const hr::Value& values : aValuesCampos) {
      for (size_t c = 1; c <= aNombreCampos.size(); ++c)
        xls.Say(row, static_cast<int>(c), cell(values, c));
      ++row;
    }
  }
  return finish(xls, cFile);
}

bool mdlGeneraExcel::GenFileXls15x11(const std::string& cFile, const std::string& cTitulo,
                                     const std::string& cTitulo2, const std::string& cDetalle,
                                     const hr::Array& aValuesCampos,
                                     const hr::Array& aNombreCampos,
                                     const hr::Array& aTypesCampos,
                                     const hr::Array& aSizeCampos) {
  Fonts f{};
  const int lastRow = payrollRows(aValuesCampos, aNombreCampos.size(), f,
                                  [](int, int, const hr::Value&, int) {});
  if (!fitsSheet(cFile, lastRow, std::max(aNombreCampos.size(), aSizeCampos.size()))) return false;
  FileXLS xls;
  if (!open(xls, f, cFile, aTypesCampos, aSizeCampos)) return false;
  titles(xls, f, cTitulo, cTitulo2);
  xls.Say(3, 1, cDetalle, f.subtitulo);
  for (size_t c = 1; c <= aNombreCampos.size(); ++c) {
    std::string header = aNombreCampos[c - 1].asText();
    std::string group = hr::Left(header, 4);
    if (group == "1999" || group == "2999" || group == "3999" || group == "4999")
      header = hr::SubStr(header, 5);
    xls.Say(5, static_cast<int>(c), header, f.subtitulo, FileXLS::kAllBorders);
  }
  {
    hr::kit::BusyCursor busy;
    payrollRows(aValuesCampos, aNombreCampos.size(), f,
                [&](int row, int col, const hr::Value& v, int font) { xls.Say(row, col, v, font); });
  }
  return finish(xls, cFile);
}

bool exportaTabla(const hr::Value& query, const std::string& cFile, const std::string& cTitulo,
                  const std::string& cTitulo2) {
  auto q = query.asObject<hr::kit::TSqlQuery>();
  if (!q) {
    hr::kit::MSGSTOP(kSinInformacion, "Atención!!!");
    return false;
  }
  bool ok = slotObject<mdlGeneraExcel>("oXLS")->GenFileXls(cFile, cTitulo, cTitulo2, listasExcel(*q));
  q->Close();
  return ok;
}

}  // namespace brisendal
