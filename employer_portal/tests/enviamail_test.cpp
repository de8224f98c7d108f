// TEnviaMail against a loopback SMTP server (aiosmtpd), with the mail
// settings row on the demo database and the log in the program's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <functional>
#include <regex>

#include "common/mailsettings.h"
#include "employer_portal/output/tenviamail.h"
#include "employer_portal/tests/portalfolder.h"
#include "platform/kit/application.h"
#include "platform/kit/testdriver.h"
#include "platform/mail/testsupport/smtpserver.h"

namespace brisendal {
namespace {

namespace fs = std::filesystem;
using hr::mail::testing::SmtpSession;
using hr::mail::testing::SmtpTestServer;

class EnviaMail : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    folder.connect();
    oldDir_ = hr::kit::App().cDirectory;
    hr::kit::App().cDirectory = folder.path().string();
  }
  void TearDown() override { hr::kit::App().cDirectory = oldDir_; }

  // Stores the settings row as the settings window does (password scrambled).
  void store(hr::common::MailSettings s) {
    s.mail_pwd = hr::common::mailPasswordToStore(s.mail_pwd).text;
    folder.exec(hr::common::updateConfiguraMailSql(s));
  }
  hr::common::MailSettings settings(int port, const std::string& copy = "No") {
    hr::common::MailSettings s;
    s.ServidorMail = "127.0.0.1";
    s.Mail = "nomina@empresa.example";
    s.Puerto = std::to_string(port);
    s.ConCopiaPara = copy;
    s.mail_user = "nomina";
    s.mail_pwd = "s3cr'eto";
    s.autenticacion = "Si";
    s.tipoAutenticacion = "AUTH LOGIN";
    s.SSL = "No";
    s.TSL = "No";
    return s;
  }
  std::string log() {
    std::ifstream in(folder.path() / "EnvioMail.log", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::unique_ptr<TEnviaMail> loaded() {
    auto m = std::make_unique<TEnviaMail>();
    EXPECT_TRUE(m->CargaConfiguracionMail());
    m->titulo = "Recibo de nomina";
    m->correoDeEmpleado = "ana@empleado.example";
    return m;
  }

  test::PortalFolder folder;
  hr::kit::TestDriver driver;
  std::string oldDir_;
};

TEST_F(EnviaMail, WithoutSettingsNothingIsValidAndTheLogExists) {
  TEnviaMail m;
  EXPECT_TRUE(fs::exists(folder.path() / "EnvioMail.log"));
  EXPECT_TRUE(m.CargaConfiguracionMail());
  EXPECT_EQ(m.Puerto, "0");
  EXPECT_EQ(m.Mail, "");
  EXPECT_FALSE(m.ValidaDatosServidor());
  EXPECT_EQ(log(), "");
}

TEST_F(EnviaMail, CopyToTheSenderAttachmentsAndTheTypedPassword) {
  SmtpTestServer server({"none", "nomina", "s3cr'eto", {}});
  store(settings(server.port(), "Si"));
  folder.write("recibo.pdf", std::string("%PDF-1.4\n\x01\x02\xff", 12));
  folder.write("recibo.xml", "<cfdi:Comprobante Total=\"1500.00\"/>");
  auto m = loaded();
  EXPECT_EQ(m->mail_pwd, "s3cr'eto");
  EXPECT_TRUE(m->ValidaDatosServidor());
  m->TextoMail = "Estimada Ana:\nSu recibo.";
  m->AddAttach((folder.path() / "recibo.pdf").string());
  m->AddAttach((folder.path() / "recibo.xml").string());
  m->EnviaMail();
  SmtpSession s = server.next();
  EXPECT_EQ(s.mailFrom, "nomina@empresa.example");
  EXPECT_EQ(s.rcpt, (std::vector<std::string>{"nomina@empresa.example", "ana@empleado.example"}));
  EXPECT_EQ(s.password, "s3cr'eto");
  EXPECT_EQ(s.subject, "Recibo de nomina");
  ASSERT_EQ(s.parts.size(), 3u);
  EXPECT_EQ(s.parts[1].filename, "recibo.pdf");
  EXPECT_EQ(s.parts[1].payload, std::string("%PDF-1.4\n\x01\x02\xff", 12));
  EXPECT_EQ(s.parts[2].payload, "<cfdi:Comprobante Total=\"1500.00\"/>");
  std::regex line(R"(\d{8} \d\d:\d\d:\d\d ana@empleado\.example Enviado \r\n)");
  EXPECT_TRUE(std::regex_match(log(), line)) << log();
}

TEST_F(EnviaMail, OnlyAnExactSiCopiesAndBothSecureFlagsMeanStartTls) {
  SmtpTestServer server({"starttls", "nomina", "s3cr'eto", {}});
  hr::mail::testing::useCa(server.caFile());
  hr::common::MailSettings s = settings(server.port(), "si");
  s.SSL = "Si";
  s.TSL = "Si";
  store(s);
  auto m = loaded();
  m->EnviaMail();
  SmtpSession got = server.next();
  EXPECT_EQ(got.rcpt, std::vector<std::string>{"ana@empleado.example"});
  EXPECT_EQ(got.tlsMode, "starttls");
  EXPECT_TRUE(got.authOverTls);
  EXPECT_NE(log().find("ana@empleado.example Enviado \r\n"), std::string::npos);
}

TEST_F(EnviaMail, FailuresAreLoggedWithTheReason) {
  SmtpTestServer server({"starttls", "nomina", "s3cr'eto", {}});
  hr::mail::testing::useCa(server.caFile());
  struct Case {
    std::string what;
    std::function<void(hr::common::MailSettings&, TEnviaMail&)> set;
  };
  const Case cases[] = {
      {"missing attachment",
       [this](hr::common::MailSettings&, TEnviaMail& m) { m.AddAttach((folder.path() / "no.pdf").string()); }},
      {"line break in the address",
       [](hr::common::MailSettings&, TEnviaMail& m) { m.correoDeEmpleado = "ana@x.example\r\nRCPT TO:<b@x>"; }},
      {"AUTH MSN", [](hr::common::MailSettings& s, TEnviaMail&) { s.tipoAutenticacion = "AUTH MSN"; }},
  };
  for (const Case& c : cases) {
    fs::remove(folder.path() / "EnvioMail.log");
    hr::common::MailSettings s = settings(server.port());
    s.TSL = "Si";
    TEnviaMail probe;
    c.set(s, probe);
    store(s);
    auto m = loaded();
    for (const auto& a : probe.attachFiles) m->attachFiles.push_back(a);
    if (!probe.correoDeEmpleado.empty()) m->correoDeEmpleado = probe.correoDeEmpleado;
    m->EnviaMail();
    std::string text = log();
    EXPECT_NE(text.find(" No Enviado "), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << c.what;
    EXPECT_EQ(text.find("s3cr'eto"), std::string::npos) << c.what;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.what << ": " << text;
  }
}

}  // namespace
}  // namespace brisendal
