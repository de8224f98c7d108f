#include "platform/mail/mail.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

namespace hr::mail {

namespace {

constexpr int kErrBadArgument = -1;    // a property or recipient we will not send
constexpr int kErrNotAvailable = -2;   // a feature the component does not offer
constexpr size_t kMaxLine = 998;       // longest line SMTP carries

// libcurl, and the TLS libraries it brings, is loaded with the first mail
// sent, so a program that sends none never loads it.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// The library's entry points, or null with why it could not be loaded.
const Curl* loadCurl(std::string& why) {
  static std::once_flag once;
  static Curl api;
  static std::string failure;
  std::call_once(once, [] {
    void* lib = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);  // kept for the process
    if (!lib) {
      failure = dlerror();
      return;
    }
    const std::pair<const char*, void**> entries[] = {
        {"curl_global_init", reinterpret_cast<void**>(&api.global_init)},
        {"curl_easy_init", reinterpret_cast<void**>(&api.easy_init)},
        {"curl_easy_setopt", reinterpret_cast<void**>(&api.easy_setopt)},
        {"curl_easy_perform", reinterpret_cast<void**>(&api.easy_perform)},
        {"curl_easy_getinfo", reinterpret_cast<void**>(&api.easy_getinfo)},
        {"curl_easy_strerror", reinterpret_cast<void**>(&api.easy_strerror)},
        {"curl_easy_cleanup", reinterpret_cast<void**>(&api.easy_cleanup)},
        {"curl_slist_append", reinterpret_cast<void**>(&api.slist_append)},
        {"curl_slist_free_all", reinterpret_cast<void**>(&api.slist_free_all)},
    };
    for (const auto& [name, address] : entries) {
      *address = dlsym(lib, name);
      if (!*address) {
        failure = std::string(kCurlLibrary) + " has no " + name;
        return;
      }
    }
    api.global_init(CURL_GLOBAL_DEFAULT);
  });
  if (!failure.empty()) {
    why = "The SMTP library could not be loaded: " + failure + ".";
    return nullptr;
  }
  return &api;
}

bool hasLineBreakOrNul(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// "Name <addr>" gives addr; a bare address gives itself.
std::string addressPart(std::string_view text) {
  size_t lt = text.rfind('<');
  size_t gt = text.rfind('>');
  if (lt != std::string_view::npos && gt != std::string_view::npos && gt > lt)
    return trim(text.substr(lt + 1, gt - lt - 1));
  return trim(text);
}

std::string namePart(std::string_view text) {
  size_t lt = text.rfind('<');
  if (lt == std::string_view::npos) return {};
  std::string name = trim(text.substr(0, lt));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = name.substr(1, name.size() - 2);
  return name;
}

bool validAddress(std::string_view a) {
  if (a.empty() || hasLineBreakOrNul(a)) return false;
  for (char c : a)
    if (c == '<' || c == '>' || c == ' ' || c == '\t' || c == ',') return false;
  return true;
}

bool plainAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(std::string_view in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
    out += kB64[v >> 18 & 63];
    out += kB64[v >> 12 & 63];
    out += kB64[v >> 6 & 63];
    out += kB64[v & 63];
  }
  if (i < in.size()) {
    unsigned v = (unsigned char)in[i] << 16;
    if (i + 1 < in.size()) v |= (unsigned char)in[i + 1] << 8;
    out += kB64[v >> 18 & 63];
    out += kB64[v >> 12 & 63];
    out += i + 1 < in.size() ? kB64[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

// A header text as RFC 2047 encoded words when it is not plain ASCII of a
// safe shape; words are cut on UTF-8 character boundaries.
std::string headerText(std::string_view s) {
  if (plainAscii(s) && s.size() <= 900 && (s.empty() || (s.front() != ' ' && s.back() != ' ')))
    return std::string(s);
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    size_t n = 0;
    while (i + n < s.size() && n < 45) {
      size_t len = 1;
      unsigned char c = s[i + n];
      if (c >= 0xF0) len = 4;
      else if (c >= 0xE0) len = 3;
      else if (c >= 0xC0) len = 2;
      n += len;
    }
    n = std::min(n, s.size() - i);
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + base64(s.substr(i, n)) + "?=";
    i += n;
  }
  return out;
}

std::string mailbox(std::string_view name, std::string_view address) {
  if (name.empty()) return "<" + std::string(address) + ">";
  if (plainAscii(name)) {
    std::string quoted = "\"";
    for (char c : name) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    return quoted + "\" <" + std::string(address) + ">";
  }
  return headerText(name) + " <" + std::string(address) + ">";
}

std::string quotedPrintable(std::string_view crlfText) {
  std::string out;
  size_t col = 0;
  auto put = [&](std::string_view piece) {
    if (col + piece.size() > 75) {
      out += "=\r\n";
      col = 0;
    }
    out += piece;
    col += piece.size();
  };
  for (size_t i = 0; i < crlfText.size(); ++i) {
    unsigned char c = crlfText[i];
    if (c == '\r' && i + 1 < crlfText.size() && crlfText[i + 1] == '\n') {
      out += "\r\n";
      col = 0;
      ++i;
      continue;
    }
    bool atLineEnd = i + 1 == crlfText.size() || crlfText[i + 1] == '\r';
    if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !atLineEnd)) {
      char one[2] = {static_cast<char>(c), 0};
      put(one);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "=%02X", c);
      put(hex);
    }
  }
  return out;
}

