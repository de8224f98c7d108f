#include "platform/report/paint.h"

#include "platform/core/text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace hr::report {

namespace {

QColor rgb(uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
QRectF qrect(const Rect& r) { return QRectF(r.x, r.y, r.w, r.h); }

// Every font the pages are measured and drawn with: letter by letter as
// the data holds them, without the font's ligatures or contextual forms
// (an identifier with "TM" or "ffi" prints as stored).
QFont pageFont(const std::string& family, double pixelSize) {
  QFont q(QString::fromStdString(family));
  q.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  q.setStyleStrategy(QFont::PreferNoShaping);
  return q;
}

QFont qfont(const Font& f) {
  QFont q = pageFont(f.name, f.pixelSize);
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setStrikeOut(f.strikeOut);
  return q;
}

int alignFlags(const MemoView& m) {
  int flags = m.hAlign == HAlign::Right    ? Qt::AlignRight
              : m.hAlign == HAlign::Center ? Qt::AlignHCenter
              : m.hAlign == HAlign::Block  ? Qt::AlignJustify
                                           : Qt::AlignLeft;
  flags |= m.vAlign == VAlign::Center   ? Qt::AlignVCenter
           : m.vAlign == VAlign::Bottom ? Qt::AlignBottom
                                        : Qt::AlignTop;
  if (m.wordWrap) flags |= Qt::TextWordWrap;
  return flags;
}

// A memo with AllowHTMLTags: <b>, <i>, <u>, <br> and <font color> through
// Qt's rich text, the rest of the text as it is.
void drawHtml(QPainter& p, const MemoView& m, const QRectF& r, const std::string& text) {
  QTextDocument doc;
  doc.setDefaultFont(qfont(m.font));
  doc.setDocumentMargin(0);
  doc.setTextWidth(std::max(1.0, r.width() - 4));
  QString html = QString::fromStdString(text);
  html.replace("\n", "<br>");
  QString align = m.hAlign == HAlign::Right    ? "right"
                  : m.hAlign == HAlign::Center ? "center"
                                               : "left";
  doc.setHtml("<div align=\"" + align + "\" style=\"color:" + rgb(m.font.color).name() + "\">" +
              html + "</div>");
  p.save();
  p.translate(r.left() + 2, r.top() + 1);
  doc.drawContents(&p, QRectF(-2, -1, r.width(), r.height()));
  p.restore();
}

// A memo's text, laid out inside its inner gap as the designer draws it
// and cut at the memo's edges (a line as tall as its band keeps its
// descenders). Text that fits is drawn whole, without a clip path. What
// does not fit is cut by what is written, not by a clip, so that the PDF's
// text layer (search, copy, pdftotext) holds only what shows: a line whose
// baseline falls outside the memo is left out, and of a line wider than
// the memo only the characters inside its edges are written.
void drawClippedText(QPainter& p, const MemoView& m, const QRectF& r, const QString& text) {
  const int flags = alignFlags(m);
  const QRectF inner = r.adjusted(2, 1, -2, -1);
  const QRectF edges = r.adjusted(-0.5, -0.5, 0.5, 0.5);
  if (edges.contains(p.boundingRect(inner, flags | Qt::TextDontClip, text))) {
    p.drawText(inner, flags | Qt::TextDontClip, text);
    return;
  }
  QString s = text;
  s.remove(QLatin1Char('\r'));
  s.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(s, p.font(), p.device());
  QTextOption option(Qt::Alignment(flags & Qt::AlignHorizontal_Mask));
  option.setWrapMode(m.wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
  layout.setTextOption(option);
  double height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(0.0, inner.width()));
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  double top = inner.top();
  if (m.vAlign == VAlign::Center) top += (inner.height() - height) / 2;
  if (m.vAlign == VAlign::Bottom) top += inner.height() - height;
  const QFontMetricsF metrics(p.font(), p.device());
  bool clip = false;
  struct Piece {
    QPointF at;
    QString text;
  };
  std::vector<Piece> pieces;
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    const double lineTop = top + line.y(), baseline = lineTop + line.ascent();
    if (baseline < edges.top() || baseline > edges.bottom()) continue;
    if (lineTop < edges.top() || lineTop + line.height() > edges.bottom()) clip = true;
    // The characters whose whole advance lies between the edges, the line
    // placed as its alignment puts it even when it overflows the memo.
    int from = line.textStart(), to = from + line.textLength();
    while (to > from && (s[to - 1] == QChar::LineSeparator || s[to - 1].isSpace())) --to;
    const double width = metrics.horizontalAdvance(s.mid(from, to - from));
    double start = inner.left();
    if (flags & Qt::AlignRight) start = inner.right() - width;
    if (flags & Qt::AlignHCenter) start = inner.left() + (inner.width() - width) / 2;
    const int lineStart = from;
    auto x = [&](int cursor) { return start + metrics.horizontalAdvance(s.mid(lineStart, cursor - lineStart)); };
    while (from < to && x(from) < edges.left()) ++from;
    while (to > from && x(to) > edges.right()) --to;
    QString part = s.mid(from, to - from);
    if (!part.isEmpty()) pieces.push_back({QPointF(x(from), baseline), part});
  }
  if (clip) {
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
  }
  for (const Piece& piece : pieces) p.drawText(piece.at, piece.text);
  if (clip) p.restore();
}

bool fitsOnOneLine(QPainter& p, const MemoView& m, const QRectF& r, const std::string& text);
void drawFittedText(QPainter& p, const MemoView& m, const Item& it);
void drawFrame(QPainter& p, const MemoView& m, const QRectF& r);

void drawText(QPainter& p, const Item& it) {
  const MemoView& m = it.memo();
  QRectF r = qrect(it.rect);
  if (m.fill) p.fillRect(r, rgb(*m.fill));
  if (m.allowHtml && !it.text.empty()) {
    drawHtml(p, m, r, it.text);
  } else if (!it.text.empty()) {
    p.setFont(qfont(m.font));
    p.setPen(rgb(m.font.color));
    if (fitsOnOneLine(p, m, r, it.text)) {
      p.drawText(r.adjusted(2, 1, -2, -1), alignFlags(m) | Qt::TextDontClip, QString::fromStdString(it.text));
    } else {
      drawFittedText(p, m, it);
    }
  }
  drawFrame(p, m, r);
}

// Most memos hold one short line: one narrower than the memo's inner gap
// (in the template's width too, which the cut of wrapped text goes by) and
// no taller than it is drawn as it is, without being laid out first to be
// measured or cut.
bool fitsOnOneLine(QPainter& p, const MemoView& m, const QRectF& r, const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0xE2) return false;  // line ends, tabs, U+2028/2029 go the long way
  const QFontMetricsF metrics(p.font(), p.device());
  if (metrics.height() > r.height() - 2) return false;
  const double width = metrics.horizontalAdvance(QString::fromStdString(text));
  return width <= r.width() - 4 && width <= m.rect.w - 4;
}

