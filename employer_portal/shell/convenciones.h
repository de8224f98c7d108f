// What every function page does the same way: coded list items, the screen
// query, printing one or several data sets and the report variables.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace hr::kit {
class TArrayBrowse;
}

namespace brisendal {

// The filler item of a coded list whose query returned no rows.
inline constexpr const char* kNoInformacion = "00 No hay informacion";
inline constexpr const char* kSinInformacion =
    "El reporte no puede ser generado, no se encontro información.";

// List items from the first column of each row; with filler, a list with no
// rows gets the single item "00 No hay informacion".
std::vector<std::string> codedItems(const hr::Array& rows, bool filler);
// The code of an item: its first two characters as a number (the filler
// reads 0), or as text.
int codeOf(const std::string& item);
std::string codeTextOf(const std::string& item);

// Shows the rows of a screen query in the browse, click-to-sort headers;
// no rows (nil or an empty array) empties it.
void showRows(hr::kit::TArrayBrowse& browse, const hr::Value& rows,
              const std::vector<std::string>& headers = {});

// A report variable {category, name, value}; text values wrapped in single
// quotes with inner quotes doubled, numbers bare.
hr::Value reportVariable(const std::string& name, const hr::Value& value,
                         const std::string& category = "Quor");
// The header triples "Nombre.Empresa", "RFC.Empresa" and "RP.Empresa" (the
// receipts: "REG_PAT.Empresa") from the session's header slots.
hr::Array headerVariables(bool receipts = false);

// Prints one data set: a query (as the gateway's report form returns it)
// previews the template and is closed; nil shows "El reporte no puede ser
// generado, no se encontro información." under "Atención!!!". False when
// nothing was printed.
bool printReport(const std::string& cTemplate, const hr::Value& query, const hr::Array& variables);

// A data set of a several-set report: the gateway's report result, and
// its "Vacio" query for when that result is nil.
struct DataSet {
  hr::Value query;
  std::function<hr::Value()> vacio;
};
// Prints every data set in template order, an empty one from its "Vacio"
// query, and closes them all.
bool printReportMultiple(const std::string& cTemplate, std::vector<DataSet> sets,
                         const hr::Array& variables);

// Tells the user where a written file is, when no viewer could show it.
void archivoGuardado(const std::string& file);

}  // namespace brisendal
