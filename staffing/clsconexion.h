// The program's own ADO connection: settings from "config.ini" section
// CONFIG, one connection opened on first use, statements run on it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/ado.h"

namespace staffing {

// The connection string for the CONFIG keys: SQL Server sign-in when AUTOWIN,
// trimmed, is ".F." or ".f.", Windows sign-in for any other value.
std::string connectionStringFor(const std::string& server, const std::string& bd,
                                const std::string& id, const std::string& pwd,
                                const std::string& autowin);

class clsConexion : public hr::Object {
 public:
  std::shared_ptr<hr::ado::Connection> oOdbc;
  std::shared_ptr<hr::ado::Command> oCommand;

  // The open connection, or null when connecting failed (already shown).
  std::shared_ptr<hr::ado::Connection> Conexion();
  std::shared_ptr<hr::ado::Connection> Valida();
  bool Conectar();
  // Runs a statement: true when it ran. A failure shows "EJECUCION
  // INCOMPLETA" and gives false, so the caller can stop before it reports
  // success.
  bool Ejecuta(const std::string& sql);
  // Runs the statements (one batch) as one transaction on the connection:
  // all of them or none. A failure rolls back, shows "EJECUCION INCOMPLETA"
  // as Ejecuta does and gives false.
  bool EjecutaTransaccion(const std::string& sql);
  // Runs body between BEGIN and COMMIT TRANSACTION on the connection: true
  // when committed. Whatever else ends it (body giving false, a statement
  // or COMMIT failing, an exception, passed on) rolls back first, so no
  // transaction outlives the call; a connection whose rollback fails is
  // closed, which ends its transaction, and the next query opens another.
  bool EnTransaccion(const std::function<bool()>& body);

  // Opens a recordset on the connection and reads every row (columns in
  // select order). Without a connection nothing runs and no row comes back;
  // a failed query shows its error like Ejecuta and gives no rows.
  std::vector<std::vector<hr::Value>> queryRows(const std::string& sql);
  // As queryRows, with nullopt when there is no connection or the query
  // failed (shown like Ejecuta), so the caller can tell it from no rows.
  std::optional<std::vector<std::vector<hr::Value>>> queryRowsChecked(const std::string& sql);
  // As queryRows inside the caller's error trap: nullopt when there is no
  // connection or the query fails, and the query's failure is not shown.
  std::optional<std::vector<std::vector<hr::Value>>> tryQuery(const std::string& sql);
  // The first column of the first row, nil when there is none.
  hr::Value firstValue(const std::string& sql);

 private:
  void Deshace();
  std::string password_;  // kept out of every message shown
  std::string hidePassword(std::string text) const;
};

}  // namespace staffing
