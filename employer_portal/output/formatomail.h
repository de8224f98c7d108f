// The mail text of the receipts, "FormatoMail.txt" in the current folder:
// plain text in Windows-1252 with CR LF line ends, its fields written as
// the key between "<" and ">" (<NombreEmpresa>...). The mail settings
// window writes it; the receipts page reads it and fills the fields.
#pragma once

#include <optional>
#include <string>

namespace brisendal {

inline constexpr const char* kFormatoMail = "./FormatoMail.txt";

// The text (UTF-8, lines ended by "\n"), or nothing when the file is missing.
std::optional<std::string> leeFormatoMail();
// Replaces the file with the text: CR LF line ends, characters outside
// Windows-1252 as "?". False when it could not be written.
bool guardaFormatoMail(const std::string& text);

}  // namespace brisendal
