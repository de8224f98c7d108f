#include "report_bridges/reportquery.h"

#include <algorithm>

namespace hr {

// The kit's TSqlQuery as a report query (kitquery.cpp), null for other objects.
std::shared_ptr<ReportQuery> AdaptKitQuery(const std::shared_ptr<hr::Object>& object);

void ArrayQuery::Skip(long n) { at_ = std::clamp(at_ + n, 0L, static_cast<long>(rows_.size())); }

hr::Value ArrayQuery::FieldGet(int n) const {
  if (Eof() || n < 1) return {};
  return rows_[at_].at(static_cast<size_t>(n));
}

std::shared_ptr<ReportQuery> AsReportQuery(const hr::Value& v) {
  if (!v.isObject()) return nullptr;
  if (auto q = v.asObject<ReportQuery>()) return q;
  return AdaptKitQuery(v.asObject<hr::Object>());
}

}  // namespace hr
