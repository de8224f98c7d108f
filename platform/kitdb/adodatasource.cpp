#include "platform/kitdb/adodatasource.h"

#include "platform/kit/busycursor.h"
#include "platform/kit/msgbox.h"

namespace hr::kit {

void ShowDataError(const std::string& operation, const db::DbError& error,
                   const std::string& secret) {
  std::string description = error.description();
  if (!secret.empty()) {
    for (size_t at = description.find(secret); at != std::string::npos;
         at = description.find(secret, at + 4))
      description.replace(at, secret.size(), "****");
  }
  MSGALERT(operation + "\r\n" + description + "\r\nError " + std::to_string(error.number()),
           kDataControlsError);
}

namespace {

db::ConnectionSpec specOf(const std::string& connect, const std::string& user,
                          const std::string& password) {
  db::ConnectionSpec spec = db::parseConnectionString(connect);
  if (spec.user.empty()) spec.user = user;
  if (spec.password.empty()) spec.password = password;
  return spec;
}

}  // namespace

void OpenEarly(const std::string& connect, const std::string& user, const std::string& password) {
  try {
    db::openEarly(specOf(connect, user, password));
  } catch (const db::DbError&) {
  }
}

bool TAdoDataSource::lConnected(bool connect) {
  if (!connect) {
    db_.reset();
    return false;
  }
  if (db_) return true;
  try {
    db_ = db::connect(specOf(cConnect, cUser, cPassword), nConnTimeOut);
  } catch (const db::DbError& e) {
    std::string secret = cPassword;
    try {
      if (std::string own = db::parseConnectionString(cConnect).password; !own.empty())
        secret = own;
    } catch (const db::DbError&) {
    }
    ShowDataError("TAdoDataSource:Connect", e, secret);
    return false;
  }
  return true;
}

bool TAdoDataSource::Execute(std::string_view sql) {
  try {
    if (!db_) throw db::DbError(-2147467259, "The data source is not connected.");
    db_->setCommandTimeout(nCommandTimeOut);
    BusyCursor busy;
    db_->execute(sql);
  } catch (const db::DbError& e) {
    ShowDataError("TAdoDataSource:Execute", e, cPassword);
    return false;
  }
  return true;
}

}  // namespace hr::kit
