// The kit's SQL query: runs one statement on a data source and keeps all
// its rows, with a current row for the report callbacks.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/value.h"
#include "platform/db/engine.h"
#include "platform/kitdb/adodatasource.h"

namespace hr::kit {

class TSqlQuery : public hr::Object {
 public:
  std::shared_ptr<TAdoDataSource> oDataSource;
  std::string cProcess;  // names the query in the alert when set
  std::string cSelect;
  bool lOpen = false;  // set true before Create to run the statement

  // Runs cSelect when lOpen is true. False (after the kit's alert) when the
  // statement failed: the query then has no rows and lOpen is false.
  bool Create();
  bool Open();
  void Close();

  long RecCount() const { return static_cast<long>(records_.size()); }
  // Every row (each an array of the column values in select order). The
  // rows are shared with the query until one side changes one.
  const hr::Array& GetRows() const { return records_; }
  // Every row, handed over: the query is closed afterwards.
  hr::Array TakeRows();
  hr::Array FieldNames() const;
  int FieldCount() const { return static_cast<int>(rows_.columns.size()); }
  // 1-based position of a column by name (any case), 0 when there is none.
  int FieldPos(std::string_view name) const;
  // Column n's (1-based) type letter ("N", "C", "D", "T", "L", "M", "U") and
  // declared length (see hr::db::ColumnType); "U" and 0 out of range.
  std::string FieldType(int n) const;
  int FieldLen(int n) const;

  void GoTop() { at_ = 0; }
  // Moves n rows; stops past the last row (Eof) or at the first (Bof).
  void Skip(long n = 1);
  bool Eof() const { return at_ >= records_.size(); }
  bool Bof() const { return bof_; }
  long RecNo() const { return static_cast<long>(at_) + 1; }
  // Column n (1-based) of the current row; nil past the end.
  hr::Value FieldGet(int n) const;
  hr::Value FieldGet(std::string_view name) const { return FieldGet(FieldPos(name)); }

 private:
  db::ResultSet rows_;  // the names and types; the rows live in records_
  hr::Array records_;   // one array value per row
  size_t at_ = 0;
  bool bof_ = false;
};

}  // namespace hr::kit
