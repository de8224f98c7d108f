#include "employer_portal/gateways/mdlempresa.h"

#include "employer_portal/gateways/statement.h"
#include "platform/core/text.h"

namespace brisendal {

hr::Array mdlEmpresa::obtenListaEmpresas() {
  return rowsOf(" exec BrisendalGetCompanyList " + quoted(hr::Value(slot("UsuarioGet"))),
                " GENERAL");
}

void mdlEmpresa::eliminaEmpresasSeleccionadas() {
  command(" exec BrisendalBorraEmpresasSeleccionadas " + key());
}

void mdlEmpresa::insertaEmpresasSeleccionadas(const hr::Value& cEmpresa) {
  command(" exec BrisendalInsertaEmpresasSeleccionadas " + key() + "," + bare(cEmpresa));
}

hr::Array mdlEmpresa::obtenEmpresasDeConsulta(const hr::Value& cTipo) {
  return rowsOf(" Exec BrisendalGetCompanyViewList " + key() + "," + quoted(cTipo), " GENERAL");
}

std::string mdlEmpresa::obtenDatosEmpresaRecibo(const hr::Value& cEmpresa,
                                                const hr::Value& cValor) {
  static const char* const columns[] = {"nombre_empresa", "registro_patronal", "rfc_empresa"};
  std::string valor = hr::AllTrim(cValor.asText());
  if (valor.size() != 1 || valor[0] < '1' || valor[0] > '3') return "";
  hr::Array rows = rowsOf(std::string(" select ") + columns[valor[0] - '1'] +
                          " from empresas where empresa=" + bare(cEmpresa));
  if (rows.empty() || rows.front().asArray().empty()) return "";
  return rows.front().asArray().front().asText();
}

}  // namespace brisendal
