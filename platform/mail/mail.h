// The SMTP component "EASendMailObj.Mail" on libcurl, with the members the
// programs call. One object serves one message: set the properties, add the
// recipients, call SendMail, read GetLastErrDescription when it is not 0.
//
// Secure connections verify the server's certificate against the system's
// authorities, or against the PEM file named by HR_MAIL_CA_FILE when that
// variable is set.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"

namespace hr::mail {

// Authentication codes of AuthType.
inline constexpr int kAuthAuto = -1;
inline constexpr int kAuthLogin = 0;
inline constexpr int kAuthNtlm = 1;
inline constexpr int kAuthCramMd5 = 2;
inline constexpr int kAuthPlain = 3;
inline constexpr int kAuthMsn = 4;

class Mail : public hr::Object {
 public:
  std::string FromAddr;  // "addr" or "Name <addr>"
  std::string Subject;
  int AuthType = kAuthAuto;
  std::string UserName;  // empty: no authentication
  std::string Password;
  int BodyFormat = 0;  // 0 plain text in UTF-8; nothing else is offered
  std::string BodyText;
  std::string ServerAddr;
  int ServerPort = 0;  // 0: 25, or 465 for implicit TLS
  int Protocol = 0;    // 0 SMTP; nothing else is offered
  int TimeOut = 30;    // seconds for the whole conversation
  int Priority = 3;    // sent as X-Priority
  int SSL_starttls = 0;  // after SSL_init: 0 implicit TLS, 1 STARTTLS

  // Forgets every property, recipient and attachment and the last error.
  void Reset();
  // Recipient type 0 To, 1 Cc, 2 Bcc. Returns 0, or -1 for an unknown type.
  int AddRecipient(std::string_view name, std::string_view address, int type);
  // "Name <addr>" or a bare address, with a recipient type as above.
  int AddRecipientEx(std::string_view address, int type);
  // Attaches a file read at SendMail; returns 0, or -1 when it is missing.
  // Its name goes into the message without control characters.
  int AddAttachment(std::string_view path);
  // Turns the secure layer on; SSL_starttls then chooses how.
  void SSL_init();
  void SSL_uninit();

  // Sends the message: 0 when the server took it, else a non-zero code
  // with GetLastErrDescription telling why.
  int SendMail();
  std::string GetLastErrDescription() const { return lastError_; }

  // The message as it goes after DATA (before dot-stuffing), for a given
  // date header; exposed for the component's own checks.
  std::string composeMessage(std::string_view date, std::string_view messageId) const;

 private:
  struct Recipient {
    std::string name;
    std::string address;
    int type = 0;
  };
  int fail(int code, std::string description);

  std::vector<Recipient> recipients_;
  std::vector<std::string> attachments_;
  bool ssl_ = false;
  std::string lastError_;
};

class MailError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "EASendMailObj.Mail" in any letter case; another ProgID throws MailError.
std::shared_ptr<Mail> CreateObject(std::string_view progId);

// Every line end (CR LF, a lone CR or a lone LF) as CR LF.
std::string normaliseLineEnds(std::string_view text);

}  // namespace hr::mail
