// The user object: sign-in check, password policy, password change with its
// history, and the rights test every window enables its buttons with.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/value.h"
#include "staffing/clsconexion.h"

namespace staffing {

class clsUsuario : public hr::Object {
 public:
  std::string vUsuario;
  std::string vPwd;
  std::shared_ptr<clsConexion> CNX = std::make_shared<clsConexion>();

  const std::string& GetUsuario() const { return vUsuario; }
  void SetUsuario(std::string name) { vUsuario = std::move(name); }
  const std::string& GetPwd() const { return vPwd; }
  void SetPwd(std::string pwd) { vPwd = std::move(pwd); }

  // The suite's scramble; a character it cannot take shows
  // "ENCRIPTACION INCOMPLETA" and the text built so far comes back.
  std::string EncriptaPWD(const std::string& text) const;
  // The scramble, or nullopt (after the same message) when a character
  // cannot be taken: such a password is never compared or stored.
  std::optional<std::string> Scramble(const std::string& text) const;

  bool Login();
  // Days until the password expires, with the fraction the time of day of
  // the expiry gives; 0 when the user has no row.
  double Expira();
  double DiasAntes();
  // dias_Vigencia as stored, or empty text without a policy row.
  hr::Value Vigencia();
  bool ValidaPwdActual(const std::string& password);
  bool ValidaLongPWD();
  // nullopt without a policy row (callers take it as a pass).
  std::optional<bool> ValidaNumPWD();
  // True when vPwd is one of the user's recent passwords. Recent are the
  // current password and the newest rotacion_password rows of hpwd (by
  // fch_modifico); the comparison is on the scrambled text, exact to the
  // byte (the server would compare without letter case). A policy of 0,
  // empty or not a number lets every password through.
  bool ValidaRotacionPWD();
  // Stores vPwd with its new expiry and history on the connection the object
  // holds. False, with nothing stored, when vPwd cannot be scrambled, there
  // is no policy to date the expiry from, or the update fails.
  bool CambiarPwd();
  void Historial();
  bool TienePermiso(const std::string& sistema, const std::string& funcion,
                    const std::string& opcion);

 private:
  void showScrambleFailure(const std::string& error) const;
  void freshConnection() { CNX = std::make_shared<clsConexion>(); }
};

}  // namespace staffing
