#include "platform/kit/celldelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cstring>

namespace hr::kit::detail {

namespace {

// Styles that draw an item view's cell through QCommonStyle's own code
// (background panel, then the text); the text part is what is done here.
bool drawsCellsAsCommonStyle(const QStyle* style) {
  const char* name = style->metaObject()->className();
  return std::strcmp(name, "QFusionStyle") == 0 || std::strcmp(name, "QWindowsStyle") == 0;
}

// A text with separators of length variants is left to the style, which
// picks a variant its own way.
bool hasLengthVariants(const QString& text) { return text.contains(QChar(0x9c)); }

// Lays the text out as the style does for a cell: lines of the given width
// stacked from the top. With a height, stops at the last line that fits
// when another follows (the rest of the text then goes on one more line),
// and says which line that was.
void layOut(QTextLayout& layout, int width, int maxHeight = -1, int* lastVisibleLine = nullptr) {
  if (lastVisibleLine) *lastVisibleLine = -1;
  qreal height = 0;
  layout.beginLayout();
  for (int i = 0;; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
    // The next line taken to be as high as this one.
    if (maxHeight > 0 && lastVisibleLine && height + line.height() > maxHeight) {
      *lastVisibleLine = layout.createLine().isValid() ? i : -1;
      break;
    }
  }
  layout.endLayout();
}

// A layout of text as the cell's text is laid out; it keeps its glyphs, so
// drawing it does not shape the text again.
std::unique_ptr<QTextLayout> newLayout(const QString& text, const QFont& font,
                                       const QTextOption& option) {
  auto layout = std::make_unique<QTextLayout>(text, font);
  layout->setCacheEnabled(true);
  layout->setTextOption(option);
  return layout;
}

// Grids keep this many laid-out texts at most; past it they start again.
constexpr size_t kMaxLaidOut = 512;

}  // namespace

size_t TextCellDelegate::LayoutKeyHash::operator()(const LayoutKey& k) const noexcept {
  return qHashMulti(0, k.text, k.font, k.width, k.height, k.alignment, k.wrap, int(k.direction),
                    int(k.elide));
}

// What the style draws for a text in a cell: the lines that fit the cell's
// height, the last visible one elided when more text follows, each line
// wider than the cell elided, all placed by the height of the whole text
// (from the top of the text's first line when centred and too high).
const TextCellDelegate::LaidOut& TextCellDelegate::laidOut(LayoutKey key) const {
  if (auto found = laidOut_.find(key); found != laidOut_.end()) return found->second;
  if (laidOut_.size() >= kMaxLaidOut) laidOut_.clear();

  const auto alignment = Qt::Alignment(key.alignment);
  QTextOption textOption;
  textOption.setWrapMode(key.wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
  textOption.setTextDirection(key.direction);
  textOption.setAlignment(QStyle::visualAlignment(key.direction, alignment));
  auto layout = newLayout(key.text, key.font, textOption);
  int lastVisibleLine = -1;
  const bool centred = alignment.testFlag(Qt::AlignVCenter);
  layOut(*layout, key.width, centred ? key.height : -1, &lastVisibleLine);

  // Rows measured from the top of the cell's text rectangle.
  const QRect textRect(0, 0, key.width, key.height);
  const QRect layoutRect = QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment,
                                               layout->boundingRect().size().toSize(), textRect);
  LaidOut result;
  result.top = layoutRect.top();
  QString drawn;
  qreal height = 0;
  const int lineCount = layout->lineCount();
  for (int i = 0; i < lineCount; ++i) {
    const QTextLine line = layout->lineAt(i);
    height += line.height();
    if (height + layoutRect.top() <= textRect.top()) {  // above the cell
      result.top += line.height();
      continue;
    }
    const bool wider = line.naturalTextWidth() > key.width;
    bool elideLast = lastVisibleLine == i;
    if (!wider && i + 1 < lineCount) {
      // Elided when less than half the next line would show.
      const int nextHeight = height + layout->lineAt(i + 1).height() / 2;
      if (nextHeight + layoutRect.top() > textRect.height() + textRect.top()) elideLast = true;
    }
    QString text = layout->text().mid(line.textStart(), line.textLength());
    if (wider || elideLast) {
      if (elideLast) {
        if (text.endsWith(QChar::LineSeparator)) text.chop(1);
        text += QChar(0x2026);
      }
      drawn += QFontMetrics(key.font).elidedText(text, key.elide, key.width);
      if (i < lineCount - 1 && !drawn.endsWith(QChar::LineSeparator)) drawn += QChar::LineSeparator;
    } else {
      drawn += text;
    }
    if (height + layoutRect.top() >= textRect.bottom() || lastVisibleLine == i) break;  // below it
  }

  // The text drawn as it was laid out, unless lines were left out or elided.
  if (drawn != key.text || lastVisibleLine >= 0) {
    layout = newLayout(drawn, key.font, textOption);
    layOut(*layout, key.width);
  }
  result.drawn = std::move(layout);
  return laidOut_.emplace(std::move(key), std::move(result)).first->second;
}

void TextCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();

  constexpr auto kOtherParts =
      QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
  bool plain = !(opt.features & kOtherParts) &&
               !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) &&
               textRect.width() > 0 && textRect.height() > 0 && drawsCellsAsCommonStyle(style) &&
               !hasLengthVariants(opt.text);
  if (!plain) {
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    return;
  }

  painter->save();
  painter->setClipRect(opt.rect, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
  if (!opt.text.isEmpty()) {
    // The text laid out for the cell's size (or found laid out already).
    const LaidOut& text =
        laidOut({opt.text, opt.font, textRect.width(), textRect.height(), int(opt.displayAlignment),
                 bool(opt.features & QStyleOptionViewItem::WrapText), opt.direction,
                 opt.textElideMode});
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    painter->setPen(opt.palette.color(
        group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    text.drawn->draw(painter, QPointF(textRect.x(), textRect.y() + text.top));
  }
  painter->restore();
}

}  // namespace hr::kit::detail