// A memo's text as it fits: the lines a wrapped memo of fixed height has
// room for, cut at the memo's edges.
void drawFittedText(QPainter& p, const MemoView& m, const Item& it) {
  // A wrapped text taller than its memo shows the lines that fit whole
  // (the first one at least), never the top half of the next one; a
  // stretching memo was made as tall as its text by the layout.
  std::string shown = it.text;
  if (m.wordWrap && m.stretch == MemoView::Stretch::None) {
    const long long fits = textThatFits(m, it.text, it.rect.h, true);
    if (fits >= 0 && fits < static_cast<long long>(shown.size()))
      shown = hr::RTrim(shown.substr(0, static_cast<size_t>(fits)));
  }
  drawClippedText(p, m, qrect(it.rect), QString::fromStdString(shown));
}

void drawFrame(QPainter& p, const MemoView& m, const QRectF& r) {
  if (m.frame.sides) {
    p.setPen(QPen(rgb(m.frame.color), m.frame.width));
    // Each line lies inside the memo, as the printer's pen draws it: a
    // total's line on top of a footer never paints into the row above.
    QRectF in = r.adjusted(m.frame.width / 2, m.frame.width / 2, -m.frame.width / 2,
                           -m.frame.width / 2);
    if (m.frame.sides & Frame::Left) p.drawLine(QLineF(in.left(), r.top(), in.left(), r.bottom()));
    if (m.frame.sides & Frame::Right) p.drawLine(QLineF(in.right(), r.top(), in.right(), r.bottom()));
    if (m.frame.sides & Frame::Top) p.drawLine(QLineF(r.left(), in.top(), r.right(), in.top()));
    if (m.frame.sides & Frame::Bottom) p.drawLine(QLineF(r.left(), in.bottom(), r.right(), in.bottom()));
  }
}

