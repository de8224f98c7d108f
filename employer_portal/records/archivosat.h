// The SAT employee file: one text file per company tax id, one line per
// employee in the SAT's pipe-separated layout, Windows-1252, CR LF.
#pragma once

#include <string>
#include <vector>

#include "platform/core/value.h"

namespace brisendal {

// "1" when the integrated daily salary makes 400,000.00 a year or more
// (the yearly amount compared in cents), else "2".
std::string satIncomeFlag(const hr::Value& saldiaint);

// The line of one employee row of BrisendalObtenListadoSAT (13 columns),
// in Windows-1252, without its line end: CURP in exactly 18 characters,
// first and second surname, given names, hire date as the row has it, the
// income flag and the employer's tax id.
std::string satLine(const hr::Array& row, const std::string& rfcEmpresa);

// RFC trimmed + day, month (two digits each) and year + "_01.TXT".
std::string satFileName(const std::string& rfcEmpresa, hr::Date day);

// Creates or overwrites the file with every line ended by CR LF; false
// when it could not be written whole.
bool writeSatFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace brisendal
