// The company gateway: the user's company list, the session company set
// under the session key, and the company look-up of the receipts.
#pragma once

#include <string>

#include "platform/core/value.h"

namespace brisendal {

class mdlEmpresa : public hr::Object {
 public:
  hr::Array obtenListaEmpresas();
  void eliminaEmpresasSeleccionadas();
  void insertaEmpresasSeleccionadas(const hr::Value& cEmpresa);
  // cTipo "Empresa", "RP" or "RFC".
  hr::Array obtenEmpresasDeConsulta(const hr::Value& cTipo);
  // cValor "1" name, "2" employer registration, "3" RFC; "" when none.
  std::string obtenDatosEmpresaRecibo(const hr::Value& cEmpresa, const hr::Value& cValor);
};

}  // namespace brisendal
