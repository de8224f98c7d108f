/*
 * Implements the user object's database checks on clsConexion: sign-in, days to expiry, password
 * policy tests, password change with its history, and the rights lookup. Every password goes
 * through Scramble before it is compared or stored, so only scrambled text reaches a statement.
 * Several methods first call freshConnection, which replaces CNX with a new clsConexion.
 * CambiarPwd saves the held connection and restores it around Vigencia, so its update runs on the
 * original connection. Policy values from ctrl_usuarios are read with numberIn, which takes a
 * number or text that is entirely numeric.
 */
#include "staffing/clsusuario.h"

#include <cstdio>

#include "common/scramble.h"
#include "common/sqlliteral.h"
#include "platform/core/text.h"
#include "platform/kit/msgbox.h"

namespace staffing {

using hr::SqlText;

namespace {

// A policy value that may come back as a number or as text.
std::optional<double> numberIn(const hr::Value& v) {
  // Numbers pass straight through. Text is trimmed and must parse as a whole: " 12 " gives 12,
  // while "12a" (2 of 3 characters used) or "" give nullopt. Any other kind of value is nullopt.
  if (v.isNumber()) return v.asNumber();
  if (!v.isText()) return std::nullopt;
  std::string t = hr::AllTrim(v.asText());
  if (t.empty()) return std::nullopt;
  try {
    size_t used = 0;
    double n = std::stod(t, &used);
    if (used != t.size()) return std::nullopt;
    return n;
  } catch (...) {
    return std::nullopt;
  }
}

// Builds the day count that CambiarPwd adds to getdate(). A number is printed with no decimals, so
// 30.0 gives "30" and 7.6 gives "8". Anything else comes back as its trimmed text.
std::string vigenciaText(const hr::Value& v) {
  if (v.isNumber()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v.asNumber());
    return buf;
  }
  return hr::AllTrim(v.asText());
}

}  // namespace

std::string clsUsuario::EncriptaPWD(const std::string& text) const {
  auto result = hr::common::EncriptaPWD(text);
  // The partial scramble still comes back after the message; Scramble is the variant that refuses
  // it.
  if (!result.complete()) showScrambleFailure(result.error);
  return result.text;
}

std::optional<std::string> clsUsuario::Scramble(const std::string& text) const {
  auto result = hr::common::EncriptaPWD(text);
  if (!result.complete()) {
    showScrambleFailure(result.error);
    return std::nullopt;
  }
  return result.text;
}

void clsUsuario::showScrambleFailure(const std::string& error) const {
  hr::kit::MSGSTOP("EncriptaPWD\r\n" + error, "ENCRIPTACION INCOMPLETA");
}

bool clsUsuario::Login() {
  // Scrambling comes before connecting, so a password the scramble cannot take fails without
  // touching the database.
  auto typed = Scramble(vPwd);
  if (!typed) return false;
  freshConnection();
  // The user name is looked up as the server compares names; the password
  // is compared here, byte for byte, since a case-blind collation would take
  // a scramble whose letters differ only in case for the stored one.
  auto rows = CNX->queryRows(" Select usuario, password from usuarios  where usuario='" +
                             SqlText(vUsuario) + "'");
  // Any row for the name whose second column is text equal to the scramble signs the user in. With
  // no rows the result is false.
  for (const auto& row : rows)
    if (row.size() > 1 && row[1].isText() && row[1].asText() == *typed) return true;
  return false;
}

double clsUsuario::Expira() {
  hr::Value v = CNX->firstValue(" Select expiracion from Usuarios  where usuario='" +
                                SqlText(vUsuario) + "'");
  // A user with no row, or with an empty expiry date, gets 0 days.
  if (v.isNil()) return 0;
  hr::DateTime expiry = v.asDateTime();
  // A plain date value is taken as midnight of that day.
  if (v.isDate()) expiry = hr::DateTime{v.asDate(), 0};
  if (expiry.date.empty()) return 0;
  // Whole days from today plus the time-of-day fraction. An expiry 3 days ahead at 12:00 gives 3 +
  // 43200000/86400000 = 3.5, and a past expiry gives a negative number.
  return (expiry.date - hr::Date::today()) + expiry.msecs / 86400000.0;
}

double clsUsuario::DiasAntes() {
  // A missing row, or a dias_aviso that is not numeric, counts as 0.
  return numberIn(CNX->firstValue("Select dias_aviso from ctrl_usuarios")).value_or(0);
}

hr::Value clsUsuario::Vigencia() {
  freshConnection();
  auto rows = CNX->queryRows(" Select dias_Vigencia from ctrl_usuarios");
  // Without a policy row the result is empty text, which numberIn then rejects in CambiarPwd.
  if (rows.empty() || rows.front().empty()) return std::string();
  return rows.front().front();
}

bool clsUsuario::ValidaPwdActual(const std::string& password) {
  freshConnection();
  auto rows =
      CNX->queryRows(" Select password from Usuarios  where usuario='" + SqlText(vUsuario) + "'");
  // A user without a row never matches.
  if (rows.empty() || rows.front().empty()) return false;
  auto typed = Scramble(password);
  // Also false when the password cannot be scrambled or the stored value is not text.
  return typed && rows.front().front().isText() && *typed == rows.front().front().asText();
}

