// Kit-internal: pictures Qt's styles draw controls with.
#pragma once

#include <QString>

namespace hr::kit::detail {

// The key QPixmap::load(path) keeps a picture under in Qt's pixmap cache.
QString pixmapFileCacheKey(const QString& path);

// Reads the picture the Fusion style frames a group box with (unless Qt's
// pixmap cache holds it already) with Qt's own PNG reader, and leaves it in
// the cache where the style looks it up. The style loads it by file name
// alone, which makes QImageReader load and ask every image plug-in (GIF,
// ICO, JPEG...) before its own PNG reader: three plug-ins and a JPEG
// library mapped into the process for a picture Qt reads itself. Nothing is
// done under another style; should the cache not find it under that key,
// the style reads it as before.
void preloadGroupBoxFrame();

}  // namespace hr::kit::detail
