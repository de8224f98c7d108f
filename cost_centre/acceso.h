// The road to the main window without windows: the connection string of
// "Kolvane.ini", the rights model registered on the first run, the user
// look-up, the user's rights, the company list's filter and the set-up
// script "Kolvane.DLL".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cost_centre/reglas.h"

namespace kolvane {

struct Conexion {
  std::string provider = "SQLOLEDB";
  std::string motor = "SQLSERVER";
  std::string server = "(local)";
  std::string database = "quorsistemas";
  std::string usuario = "sa";
  std::string passw = "mirt";
  int timeout = 30;
  bool autoWin = false;
};

// Windows sign-in or SQL Server sign-in, the parts trimmed but the provider.
std::string CadenaConexion(const Conexion& c);

// The statements that register system 'CC': the system, five functions,
// nine options, the administrators' profile, its user and its rights.
std::vector<std::string> SentenciasDerechos();
// Registers the model when the 'CC' row is missing, all statements in one
// transaction: a failure leaves nothing and comes out as AdoError. True
// when it registered.
bool RegistraDerechos(Db& db);

// The stored (scrambled) password of a user that exists and has not
// expired on the day; the name is matched exactly.
std::optional<std::string> PasswordUsuario(Db& db, std::string_view usuario, hr::Date hoy);

// The user's rights of system 'CC'.
struct Derechos {
  std::string cOpciones = "{}";  // function letters: "{,A,B}"
  std::string cOpc = "{}";       // option codes: "{,A1,A3}"
  std::string cEmpresas;         // the profile's companies as stored
  int perfil = 0;
  int nCentros = 0;              // 0: every centre
};
std::string ConsultaDerechos(std::string_view usuario);
Derechos CargaDerechos(Db& db, std::string_view usuario);

// " Where empresa in (1,2)" for "{1,2}"; "" or " " when every company.
// Only the numbers of the stored list reach the statement.
std::string FiltroEmpresas(std::string_view cEmpresas);

// The set-up script: while the table Kolvane_conf is missing and the file
// "Kolvane.DLL" lies in the current folder, runs its GO batches (lines cut
// at 850 characters) and then deletes the file, unless the current folder
// is under "C:\desarrollo\Kolvane". A failing batch stops the script with
// AdoError and keeps the file. True when the script ran.
bool EjecutaScript(Db& db);

}  // namespace kolvane
