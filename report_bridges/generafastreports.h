// The report runner every program but Kolvane prints through: loads a
// template from FReports, binds the caller's queries as data sets, sets
// the report variables and shows the preview, the designer or writes a PDF.
//
// Data: one query (bound as "Datos"), a list of pairs {name, query} (each
// under its name) or an empty list (the template prints without data).
// Variables: a list of {category, name, value}; a text value arrives
// wrapped in single quotes ("'ACME'"), a number bare.
#pragma once

#include <string>
#include <vector>

#include "platform/core/value.h"
#include "report_bridges/reportquery.h"

namespace hr {

// True when the report was shown or designed; false when cancelled or when
// the template could not be read (the user is shown why). A list of named
// queries in aQuerys takes precedence over oDatos.
bool GENERAFASTREPORTS(const std::string& cReporte, const hr::Value& aQuerys = {},
                       const hr::Value& oDatos = {}, bool lDisenar = false,
                       const hr::Value& aVariables = {});

// aDatos is a list of one-element lists, each holding a query or nothing;
// element k binds "Datos" followed by k, empty elements keep their number.
bool GENERAFASTREPORTSMULTIPLE(const std::string& cReporte, const hr::Value& xIgnorado,
                               const hr::Value& aDatos, bool lDisenar = false,
                               const hr::Value& aVariables = {});

// As GENERAFASTREPORTS, writing cArchivo + ".PDF" without any dialog. True
// when the file was written or the designer shown. aAvisos, when given,
// receives what the engine could not print of the template (one line each)
// for the caller's log.
bool GENERAFASTREPORTSPDF(const std::string& cReporte, const hr::Value& aQuerys,
                          const hr::Value& oDatos, bool lDisenar, const hr::Value& aVariables,
                          const std::string& cArchivo,
                          std::vector<std::string>* aAvisos = nullptr);

// The field list of a query: each column name, a point, its 1-based
// position in three digits and ";" ("a.001;b.002;").
std::string FastReportFieldList(const ReportQuery& query);

}  // namespace hr
