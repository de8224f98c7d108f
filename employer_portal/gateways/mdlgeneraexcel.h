// The spreadsheet export object held in AppData:oXLS: the rows of a report
// query written as an Excel 2.x workbook (".xls"), as a plain table or as
// the "15x11" payroll table with its group breaks.
#pragma once

#include <string>

#include "platform/core/value.h"

namespace hr::kit {
class TSqlQuery;
}

namespace brisendal {

// What a writer is handed, built from an open query by listasExcel.
struct ListasExcel {
  hr::Array aValuesCampos;  // every row, one value per column
  hr::Array aNombreCampos;  // field names: the column headers
  hr::Array aTypesCampos;   // per column {type letter}
  hr::Array aSizeCampos;    // per column {declared length}
};
ListasExcel listasExcel(hr::kit::TSqlQuery& query);

class mdlGeneraExcel : public hr::Object {
 public:
  // Title in row 1, subtitle in row 2, headers framed in row 4, the rows
  // from row 5. A file that cannot be created shows "No se pudo crear el
  // archivo " and its name, opens nothing and returns false. A table past
  // the sheet's 16,384 rows or 256 columns is refused with a message
  // under "Atención!!!" before the file is touched.
  bool GenFileXls(const std::string& cFile, const std::string& cTitulo,
                  const std::string& cTitulo2, const hr::Array& aValuesCampos,
                  const hr::Array& aNombreCampos, const hr::Array& aTypesCampos,
                  const hr::Array& aSizeCampos);
  // Title, subtitle and detail in rows 1 to 3, headers in row 5 without
  // their "1999".."4999" group prefix, rows from row 6 with a break row
  // (999999999 in column 3) starting a bold group after an empty row.
  bool GenFileXls15x11(const std::string& cFile, const std::string& cTitulo,
                       const std::string& cTitulo2, const std::string& cDetalle,
                       const hr::Array& aValuesCampos, const hr::Array& aNombreCampos,
                       const hr::Array& aTypesCampos, const hr::Array& aSizeCampos);
  bool GenFileXls(const std::string& cFile, const std::string& cTitulo,
                  const std::string& cTitulo2, const ListasExcel& l) {
    return GenFileXls(cFile, cTitulo, cTitulo2, l.aValuesCampos, l.aNombreCampos, l.aTypesCampos,
                      l.aSizeCampos);
  }
  bool GenFileXls15x11(const std::string& cFile, const std::string& cTitulo,
                       const std::string& cTitulo2, const std::string& cDetalle,
                       const ListasExcel& l) {
    return GenFileXls15x11(cFile, cTitulo, cTitulo2, cDetalle, l.aValuesCampos, l.aNombreCampos,
                           l.aTypesCampos, l.aSizeCampos);
  }
};

// The rows of a report query (the open query a gateway's report form gives)
// written as a plain table by the session's oXLS; no query shows the
// no-data message under "Atención!!!". The query is closed.
bool exportaTabla(const hr::Value& query, const std::string& cFile, const std::string& cTitulo,
                  const std::string& cTitulo2);

}  // namespace brisendal
