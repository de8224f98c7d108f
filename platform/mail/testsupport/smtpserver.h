// A loopback SMTP server for tests: runs smtp_server.py (aiosmtpd) on
// 127.0.0.1 and reads back what each connection did. Certificates come from
// a test CA made with openssl once per test program; point the component
// at it with useCa().
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hr::mail::testing {

struct SmtpPart {
  std::string type;      // "text/plain"...
  std::string charset;
  std::string filename;
  std::string payload;   // decoded bytes
};

struct SmtpSession {
  std::vector<std::string> commands;  // verbs in the order sent: EHLO, STARTTLS...
  bool tls = false;
  std::string tlsMode;                // "", "starttls" or "implicit"
  std::string mechanism;              // AUTH mechanism the server checked
  std::string login;
  std::string password;               // as received (CRAM-MD5: the right one when it matched)
  bool authOverTls = false;
  bool authenticated = false;
  std::string mailFrom;
  std::vector<std::string> rcpt;
  std::string data;                   // the message as received after DATA
  std::string subject;                // decoded
  std::string from, to, contentType;
  std::vector<SmtpPart> parts;
  bool silent = false;
  std::vector<int> ntlmMessages;      // types of the NTLM messages received, in order


  bool sent(const std::string& verb) const;
};

class SmtpTestServer {
 public:
  struct Options {
    std::string tls = "starttls";  // "starttls", "implicit", "none", "silent"
    std::string user;
    std::string password;
    std::vector<std::string> reject;  // RCPT addresses answered 550
    bool ntlm = false;                // also offer AUTH NTLM
  };
  explicit SmtpTestServer(Options options);
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

  int port() const { return port_; }
  const std::string& caFile() const { return ca_; }
  const std::string& otherCaFile() const { return otherCa_; }

  // The record of the next connection that ended; throws when none comes
  // within a minute (the server is broken, not slow).
  SmtpSession next();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::string ca_, otherCa_;
};

// Makes the component trust the given CA file (HR_MAIL_CA_FILE).
void useCa(const std::string& caFile);

// A port on 127.0.0.1 with nothing listening.
int closedPort();

}  // namespace hr::mail::testing
