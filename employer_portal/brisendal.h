// Entry of the employer portal: title, icon, the session slots and the
// sign-in window.
#pragma once

#include "platform/core/value.h"

namespace brisendal {

// Title, icon, artwork folder, automatic scaling, the fifteen session
// slots in order (UsuarioGet takes the command-line user, nil without one)
// and the function pages registered.
void declareSession(const hr::Value& usuario = {});

// Everything MAIN does before the message loop: declareSession and the
// sign-in window shown.
void startBrisendal(const hr::Value& usuario = {});

int MAIN(const hr::Value& usuario = {});

// The connection step: with newObjects, new mdlUsuario and mdlConexion in
// the session first; then the CONFIG settings read into oConexion and a new
// data source connected into oAdo (the previous one is dropped).
void conecta(bool newObjects);

// Session slots as text ("" when empty) and objects.
std::string slotText(const char* name);
template <class T>
std::shared_ptr<T> slotObject(const char* name);

}  // namespace brisendal

#include "platform/kit/appdata.h"

template <class T>
std::shared_ptr<T> brisendal::slotObject(const char* name) {
  return hr::kit::AppData().Get(name).asObject<T>();
}
