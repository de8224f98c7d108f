/*
 * Tests the mail settings helpers: turning an authentication text into its code, reading a
 * settings row, storing and reading back the password, and building the update statement. Each
 * test feeds fixed input and compares the result exactly.
 */
#include "common/mailsettings.h"

#include <gtest/gtest.h>

namespace hr::common {
namespace {

TEST(MailSettings, AuthenticationTextsGiveTheirCodes) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"Automatically", -1}, {"AUTH LOGIN", 0}, {"AUTH NTLM(Secure Password Authentication)", 1},
      {"AUTH CRAM-MD5", 2},  {"AUTH PLAIN", 3}, {"AUTH MSN", 4},
      {"", 0},               {"auth plain", 0}, {"AUTH PLAIN ", 0},
  };
  // Only exact texts map to a code: lower case, a trailing space or an empty text all give 0, the
  // same code as "AUTH LOGIN".
  for (const auto& c : cases) EXPECT_EQ(ObtenTipoAutenticacion(c.text), c.code) << c.text;
}

TEST(MailSettings, RowColumnsAsText) {
  hr::Array row{"smtp.example.test", "nominas@example.test", 587.0, "No", "usuario",
                "[]edh", "Si", "AUTH PLAIN", "Ana ", " Jefa", "No", "Si", hr::Value()};
  // The port column arrives as 587.0 and comes out as "587". Texts keep their spaces ("Ana "), the
  // password column is taken as stored, and the null last column gives an empty MailRH.
  MailSettings s = mailSettingsFromRow(hr::Value(row));
  EXPECT_EQ(s.ServidorMail, "smtp.example.test");
  EXPECT_EQ(s.Puerto, "587");
  EXPECT_EQ(s.mail_pwd, "[]edh");
  EXPECT_EQ(s.NombreMail, "Ana ");
  EXPECT_EQ(s.TSL, "Si");
  EXPECT_EQ(s.MailRH, "");
}

TEST(MailSettings, PasswordColumnHoldsTheScramble) {
  for (const char* typed : {"admin", "O'Brien ,-./", "Contraseña  "}) {
    auto stored = mailPasswordToStore(typed);
    // The stored form must differ from the typed text and read back to it, even with quotes,
    // commas and trailing spaces. A password with characters outside the scramble's code page is
    // reported as incomplete.
    ASSERT_TRUE(stored.complete()) << typed;
    EXPECT_NE(stored.text, typed);
    EXPECT_EQ(mailPasswordFromStore(stored.text).text, typed);
  }
  EXPECT_FALSE(mailPasswordToStore("пароль").complete());
}

TEST(MailSettings, UpdateStatementQuotesEveryColumn) {
  MailSettings s;
  s.ServidorMail = "smtp";
  s.Mail = "o'brien@example.test";
  s.Puerto = "25";
  s.ConCopiaPara = "No";
  s.mail_pwd = "a'b";
  // Every column is quoted, each single quote is doubled, and unset fields appear as ''.
  EXPECT_EQ(updateConfiguraMailSql(s),
            " exec updateConfiguraMail 'smtp','o''brien@example.test','25','No','','a''b','','',"
            "'','','','',''");
}

}  // namespace
}  // namespace hr::common
