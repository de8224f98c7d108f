// The group-box frame read ahead for the Fusion style: kept where Qt looks
// it up, the same picture, and no image plug-in loaded for a window with a
// group box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QProcess>
#include <QStyle>
#include <QTemporaryDir>
#include <fstream>

#include "platform/kit/detail.h"
#include "platform/kit/stylepictures.h"

namespace {

using hr::kit::detail::pixmapFileCacheKey;

// A 2 x 1 PNG: one red pixel, one blue.
const char kTwoPixels[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00"
    "\x01\x08\x02\x00\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
    "\x00\x04\xff\x01\x07\x00\x01\xff\xe2\x23\x9e\x59\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
    "\x82";

// The key is the one QPixmap::load files a picture under, for a file on
// disk and for one in Qt's resources.
TEST(StylePictures, TheCacheKeyIsQtsOwn) {
  hr::kit::detail::ensureApp();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath("dos.png");
  std::ofstream(file.toStdString(), std::ios::binary).write(kTwoPixels, sizeof kTwoPixels - 1);
  for (const QString& path :
       {file, QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png")}) {
    QPixmapCache::clear();
    QPixmap byQt(path);
    ASSERT_FALSE(byQt.isNull()) << path.toStdString();
    QPixmap found;
    EXPECT_TRUE(QPixmapCache::find(pixmapFileCacheKey(path), &found)) << path.toStdString();
    EXPECT_EQ(found.toImage(), byQt.toImage()) << path.toStdString();
  }
}

// Read ahead, the frame is the picture Qt reads itself.
TEST(StylePictures, TheGroupBoxFrameReadAheadIsQtsPicture) {
  hr::kit::detail::ensureApp();
  const QString frame = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
  QPixmapCache::clear();
  const QImage byQt = QPixmap(frame).toImage();
  QPixmapCache::clear();
  hr::kit::detail::preloadGroupBoxFrame();
  QPixmap cached;
  if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
    GTEST_SKIP() << "not the Fusion style";
  ASSERT_TRUE(QPixmapCache::find(pixmapFileCacheKey(frame), &cached));
  EXPECT_EQ(cached.toImage(), byQt);
}

// The kit's sample window (a group box, a browse, buttons) shown to its
// first paint maps no image plug-in.
TEST(StylePictures, AWindowWithAGroupBoxLoadsNoImagePlugIn) {
  QProcess sample;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HR_EXIT_AT_FIRST_WINDOW", "1");
  env.insert("LD_DEBUG", "files");
  sample.setProcessEnvironment(env);
  sample.start(QString::fromUtf8(HR_KITSAMPLE), {});
  ASSERT_TRUE(sample.waitForFinished(120000));
  ASSERT_EQ(sample.exitCode(), 0);
  const QString loaded = QString::fromLocal8Bit(sample.readAllStandardError());
  ASSERT_TRUE(loaded.contains(QLatin1String("libqoffscreen"))) << "LD_DEBUG named no object";
  EXPECT_FALSE(loaded.contains(QLatin1String("/imageformats/")));
}

}  // namespace
