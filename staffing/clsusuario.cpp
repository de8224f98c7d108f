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
  if (!result.complete())
    hr::kit::MSGSTOP("EncriptaPWD\r\n" + result.error, "ENCRIPTACION INCOMPLETA");
  return result.text;
}

bool clsUsuario::Login() {
  freshConnection();
  auto rows = CNX->queryRows(" Select usuario from usuarios  where usuario='" + SqlText(vUsuario) +
                             "'" + " and password=" + "'" + SqlText(scrambled()) + "'");
  return !rows.empty();
}

double clsUsuario::Expira() {
  hr::Value v = CNX->firstValue(" Select expiracion from Usuarios  where usuario='" +
                                SqlText(vUsuario) + "'");
  if (v.isNil()) return 0;
  hr::DateTime expiry = v.asDateTime();
  if (v.isDate()) expiry = hr::DateTime{v.asDate(), 0};
  if (expiry.date.empty()) return 0;
  return (expiry.date - hr::Date::today()) + expiry.msecs / 86400000.0;
}

double clsUsuario::DiasAntes() {
  return numberIn(CNX->firstValue("Select dias_aviso from ctrl_usuarios")).value_or(0);
}

hr::Value clsUsuario::Vigencia() {
  freshConnection();
  auto rows = CNX->queryRows(" Select dias_Vigencia from ctrl_usuarios");
  if (rows.empty() || rows.front().empty()) return std::string();
  return rows.front().front();
}

bool clsUsuario::ValidaPwdActual(const std::string& password) {
  freshConnection();
  auto rows =
      CNX->queryRows(" Select password from Usuarios  where usuario='" + SqlText(vUsuario) + "'");
  if (rows.empty() || rows.front().empty()) return false;
  return EncriptaPWD(password) == rows.front().front().asText();
}

bool clsUsuario::ValidaLongPWD() {
  freshConnection();
  auto rows = CNX->queryRows(" Select longitud_password from ctrl_usuarios ");
  if (rows.empty() || rows.front().empty()) return true;
  auto minimum = numberIn(rows.front().front());
  if (!minimum) return true;
  return static_cast<double>(hr::CharCount(vPwd)) >= *minimum;
}

std::optional<bool> clsUsuario::ValidaNumPWD() {
  freshConnection();
  auto rows = CNX->queryRows(" Select requiere_numeros from ctrl_usuarios ");
  if (rows.empty() || rows.front().empty()) return std::nullopt;
  int digits = 0;
  for (char c : vPwd)
    if (c >= '0' && c <= '9') ++digits;
  return digits >= numberIn(rows.front().front()).value_or(0);
}

bool clsUsuario::ValidaRotacionPWD() {
  freshConnection();
  auto policy = numberIn(CNX->firstValue(" Select rotacion_password from ctrl_usuarios "));
  if (!policy || *policy < 1) return false;
  std::string candidate = scrambled();
  if (CNX->firstValue(" Select password from Usuarios  where usuario='" + SqlText(vUsuario) + "'")
          .asText() == candidate)
    return true;
  auto history = CNX->queryRows("Select password from hpwd where usuario='" + SqlText(vUsuario) +
                                "' order by fch_modifico desc");
  size_t count = static_cast<size_t>(*policy);
  for (size_t i = 0; i < history.size() && i < count; ++i)
    if (!history[i].empty() && history[i].front().asText() == candidate) return true;
  return false;
}

bool clsUsuario::CambiarPwd() {
  // Vigencia replaces CNX: build the statement before choosing where it runs.
  std::string sql = " Update usuarios set  password='" + SqlText(scrambled()) + "'," +
                    " expiracion= getdate() + " + vigenciaText(Vigencia()) + " where usuario='" +
                    SqlText(vUsuario) + "'";
  CNX->Ejecuta(sql);
  Historial();
  return true;
}

void clsUsuario::Historial() {
  CNX->Ejecuta(" Insert into hpwd values(  '" + SqlText(vUsuario) + "'," + " getdate()," + " '" +
               SqlText(scrambled()) + "')");
}

bool clsUsuario::TienePermiso(const std::string& sistema, const std::string& funcion,
                              const std::string& opcion) {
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
