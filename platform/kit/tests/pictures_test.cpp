// The kit's pictures: a PNG is read by Qt's own reader, with no image
// plug-in loaded for it.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "platform/kit/detail.h"
#include "platform/os/tests/mapped.h"

namespace {

using hr::os::testing::mapped;

// A 3 x 2 red PNG.
const char kRedPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00"
    "\x02\x08\x02\x00\x00\x00\x12\x16\xf1\x4d\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
    "\xc0\x00\x41\x0c\x70\x16\x00\x41\xd2\x05\xfb\x87\xf0\xb9\x48\x00\x00\x00\x00\x49\x45\x4e\x44"
    "\xae\x42\x60\x82";

TEST(Pictures, APngIsReadWithoutTheImagePlugIns) {
  hr::kit::detail::ensureApp();
  const bool pluginsBefore = mapped("/imageformats/");
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string file = folder.filePath("Logo.png").toStdString();
  std::ofstream(file, std::ios::binary).write(kRedPng, sizeof kRedPng - 1);

  QPixmap picture = hr::kit::detail::pictureFile(file);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(3, 2));
  EXPECT_EQ(picture.toImage().pixelColor(2, 1), QColor(255, 0, 0));
  if (!pluginsBefore) {
    EXPECT_FALSE(mapped("/imageformats/")) << "an image plug-in was loaded for a PNG";
  }
  EXPECT_TRUE(hr::kit::detail::pictureFile("").isNull());
  EXPECT_TRUE(hr::kit::detail::pictureFile(folder.filePath("falta.png").toStdString()).isNull());
}

}  // namespace
