// The kit's ADO data source: one connection shared by the queries and
// commands of a program (the session slot oAdo holds it).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/value.h"
#include "platform/db/engine.h"

namespace hr::kit {

// Caption of the kit's alert for a failed connection, statement or query.
inline constexpr const char* kDataControlsError = "Xailer: DataControls error";

class TAdoDataSource : public hr::Object {
 public:
  std::string cConnect;
  // Used when cConnect names no user or password of its own.
  std::string cUser;
  std::string cPassword;
  int nConnTimeOut = 15;     // seconds
  int nCommandTimeOut = 30;  // seconds; 0 is no limit

  bool lConnected() const { return db_ != nullptr; }
  // True connects (a failure shows the kit's alert and leaves it false),
  // false disconnects. Gives the state reached.
  bool lConnected(bool connect);

  // Runs a statement; false (after the alert) when it failed.
  bool Execute(std::string_view sql);

  // For the queries on this data source: the open connection, or null.
  db::Connection* connection() { return db_.get(); }

 private:
  std::unique_ptr<db::Connection> db_;
};

// Begins opening, on a thread of its own, the connection a data source
// with this connection string (and user and password, where it names none)
// will open, so a window can be built meanwhile: lConnected(true) takes it
// (hr::db::openEarly). A string that cannot be read is left for
// lConnected to report.
void OpenEarly(const std::string& connect, const std::string& user = {},
               const std::string& password = {});

// Shows the kit's alert for a failed data operation: the operation, a line
// break, the description and the error number. The data source's password
// is blanked out of the text should a server ever repeat it.
void ShowDataError(const std::string& operation, const db::DbError& error,
                   const std::string& secret = {});

}  // namespace hr::kit
