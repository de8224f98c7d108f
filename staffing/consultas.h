// Statements run through the kit's query on the session data source oAdo,
// named " GENERAL" in the kit's alert when they fail.
#pragma once

#include <memory>
#include <string>

#include "platform/kitdb/sqlquery.h"

namespace staffing {

// The open query, or null when the statement failed (after the kit's alert)
// or gave no rows.
std::shared_ptr<hr::kit::TSqlQuery> consultaGeneral(const std::string& sql);

}  // namespace staffing
