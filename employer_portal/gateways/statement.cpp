#include "employer_portal/gateways/statement.h"

#include <cctype>
#include <string_view>

#include "common/sqlliteral.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"

namespace brisendal {

using hr::kit::AppData;
using hr::kit::TAdoDataSource;
using hr::kit::TSqlQuery;

namespace {

std::string numberText(double n) {
  if (n == double(static_cast<long long>(n))) return std::to_string(static_cast<long long>(n));
  std::string s = hr::AllTrim(hr::Str(n, 30, 6));
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string textOf(const hr::Value& v) {
  if (v.isText()) return v.asText();
  if (v.isNumber()) return numberText(v.asNumber());
  if (v.isDate() || v.isDateTime()) return hr::DtoC(v.asDate());
  if (v.isLogical()) return v.asBool() ? ".T." : ".F.";
  return "";
}

bool digit(char c) { return c >= '0' && c <= '9'; }
bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Moves at past a run of digits; false when there is none.
bool skipDigits(std::string_view t, size_t& at) {
  const size_t from = at;
  while (at < t.size() && digit(t[at])) ++at;
  return at > from;
}

// Blanks, an optional sign, digits, optionally a point and more digits,
// blanks. Read in one pass: a text of any length comes from the settings.
bool readsAsNumber(std::string_view t) {
  size_t at = 0;
  while (at < t.size() && blank(t[at])) ++at;
  if (at < t.size() && (t[at] == '-' || t[at] == '+')) ++at;
  if (!skipDigits(t, at)) return false;
  if (at < t.size() && t[at] == '.' && !skipDigits(t, ++at)) return false;
  while (at < t.size() && blank(t[at])) ++at;
  return at == t.size();
}

std::shared_ptr<TAdoDataSource> dataSource() {
  if (!AppData().IsData("oAdo")) return nullptr;
  return AppData().Get("oAdo").asObject<TAdoDataSource>();
}

}  // namespace

std::string quoted(const hr::Value& v) { return "'" + hr::SqlText(textOf(v)) + "'"; }

std::string quotedTrim(const hr::Value& v) {
  return "'" + hr::SqlText(hr::AllTrim(textOf(v))) + "'";
}

std::string bare(const hr::Value& v) {
  if (v.isNumber()) return numberText(v.asNumber());
  if (v.isText() && readsAsNumber(v.asText())) return v.asText();
  return "NULL";
}

std::string quotedDate(const hr::Value& v) {
  std::string digits;
  if (v.isDate()) {
    digits = hr::DtoS(v.asDate());
  } else if (v.isDateTime()) {
    digits = hr::DtoS(v.asDateTime().date);
  } else {
    std::string t = hr::AllTrim(v.asText());
    size_t at = 0;
    if (t.size() == 8 && skipDigits(t, at) && at == 8)
      digits = t;
    else if (!t.empty())
      digits = hr::DtoS(hr::CtoD(t));
  }
  return "'" + hr::SqlText(digits) + "'";
}

std::string slot(const char* name) {
  if (!AppData().IsData(name)) return "";
  const hr::Value& v = AppData().Get(name);
  return v.isNil() ? std::string() : textOf(v);
}

std::string key() {
  if (!AppData().IsData("oLlaveTemporal")) return "NULL";
  return bare(AppData().Get("oLlaveTemporal"));
}

std::string quotedKey() { return quotedTrim(hr::Value(slot("oLlaveTemporal"))); }

std::shared_ptr<TSqlQuery> openQuery(const std::string& sql, const std::string& process) {
  auto q = std::make_shared<TSqlQuery>();
  q->oDataSource = dataSource();
  q->cProcess = process;
  q->cSelect = sql;
  q->lOpen = true;
  q->Create();
  return q;
}

hr::Array rowsOf(const std::string& sql, const std::string& process) {
  auto q = openQuery(sql, process);
  hr::Array rows = q->RecCount() > 0 ? q->GetRows() : hr::Array{};
  q->Close();
  return rows;
}

hr::Value queryOf(const std::string& sql, const std::string& process) {
  auto q = openQuery(sql, process);
  if (q->RecCount() == 0) {
    q->Close();
    return {};
  }
  return hr::Value(q);
}

bool hasRows(const std::string& sql, const std::string& process) {
  auto q = openQuery(sql, process);
  bool any = q->RecCount() > 0;
  q->Close();
  return any;
}

bool command(const std::string& sql) {
  auto ado = dataSource();
  if (!ado) return false;
  return ado->Execute(sql);
}

bool lettersOnly(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!std::isalpha(c)) return false;
  return true;
}

}  // namespace brisendal

namespace brisendal {

std::string call(const std::string& head, std::initializer_list<std::string> args) {
  std::string sql = head;
  bool first = true;
  for (const auto& a : args) {
    if (!first) sql += ",";
    sql += a;
    first = false;
  }
  return sql;
}

}  // namespace brisendal
