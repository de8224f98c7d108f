// The print-engine automation server "Crystal.CRPE.Application", as the
// Crystal preview form drives it: open a report, log its tables on, set
// typed parameters and preview inside a window.
//
// Binary .rpt files cannot be read here. A report is rendered from a
// definition of ours kept beside it (same name, extension .fr3): a report
// template of the report engine whose TfrxADOQuery data sets hold the SQL
// that the tables run, with :name marking parameters. Each data set is one
// table of the report and runs on the connection its log-on gives.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace hr::kit {
class TControl;
}
namespace hr::report {
struct PreparedReport;
}

namespace hr::crystal {

class CrystalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The parent window of a preview, and the preview itself.
using WindowHandle = hr::kit::TControl*;

inline constexpr const char* kIntegratedSecurity = "<<Use Integrated Security>>";
inline constexpr long WS_CHILD = 1073741824;

class CRTable {
 public:
  explicit CRTable(std::string name, std::string sql)
      : name_(std::move(name)), sql_(std::move(sql)) {}
  // User kIntegratedSecurity (and no password) asks for Windows sign-in.
  void SetLogOnInfo(const std::string& server, const std::string& database, const std::string& user,
                    const hr::Value& password = {});
  const std::string& Name() const { return name_; }
  const std::string& Sql() const { return sql_; }

  struct LogOn {
    bool set = false;
    std::string server, database, user, password;
    bool integrated = false;
  };
  const LogOn& LogOnInfo() const { return logOn_; }

 private:
  std::string name_, sql_;
  LogOn logOn_;
};

class CRTables {
 public:
  int Count() const { return static_cast<int>(tables_.size()); }
  // 1-based, as the automation collection counts.
  CRTable& Item(int n);
  std::vector<std::unique_ptr<CRTable>>& all() { return tables_; }

 private:
  std::vector<std::unique_ptr<CRTable>> tables_;
};

class CRDatabase {
 public:
  CRTables& Tables() { return tables_; }

 private:
  CRTables tables_;
};

class CRParameterField {
 public:
  explicit CRParameterField(std::string name) : name_(std::move(name)) {}
  // The value keeps its type: a number goes into the SQL as a number, a
  // text as a quoted text, a date as 'yyyymmdd'.
  void SetCurrentValue(const hr::Value& value) {
    value_ = value;
    set_ = true;
  }
  const std::string& Name() const { return name_; }
  const hr::Value& CurrentValue() const { return value_; }
  bool IsSet() const { return set_; }

 private:
  std::string name_;
  hr::Value value_;
  bool set_ = false;
};

class CRReport {
 public:
  ~CRReport();
  CRDatabase& Database() { return database_; }
  // The named parameter (any letter case); made on first use.
  CRParameterField& ParameterFields(const std::string& name);
  // Runs every table's SQL on its logged-on connection with the parameter
  // values, lays the report out and shows it as a child of parent at the
  // position and size given. Throws CrystalError.
  void Preview(const std::string& title, int left, int top, int width, int height, long style,
               WindowHandle parent);
  // The same without a window: the tables run and the report is laid out,
  // for a preview window of the caller's. Throws CrystalError.
  void Render();
  // The pages laid out by Render or Preview (null before).
  const report::PreparedReport* Prepared() const;
  // The preview window made by Preview (null before).
  WindowHandle PreviewWindow() const { return preview_; }
  // Texts of the rendered pages, one per line, pages split by "\f".
  std::string RenderedText() const;

  const std::string& DefinitionPath() const { return definition_; }

 private:
  friend class CRApplication;
  struct Rendered;
  std::string definition_;
  CRDatabase database_;
  std::vector<std::unique_ptr<CRParameterField>> parameters_;
  std::unique_ptr<Rendered> rendered_;
  WindowHandle preview_ = nullptr;
};

class CRApplication {
 public:
  // Opens the report's definition; throws CrystalError when the report has
  // none (a real binary .rpt is refused by name) or it cannot be read.
  std::shared_ptr<CRReport> OpenReport(const std::string& path);
};

// CreateObject("Crystal.CRPE.Application").
std::shared_ptr<CRApplication> CreateCRApplication();

// The SQL with every :name (outside quotes) replaced by the parameter's
// value as a SQL literal; texts have their quotes doubled. Throws
// CrystalError for a parameter without a value.
std::string bindParameters(const std::string& sql,
                           const std::vector<std::unique_ptr<CRParameterField>>& params);

}  // namespace hr::crystal
