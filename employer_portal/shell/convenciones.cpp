#include "employer_portal/shell/convenciones.h"

#include <filesystem>

#include "employer_portal/gateways/statement.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/busycursor.h"
#include "platform/kit/msgbox.h"
#include "platform/kitdb/sqlquery.h"
#include "report_bridges/generafastreports.h"

namespace brisendal {

std::vector<std::string> codedItems(const hr::Array& rows, bool filler) {
  std::vector<std::string> items;
  for (const auto& row : rows)
    if (row.isArray() && !row.asArray().empty()) items.push_back(row.asArray().front().asText());
  if (items.empty() && filler) items.push_back(kNoInformacion);
  return items;
}

int codeOf(const std::string& item) { return static_cast<int>(hr::Val(hr::Left(item, 2))); }

std::string codeTextOf(const std::string& item) { return hr::Left(item, 2); }

void showRows(hr::kit::TArrayBrowse& browse, const hr::Value& rows,
              const std::vector<std::string>& headers) {
  // A list of tens of thousands of rows takes a moment to fill.
  hr::kit::BusyCursor busy;
  browse.SetArray(rows.isArray() ? rows : hr::Value(hr::Array{}), headers, true);
}

hr::Value reportVariable(const std::string& name, const hr::Value& value,
                         const std::string& category) {
  hr::Value shown = value;
  if (!value.isNumber()) {
    std::string text = value.asText();
    std::string doubled;
    for (char c : text) doubled += c == '\'' ? std::string("''") : std::string(1, c);
    shown = "'" + doubled + "'";
  }
  return hr::Value(hr::Array{hr::Value(category), hr::Value(name), shown});
}

hr::Array headerVariables(bool receipts) {
  return {reportVariable("Nombre.Empresa", hr::Value(slot("oEncabezadoNombre"))),
          reportVariable("RFC.Empresa", hr::Value(slot("oEncabezadoRFC"))),
          reportVariable(receipts ? "REG_PAT.Empresa" : "RP.Empresa",
                         hr::Value(slot("oEncabezadoRP")))};
}

namespace {

void closeQuery(const hr::Value& q) {
  if (auto query = q.asObject<hr::kit::TSqlQuery>()) query->Close();
}

}  // namespace

bool printReport(const std::string& cTemplate, const hr::Value& query, const hr::Array& variables) {
  if (query.isNil()) {
    hr::kit::MSGSTOP(kSinInformacion, "Atención!!!");
    return false;
  }
  hr::GENERAFASTREPORTS(cTemplate, {}, query, false, hr::Value(variables));
  closeQuery(query);
  return true;
}

bool printReportMultiple(const std::string& cTemplate, std::vector<DataSet> sets,
                         const hr::Array& variables) {
  hr::Array list;
  for (auto& set : sets) {
    if (set.query.isNil() && set.vacio) set.query = set.vacio();
    list.push_back(hr::Value(hr::Array{set.query}));
  }
  hr::GENERAFASTREPORTSMULTIPLE(cTemplate, {}, hr::Value(list), false, hr::Value(variables));
  for (const auto& set : sets) closeQuery(set.query);
  return true;
}

void archivoGuardado(const std::string& file) {
  std::error_code error;
  std::filesystem::path where = std::filesystem::absolute(file, error);
  hr::kit::MSGINFO("No hay un visor para abrir el archivo; quedó guardado en:\r" +
                   (error ? file : where.lexically_normal().string()));
}

}  // namespace brisendal
