#include "employer_portal/records/archivosat.h"

#include <cmath>
#include <fstream>

#include "platform/core/format.h"
#include "platform/core/text.h"

namespace brisendal {

namespace {

std::string column(const hr::Array& row, size_t n) {
  if (n == 0 || n > row.size() || row[n - 1].isNil()) return {};
  return row[n - 1].asText();
}

}  // namespace

std::string satIncomeFlag(const hr::Value& saldiaint) {
  const double diario = saldiaint.isNumber() ? saldiaint.asNumber() : hr::Val(saldiaint.asText());
  const long long centavos = std::llround(diario * 365.0 * 100.0);
  return centavos >= 40000000LL ? "1" : "2";
}

std::string satLine(const hr::Array& row, const std::string& rfcEmpresa) {
  std::string curp = hr::toCp1252(column(row, 4));
  curp.resize(18, ' ');
  const hr::Value salario = row.size() >= 6 ? row[5] : hr::Value();
  std::string line = curp;
  for (const std::string& field :
       {hr::AllTrim(column(row, 8)), hr::AllTrim(column(row, 9)), hr::AllTrim(column(row, 10)),
        column(row, 5), satIncomeFlag(salario), hr::AllTrim(rfcEmpresa)})
    line += "|" + hr::toCp1252(field);
  return line;
}

std::string satFileName(const std::string& rfcEmpresa, hr::Date day) {
  return hr::AllTrim(rfcEmpresa) + hr::StrZero(day.day(), 2) + hr::StrZero(day.month(), 2) +
         hr::StrZero(day.year(), 4) + "_01.TXT";
}

bool writeSatFile(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (const auto& line : lines) out << line << "\r\n";
  out.close();
  return !out.fail();
}

}  // namespace brisendal
