// The signed-in user: sign-in and the rights test, both answered by the
// database under the portal's system code, on the scrambled password.
#pragma once

#include <string>

#include "platform/core/value.h"

namespace brisendal {

class mdlUsuario : public hr::Object {
 public:
  std::string vUsuario;
  std::string vPwd;  // as typed, kept in memory only

  void SetUsuario(const std::string& usuario) { vUsuario = usuario; }
  void SetPwd(const std::string& pwd) { vPwd = pwd; }
  std::string GetPwd() const { return vPwd; }

  // The user in UsuarioGet with the password in vPwd.
  bool Login();
  // True when the user in UsuarioGet holds (cSistema, cFuncion, cOpcion).
  bool TienePermiso(const std::string& cSistema, const std::string& cFuncion,
                    const std::string& cOpcion);
  std::string EncriptaPWD(const std::string& text) const;
};

// The scramble as the employee-password dialog uses it.
class mdlEncrypta : public hr::Object {
 public:
  std::string Encryptedstring(const std::string& text) const;
};

}  // namespace brisendal