bool hasLongLine(std::string_view crlfText) {
  size_t start = 0;
  while (start <= crlfText.size()) {
    size_t end = crlfText.find("\r\n", start);
    if (end == std::string_view::npos) end = crlfText.size();
    if (end - start > kMaxLine) return true;
    start = end + 2;
  }
  return false;
}

std::string wrap76(const std::string& b64) {
  std::string out;
  for (size_t i = 0; i < b64.size(); i += 76) out += b64.substr(i, 76) + "\r\n";
  return out;
}

std::string randomToken() {
  std::random_device rd;
  std::ostringstream s;
  s << std::hex << rd() << rd() << std::chrono::steady_clock::now().time_since_epoch().count();
  return s.str();
}

std::string rfc5322Date() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[tm.tm_wday],
                tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return buf;
}

// A host name, IPv4 address or bracketed IPv6 address: nothing that could
// change the URL handed to libcurl.
bool validHost(std::string_view h) {
  if (h.empty()) return false;
  if (h.front() == '[') {
    if (h.back() != ']') return false;
    for (char c : h.substr(1, h.size() - 2))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
  }
  for (char c : h)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
      return false;
  return true;
}

struct Upload {
  std::string_view data;
  size_t at = 0;
};

size_t readChunk(char* buffer, size_t size, size_t count, void* user) {
  auto* up = static_cast<Upload*>(user);
  size_t n = std::min(size * count, up->data.size() - up->at);
  std::memcpy(buffer, up->data.data() + up->at, n);
  up->at += n;
  return n;
}

}  // namespace

std::string normaliseLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

void Mail::Reset() { *this = Mail(); }

int Mail::AddRecipient(std::string_view name, std::string_view address, int type) {
  if (type < 0 || type > 2) return kErrBadArgument;
  recipients_.push_back({std::string(name), std::string(address), type});
  return 0;
}

int Mail::AddRecipientEx(std::string_view address, int type) {
  return AddRecipient(namePart(address), addressPart(address), type);
}

int Mail::AddAttachment(std::string_view path) {
  if (!std::filesystem::is_regular_file(std::filesystem::path(std::string(path))))
    return fail(kErrBadArgument, "The file \"" + std::string(path) + "\" does not exist.");
  attachments_.emplace_back(path);
  return 0;
}

void Mail::SSL_init() { ssl_ = true; }
void Mail::SSL_uninit() { ssl_ = false; }

int Mail::fail(int code, std::string description) {
  lastError_ = std::move(description);
  return code;
}

std::string Mail::composeMessage(std::string_view date, std::string_view messageId) const {
  std::string from = addressPart(FromAddr);
  std::string h;
  h += "From: " + mailbox(namePart(FromAddr), from) + "\r\n";
  std::string to, cc;
  for (const auto& r : recipients_) {
    std::string& list = r.type == 0 ? to : cc;
    if (r.type == 2) continue;
    if (!list.empty()) list += ",\r\n ";
    list += mailbox(r.name, r.address);
  }
  if (!to.empty()) h += "To: " + to + "\r\n";
  if (!cc.empty()) h += "Cc: " + cc + "\r\n";
  h += "Subject: " + headerText(Subject) + "\r\n";
  h += "Date: " + std::string(date) + "\r\n";
  h += "Message-ID: <" + std::string(messageId) + ">\r\n";
  h += "X-Priority: " + std::to_string(Priority) + "\r\n";
  h += "MIME-Version: 1.0\r\n";

  std::string body = normaliseLineEnds(BodyText);
  if (body.size() < 2 || body.compare(body.size() - 2, 2, "\r\n") != 0) body += "\r\n";
  std::string textPart;
  if (hasLongLine(body))
    textPart = "Content-Type: text/plain; charset=\"utf-8\"\r\n"
               "Content-Transfer-Encoding: quoted-printable\r\n\r\n" + quotedPrintable(body);
  else
    textPart = "Content-Type: text/plain; charset=\"utf-8\"\r\n"
               "Content-Transfer-Encoding: 8bit\r\n\r\n" + body;
  if (attachments_.empty()) return h + textPart;

  std::string boundary = "=_part_" + std::string(messageId).substr(0, std::min<size_t>(24, messageId.size()));
  std::string m = h + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  // The line end before each delimiter belongs to the delimiter: the
  // text keeps its own last line end.
  m += "--" + boundary + "\r\n" + textPart + "\r\n";
  for (const auto& path : attachments_) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string name = std::filesystem::path(path).filename().string();
    // Names come from database text: a line break would end the part's
    // head early and let the rest of the name write header lines.
    std::string quotedName;
    for (char c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
      if (c == '"' || c == '\\') quotedName += '\\';
      quotedName += c;
    }
    m += "--" + boundary + "\r\n";
    m += "Content-Type: application/octet-stream; name=\"" + quotedName + "\"\r\n";
    m += "Content-Disposition: attachment; filename=\"" + quotedName + "\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n" + wrap76(base64(bytes));
  }
  m += "--" + boundary + "--\r\n";
  return m;
}

