// Lays a template out with its data: walks the data sets through their
// callbacks, prints bands into pages and fills in page totals afterwards.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/report/prepared.h"

namespace hr::report {

// A data set as the caller binds it: its field names and five callbacks.
struct DataSource {
  std::string name;
  std::vector<std::string> fields;
  std::function<void()> first, next, prior;
  std::function<bool()> eof;
  std::function<hr::Value(const std::string& field)> value;
};

struct Variable {
  std::string name;
  ExprPtr expr;
};

// A variable's value is an expression: 'ACME' is the text ACME, 12.5 a
// number. A quoted text that does not parse prints as the text between its
// outer quotes.
Variable makeVariable(const std::string& name, const std::string& valueText);
// Numbers, dates and logicals are taken as they are; texts as above.
Variable makeVariable(const std::string& name, const hr::Value& value);

// What stops a report from being prepared: a variable that refers to
// itself, a report past the page or band budget, sub-reports nested too deep.
class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A prepared report holds at most this many pages and printed bands; a
// template that would make more (RowCount="100000000") stops with a message.
constexpr size_t kMaxPages = 20000;
constexpr size_t kMaxBands = 1000000;

// Binds the template's expressions to the data sets and variables given and
// lays it out. The template is shared with the result, which points into it.
// Throws LayoutError.
PreparedReport layoutReport(const std::shared_ptr<Template>& tpl,
                            const std::vector<DataSource>& data,
                            const std::vector<Variable>& variables);

}  // namespace hr::report
