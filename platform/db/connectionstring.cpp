// SQLOLEDB connection strings as the programs write them: "key=value" pairs
// split at ';', keys in any letter case with blanks anywhere around them,
// values trimmed unless quoted, the last ';' optional.
#include <cctype>
#include <string>

#include "platform/db/engine.h"

namespace hr::db {

namespace {

// OLE DB's "Format of the initialization string does not conform" error.
constexpr int kBadConnectionString = -2147217843;  // 0x80040E4D

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// "OLE DB  Services " and "ole db services" name the same key.
std::string normalKey(std::string_view key) {
  std::string out;
  bool pendingBlank = false;
  for (char c : trim(key)) {
    if (isBlank(c)) {
      pendingBlank = true;
      continue;
    }
    if (pendingBlank && !out.empty()) out += ' ';
    pendingBlank = false;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

bool isYes(std::string_view value) {
  std::string v = normalKey(value);
  return v == "yes" || v == "true" || v == "sspi";
}

struct Pair {
  std::string key;
  std::string value;
};

// Reads one pair from `rest`, leaving `rest` after its ';'. A value may be
// quoted with " or ' so that it can hold ';' (a doubled quote stands for one).
// The faulty text itself is never quoted in the error: it may hold a password.
Pair readPair(std::string_view& rest, int number) {
  size_t eq = rest.find('=');
  size_t semi = rest.find(';');
  if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
    throw DbError(kBadConnectionString, "The connection string is not valid: its part " +
                                            std::to_string(number) +
                                            " is not of the form key=value.");
  }
  Pair pair{normalKey(rest.substr(0, eq)), {}};
  if (pair.key.empty())
    throw DbError(kBadConnectionString, "The connection string has a value without a key.");
  rest.remove_prefix(eq + 1);
  while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
  if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
    char quote = rest.front();
    size_t i = 1;
    for (;; ++i) {
      if (i >= rest.size())
        throw DbError(
            kBadConnectionString,
            "The connection string has an unclosed quote in the value of " + pair.key + ".");
      if (rest[i] == quote) {
        if (i + 1 < rest.size() && rest[i + 1] == quote) {
          pair.value += quote;
          ++i;
          continue;
        }
        break;
      }
      pair.value += rest[i];
    }
    rest.remove_prefix(i + 1);
    semi = rest.find(';');
    if (!trim(rest.substr(0, semi)).empty())
      throw DbError(kBadConnectionString,
                    "The connection string has text after the quoted value of " + pair.key + ".");
  } else {
    semi = rest.find(';');
    pair.value = std::string(trim(rest.substr(0, semi)));
  }
  rest.remove_prefix(semi == std::string_view::npos ? rest.size() : semi + 1);
  return pair;
}

}  // namespace

std::string connectionValue(std::string_view value) {
  bool plain = value.find_first_of(";'\"") == std::string_view::npos &&
               (value.empty() || (!isBlank(value.front()) && !isBlank(value.back())));
  if (plain) return std::string(value);
  char quote = value.find('"') == std::string_view::npos    ? '"'
               : value.find('\'') == std::string_view::npos ? '\''
                                                            : '"';
  std::string out(1, quote);
  for (char c : value) {
    if (c == quote) out += quote;
    out += c;
  }
  return out + quote;
}

ConnectionSpec parseConnectionString(std::string_view text) {
  ConnectionSpec spec;
  std::string_view rest = text;
  int number = 0;
  while (!trim(rest).empty()) {
    ++number;
    if (trim(rest).front() == ';') {  // an empty pair, as in "a=1;;b=2"
      rest.remove_prefix(rest.find(';') + 1);
      continue;
    }
    Pair p = readPair(rest, number);
    const std::string& k = p.key;
    if (k == "provider") {
      spec.provider = p.value;
    } else if (k == "server" || k == "data source" || k == "address" || k == "addr" ||
               k == "network address") {
      spec.server = p.value;
    } else if (k == "database" || k == "initial catalog") {
      spec.database = p.value;
    } else if (k == "uid" || k == "user id" || k == "user") {
      spec.user = p.value;
    } else if (k == "pwd" || k == "password") {
      spec.password = p.value;
    } else if (k == "trusted_connection" || k == "integrated security") {
      spec.trusted = isYes(p.value);
    } else if (k == "application name" || k == "app") {
      spec.application = p.value;
    } else if (k == "encrypt" || k == "use encryption for data") {
      std::string v = normalKey(p.value);
      if (v == "strict") spec.encrypt = ConnectionSpec::Encrypt::Strict;
      else if (v == "yes" || v == "true" || v == "mandatory") spec.encrypt = ConnectionSpec::Encrypt::Yes;
      else if (v == "no" || v == "false" || v == "optional") spec.encrypt = ConnectionSpec::Encrypt::No;
      else throw DbError(kBadConnectionString, "The connection string is not valid: Encrypt is " +
                                                    std::string(p.value) + ".");
    } else if (k == "ca file") {
      spec.caFile = p.value;
    }
    // Every other key (OLE DB Services, Packet Size, Persist Security Info,
    // Auto Translate...) tunes the Windows provider and means nothing here.
  }
  return spec;
}

}  // namespace hr::db
