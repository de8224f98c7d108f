#include "employer_portal/shell/mdlusuario.h"

#include "common/scramble.h"
#include "employer_portal/gateways/statement.h"
#include "platform/kit/msgbox.h"

namespace brisendal {

namespace {

std::string scramble(const std::string& text) {
  auto result = hr::common::EncriptaPWD(text);
  if (!result.complete())
    hr::kit::MSGSTOP("Encryptedstring\r\n" + result.error, "ENCRIPTACION INCOMPLETA");
  return result.text;
}

}  // namespace

bool mdlUsuario::Login() {
  return hasRows(" exec userLogin 'BR', " + quoted(hr::Value(slot("UsuarioGet"))) + "," +
                     quoted(hr::Value(EncriptaPWD(GetPwd()))),
                 " GENERAL");
}

bool mdlUsuario::TienePermiso(const std::string& cSistema, const std::string& cFuncion,
                              const std::string& cOpcion) {
  return hasRows(" exec userAccess " + quoted(hr::Value(cSistema)) + "," +
                 quoted(hr::Value(slot("UsuarioGet"))) + "," + quoted(hr::Value(cFuncion)) + "," +
                 quoted(hr::Value(cOpcion)));
}

std::string mdlUsuario::EncriptaPWD(const std::string& text) const { return scramble(text); }

std::string mdlEncrypta::Encryptedstring(const std::string& text) const { return scramble(text); }

}  // namespace brisendal