void drawShape(QPainter& p, const Item& it) {
  const ShapeView& s = it.shape();
  QRectF r = qrect(it.rect);
  p.setPen(QPen(rgb(s.color), s.width));
  p.setBrush(s.fill ? QBrush(rgb(*s.fill)) : Qt::NoBrush);
  switch (s.kind) {
    case ShapeView::Kind::Rectangle:
      p.drawRect(r);
      break;
    case ShapeView::Kind::RoundRectangle:
      p.drawRoundedRect(r, r.width() / 10, r.height() / 10);
      break;
    case ShapeView::Kind::Ellipse:
      p.drawEllipse(r);
      break;
    case ShapeView::Kind::Triangle:
      p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
      break;
    case ShapeView::Kind::Diamond:
      p.drawPolygon(
          QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                     QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
      break;
    case ShapeView::Kind::Diagonal1:
      p.drawLine(r.bottomLeft(), r.topRight());
      break;
    case ShapeView::Kind::Diagonal2:
      p.drawLine(r.topLeft(), r.bottomRight());
      break;
  }
  p.setBrush(Qt::NoBrush);
}

void drawPicture(QPainter& p, const Item& it) {
  const PictureView& pic = it.picture();
  QImage img = QImage::fromData(QByteArray::fromStdString(pic.imageBytes));
  if (img.isNull()) return;
  QRectF r = qrect(it.rect);
  QSizeF size = img.size();
  if (pic.stretch) {
    size.scale(r.size(), pic.keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
  }
  QRectF target(r.topLeft(), size);
  if (pic.center) target.moveCenter(r.center());
  p.save();
  p.setClipRect(r);
  p.drawImage(target, img);
  p.restore();
}

const QColor kPalette[] = {QColor(0x4e79a7), QColor(0xf28e2b), QColor(0xe15759), QColor(0x76b7b2),
                           QColor(0x59a14f), QColor(0xedc948), QColor(0xb07aa1), QColor(0xff9da7)};
QColor paletteColor(size_t i) { return kPalette[i % (sizeof kPalette / sizeof kPalette[0])]; }

void drawPie(QPainter& p, const QRectF& r, const ChartData::Series& s) {
  double total = 0;
  for (double v : s.values) total += std::max(0.0, v);
  if (total <= 0) return;
  double side = std::min(r.width() * 0.6, r.height());
  QRectF pie(r.left(), r.top() + (r.height() - side) / 2, side, side);
  double angle = 90 * 16;
  p.setFont(pageFont("Arial", 10));
  double ly = r.top();
  for (size_t i = 0; i < s.values.size(); ++i) {
    double span = std::max(0.0, s.values[i]) / total * 360 * 16;
    p.setBrush(paletteColor(i));
    p.setPen(Qt::white);
    p.drawPie(pie, static_cast<int>(angle), static_cast<int>(-span));
    angle -= span;
    p.fillRect(QRectF(pie.right() + 8, ly + 2, 8, 8), paletteColor(i));
    p.setPen(Qt::black);
    p.drawText(QRectF(pie.right() + 20, ly, r.right() - pie.right() - 20, 12), Qt::AlignLeft,
               QString::fromStdString(s.labels[i]));
    ly += 13;
  }
  p.setBrush(Qt::NoBrush);
}

void drawChart(QPainter& p, const Item& it, const ChartData& cd) {
  QRectF r = qrect(it.rect);
  p.save();
  p.setClipRect(r);
  p.setPen(Qt::gray);
  p.drawRect(r);
  QRectF area = r.adjusted(8, 8, -8, -8);
  if (!cd.series.empty() && cd.series[0].type == ChartType::Pie) {
    drawPie(p, area, cd.series[0]);
    p.restore();
    return;
  }
  double lo = 0, hi = 0;
  size_t points = 0;
  for (auto& s : cd.series) {
    points = std::max(points, s.values.size());
    for (double v : s.values) lo = std::min(lo, v), hi = std::max(hi, v);
  }
  if (points == 0 || hi == lo) {
    p.restore();
    return;
  }
  QRectF plot = area.adjusted(0, 0, 0, -14);  // room for labels
  auto yOf = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };
  p.setPen(Qt::black);
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.setFont(pageFont("Arial", 9));
  double step = plot.width() / points;
  for (size_t si = 0; si < cd.series.size(); ++si) {
    auto& s = cd.series[si];
    QColor c = paletteColor(si);
    QPolygonF line;
    for (size_t i = 0; i < s.values.size(); ++i) {
      double cx = plot.left() + step * (i + 0.5);
      double v = s.values[i];
      switch (s.type) {
        case ChartType::Bar: {
          double w = step * 0.7 / cd.series.size();
          double x = plot.left() + step * i + step * 0.15 + w * si;
          p.fillRect(
              QRectF(QPointF(x, yOf(std::max(v, 0.0))), QPointF(x + w, yOf(std::min(v, 0.0)))), c);
          break;
        }
        case ChartType::HorizBar: {
          double hstep = plot.height() / points;
          double w = (v - lo) / (hi - lo) * plot.width();
          p.fillRect(QRectF(plot.left(), plot.top() + hstep * i + hstep * 0.15, w, hstep * 0.7), c);
          break;
        }
        case ChartType::Points:
          p.setBrush(c);
          p.setPen(c);
          p.drawEllipse(QPointF(cx, yOf(v)), 2.5, 2.5);
          p.setBrush(Qt::NoBrush);
          break;
        default:
          line << QPointF(cx, yOf(v));
          break;
      }
      if (si == 0 && s.type != ChartType::HorizBar) {
        p.setPen(Qt::black);
        p.drawText(QRectF(plot.left() + step * i, plot.bottom() + 1, step, 12), Qt::AlignHCenter,
                   QString::fromStdString(s.labels[i]));
      }
    }
    if (!line.isEmpty()) {
      if (s.type == ChartType::Area) {
        QPolygonF poly = line;
        poly << QPointF(line.last().x(), yOf(std::max(lo, 0.0)))
             << QPointF(line.first().x(), yOf(std::max(lo, 0.0)));
        p.setBrush(c.lighter(140));
        p.setPen(Qt::NoPen);
        p.drawPolygon(poly);
        p.setBrush(Qt::NoBrush);
      }
      p.setPen(QPen(c, 1.5));
      p.drawPolyline(line);
    }
  }
  p.restore();
}

}  // namespace

