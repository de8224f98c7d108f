// What the report runner needs of a caller's open query: column names, row
// count, navigation and the value of a column of the current row. The kit's
// TSqlQuery is taken as it is; other row sources derive from ReportQuery.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace hr {

class ReportQuery : public hr::Object {
 public:
  virtual std::vector<std::string> FieldNames() const = 0;
  virtual long RecCount() const = 0;
  virtual void GoTop() = 0;
  virtual void Skip(long n) = 0;
  virtual bool Eof() const = 0;
  // Column n (1-based) of the current row; nil past the end.
  virtual hr::Value FieldGet(int n) const = 0;
};

// Rows held in memory (a result already read, rows built by the program).
class ArrayQuery : public ReportQuery {
 public:
  ArrayQuery(std::vector<std::string> names, hr::Array rows)
      : names_(std::move(names)), rows_(std::move(rows)) {}
  std::vector<std::string> FieldNames() const override { return names_; }
  long RecCount() const override { return static_cast<long>(rows_.size()); }
  void GoTop() override { at_ = 0; }
  void Skip(long n) override;
  bool Eof() const override { return at_ >= static_cast<long>(rows_.size()); }
  hr::Value FieldGet(int n) const override;

 private:
  std::vector<std::string> names_;
  hr::Array rows_;
  long at_ = 0;
};

// The query a value holds (a ReportQuery or the kit's TSqlQuery), or null.
std::shared_ptr<ReportQuery> AsReportQuery(const hr::Value& v);

}  // namespace hr
