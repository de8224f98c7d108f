// Small text and picture helpers of the kit.
#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <stdexcept>

#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/detail.h"

namespace hr::kit::detail {

namespace {

// Locale-free number text: the GUI toolkit switches the C locale to the
// user's, whose decimal comma must not leak into what the kit shows.
std::string fixed(double n, int dec) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed, dec);
  return std::string(buf, r.ptr);
}

}  // namespace

QPixmap pictureFile(const std::string& path) {
  if (path.empty()) return QPixmap();
  const QString file = qs(path);
  const QByteArray kind = QFileInfo(file).suffix().toLower().toLatin1();
  // Qt's own readers; with the kind given and detection off, QImageReader
  // asks no plug-in whether it reads the file.
  static const QByteArray builtIn[] = {"png", "bmp", "xpm", "xbm", "ppm", "pgm", "pbm"};
  if (std::find(std::begin(builtIn), std::end(builtIn), kind) != std::end(builtIn)) {
    QImageReader reader(file, kind);
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (!image.isNull()) return QPixmap::fromImage(std::move(image));
  }
  return QPixmap(file);
}

bool isNumericPicture(const std::string& picture) {
  return !picture.empty() && hr::Picture::parse(picture).numeric();
}

double roundToPicture(double n, const std::string& picture) {
  return hr::Round(n, hr::Picture::parse(picture).decimals());
}

std::string displayText(const hr::Value& v, const std::string& picture) {
  // A date format as picture shows a date in that format ("mm-dd-yyyy").
  if ((v.isDate() || v.isDateTime()) && hr::IsDateFormat(picture)) return hr::DtoC(v.asDate(), picture);
  if (!picture.empty() && (v.isNumber() || v.isText() || v.isDate() || v.isDateTime())) {
    try {
      return hr::Transform(v, picture);
    } catch (const std::invalid_argument&) {
      // A picture the formatter does not know shows the plain value.
    }
  }
  switch (v.type()) {
    case hr::Value::Type::Number: {
      double n = v.asNumber();
      if (n == std::floor(n) && std::fabs(n) < 1e15) return fixed(n, 0);
      return fixed(hr::Round(n, 2), 2);
    }
    case hr::Value::Type::Text:
      return v.asText();
    case hr::Value::Type::Logical:
      return v.asBool() ? ".T." : ".F.";
    case hr::Value::Type::Date:
      return hr::DtoC(v.asDate());
    case hr::Value::Type::DateTime:
      return hr::DtoC(v.asDateTime().date) + " " + hr::TimeOf(v.asDateTime());
    default:
      return "";
  }
}

double valOf(const std::string& text) { return hr::Val(text); }

std::string upperText(const std::string& s) { return hr::Upper(s); }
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
  makeApplication(argc, argv);
}

}  // namespace hr::kit::detail