double textHeight(const MemoView& m, const std::string& text) {
  if (!QGuiApplication::instance()) return -1;
  if (text.empty()) return 0;
  QFontMetricsF fm(qfont(m.font));
  QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, m.rect.w - 4), 1e6), alignFlags(m),
                             QString::fromStdString(plainText(m, text)));
  return r.height() + 2;
}

namespace {

// The length of "<br>", "<BR/>", "<br  />"... starting at at, or 0.
size_t lineBreakTag(const std::string& text, size_t at) {
  if (text.compare(at, 1, "<") != 0 || at + 3 > text.size()) return 0;
  if (std::tolower(static_cast<unsigned char>(text[at + 1])) != 'b' ||
      std::tolower(static_cast<unsigned char>(text[at + 2])) != 'r')
    return 0;
  size_t end = at + 3;
  while (end < text.size() && (text[end] == ' ' || (text[end] >= '\t' && text[end] <= '\r'))) ++end;
  if (end < text.size() && text[end] == '/') ++end;
  return end < text.size() && text[end] == '>' ? end + 1 - at : 0;
}

// Line-break tags become line ends and every other tag goes; a '<' with no
// '>' after it is text. Both passes are plain scans, so a memo of any
// length (an unterminated tag of a megabyte) costs one read of it.
std::string withoutTags(const std::string& text) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    if (size_t n = lineBreakTag(text, at)) {
      lines += '\n';
      at += n;
    } else {
      lines += text[at++];
    }
  }
  std::string out;
  out.reserve(lines.size());
  for (size_t at = 0; at < lines.size();) {
    size_t open = lines.find('<', at);
    size_t close = open == std::string::npos ? open : lines.find('>', open + 1);
    if (close == std::string::npos) {
      out.append(lines, at, std::string::npos);
      break;
    }
    out.append(lines, at, open - at);
    at = close + 1;
  }
  return out;
}

}  // namespace

