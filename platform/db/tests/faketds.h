// A stand-in for SQL Server on a loopback port, speaking just enough TDS 7.4
// (pre-login, TLS inside it when asked (OpenSSL, not the client's GnuTLS),
// login, SQL batches, attention) for the
// engine's tests: each batch is answered by the first registered reply whose
// key the batch text contains, otherwise by a bare DONE. It keeps what the
// client sent (LOGIN7 records, the batches of each session) and answers
// packets it does not take with an error that ends the session.
#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/tests/loopback.h"

namespace hr::db::testing {

using Bytes = std::string;

inline void put8(Bytes& b, uint8_t v) { b += static_cast<char>(v); }
inline void put16(Bytes& b, uint16_t v) {
  put8(b, v & 0xff);
  put8(b, v >> 8);
}
inline void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
inline void put64(Bytes& b, uint64_t v) {
  put32(b, static_cast<uint32_t>(v));
  put32(b, static_cast<uint32_t>(v >> 32));
}
// ASCII text as UCS-2, the wire form of names and messages.
inline Bytes ucs2(const std::string& ascii) {
  Bytes b;
  for (char c : ascii) put16(b, static_cast<uint8_t>(c));
  return b;
}
inline void putBVarchar(Bytes& b, const std::string& ascii) {
  put8(b, static_cast<uint8_t>(ascii.size()));
  b += ucs2(ascii);
}

// Token builders.
inline Bytes done(uint16_t status = 0, uint64_t rows = 0) {
  Bytes b;
  put8(b, 0xFD);
  put16(b, status);
  put16(b, 0xC1);
  put64(b, rows);
  return b;
}

inline Bytes error(int32_t number, uint8_t severity, const std::string& text) {
  Bytes body;
  put32(body, static_cast<uint32_t>(number));
  put8(body, 1);  // state
  put8(body, severity);
  put16(body, static_cast<uint16_t>(text.size()));
  body += ucs2(text);
  putBVarchar(body, "FAKE");
  putBVarchar(body, "");
  put32(body, 1);  // line
  Bytes b;
  put8(b, 0xAA);
  put16(b, static_cast<uint16_t>(body.size()));
  return b + body;
}

// One column: its TYPE_INFO bytes and name.
struct Column {
  Bytes typeInfo;
  std::string name;
};

inline const Bytes kLatin1Collation = std::string("\x09\x04\xD0\x00\x34", 5);

inline Column intCol(const std::string& name) { return {std::string("\x26\x04", 2), name}; }
inline Column bitCol(const std::string& name) { return {std::string("\x68\x01", 2), name}; }
inline Column dateTimeCol(const std::string& name) { return {std::string("\x6F\x08", 2), name}; }
inline Column decimalCol(const std::string& name, uint8_t precision, uint8_t scale) {
  return {std::string("\x6A\x09", 2) + static_cast<char>(precision) + static_cast<char>(scale),
          name};
}
inline Column varcharCol(const std::string& name) {
  return {std::string("\xA7\x64\x00", 3) + kLatin1Collation, name};
}
inline Column varbinaryCol(const std::string& name) {
  return {std::string("\xA5\x64\x00", 3), name};
}

inline Bytes colMetadata(const std::vector<Column>& cols) {
  Bytes b;
  put8(b, 0x81);
  put16(b, static_cast<uint16_t>(cols.size()));
  for (const auto& c : cols) {
    put32(b, 0);       // user type
    put16(b, 0x0001);  // nullable
    b += c.typeInfo;
    putBVarchar(b, c.name);
  }
  return b;
}

// Cell values as they go into a ROW token.
inline Bytes nullByteLen() { return std::string(1, '\0'); }
inline Bytes nullVarLen() { return std::string("\xFF\xFF", 2); }
inline Bytes intVal(int32_t v) {
  Bytes b;
  put8(b, 4);
  put32(b, static_cast<uint32_t>(v));
  return b;
}
inline Bytes bitVal(bool v) { return std::string("\x01", 1) + static_cast<char>(v ? 1 : 0); }
inline Bytes dateTimeVal(int32_t daysSince1900, uint32_t ticks300) {
  Bytes b;
  put8(b, 8);
  put32(b, static_cast<uint32_t>(daysSince1900));
  put32(b, ticks300);
  return b;
}
// Scaled integer: 15050 with scale 2 is 150.50.
inline Bytes decimalVal(int64_t scaled) {
  Bytes b;
  put8(b, 9);
  put8(b, scaled < 0 ? 0 : 1);
  put64(b, static_cast<uint64_t>(scaled < 0 ? -scaled : scaled));
  return b;
}

// UTF-8 text (the Basic Multilingual Plane) as UCS-2, the wire form of
// nvarchar values.
inline Bytes ucs2FromUtf8(const std::string& utf8) {
  Bytes b;
  for (size_t i = 0; i < utf8.size();) {
    auto c = static_cast<uint8_t>(utf8[i]);
    uint32_t code = c;
    size_t n = 1;
    if (c >= 0xE0) {
      code = (c & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F);
      n = 3;
    } else if (c >= 0xC0) {
      code = (c & 0x1F) << 6 | (utf8[i + 1] & 0x3F);
      n = 2;
    }
    put16(b, static_cast<uint16_t>(code));
    i += n;
  }
  return b;
}

// Days from 0001-01-01 to a date of the proleptic Gregorian calendar, the
// count the date and datetime2 types carry.
inline int32_t daysSinceYear1(int y, int m, int d) {
  auto before = [](int year) { return (year - 1) * 365 + (year - 1) / 4 - (year - 1) / 100 + (year - 1) / 400; };
  static const int kStart[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return before(y) + kStart[m - 1] + (m > 2 && leap ? 1 : 0) + d - 1;
}

inline Column moneyCol(const std::string& name) { return {std::string("\x6E\x08", 2), name}; }
inline Column smallMoneyCol(const std::string& name) { return {std::string("\x6E\x04", 2), name}; }
inline Column numericCol(const std::string& name, uint8_t precision, uint8_t scale) {
  return {std::string("\x6C\x05", 2) + static_cast<char>(precision) + static_cast<char>(scale),
          name};
}
inline Column dateCol(const std::string& name) { return {std::string("\x28", 1), name}; }
inline Column timeCol(const std::string& name) { return {std::string("\x29\x07", 2), name}; }
inline Column dateTime2Col(const std::string& name) { return {std::string("\x2A\x07", 2), name}; }
inline Column smallDateTimeCol(const std::string& name) { return {std::string("\x6F\x04", 2), name}; }
inline Column nvarcharCol(const std::string& name, uint16_t chars) {
  Bytes t("\xE7", 1);
  put16(t, static_cast<uint16_t>(chars * 2));
  return {t + kLatin1Collation, name};
}
inline Column varcharMaxCol(const std::string& name) {
  return {std::string("\xA7\xFF\xFF", 3) + kLatin1Collation, name};
}
inline Column varbinaryMaxCol(const std::string& name) { return {std::string("\xA5\xFF\xFF", 3), name}; }
inline Column guidCol(const std::string& name) { return {std::string("\x24\x10", 2), name}; }

// money and smallmoney: the amount in ten-thousandths; money sends its
// high half first.
inline Bytes moneyVal(int64_t tenThousandths) {
  Bytes b;
  put8(b, 8);
  auto v = static_cast<uint64_t>(tenThousandths);
  put32(b, static_cast<uint32_t>(v >> 32));
  put32(b, static_cast<uint32_t>(v));
  return b;
}
inline Bytes smallMoneyVal(int32_t tenThousandths) {
  Bytes b;
  put8(b, 4);
  put32(b, static_cast<uint32_t>(tenThousandths));
  return b;
}
// numeric of precision 1 to 9: sign, then the scaled magnitude.
inline Bytes numericVal(int32_t scaled) {
  Bytes b;
  put8(b, 5);
  put8(b, scaled < 0 ? 0 : 1);
  put32(b, static_cast<uint32_t>(scaled < 0 ? -scaled : scaled));
  return b;
}
inline void put24(Bytes& b, uint32_t v) {
  put16(b, v & 0xffff);
  put8(b, static_cast<uint8_t>(v >> 16));
}
inline void put40(Bytes& b, uint64_t v) {
  put32(b, static_cast<uint32_t>(v));
  put8(b, static_cast<uint8_t>(v >> 32));
}
inline Bytes dateVal(int32_t days) {
  Bytes b;
  put8(b, 3);
  put24(b, static_cast<uint32_t>(days));
  return b;
}
// time(7) and datetime2(7): the time of day in units of 100 ns.
inline Bytes timeVal(uint64_t units) {
  Bytes b;
  put8(b, 5);
  put40(b, units);
  return b;
}
inline Bytes dateTime2Val(int32_t days, uint64_t units) {
  Bytes b;
  put8(b, 8);
  put40(b, units);
  put24(b, static_cast<uint32_t>(days));
  return b;
}
inline Bytes smallDateTimeVal(uint16_t daysSince1900, uint16_t minutes) {
  Bytes b;
  put8(b, 4);
  put16(b, daysSince1900);
  put16(b, minutes);
  return b;
}
inline Bytes nvarcharVal(const std::string& utf8) {
  Bytes text = ucs2FromUtf8(utf8);
  Bytes b;
  put16(b, static_cast<uint16_t>(text.size()));
  return b + text;
}
// A (max) value: its length, then chunks, then an empty chunk.
inline Bytes plpVal(const std::string& raw, size_t chunk = 1000) {
  Bytes b;
  put64(b, raw.size());
  for (size_t at = 0; at < raw.size(); at += chunk) {
    size_t n = std::min(chunk, raw.size() - at);
    put32(b, static_cast<uint32_t>(n));
    b += raw.substr(at, n);
  }
  put32(b, 0);
  return b;
}
inline Bytes plpNull() { return std::string(8, '\xFF'); }
// "6F9619FF-8B86-D011-B42D-00C04FC964FF": its first three groups go
// low byte first.
inline Bytes guidVal(const std::string& text) {
  std::string hex;
  for (char c : text)
    if (c != '-') hex += c;
  Bytes raw;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    raw += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  Bytes b("\x10", 1);
  b += {raw[3], raw[2], raw[1], raw[0], raw[5], raw[4], raw[7], raw[6]};
  return b + raw.substr(8);
}

// The tokens of a procedure: a message of severity 10 or below (PRINT),
// its return status, and the DONE of a statement inside it and of itself.
inline Bytes info(int32_t number, const std::string& text) {
  Bytes b = error(number, 0, text);
  b[0] = static_cast<char>(0xAB);
  return b;
}
inline Bytes returnStatus(int32_t status) {
  Bytes b;
  put8(b, 0x79);
  put32(b, static_cast<uint32_t>(status));
  return b;
}
inline Bytes doneInProc(uint16_t status, uint64_t rows = 0) {
  Bytes b = done(status, rows);
  b[0] = static_cast<char>(0xFF);
  return b;
}
inline Bytes doneProc(uint16_t status, uint64_t rows = 0) {
  Bytes b = done(status, rows);
  b[0] = static_cast<char>(0xFE);
  return b;
}
// DONE status bits.
constexpr uint16_t kDoneMore = 0x01, kDoneError = 0x02, kDoneCount = 0x10, kDoneAttn = 0x20;

inline Bytes varVal(const std::string& raw) {
  Bytes b;
  put16(b, static_cast<uint16_t>(raw.size()));
  return b + raw;
}
inline Bytes row(const std::vector<Bytes>& cells) {
  Bytes b;
  put8(b, 0xD1);
  for (const auto& c : cells) b += c;
  return b;
}

// The parts of a LOGIN7 record the tests look at.
struct Login7 {
  bool integrated = false;  // fIntSecurity: Windows sign-in, a token in place of a password
  std::string user;         // as sent (UCS-2 narrowed; ASCII in the tests)
  Bytes password;           // as sent, still scrambled
  Bytes sspi;               // the security token of a Windows sign-in
};

inline Login7 parseLogin7(const Bytes& in) {
  auto u16 = [&](size_t at) -> size_t {
    return at + 1 < in.size() ? static_cast<uint8_t>(in[at]) | static_cast<uint8_t>(in[at + 1]) << 8
                              : 0;
  };
  auto field = [&](size_t at, size_t unit) {
    size_t offset = u16(at), length = u16(at + 2) * unit;
    return offset + length <= in.size() ? in.substr(offset, length) : Bytes();
  };
  Login7 l;
  l.integrated = in.size() > 25 && (static_cast<uint8_t>(in[25]) & 0x80) != 0;
  Bytes user = field(40, 2);
  for (size_t i = 0; i < user.size(); i += 2) l.user += user[i];
  l.password = field(44, 2);
  l.sspi = field(78, 1);
  return l;
}

class FakeTdsServer {
 public:
  FakeTdsServer() {
    listen_ = boundLoopbackSocket(port_);
    listen(listen_, 4);
  }
  ~FakeTdsServer() {
    stop_ = true;
    shutdown(listen_, SHUT_RDWR);
    close(listen_);
    if (thread_.joinable()) thread_.join();
    if (tlsContext_) SSL_CTX_free(tlsContext_);
  }

  // Registers the reply (tokens, DONE included) to batches containing key.
  void reply(std::string key, Bytes tokens) {
    replies_.emplace_back(std::move(key), std::move(tokens));
  }
  // Leaves batches containing key unanswered (a runaway statement); an
  // attention ends them: the output the statement had under way (partial,
  // without its DONE) goes first, then the DONE that acknowledges the
  // attention, as the server sends them.
  void silentOn(std::string key, Bytes underWay = {}) {
    silent_.emplace_back(std::move(key), std::move(underWay));
  }
  // Closes the session when a batch contains key (the server went away).
  void dropOn(std::string key) { drop_.push_back(std::move(key)); }
  // Answers every login with these tokens (an error) instead of accepting it.
  void refuseLogin(Bytes tokens) { refusal_ = std::move(tokens); }
  // Takes only Windows sign-ins: check is given the login's security token
  // and answers the server's token (empty when none is due), or nothing to
  // refuse the sign-in.
  using TokenCheck = std::function<std::optional<Bytes>(const Bytes& token)>;
  void windowsSignInOnly(TokenCheck check) { tokenCheck_ = std::move(check); }
  // Serves clients one after another until destroyed (once started, again
  // does nothing).
  void start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] {
      while (!stop_) {
        int fd = accept(listen_, nullptr, nullptr);
        if (fd < 0) return;
        serve(fd);
        close(fd);
      }
    });
  }
  std::string server() const { return "127.0.0.1," + std::to_string(port_); }
  // The text of every batch received, in order, and those of each session
  // (one per sign-in).
  const std::vector<std::string>& batches() const { return batches_; }
  const std::vector<std::vector<std::string>>& sessions() const { return sessions_; }
  // Every LOGIN7 record received, as it came.
  const std::vector<Bytes>& loginRecords() const { return loginRecords_; }
  // Speaks TLS inside the pre-login (and turns away clients that cannot),
  // with this certificate and key (PEM files), TLS 1.2 at most, lower when
  // maxVersion (TLS1_1_VERSION...) says.
  void useTls(const std::string& certificate, const std::string& key, int maxVersion = 0) {
    tlsContext_ = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate_chain_file(tlsContext_, certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tlsContext_, key.c_str(), SSL_FILETYPE_PEM) != 1)
      throw std::runtime_error("the stand-in cannot load " + certificate + " and " + key);
    SSL_CTX_set_num_tickets(tlsContext_, 0);  // nothing sent after the handshake's own records
    // TLS 1.3 belongs to TDS 8.0, where TLS comes before the pre-login; inside
    // it SQL Server speaks 1.2 at most.
    SSL_CTX_set_max_proto_version(tlsContext_, TLS1_2_VERSION);
    if (maxVersion) {
      // Old versions need old signatures, which OpenSSL's defaults forbid.
      SSL_CTX_set_security_level(tlsContext_, 0);
      SSL_CTX_set_cipher_list(tlsContext_, "DEFAULT:@SECLEVEL=0");
      SSL_CTX_set_min_proto_version(tlsContext_, TLS1_VERSION);
      SSL_CTX_set_max_proto_version(tlsContext_, maxVersion);
    }
  }
  // The TLS version of the last encrypted session ("TLSv1.2"...).
  const std::string& tlsVersion() const { return tlsVersion_; }
  // Sign-ins accepted (one per session) and attentions (cancels) received.
  int logins() const { return logins_; }
  int attentions() const { return attentions_; }

 private:
  bool readPacket(int fd, uint8_t& type, Bytes& payload) {
    payload.clear();
    for (;;) {
      unsigned char head[8];
      if (!readAll(fd, reinterpret_cast<char*>(head), 8)) return false;
      type = head[0];
      size_t len = (head[2] << 8 | head[3]) - 8;
      Bytes part(len, '\0');
      if (!readAll(fd, part.data(), len)) return false;
      payload += part;
      if (head[1] & 0x01) return true;
    }
  }
  bool readAll(int fd, char* to, size_t n) {
    while (n > 0) {
      ssize_t got = ssl_ ? SSL_read(ssl_, to, static_cast<int>(n)) : read(fd, to, n);
      if (got <= 0) return false;
      to += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  }
  // A reply in packets of the client's packet size at most (4096, FreeTDS's
  // default; the stand-in never changes it), the last one marked.
  void sendPacket(int fd, const Bytes& payload, uint8_t type = 0x04) {
    constexpr size_t kRoom = 4096 - 8;
    for (size_t at = 0; at == 0 || at < payload.size(); at += kRoom) {
      size_t n = std::min(kRoom, payload.size() - at);
      bool last = at + n >= payload.size();
      Bytes p;
      put8(p, type);
      put8(p, last ? 0x01 : 0x00);
      uint16_t len = static_cast<uint16_t>(n + 8);
      put8(p, len >> 8);
      put8(p, len & 0xff);
      p += std::string("\x00\x00\x01\x00", 4);
      p += payload.substr(at, n);
      if (ssl_)
        SSL_write(ssl_, p.data(), static_cast<int>(p.size()));
      else
        (void)!write(fd, p.data(), p.size());
    }
  }

  // A pre-login answer: version, this encryption byte, no instance, no MARS.
  static Bytes preloginReply(uint8_t encryption) {
    Bytes opts, data;
    auto option = [&](uint8_t token, const Bytes& value) {
      put8(opts, token);
      uint16_t offset = static_cast<uint16_t>(4 * 5 + 1 + data.size());
      put8(opts, offset >> 8);
      put8(opts, offset & 0xff);
      put8(opts, 0);
      put8(opts, static_cast<uint8_t>(value.size()));
      data += value;
    };
    option(0x00, std::string("\x0F\x00\x07\xD0\x00\x00", 6));
    option(0x01, std::string(1, static_cast<char>(encryption)));
    option(0x02, std::string("\x00", 1));
    option(0x04, std::string("\x00", 1));
    return opts + "\xFF" + data;
  }

  // The client's encryption byte of a pre-login (ENCRYPT_NOT_SUP when absent).
  static uint8_t clientEncryption(const Bytes& prelogin) {
    for (size_t at = 0; at + 5 <= prelogin.size() && static_cast<uint8_t>(prelogin[at]) != 0xFF;
         at += 5) {
      size_t offset = static_cast<uint8_t>(prelogin[at + 1]) << 8 | static_cast<uint8_t>(prelogin[at + 2]);
      if (prelogin[at] == 0x01 && offset < prelogin.size()) return static_cast<uint8_t>(prelogin[offset]);
    }
    return 0x02;
  }

  // TLS as TDS 7 does it: the handshake's records travel inside pre-login
  // packets, then the whole session goes over TLS.
  bool tlsHandshake(int fd) {
    SSL* ssl = SSL_new(tlsContext_);
    BIO* in = BIO_new(BIO_s_mem());
    BIO* out = BIO_new(BIO_s_mem());
    SSL_set_bio(ssl, in, out);
    SSL_set_accept_state(ssl);
    for (;;) {
      int rc = SSL_do_handshake(ssl);
      Bytes records;
      char buf[4096];
      for (int n; (n = BIO_read(out, buf, sizeof buf)) > 0;) records.append(buf, static_cast<size_t>(n));
      if (!records.empty()) sendPacket(fd, records, 0x12);
      if (rc == 1) break;
      uint8_t type;
      Bytes payload;
      if (SSL_get_error(ssl, rc) != SSL_ERROR_WANT_READ || !readPacket(fd, type, payload) ||
          type != 0x12) {
        SSL_free(ssl);
        return false;
      }
      BIO_write(in, payload.data(), static_cast<int>(payload.size()));
    }
    tlsVersion_ = SSL_get_version(ssl);
    SSL_set_fd(ssl, fd);
    ssl_ = ssl;
    return true;
  }

  void serve(int fd) {
    uint8_t type;
    Bytes in;
    ssl_ = nullptr;
    struct EndTls {
      SSL*& ssl;
      ~EndTls() {
        if (ssl) SSL_free(ssl);
        ssl = nullptr;
      }
    } endTls{ssl_};
    while (readPacket(fd, type, in)) {
      if (type == 0x12 && tlsContext_) {  // pre-login, then TLS for the whole session
        uint8_t asked = clientEncryption(in);
        if (asked == 0x02) return;  // a client that cannot encrypt is turned away
        // required when the client said it could but would rather not, on otherwise
        sendPacket(fd, preloginReply(asked == 0x00 ? 0x03 : 0x01));
        if (!tlsHandshake(fd)) return;  // the client refused the server
      } else if (type == 0x12) {  // pre-login: no encryption
        sendPacket(fd, preloginReply(0x02));
      } else if (type == 0x10) {  // login: accepted as TDS 7.4
        loginRecords_.push_back(in);
        if (!refusal_.empty()) {
          sendPacket(fd, refusal_ + done(0x02));
          continue;
        }
        Bytes tokens;
        if (tokenCheck_) {
          Login7 login = parseLogin7(in);
          std::optional<Bytes> answer;
          if (login.integrated && !login.sspi.empty()) answer = tokenCheck_(login.sspi);
          if (!answer) {
            sendPacket(fd, error(18452, 14,
                                 "Login failed. The login is from an untrusted domain and cannot "
                                 "be used with Integrated authentication.") +
                               done(0x02));
            continue;
          }
          if (!answer->empty()) {  // SSPI token: the server's half of the exchange
            put8(tokens, 0xED);
            put16(tokens, static_cast<uint16_t>(answer->size()));
            tokens += *answer;
          }
        }
        ++logins_;
        sessions_.emplace_back();
        Bytes ack;
        put8(ack, 1);
        ack += std::string("\x74\x00\x00\x04", 4);
        putBVarchar(ack, "Fake SQL Server");
        ack += std::string("\x0F\x00\x07\xD0", 4);
        put8(tokens, 0xAD);
        put16(tokens, static_cast<uint16_t>(ack.size()));
        sendPacket(fd, tokens + ack + done());
      } else if (type == 0x01) {  // SQL batch: headers, then UCS-2 text
        uint32_t headers = static_cast<uint8_t>(in[0]) | static_cast<uint8_t>(in[1]) << 8 |
                           static_cast<uint8_t>(in[2]) << 16 | static_cast<uint8_t>(in[3]) << 24;
        std::string text;
        for (size_t i = headers; i + 1 < in.size(); i += 2) text += in[i];
        batches_.push_back(text);
        if (!sessions_.empty()) sessions_.back().push_back(text);
        auto has = [&](const std::string& key) { return text.find(key) != std::string::npos; };
        if (std::any_of(drop_.begin(), drop_.end(), has)) return;
        underWay_.reset();
        for (const auto& [key, tokens] : silent_)
          if (has(key)) underWay_ = tokens;
        if (underWay_) continue;
        Bytes answer = done();
        for (const auto& [key, tokens] : replies_)
          if (has(key)) {
            answer = tokens;
            break;
          }
        sendPacket(fd, answer);
      } else if (type == 0x06) {  // attention
        ++attentions_;
        if (underWay_ && !underWay_->empty()) sendPacket(fd, *underWay_);
        underWay_.reset();
        sendPacket(fd, done(kDoneAttn));
      } else {  // what the stand-in cannot answer ends the session, said plainly
        sendPacket(fd, error(50000, 20,
                             "The stand-in does not take TDS packets of type " +
                                 std::to_string(type) + ".") +
                           done(0x02));
        return;
      }
    }
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<std::pair<std::string, Bytes>> replies_;
  std::vector<std::string> batches_;
  std::atomic<int> logins_{0};
  std::atomic<int> attentions_{0};
  Bytes refusal_;
  TokenCheck tokenCheck_;
  SSL_CTX* tlsContext_ = nullptr;
  SSL* ssl_ = nullptr;  // the session's TLS, once agreed
  std::string tlsVersion_;
  std::vector<Bytes> loginRecords_;
  std::vector<std::pair<std::string, Bytes>> silent_;
  std::optional<Bytes> underWay_;  // the output of the statement running unanswered
  std::vector<std::string> drop_;
  std::vector<std::vector<std::string>> sessions_;
};

}  // namespace hr::db::testing
