/*
 * Tests the mail component end to end against loopback SMTP servers. Each test builds a message
 * that would succeed with message(), changes one thing, calls SendMail, and then reads the
 * server's record of that connection with next(). Servers are shared per mode for the whole
 * program, so every connection a test makes must be read back with exactly one next(); otherwise
 * later tests get the wrong record.
 */
#include "platform/mail/mail.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <memory>
#include <string>

#include "platform/mail/testsupport/smtpserver.h"
#include "platform/os/tests/mapped.h"

namespace hr::mail {
namespace {

using hr::os::testing::mapped;
using namespace std::string_literals;

using testing::SmtpSession;
using testing::SmtpTestServer;

constexpr char kUser[] = "nominas@example.test";
// The password holds quotes, a colon and a space, and the tests compare what the server received
// with it.
constexpr char kPassword[] = "Pa'ss: w0rd\"x";

// One server per mode for the whole program: starting one costs seconds.
SmtpTestServer& server(const std::string& mode) {
  static std::map<std::string, std::unique_ptr<SmtpTestServer>> servers;
  auto& s = servers[mode];
  if (!s) s = std::make_unique<SmtpTestServer>(SmtpTestServer::Options{
              mode, kUser, kPassword, {"nadie@example.test"}});
  return *s;
}

// Reset starts from empty properties and one To recipient is added. Calling server(mode) here also
// starts that mode's server if it has not been started yet.
std::shared_ptr<Mail> message(const std::string& mode, int secure /* -1 none, 0 implicit, 1 STARTTLS */) {
  auto m = CreateObject("EASendMailObj.Mail");
  m->Reset();
  m->FromAddr = "nominas@example.test";
  m->Subject = "Prueba";
  m->UserName = kUser;
  m->Password = kPassword;
  m->BodyText = "Hola";
  m->ServerAddr = "127.0.0.1";
  m->ServerPort = server(mode).port();
  m->TimeOut = 30;
  m->AddRecipient("ana@example.test", "ana@example.test", 0);
  // With secure -1, SSL_init is never called and the conversation stays plain; otherwise
  // SSL_starttls 0 asks for implicit TLS and 1 for STARTTLS.
  if (secure >= 0) {
    m->SSL_init();
    m->SSL_starttls = secure;
  }
  // The CA variable is process-wide, so it is set again for every message. A case needing another
  // CA must change it after this call, as the unknown-CA case does.
  testing::useCa(server(mode).caFile());
  return m;
}

TEST(MailObject, MadeByProgIdInAnyCase) {
  EXPECT_NE(CreateObject("easendmailobj.MAIL"), nullptr);
  EXPECT_THROW(CreateObject("EASendMailObj.Other"), MailError);
}

TEST(MailObject, EveryLineEndGoesAsCrLf) {
  struct Case { const char* in; const char* out; };
  // The fourth case traces every rule: in "a\r\r\nb\n\r" the first CR is lone and becomes CR LF,
  // the CR LF stays, the LF gains a CR and the final lone CR becomes CR LF, giving
  // "a\r\n\r\nb\r\n\r\n".
  for (const Case& c : {Case{"a\rb", "a\r\nb"}, Case{"a\nb", "a\r\nb"}, Case{"a\r\nb", "a\r\nb"},
                        Case{"a\r\r\nb\n\r", "a\r\n\r\nb\r\n\r\n"}, Case{"", ""}})
    EXPECT_EQ(normaliseLineEnds(c.in), c.out) << c.in;
}

TEST(MailSend, AuthTypeChoosesTheMechanismOverStartTls) {
  struct Case { int authType; const char* mechanism; };
  // With this server's offer, kAuthAuto is expected to settle on CRAM-MD5. kAuthNtlm is left out
  // because the shared server does not offer it.
  for (const Case& c : {Case{kAuthLogin, "LOGIN"}, Case{kAuthCramMd5, "CRAM-MD5"},
                        Case{kAuthPlain, "PLAIN"}, Case{kAuthAuto, "CRAM-MD5"}}) {
    auto m = message("starttls", 1);
    m->AuthType = c.authType;
    ASSERT_EQ(m->SendMail(), 0) << c.authType << ": " << m->GetLastErrDescription();
    SmtpSession s = server("starttls").next();
    EXPECT_EQ(s.mechanism, c.mechanism) << c.authType;
    EXPECT_TRUE(s.authenticated);
    EXPECT_EQ(s.login, kUser);
    EXPECT_EQ(s.password, kPassword);
    EXPECT_EQ(s.tlsMode, "starttls");
    EXPECT_TRUE(s.authOverTls);
    // EHLO appears twice because it is sent again after STARTTLS, and AUTH follows it, so the
    // credentials travel inside TLS.
    std::vector<std::string> order{"EHLO", "STARTTLS", "EHLO", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"};
    EXPECT_EQ(s.commands, order) << c.authType;
  }
}

// NTLM runs over three messages: the client's negotiate (type 1), the
// server's challenge (type 2) and the client's answer (type 3), which names
// the user.
TEST(MailSend, NtlmNegotiatesThenAnswersTheChallenge) {
  // This server has its own static instance because the shared starttls one does not offer NTLM;
  // it rejects no recipients.
  static SmtpTestServer ntlm(SmtpTestServer::Options{"starttls", kUser, kPassword, {}, true});
  auto m = message("starttls", 1);
  m->ServerPort = ntlm.port();
  testing::useCa(ntlm.caFile());
  m->AuthType = kAuthNtlm;
  ASSERT_EQ(m->SendMail(), 0) << m->GetLastErrDescription();
  SmtpSession s = ntlm.next();
  EXPECT_EQ(s.mechanism, "NTLM");
  // Only types 1 and 3 are recorded, because type 2 is the server's own challenge.
  EXPECT_EQ(s.ntlmMessages, (std::vector<int>{1, 3}));
  EXPECT_EQ(s.login, kUser);
  EXPECT_TRUE(s.authenticated);
  EXPECT_TRUE(s.authOverTls);
  std::vector<std::string> order{"EHLO", "STARTTLS", "EHLO", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"};
  EXPECT_EQ(s.commands, order);
  EXPECT_EQ(s.rcpt, (std::vector<std::string>{"ana@example.test"}));
  EXPECT_EQ(s.subject, "Prueba");
}

TEST(MailSend, ImplicitTlsAndNoUserMeansNoAuth) {
  auto m = message("implicit", 0);
  // An empty user name means no AUTH even though the server has credentials. With implicit TLS,
  // STARTTLS is never sent.
  m->UserName.clear();
  ASSERT_EQ(m->SendMail(), 0) << m->GetLastErrDescription();
  SmtpSession s = server("implicit").next();
  EXPECT_EQ(s.tlsMode, "implicit");
  EXPECT_FALSE(s.sent("AUTH"));
  EXPECT_FALSE(s.sent("STARTTLS"));
  EXPECT_TRUE(s.sent("DATA"));
}

TEST(MailSend, OneTextPartCarriedByteForByte) {
  auto m = message("starttls", 1);
  m->AuthType = kAuthPlain;
  m->FromAddr = "nominas@example.test";
  m->Subject = "Quor PLANTILLAS - Señal con acento ";
  // The body mixes lone CR, lone LF and CR LF, starts with a space and has lines made of dots. The
  // expected payload has every line end as CR LF plus a final one, and the dot lines come back as
  // written.
  m->BodyText = " Línea uno\r" + std::string(45, '-') + "\n.\r\n..dos\r.\rfin";
  m->Priority = 1;
  ASSERT_EQ(m->SendMail(), 0) << m->GetLastErrDescription();
  SmtpSession s = server("starttls").next();
  EXPECT_EQ(s.mailFrom, "nominas@example.test");
  EXPECT_EQ(s.rcpt, std::vector<std::string>{"ana@example.test"});
  EXPECT_EQ(s.subject, "Quor PLANTILLAS - Señal con acento ");
  ASSERT_EQ(s.parts.size(), 1u);
  EXPECT_EQ(s.contentType, "text/plain");
  EXPECT_EQ(s.parts[0].charset, "utf-8");
  EXPECT_EQ(s.parts[0].filename, "");
  EXPECT_EQ(s.parts[0].payload,
            " Línea uno\r\n" + std::string(45, '-') + "\r\n.\r\n..dos\r\n.\r\nfin\r\n");
  EXPECT_NE(s.data.find("X-Priority: 1\r\n"), std::string::npos);
}

TEST(MailSend, FailuresAreReportedWithADescription) {
  struct Case {
    const char* what;
    std::string mode;
    int secure;
    std::function<void(Mail&)> change;
    std::vector<std::string> notSent;  // commands the server must not have seen
  };
  // notSent lists the commands each failure must stop before: a wrong password stops at AUTH, a
  // refused recipient stops before DATA, and a certificate or mechanism problem stops before AUTH.
  std::vector<Case> cases{
      {"wrong password", "starttls", 1, [](Mail& m) { m.Password = "otra"; }, {"MAIL", "DATA"}},
      {"recipient refused", "starttls", 1,
       [](Mail& m) { m.AddRecipient("", "nadie@example.test", 0); }, {"DATA"}},
      {"STARTTLS not offered", "none", 1, [](Mail&) {}, {"STARTTLS", "AUTH", "MAIL", "DATA"}},
      {"unknown CA", "starttls", 1,
       [](Mail&) { testing::useCa(server("starttls").otherCaFile()); }, {"AUTH", "MAIL", "DATA"}},
      {"NTLM not offered", "starttls", 1, [](Mail& m) { m.AuthType = kAuthNtlm; }, {"AUTH", "MAIL", "DATA"}},
      {"silent server", "silent", -1, [](Mail& m) { m.TimeOut = 2; }, {}},
  };
  for (auto& c : cases) {
    auto m = message(c.mode, c.secure);
    c.change(*m);
    EXPECT_NE(m->SendMail(), 0) << c.what;
    EXPECT_FALSE(m->GetLastErrDescription().empty()) << c.what;
    // The record is read even after a failure, since each connection leaves one; skipping it would
    // shift every later next().
    SmtpSession s = server(c.mode).next();
    for (const auto& verb : c.notSent) EXPECT_FALSE(s.sent(verb)) << c.what << " sent " << verb;
  }
}

TEST(MailSend, RefusedBeforeConnecting) {
  struct Case {
    const char* what;
    std::function<void(Mail&)> change;
    const char* says;
  };
  std::vector<Case> cases{
      {"AUTH MSN", [](Mail& m) { m.AuthType = kAuthMsn; }, "not available"},
      {"line break in address", [](Mail& m) { m.AddRecipient("x", "b@example.test\r\nRCPT TO:<c@x>", 0); },
       "not valid"},
      {"line break in sender", [](Mail& m) { m.FromAddr = "a@example.test\nBcc: x@y"; }, "not valid"},
      {"no server", [](Mail& m) { m.ServerAddr = ""; }, "server"},
      {"server with a path", [](Mail& m) { m.ServerAddr = "127.0.0.1/x"; }, "not valid"},
  };
  // Each case must fail on checks made before connecting; the description is matched on one word,
  // not the whole text.
  for (auto& c : cases) {
    auto m = message("starttls", 1);
    c.change(*m);
    EXPECT_NE(m->SendMail(), 0) << c.what;
    EXPECT_NE(m->GetLastErrDescription().find(c.says), std::string::npos)
        << c.what << ": " << m->GetLastErrDescription();
  }
  // Nothing of the above reached the server: its next record is this one.
  auto ok = message("starttls", 1);
  ok->Subject = "after the refusals";
  ASSERT_EQ(ok->SendMail(), 0) << ok->GetLastErrDescription();
  EXPECT_EQ(server("starttls").next().subject, "after the refusals");
}

// libcurl (and its TLS libraries) comes with the first mail sent, so a
// program that sends none does not load it.
TEST(MailSend, NoListener) {
  // An earlier test may already have sent mail and loaded libcurl, so the not-loaded check runs
  // only when it was absent here.
  const bool sentBefore = mapped("libcurl");
  auto m = message("starttls", 1);
  m->ServerPort = testing::closedPort();
  if (!sentBefore) {
    EXPECT_FALSE(mapped("libcurl")) << "loaded before any mail was sent";
  }
  EXPECT_NE(m->SendMail(), 0);
  EXPECT_FALSE(m->GetLastErrDescription().empty());
  EXPECT_TRUE(mapped("libcurl"));
}

TEST(MailSend, AttachmentsFollowTheText) {
  // A folder of this process's own: test programs run side by side.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("mail-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / "ReciboQuor_00017.PDF";
  // A NUL, a byte past ASCII and CRLF inside: the size comes from the literal.
  const char raw[] = "%PDF-1.4\n\x00\xff\r\nend";
  std::string bytes(raw, sizeof raw - 1);
  std::ofstream(file, std::ios::binary) << bytes;
  auto m = message("starttls", 1);
  m->AddRecipientEx("Jefe RH <rh@example.test>", 0);
  ASSERT_EQ(m->AddAttachment(file.string()), 0);
  // A missing file is refused, so only one attachment part follows the text.
  EXPECT_NE(m->AddAttachment((file.string() + ".missing")), 0);
  ASSERT_EQ(m->SendMail(), 0) << m->GetLastErrDescription();
  SmtpSession s = server("starttls").next();
  EXPECT_EQ(s.rcpt, (std::vector<std::string>{"ana@example.test", "rh@example.test"}));
  ASSERT_EQ(s.parts.size(), 2u);
  EXPECT_EQ(s.parts[0].payload, "Hola\r\n");
  EXPECT_EQ(s.parts[1].filename, "ReciboQuor_00017.PDF");
  // The NUL, the high byte and the CR LF come back exactly, unlike the text part, whose line ends
  // are normalised.
  EXPECT_EQ(s.parts[1].payload, bytes);
  std::filesystem::remove_all(folder);
}

// A file name from database text may hold line breaks: the part's head
// keeps one line per field and the name arrives without them.
TEST(MailSend, AnAttachmentNameCannotWriteHeaderLines) {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("mail-name-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / "Recibo\r\nX-Inyectado: si\t.PDF";
  std::ofstream(file, std::ios::binary) << "contenido";
  auto m = message("starttls", 1);
  ASSERT_EQ(m->AddAttachment(file.string()), 0);
  ASSERT_EQ(m->SendMail(), 0) << m->GetLastErrDescription();
  SmtpSession s = server("starttls").next();
  ASSERT_EQ(s.parts.size(), 2u);
  // CR, LF and tab are dropped from the name, while the space and the colon stay.
  EXPECT_EQ(s.parts[1].filename, "ReciboX-Inyectado: si.PDF");
  EXPECT_EQ(s.parts[1].payload, "contenido");
  EXPECT_EQ(s.data.find("\nX-Inyectado"), std::string::npos);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace hr::mail
