// Drawing of laid-out pages: one routine for the preview, the printer and
// the PDF file.
#pragma once

#include <string>

#include "platform/report/prepared.h"

class QPainter;
class QPagedPaintDevice;

namespace hr::report {

// Draws page `index` with the painter in template pixels (96 dpi): callers
// scale the painter to their device first.
void paintPage(QPainter& painter, const PreparedReport& report, size_t index);

// Draws the pages from..to (1-based; 0 for either end means the first or
// the last page) onto a printer or PDF writer, one sheet each, sized as the
// template's page. Returns false with a message when the device cannot be
// painted on.
bool paintAll(QPagedPaintDevice& device, const PreparedReport& report, std::string& error,
              int from = 0, int to = 0);

// Height a memo needs for text at its width (gaps included), in template
// pixels; -1 when no GUI application is there to measure fonts with.
double textHeight(const MemoView& memo, const std::string& text);

// Width of the memo's longest line of text (gaps included), in template
// pixels; -1 without a GUI application.
double textWidth(const MemoView& memo, const std::string& text);

// How many bytes of text fill a memo of this height: whole lines, at least
// one when atLeastOneLine. -1 without a GUI application.
long long textThatFits(const MemoView& memo, const std::string& text, double height,
                       bool atLeastOneLine);

// The text a memo prints: its HTML tags taken out when it allows them.
std::string plainText(const MemoView& memo, const std::string& text);

// Writes the report as a PDF file with selectable text.
bool exportPdf(const PreparedReport& report, const std::string& fileName, std::string& error);

}  // namespace hr::report
