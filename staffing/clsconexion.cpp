/*
 * Opens and uses the program's single ADO connection. Conexion and Valida open it through Conectar
 * on first use and afterwards return the same object, or null when opening failed, so each later
 * call tries again. Statements run through Ejecuta, EjecutaTransaccion or EnTransaccion. Queries
 * go through readAll, wrapped three ways that differ only in how a failure is reported. Every
 * error shown passes through hidePassword, so the configured password text is masked.
 */
#include "staffing/clsconexion.h"

#include "platform/core/text.h"
#include "platform/db/engine.h"
#include "platform/kit/ini.h"
#include "platform/kit/msgbox.h"

namespace staffing {

using hr::kit::MSGINFO;
using hr::kit::MSGSTOP;

std::string connectionStringFor(const std::string& server, const std::string& bd,
                                const std::string& id, const std::string& pwd,
                                const std::string& autowin) {
  // Only these two spellings, after trimming, choose SQL sign-in. " .F. " does, while "F" or
  // ".FALSE." give Windows sign-in.
  std::string flag = hr::AllTrim(autowin);
  if (flag == ".F." || flag == ".f.")
    return "provider=SQLOLEDB;OLE DB Services= -2;server=" + hr::db::connectionValue(server) +
           ";database=" + hr::db::connectionValue(bd) + ";uid=" + hr::db::connectionValue(id) +
           ";pwd=" + hr::db::connectionValue(pwd) + ";";
  return "Provider=SQLOLEDB;OLE DB Services= -2;Server=" + hr::db::connectionValue(server) +
         ";database=" + hr::db::connectionValue(bd) + ";Trusted_Connection=yes";
}

std::shared_ptr<hr::ado::Connection> clsConexion::Conexion() { return Valida(); }

std::shared_ptr<hr::ado::Connection> clsConexion::Valida() {
  // A failed Conectar leaves oOdbc null, so the next call tries to connect again.
  if (!oOdbc) Conectar();
  return oOdbc;
}

bool clsConexion::Conectar() {
  oOdbc = hr::ado::CreateObjectAs<hr::ado::Connection>("Adodb.connection");
  hr::kit::TIni ini("config.ini");
  auto key = [&](const char* name) { return ini.GetEntry("CONFIG", name, "").asText(); };
  std::string server = key("SERVER"), bd = key("BD"), id = key("ID");
  // The password is stored before opening so that a failure message can already be masked.
  password_ = key("PWD");
  oOdbc->ConnectionString = connectionStringFor(server, bd, id, password_, key("AUTOWIN"));
  try {
    oOdbc->Open();
    return true;
  } catch (const hr::ado::AdoError& e) {
    // The member is cleared so that Valida retries later and callers get null rather than an
    // unopened object.
    oOdbc = nullptr;
    MSGINFO(hidePassword(e.operation() + "\r\n" + e.description()), "CONEXION NO REALIZADA.");
    return false;
  }
}

bool clsConexion::Ejecuta(const std::string& sql) {
  try {
    oCommand = hr::ado::CreateObjectAs<hr::ado::Command>("Adodb.Command");
    // Ejecuta does not open the connection. Without one, the error is raised inside the try, so it
    // reaches the same message box and false result.
    if (!oOdbc) throw hr::ado::AdoError("Execute", "La conexión no está abierta.", -2146824584);
    oCommand->ActiveConnection = oOdbc;
    oOdbc->Execute(sql);
    return true;
  } catch (const hr::ado::AdoError& e) {
    MSGSTOP(hidePassword(e.operation() + "\r\n" + e.description()), "EJECUCION INCOMPLETA");
    return false;
  }
}

bool clsConexion::EjecutaTransaccion(const std::string& sql) {
  auto connection = Conexion();
  if (!connection) return false;
  try {
    // BEGIN, the batch and COMMIT are three separate calls on the same connection object.
    connection->Execute("BEGIN TRANSACTION");
    connection->Execute(sql);
    connection->Execute("COMMIT TRANSACTION");
    return true;
  } catch (const hr::ado::AdoError& e) {
    try {
      // This rolls back only if a transaction is still open, since the server may already have
      // ended it after the error.
      connection->Execute("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
    } catch (const hr::ado::AdoError&) {
      // The server already ended the transaction.
    }
    MSGSTOP(hidePassword(e.operation() + "\r\n" + e.description()), "EJECUCION INCOMPLETA");
    return false;
  }
}

bool clsConexion::EnTransaccion(const std::function<bool()>& body) {
  // If BEGIN fails there is nothing to undo. Ejecuta uses oOdbc as it stands, so the connection
  // must already be open.
  if (!Ejecuta("BEGIN TRANSACTION")) return false;
  bool ok = false;
  try {
    // Because of short-circuiting, COMMIT runs only when body gives true.
    ok = body() && Ejecuta("COMMIT TRANSACTION");
  } catch (...) {
    // The rollback runs before the exception is passed on, so the caller never receives an open
    // transaction.
    Deshace();
    throw;
  }
  if (!ok) Deshace();
  return ok;
}

void clsConexion::Deshace() {
  if (!oOdbc) return;
  try {
    // If the rollback itself fails, the connection is closed and dropped, and the next Conexion
    // opens a new one.
    oOdbc->Execute("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
  } catch (const hr::ado::AdoError&) {
    try {
      oOdbc->Close();
    } catch (const hr::ado::AdoError&) {
      // Already closed: no transaction is left either way.
    }
    oOdbc = nullptr;
  }
}

namespace {

std::vector<std::vector<hr::Value>> readAll(const std::string& sql,
                                            const std::shared_ptr<hr::ado::Connection>& cn) {
  std::vector<std::vector<hr::Value>> rows;
  auto rs = hr::ado::CreateObjectAs<hr::ado::Recordset>("Adodb.RecordSet");
  rs->Open(sql, cn);
  while (!rs->Eof()) {
    std::vector<hr::Value> row;
    for (int i = 0; i < rs->FieldCount(); ++i) row.push_back(rs->Fields(i).Value);
    rows.push_back(std::move(row));
    rs->MoveNext();
  }
  rs->Close();
  return rows;
}

}  // namespace

std::vector<std::vector<hr::Value>> clsConexion::queryRows(const std::string& sql) {
  // No connection and a failed query both become an empty result here, which looks the same as a
  // query with no rows.
  return queryRowsChecked(sql).value_or(std::vector<std::vector<hr::Value>>{});
}

std::optional<std::vector<std::vector<hr::Value>>> clsConexion::queryRowsChecked(
    const std::string& sql) {
  auto connection = Conexion();
  if (!connection) return std::nullopt;
  try {
    return readAll(sql, connection);
  } catch (const hr::ado::AdoError& e) {
    MSGSTOP(hidePassword(e.operation() + "\r\n" + e.description()), "EJECUCION INCOMPLETA");
    return std::nullopt;
  }
}

std::optional<std::vector<std::vector<hr::Value>>> clsConexion::tryQuery(const std::string& sql) {
  auto connection = Conexion();
  if (!connection) return std::nullopt;
  try {
    return readAll(sql, connection);
  } catch (const hr::ado::AdoError&) {
    return std::nullopt;
  }
}

hr::Value clsConexion::firstValue(const std::string& sql) {
  auto rows = queryRows(sql);
  // No rows, or a first row with no columns, give a default Value.
  if (rows.empty() || rows.front().empty()) return {};
  return rows.front().front();
}

std::string clsConexion::hidePassword(std::string text) const {
  if (password_.empty()) return text;
  // The search resumes 3 characters past each replacement, just after "***". Password "ab" in
  // "xabyab" gives "x***y***".
  for (size_t at = text.find(password_); at != std::string::npos; at = text.find(password_, at + 3))
    text.replace(at, password_.size(), "***");
  return text;
}

}  // namespace staffing
