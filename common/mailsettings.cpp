/*
 * Moves the thirteen columns of the mail settings row between MailSettings and the database.
 * columnText turns each value read into text, and updateConfiguraMailSql writes the columns back
 * in the same order. The password helpers pass straight through to the suite's scramble.
 */
#include "common/mailsettings.h"

#include <cmath>
#include <cstdio>

#include "common/sqlliteral.h"

namespace hr::common {

namespace {

std::string columnText(const hr::Value& v) {
  if (v.isText() || v.isBinary()) return v.asText();
  if (v.isNumber()) {
    double n = v.asNumber();
    char buf[64];
    // Whole numbers below 10^15 print without decimals, so a port read as 25.0 becomes "25". Other
    // numbers keep up to 15 significant digits, so 2.5 stays "2.5".
    if (std::floor(n) == n && std::fabs(n) < 1e15)
      std::snprintf(buf, sizeof buf, "%.0f", n);
    else
      std::snprintf(buf, sizeof buf, "%.15g", n);
    return buf;
  }
  return {};
}

}  // namespace

int ObtenTipoAutenticacion(std::string_view text) {
  for (int i = 0; i < 6; ++i)
    if (text == kTiposAutenticacion[i]) return i - 1;
  return 0;
}

MailSettings mailSettingsFromRow(const hr::Value& row) {
  MailSettings s;
  std::string* columns[] = {&s.ServidorMail, &s.Mail,       &s.Puerto,     &s.ConCopiaPara,
                            &s.mail_user,    &s.mail_pwd,   &s.autenticacion,
                            &s.tipoAutenticacion, &s.NombreMail, &s.PuestoMail,
                            &s.SSL,          &s.TSL,        &s.MailRH};
  for (size_t i = 0; i < 13; ++i) *columns[i] = columnText(row.at(i + 1));
  return s;
}

ScrambleResult mailPasswordToStore(std::string_view typed) { return EncriptaPWD(typed); }
ScrambleResult mailPasswordFromStore(std::string_view stored) { return DesencriptaPWD(stored); }

std::string updateConfiguraMailSql(const MailSettings& s) {
  const std::string* columns[] = {&s.ServidorMail, &s.Mail,       &s.Puerto,     &s.ConCopiaPara,
                                  &s.mail_user,    &s.mail_pwd,   &s.autenticacion,
                                  &s.tipoAutenticacion, &s.NombreMail, &s.PuestoMail,
                                  &s.SSL,          &s.TSL,        &s.MailRH};
  std::string sql = " exec updateConfiguraMail ";
  for (size_t i = 0; i < 13; ++i) {
    if (i) sql += ",";
    sql += "'" + SqlText(*columns[i]) + "'";
  }
  return sql;
}

}  // namespace hr::common
