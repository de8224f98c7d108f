// A stand-in for SQL Server on a loopback port, speaking just enough TDS 7.4
// (pre-login without encryption, login, SQL batches) for the engine's tests:
// each batch is answered by the first registered reply whose key the batch
// text contains, otherwise by a bare DONE.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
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
  }

  // Registers the reply (tokens, DONE included) to batches containing key.
  void reply(std::string key, Bytes tokens) {
    replies_.emplace_back(std::move(key), std::move(tokens));
  }
  // Leaves batches containing key unanswered (a runaway statement); an
  // attention then ends them.
  void silentOn(std::string key) { silent_.push_back(std::move(key)); }
  // Answers every login with these tokens (an error) instead of accepting it.
  void refuseLogin(Bytes tokens) { refusal_ = std::move(tokens); }
  // Takes only Windows sign-ins: check is given the login's security token
  // and answers the server's token (empty when none is due), or nothing to
  // refuse the sign-in.
  using TokenCheck = std::function<std::optional<Bytes>(const Bytes& token)>;
  void windowsSignInOnly(TokenCheck check) { tokenCheck_ = std::move(check); }
  // Serves clients one after another until destroyed.
  void start() {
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
  // The text of every batch received, in order.
  const std::vector<std::string>& batches() const { return batches_; }
  // Every LOGIN7 record received, as it came.
  const std::vector<Bytes>& loginRecords() const { return loginRecords_; }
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
  static bool readAll(int fd, char* to, size_t n) {
    while (n > 0) {
      ssize_t got = read(fd, to, n);
      if (got <= 0) return false;
      to += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  }
  static void sendPacket(int fd, const Bytes& payload) {
    Bytes p;
    put8(p, 0x04);
    put8(p, 0x01);
    uint16_t len = static_cast<uint16_t>(payload.size() + 8);
    put8(p, len >> 8);
    put8(p, len & 0xff);
    p += std::string("\x00\x00\x01\x00", 4);
    p += payload;
    (void)!write(fd, p.data(), p.size());
  }

  void serve(int fd) {
    uint8_t type;
    Bytes in;
    while (readPacket(fd, type, in)) {
      if (type == 0x12) {  // pre-login: version, no encryption, no instance, no MARS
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
        option(0x01, std::string("\x02", 1));
        option(0x02, std::string("\x00", 1));
        option(0x04, std::string("\x00", 1));
        sendPacket(fd, opts + "\xFF" + data);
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
        bool silent = false;
        for (const auto& key : silent_) silent = silent || text.find(key) != std::string::npos;
        if (silent) continue;
        Bytes answer = done();
        for (const auto& [key, tokens] : replies_)
          if (text.find(key) != std::string::npos) {
            answer = tokens;
            break;
          }
        sendPacket(fd, answer);
      } else if (type == 0x06) {  // attention
        ++attentions_;
        sendPacket(fd, done(0x20));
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
  std::vector<Bytes> loginRecords_;
  std::vector<std::string> silent_;
};

}  // namespace hr::db::testing
