// The loopback SMTP server the notice tests send to, one per test program,
// and the settings row pointing at it.
#pragma once

#include <memory>
#include <string>

#include "common/scramble.h"
#include "platform/mail/testsupport/smtpserver.h"
#include "database/testsupport/demofolder.h"

namespace staffing::test {

inline constexpr char kCuentaSmtp[] = "avisos@example.test";
inline constexpr char kPasswordSmtp[] = "Cl'ave ,-./ ";

inline hr::mail::testing::SmtpTestServer& servidorSmtp() {
  static auto server = std::make_unique<hr::mail::testing::SmtpTestServer>(
      hr::mail::testing::SmtpTestServer::Options{"starttls", kCuentaSmtp, kPasswordSmtp, {}});
  hr::mail::testing::useCa(server->caFile());
  return *server;
}

// Stores the settings as the settings window would: PLAIN over STARTTLS
// with the scrambled password.
inline void guardaConfiguracion(hr::database::test::DemoFolder& folder) {
  std::string scrambled = hr::common::EncriptaPWD(kPasswordSmtp).text;
  std::string quoted;
  for (char c : scrambled) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  folder.exec("exec updateConfiguraMail '127.0.0.1','" + std::string(kCuentaSmtp) + "','" +
              std::to_string(servidorSmtp().port()) + "','No','" + kCuentaSmtp + "','" + quoted +
              "','Si','AUTH PLAIN','Ana','RH','No','Si','rh@example.test'");
}

}  // namespace staffing::test
