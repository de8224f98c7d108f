#include "platform/kit/stylepictures.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

#include "platform/kit/detail.h"

namespace hr::kit::detail {

namespace {

// A number's bytes in memory order, each as two hexadecimal digits low
// nibble first: how QPixmap::load writes the numbers of its cache key.
template <class T>
void appendHex(QString& key, T value) {
  static const char digits[] = "0123456789abcdef";
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  for (size_t i = 0; i < sizeof value; ++i) {
    key += QLatin1Char(digits[bytes[i] & 0xf]);
    key += QLatin1Char(digits[bytes[i] >> 4]);
  }
}

}  // namespace

// The file, its time and size, and the kind of pixmap (0: a pixmap rather
// than a bitmap).
QString pixmapFileCacheKey(const QString& path) {
  const QFileInfo file(path);
  QString key = QStringLiteral("qt_pixmap") + file.absoluteFilePath();
  appendHex(key, uint(file.lastModified().toSecsSinceEpoch()));
  appendHex(key, quint64(file.size()));
  appendHex(key, uint(0));
  return key;
}

void preloadGroupBoxFrame() {
  if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) return;
  const QString frame = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
  if (!QFileInfo::exists(frame)) return;
  const QString key = pixmapFileCacheKey(frame);
  QPixmap cached;
  if (QPixmapCache::find(key, &cached)) return;
  // Read by Qt's own PNG reader alone (pictureFile), as the style would not.
  const QPixmap picture = pictureFile(frame.toStdString());
  if (!picture.isNull()) QPixmapCache::insert(key, picture);
}

}  // namespace hr::kit::detail
