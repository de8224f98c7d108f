// Used while the tree has no kit query type: no other object is a query.
#include "report_bridges/reportquery.h"

namespace hr {

std::shared_ptr<ReportQuery> AdaptKitQuery(const std::shared_ptr<hr::Object>&) { return nullptr; }

}  // namespace hr