std::string plainText(const MemoView& m, const std::string& text) {
  if (!m.allowHtml) return text;
  std::string out = withoutTags(text);
  static const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", " "}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (auto& [from, to] : entities)
    for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + 1))
      out.replace(at, std::strlen(from), to);
  return out;
}

double textWidth(const MemoView& m, const std::string& text) {
  if (!QGuiApplication::instance()) return -1;
  QFontMetricsF fm(qfont(m.font));
  double w = 0;
  for (const QString& line : QString::fromStdString(plainText(m, text)).split('\n'))
    w = std::max(w, fm.horizontalAdvance(line));
  return w + 4;
}

long long textThatFits(const MemoView& m, const std::string& text, double height,
                       bool atLeastOneLine) {
  if (!QGuiApplication::instance()) return -1;
  QString q = QString::fromStdString(text);
  q.replace('\n', QChar::LineSeparator);
  QTextLayout layout(q, qfont(m.font));
  QTextOption option;
  option.setWrapMode(m.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout.setTextOption(option);
  QFontMetricsF fm(qfont(m.font));
  double room = height - 2, y = 0, width = std::max(1.0, m.rect.w - 4);
  qsizetype end = 0;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    double h = std::max(line.height(), fm.lineSpacing());
    if (y + h > room && !(atLeastOneLine && end == 0)) break;
    y += h;
    end = line.textStart() + line.textLength();
  }
  layout.endLayout();
  return static_cast<long long>(q.left(end).toUtf8().size());
}

void paintPage(QPainter& p, const PreparedReport& report, size_t index) {
  const PreparedPage& page = report.pages.at(index);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const Item& it : page.items) {
    switch (it.kind) {
      case Item::Kind::Text:
        drawText(p, it);
        break;
      case Item::Kind::Line: {
        const LineView& l = it.line();
        p.setPen(QPen(rgb(l.color), l.width));
        QRectF r = qrect(it.rect);
        p.drawLine(r.topLeft(), l.diagonal ? r.bottomRight() : QPointF(r.right(), r.bottom()));
        break;
      }
      case Item::Kind::Shape:
        drawShape(p, it);
        break;
      case Item::Kind::Picture:
        drawPicture(p, it);
        break;
      case Item::Kind::Chart:
        drawChart(p, it, report.charts.at(it.chart));
        break;
    }
  }
  p.restore();
}

bool paintAll(QPagedPaintDevice& device, const PreparedReport& report, std::string& error, int from,
              int to) {
  int count = static_cast<int>(report.pages.size());
  size_t first = static_cast<size_t>(std::clamp(from < 1 ? 1 : from, 1, std::max(count, 1)) - 1);
  size_t last = static_cast<size_t>(std::clamp(to < 1 ? count : to, 1, std::max(count, 1)));
  if (report.pages.empty() || first >= last) {
    error = "El reporte no tiene páginas";
    return false;
  }
  auto sizeOf = [](const PreparedPage& pg) {
    return QPageSize(QSizeF(pg.widthMm, pg.heightMm), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
  };
  device.setPageMargins(QMarginsF(0, 0, 0, 0));
  device.setPageSize(sizeOf(report.pages[first]));
  QPainter p;
  if (!p.begin(&device)) {
    error = "No se puede dibujar en el dispositivo de salida";
    return false;
  }
  for (size_t i = first; i < last; ++i) {
    if (i > first) {
      device.setPageSize(sizeOf(report.pages[i]));
      device.newPage();
    }
    double scale = device.logicalDpiX() / 96.0;
    p.save();
    p.scale(scale, device.logicalDpiY() / 96.0);
    paintPage(p, report, i);
    p.restore();
  }
  p.end();
  return true;
}

bool exportPdf(const PreparedReport& report, const std::string& fileName, std::string& error) {
  QPdfWriter writer(QString::fromStdString(fileName));
  writer.setResolution(600);
  writer.setCreator("hr report engine");
  if (!paintAll(writer, report, error)) {
    error = "No se puede escribir el archivo \"" + fileName + "\": " + error;
    return false;
  }
  return true;
}

}  // namespace hr::report
