#include "employer_portal/gateways/mdlgeneraexcel.h"

#include "employer_portal/brisendal.h"
#include "employer_portal/shell/convenciones.h"

#include "platform/core/dates.h"
#include "platform/core/text.h"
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

// Title and subtitle in rows 1 and 2.
void titles(FileXLS& xls, const Fonts& f, const std::string& cTitulo, const std::string& cTitulo2) {
  xls.Say(1, 1, cTitulo, f.titulo);
  xls.Say(2, 1, cTitulo2, f.subtitulo);
}

bool finish(FileXLS& xls, const std::string& cFile) {
  if (xls.End()) {
    // With no viewer to show it, the user is told where the file went.
    if (!xls.ViewerStarted()) archivoGuardado(cFile);
    return true;
  }
  hr::kit::MSGSTOP("No se pudo crear el archivo " + cFile);
  return false;
}

const hr::Value& cell(const hr::Value& row, size_t col) { return row.at(col); }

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
  FileXLS xls;
  Fonts f{};
  if (!open(xls, f, cFile, aTypesCampos, aSizeCampos)) return false;
  titles(xls, f, cTitulo, cTitulo2);
  for (size_t c = 1; c <= aNombreCampos.size(); ++c)
    xls.Say(4, static_cast<int>(c), aNombreCampos[c - 1], f.subtitulo, FileXLS::kAllBorders);
  int row = 5;
  for (const hr::Value& values : aValuesCampos) {
    for (size_t c = 1; c <= aNombreCampos.size(); ++c)
      xls.Say(row, static_cast<int>(c), cell(values, c));
    ++row;
  }
  return finish(xls, cFile);
}

bool mdlGeneraExcel::GenFileXls15x11(const std::string& cFile, const std::string& cTitulo,
                                     const std::string& cTitulo2, const std::string& cDetalle,
                                     const hr::Array& aValuesCampos,
                                     const hr::Array& aNombreCampos,
                                     const hr::Array& aTypesCampos,
                                     const hr::Array& aSizeCampos) {
  FileXLS xls;
  Fonts f{};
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
  int row = 6;
  bool inBreak = false;
  for (const hr::Value& values : aValuesCampos) {
    if (inBreak) ++row;
    for (size_t c = 1; c <= aNombreCampos.size(); ++c) {
      const hr::Value& v = cell(values, c);
      if (c == 3) {
        if (v.isNumber() && v.asNumber() == kBreakRow) {
          ++row;
          xls.Say(row, 3, "", f.valores);
          inBreak = true;
        } else {
          xls.Say(row, 3, v, f.valores);
          inBreak = false;
        }
      } else {
        xls.Say(row, static_cast<int>(c), v, inBreak ? f.subtitulo : f.valores);
      }
    }
    ++row;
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
