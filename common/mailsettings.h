// The SMTP settings row that the staffing program and the employer portal
// share: thirteen text columns, read with "exec getConfiguraMail " and
// written with updateConfiguraMail, in this order.
//
// Column 6 holds the SMTP password in one form for both programs: the
// suite's scramble (scramble.h). Whoever saves scrambles the typed
// password; whoever sends unscrambles it before handing it to the SMTP
// component. The password is never shown in a message or written to a log.
#pragma once

#include <string>
#include <string_view>

#include "common/scramble.h"
#include "platform/core/value.h"

namespace hr::common {

struct MailSettings {
  std::string ServidorMail;       // 1 SMTP server
  std::string Mail;               // 2 sender's address
  std::string Puerto;             // 3 port, as text
  std::string ConCopiaPara;       // 4 copy flag "Si"/"No"
  std::string mail_user;          // 5 SMTP user
  std::string mail_pwd;           // 6 SMTP password, scrambled
  std::string autenticacion;      // 7 "Si"/"No"
  std::string tipoAutenticacion;  // 8 text of an authentication item
  std::string NombreMail;         // 9 sender's name
  std::string PuestoMail;         // 10 sender's post
  std::string SSL;                // 11 "Si"/"No"
  std::string TSL;                // 12 "Si"/"No" (STARTTLS)
  std::string MailRH;             // 13 an address ("Copia para:", "Correo RH")
};

// The authentication items, in list order, and their codes.
inline constexpr const char* kTiposAutenticacion[] = {
    "Automatically", "AUTH LOGIN", "AUTH NTLM(Secure Password Authentication)",
    "AUTH CRAM-MD5", "AUTH PLAIN", "AUTH MSN"};

// The component's code of an item text by exact comparison: -1 to 4, any
// other text (the empty one too) 0.
int ObtenTipoAutenticacion(std::string_view text);

// A row of getConfiguraMail (an array of 13 values); each column as text
// (a number in its plain form, nil as empty).
MailSettings mailSettingsFromRow(const hr::Value& row);

// Column 6 from the password as typed, and back.
ScrambleResult mailPasswordToStore(std::string_view typed);
ScrambleResult mailPasswordFromStore(std::string_view stored);

// " exec updateConfiguraMail '...','...',... " with the thirteen columns
// in order, each a SQL text literal (quotes doubled). mail_pwd is taken as
// it goes into column 6 (already scrambled).
std::string updateConfiguraMailSql(const MailSettings& s);

}  // namespace hr::common