bool clsUsuario::ValidaLongPWD() {
  freshConnection();
  auto rows = CNX->queryRows(" Select longitud_password from ctrl_usuarios ");
  // Without a row, or without a numeric longitud_password, the length check passes.
  if (rows.empty() || rows.front().empty()) return true;
  auto minimum = numberIn(rows.front().front());
  if (!minimum) return true;
  // Compares CharCount of vPwd with the minimum. For example, a minimum of 8 and a 7-character
  // password gives false.
  return static_cast<double>(hr::CharCount(vPwd)) >= *minimum;
}

std::optional<bool> clsUsuario::ValidaNumPWD() {
  freshConnection();
  auto rows = CNX->queryRows(" Select requiere_numeros from ctrl_usuarios ");
  if (rows.empty() || rows.front().empty()) return std::nullopt;
  // Only ASCII digits count. A requiere_numeros that is not numeric means 0 required, so any
  // password passes. With a policy of 2, "abc1" has 1 digit and gives false.
  int digits = 0;
  for (char c : vPwd)
    if (c >= '0' && c <= '9') ++digits;
  return digits >= numberIn(rows.front().front()).value_or(0);
}

bool clsUsuario::ValidaRotacionPWD() {
  freshConnection();
  auto policy = numberIn(CNX->firstValue(" Select rotacion_password from ctrl_usuarios "));
  // A value below 1 (such as 0.5) or one that is not a number means no rotation rule, so no
  // password is found recent.
  if (!policy || *policy < 1) return false;
  auto scramble = Scramble(vPwd);
  if (!scramble) return false;
  const std::string& candidate = *scramble;
  // The current password counts as recent whatever the history size is.
  if (CNX->firstValue(" Select password from Usuarios  where usuario='" + SqlText(vUsuario) + "'")
          .asText() == candidate)
    return true;
  auto history = CNX->queryRows("Select password from hpwd where usuario='" + SqlText(vUsuario) +
                                "' order by fch_modifico desc");
  // The policy is truncated: 3.7 checks the newest 3 history rows.
  size_t count = static_cast<size_t>(*policy);
  for (size_t i = 0; i < history.size() && i < count; ++i)
    if (!history[i].empty() && history[i].front().asText() == candidate) return true;
  return false;
}

bool clsUsuario::CambiarPwd() {
  auto scramble = Scramble(vPwd);
  if (!scramble) return false;
  // Vigencia looks the policy up on a fresh connection; the change itself
  // runs on the connection this object holds.
  auto held = CNX;
  hr::Value vigencia = Vigencia();
  CNX = held;
  // For example, a stored 90 gives "90", which the update adds as days to getdate().
  std::string days = vigenciaText(vigencia);
  // Only a numeric vigencia goes on to the update; an empty-text result from a missing policy row
  // stops here.
  if (!numberIn(vigencia)) {
    hr::kit::MSGSTOP(
        "No hay una política de passwords (días de vigencia) registrada; el password no se "
        "cambió. Avise a su administrador de sistemas Quor.");
    return false;
  }
  // Conexion is called on the restored, held connection before the update runs on it.
  CNX->Conexion();
  if (!CNX->Ejecuta(" Update usuarios set  password='" + SqlText(*scramble) + "'," +
                    " expiracion= getdate() + " + days + " where usuario='" + SqlText(vUsuario) +
                    "'"))
    return false;
  // History is written only after the update succeeds, and Historial's own result is not checked.
  Historial();
  return true;
}

// Stores the scramble of vPwd, not of a parameter, so it must run while vPwd still holds the new
// password.
void clsUsuario::Historial() {
  auto scramble = Scramble(vPwd);
  if (!scramble) return;
  CNX->Ejecuta(" Insert into hpwd values(  '" + SqlText(vUsuario) + "'," + " getdate()," + " '" +
               SqlText(*scramble) + "')");
}

bool clsUsuario::TienePermiso(const std::string& sistema, const std::string& funcion,
                              const std::string& opcion) {
  // Joins user, profile membership, profile and profile function. Any row for this system,
  // function, option and user grants the right.
  auto rows = CNX->queryRows(
      "select u.usuario, p.sistema, pu.idPerfil, p.descripcion,pf.funcion, pf.opcion from "
      "usuarios u, perfil_usuarios pu, perfiles p, perfil_funcion pf  where "
      "u.usuario=pu.usuario  and pf.idPerfil=pu.idPerfil  and pf.idPerfil=p.idPerfil  and "
      "p.sistema='" +
      SqlText(sistema) + "'" + " and pf.opcion='" + SqlText(opcion) + "'" + " and pf.Funcion='" +
      SqlText(funcion) + "'" + " and u.usuario='" + SqlText(vUsuario) + "'");
  return !rows.empty();
}

}  // namespace staffing
