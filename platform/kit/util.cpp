// Small text and picture helpers of the kit.
#include <QApplication>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/kit/detail.h"

namespace hr::kit::detail {

namespace {

// Locale-free number text: the GUI toolkit switches the C locale to the
// user's, whose decimal comma must not leak into pictures.
std::string fixed(double n, int dec) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed, dec);
  return std::string(buf, r.ptr);
}

double parseDouble(const std::string& s) {
  double v = 0;
  const char* b = s.data();
  if (!s.empty() && s[0] == '+') ++b;
  std::from_chars(b, s.data() + s.size(), v);
  return v;
}

// Picture template without "@X " functions.
std::string maskOf(const std::string& picture) {
  if (!picture.empty() && picture[0] == '@') {
    size_t blank = picture.find(' ');
    return blank == std::string::npos ? std::string() : picture.substr(blank + 1);
  }
  return picture;
}

int decimalsOf(const std::string& mask) {
  size_t dot = mask.find('.');
  if (dot == std::string::npos) return 0;
  int n = 0;
  for (size_t i = dot + 1; i < mask.size(); ++i)
    if (mask[i] == '9' || mask[i] == '#') ++n;
  return n;
}

double roundHalfAway(double n, int dec) {
  double f = std::pow(10.0, dec);
  // 15 significant digits first, so 2.675 (stored as 2.67499...) gives 2.68.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, n * f, std::chars_format::general, 15);
  double scaled = parseDouble(std::string(buf, r.ptr));
  return std::copysign(std::floor(std::fabs(scaled) + 0.5), n) / f;
}

std::string formatNumber(double n, const std::string& mask) {
  int dec = decimalsOf(mask);
  double r = roundHalfAway(n, dec);
  std::string digits = fixed(std::fabs(r), dec);
  std::string intPart = digits.substr(0, digits.find('.'));
  std::string frac = dec > 0 ? digits.substr(digits.find('.')) : "";
  size_t dot = mask.find('.');
  std::string intMask = mask.substr(0, dot);
  // Fill the integer template from the right.
  std::string out(intMask.size(), ' ');
  int di = int(intPart.size()) - 1;
  bool any = false;
  for (int mi = int(intMask.size()) - 1; mi >= 0; --mi) {
    char m = intMask[mi];
    if (m == '9' || m == '#') {
      if (di >= 0) {
        out[mi] = intPart[di--];
        any = true;
      }
    } else if (m == ',') {
      out[mi] = (di >= 0) ? ',' : ' ';
    } else {
      out[mi] = m;
    }
  }
  if (!any && dec == 0) out.back() = '0';
  bool fits = di < 0;
  if (fits && r < 0) {
    size_t first = out.find_first_not_of(' ');
    if (first == 0 || first == std::string::npos)
      fits = false;
    else
      out[first - 1] = '-';
  }
  if (!fits) return std::string(mask.size(), '*');
  return out + frac;
}

std::string formatText(const std::string& text, const std::string& picture) {
  std::string mask = maskOf(picture);
  bool allUpper = picture.size() > 1 && picture[0] == '@' &&
                  picture.find('!') != std::string::npos && picture.find('!') < picture.find(' ');
  std::string t = allUpper ? upperText(text) : text;
  if (mask.empty()) return t;
  std::string out;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = i < t.size() ? t[i] : ' ';
    out += mask[i] == '!' ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
  }
  return out;
}

}  // namespace

bool isNumericPicture(const std::string& picture) {
  std::string mask = maskOf(picture);
  if (mask.empty()) return false;
  for (char c : mask)
    if (c != '9' && c != '#' && c != ',' && c != '.') return false;
  return true;
}

double roundToPicture(double n, const std::string& picture) {
  return roundHalfAway(n, decimalsOf(maskOf(picture)));
}

std::string displayText(const hr::Value& v, const std::string& picture) {
  switch (v.type()) {
    case hr::Value::Type::Number: {
      if (isNumericPicture(picture)) return formatNumber(v.asNumber(), maskOf(picture));
      double n = v.asNumber();
      if (n == std::floor(n) && std::fabs(n) < 1e15) return fixed(n, 0);
      return fixed(roundHalfAway(n, 2), 2);
    }
    case hr::Value::Type::Text:
      return formatText(v.asText(), picture);
    case hr::Value::Type::Logical:
      return v.asBool() ? ".T." : ".F.";
    case hr::Value::Type::Date: {
      hr::Date d = v.asDate();
      if (d.empty()) return "  /  /    ";
      char buf[16];
      std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day(), d.month(), d.year());
      return buf;
    }
    case hr::Value::Type::DateTime: {
      hr::DateTime t = v.asDateTime();
      char buf[16];
      std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", t.hour(), t.minute(), t.second());
      return displayText(hr::Value(t.date), "") + buf;
    }
    default:
      return "";
  }
}

double valOf(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string num;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) num += text[i++];
  bool dot = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9')
      num += c;
    else if (c == '.' && !dot) {
      dot = true;
      num += c;
    } else
      break;
  }
  return num.empty() ? 0.0 : parseDouble(num);
}

std::string upperText(const std::string& s) { return ss(qs(s).toUpper()); }

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  return qs(text).startsWith(qs(prefix), Qt::CaseInsensitive);
}

bool containsNoCase(const std::string& text, const std::string& needle) {
  return qs(text).contains(qs(needle), Qt::CaseInsensitive);
}

void ensureApp() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "hr";
  static char* argv[] = {name, nullptr};
  auto* app = new QApplication(argc, argv);
  app->setQuitOnLastWindowClosed(false);
}

}  // namespace hr::kit::detail
