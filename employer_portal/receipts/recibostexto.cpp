#include "employer_portal/receipts/recibostexto.h"

#include <utility>

#include "platform/core/text.h"

namespace brisendal {

std::string llenaCampos(const std::string& texto, const CamposMail& c) {
  const std::pair<const char*, const std::string*> campos[] = {
      {"<NombreEmpresa>", &c.NombreEmpresa}, {"<PeriodoInicial>", &c.PeriodoInicial},
      {"<PeriodoFinal>", &c.PeriodoFinal},   {"<TipoNomina>", &c.TipoNomina},
      {"<AutorMail>", &c.AutorMail},         {"<PuestoAutor>", &c.PuestoAutor}};
  std::string out;
  size_t i = 0;
  while (i < texto.size()) {
    bool replaced = false;
    if (texto[i] == '<') {
      for (const auto& [clave, valor] : campos) {
        if (texto.compare(i, std::char_traits<char>::length(clave), clave) == 0) {
          out += *valor;
          i += std::char_traits<char>::length(clave);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += texto[i++];
  }
  return out;
}

std::string lineaLista(const std::string& fecha, const std::string& codigo,
                       const std::string& nombre, const std::string& mail) {
  return "Fecha:" + fecha + " Codigo:" + codigo + " Nomina:" + nombre + " Mail:" + mail + "\n";
}

namespace {

// A settings value as the settings file keeps it: without blanks or line
// breaks at either end.
std::string valorIni(const std::string& s) {
  const char* const blancos = " \t\r\n";
  const size_t b = s.find_first_not_of(blancos);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(blancos) - b + 1);
}

}  // namespace

std::string textoListas(const std::string& enviados, const std::string& noEnviados) {
  return "[ENVIADOS]\r\nLista=" + valorIni(enviados) + "\r\n\r\n[NO-ENVIADOS]\r\nLista=" +
         valorIni(noEnviados) + "\r\n";
}

std::string nombreCortoNomina(const std::string& codigo) {
  static const std::pair<const char*, const char*> nombres[] = {
      {"01", "SEM"}, {"02", "DEC"}, {"03", "CAT"}, {"04", "QNA"}, {"05", "MES"}, {"06", "ESP"}};
  for (const auto& [clave, nombre] : nombres)
    if (codigo == clave) return nombre;
  return "";
}

std::string nombreArchivoCFDI(const std::string& nombre) {
  const size_t corte = nombre.find_last_of("/\\");
  std::string ultimo = hr::AllTrim(corte == std::string::npos ? nombre : nombre.substr(corte + 1));
  if (ultimo == "." || ultimo == "..") return "";
  return ultimo;
}

}  // namespace brisendal
