// What the receipts page writes as text, without windows: the mail body
// from the mail text's fields, the lines of the sent and not-sent lists,
// the file that keeps both lists, the payroll's short name and the file
// names of the CFDI written to disk.
#pragma once

#include <string>

namespace brisendal {

// The values of the mail text's six fields.
struct CamposMail {
  std::string NombreEmpresa, PeriodoInicial, PeriodoFinal, TipoNomina, AutorMail, PuestoAutor;
};

// The text with every "<NombreEmpresa>", "<PeriodoInicial>", "<PeriodoFinal>",
// "<TipoNomina>", "<AutorMail>" and "<PuestoAutor>" replaced by its value,
// in one pass from the start: a value is never searched again, so a value
// that holds a field's key stays as it is.
std::string llenaCampos(const std::string& texto, const CamposMail& campos);

// "Fecha:" yyyymmdd " Codigo:" code " Nomina:" name " Mail:" mail and a
// line feed.
std::string lineaLista(const std::string& fecha, const std::string& codigo,
                       const std::string& nombre, const std::string& mail);

// The file of the lists, whole: section "ENVIADOS" and section
// "NO-ENVIADOS", each with the key "Lista" holding its list (trimmed, its
// inner line feeds kept), CR LF between lines and a blank line between the
// sections.
std::string textoListas(const std::string& enviados, const std::string& noEnviados);

// The short payroll name of a type code: "01" SEM, "02" DEC, "03" CAT,
// "04" QNA, "05" MES, "06" ESP; "" for any other.
std::string nombreCortoNomina(const std::string& codigo);

// The name a stored CFDI file is written under inside the folder: the last
// component of the name it was stored with ("../x.pdf" and "a\x.pdf" give
// "x.pdf"); "" when nothing usable is left ("", ".", "..").
std::string nombreArchivoCFDI(const std::string& nombre);

}  // namespace brisendal