int Mail::SendMail() {
  lastError_.clear();
  if (Protocol != 0)
    return fail(kErrNotAvailable, "Protocol " + std::to_string(Protocol) + " is not available; only SMTP (0) is.");
  if (BodyFormat != 0)
    return fail(kErrNotAvailable, "Body format " + std::to_string(BodyFormat) + " is not available; only plain text (0) is.");
  const char* loginOptions = nullptr;
  switch (AuthType) {
    case kAuthAuto: loginOptions = "AUTH=*"; break;
    case kAuthLogin: loginOptions = "AUTH=LOGIN"; break;
    case kAuthNtlm: loginOptions = "AUTH=NTLM"; break;
    case kAuthCramMd5: loginOptions = "AUTH=CRAM-MD5"; break;
    case kAuthPlain: loginOptions = "AUTH=PLAIN"; break;
    default:
      return fail(kErrNotAvailable, "Authentication type " + std::to_string(AuthType) +
                                        (AuthType == kAuthMsn ? " (AUTH MSN)" : "") + " is not available.");
  }
  std::string host = trim(ServerAddr);
  if (host.empty()) return fail(kErrBadArgument, "No SMTP server address was given.");
  if (!validHost(host)) return fail(kErrBadArgument, "The SMTP server address \"" + host + "\" is not valid.");
  std::string from = addressPart(FromAddr);
  if (!validAddress(from) || hasLineBreakOrNul(FromAddr))
    return fail(kErrBadArgument, "The sender's address \"" + from + "\" is not valid.");
  if (recipients_.empty()) return fail(kErrBadArgument, "No recipient was added.");
  for (const auto& r : recipients_)
    if (!validAddress(r.address) || hasLineBreakOrNul(r.name))
      return fail(kErrBadArgument, "The recipient's address \"" + r.address + "\" is not valid.");
  for (const auto& path : attachments_)
    if (!std::filesystem::is_regular_file(path))
      return fail(kErrBadArgument, "The file \"" + path + "\" does not exist.");

  std::string why;
  const Curl* api = loadCurl(why);
  if (!api) return fail(kErrNotAvailable, why);
  CURL* curl = api->easy_init();
  if (!curl) return fail(kErrNotAvailable, "The SMTP library could not start.");
  struct Cleanup {
    const Curl* api;
    CURL* c;
    curl_slist* rcpt = nullptr;
    ~Cleanup() {
      api->slist_free_all(rcpt);
      api->easy_cleanup(c);
    }
  } cleanup{api, curl};

  bool implicitTls = ssl_ && SSL_starttls == 0;
  bool startTls = ssl_ && SSL_starttls != 0;
  int port = ServerPort > 0 ? ServerPort : (implicitTls ? 465 : 25);
  std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + host + ":" + std::to_string(port);

  std::string token = randomToken();
  std::string message = composeMessage(rfc5322Date(), token + "@hrsuite");
  Upload upload{message};

  for (const auto& r : recipients_)
    cleanup.rcpt = api->slist_append(cleanup.rcpt, ("<" + r.address + ">").c_str());
  std::string mailFrom = "<" + from + ">";
  char errbuf[CURL_ERROR_SIZE] = {0};

  api->easy_setopt(curl, CURLOPT_URL, url.c_str());
  api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  api->easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.c_str());
  api->easy_setopt(curl, CURLOPT_MAIL_RCPT, cleanup.rcpt);
  api->easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
  api->easy_setopt(curl, CURLOPT_READDATA, &upload);
  api->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  api->easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
  // STARTTLS asked for is required: a server that does not offer it gets
  // neither the credentials nor the message.
  api->easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(startTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
  api->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* ca = std::getenv("HR_MAIL_CA_FILE"); ca && *ca)
    api->easy_setopt(curl, CURLOPT_CAINFO, ca);
  if (TimeOut > 0) {
    api->easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(TimeOut));
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(TimeOut));
  }
  if (!UserName.empty()) {
    api->easy_setopt(curl, CURLOPT_USERNAME, UserName.c_str());
    api->easy_setopt(curl, CURLOPT_PASSWORD, Password.c_str());
    api->easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, loginOptions);
  }

  CURLcode rc = api->easy_perform(curl);
  if (rc == CURLE_OK) return 0;
  std::string description = api->easy_strerror(rc);
  if (errbuf[0]) description += ": " + std::string(errbuf);
  long response = 0;
  api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
  if (response >= 400) description += " (server reply " + std::to_string(response) + ")";
  return fail(static_cast<int>(rc), description);
}

std::shared_ptr<Mail> CreateObject(std::string_view progId) {
  std::string id(progId);
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
  if (id != "easendmailobj.mail")
    throw MailError("CreateObject: the object \"" + std::string(progId) + "\" is not known.");
  return std::make_shared<Mail>();
}

}  // namespace hr::mail
