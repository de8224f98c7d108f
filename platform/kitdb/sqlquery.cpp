#include "platform/kitdb/sqlquery.h"

#include <cctype>

#include "platform/kit/busycursor.h"

namespace hr::kit {

namespace {

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

bool TSqlQuery::Create() { return lOpen ? Open() : true; }

bool TSqlQuery::Open() {
  Close();
  std::string operation = cProcess.empty() ? "TSqlQuery:Open" : "TSqlQuery:Open " + cProcess;
  std::string secret = oDataSource ? oDataSource->cPassword : std::string();
  try {
    db::Connection* db = oDataSource ? oDataSource->connection() : nullptr;
    if (!oDataSource) throw db::DbError(-2147467259, "The query has no data source.");
    if (!db) throw db::DbError(-2147467259, "The data source is not connected.");
    db->setCommandTimeout(oDataSource->nCommandTimeOut);
    BusyCursor busy;
    rows_ = db->execute(cSelect);
  } catch (const db::DbError& e) {
    ShowDataError(operation, e, secret);
    return false;
  }
  // Each row moves into the array value the programs read: no cell is
  // copied.
  records_.reserve(rows_.rows.size());
  for (auto& row : rows_.rows) records_.emplace_back(hr::Array(std::move(row)));
  rows_.rows = {};
  lOpen = true;
  return true;
}

void TSqlQuery::Close() {
  rows_ = {};
  records_ = {};
  at_ = 0;
  bof_ = false;
  lOpen = false;
}

hr::Array TSqlQuery::TakeRows() {
  hr::Array rows = std::move(records_);
  Close();
  return rows;
}

hr::Array TSqlQuery::FieldNames() const {
  return hr::Array(rows_.columns.begin(), rows_.columns.end());
}

std::string TSqlQuery::FieldType(int n) const {
  if (n < 1 || n > static_cast<int>(rows_.types.size())) return "U";
  return std::string(1, rows_.types[n - 1].letter);
}

int TSqlQuery::FieldLen(int n) const {
  if (n < 1 || n > static_cast<int>(rows_.types.size())) return 0;
  return rows_.types[n - 1].length;
}

int TSqlQuery::FieldPos(std::string_view name) const {
  for (size_t i = 0; i < rows_.columns.size(); ++i)
    if (sameName(rows_.columns[i], name)) return static_cast<int>(i) + 1;
  return 0;
}

void TSqlQuery::Skip(long n) {
  bof_ = false;
  long target = static_cast<long>(at_) + n;
  if (target < 0) {
    bof_ = true;
    target = 0;
  }
  at_ = std::min(static_cast<size_t>(target), records_.size());
}

hr::Value TSqlQuery::FieldGet(int n) const {
  if (Eof() || n < 1 || n > FieldCount()) return hr::Value();
  return records_[at_].asArray()[static_cast<size_t>(n) - 1];
}

}  // namespace hr::kit
