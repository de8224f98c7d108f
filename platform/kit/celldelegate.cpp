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

// One line, no separator of length variants: the style would lay it out
// as a single line too.
bool oneLine(const QString& text) {
  for (QChar c : text)
    if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar(0x9c))
      return false;
  return true;
}

// Lays the text out as the style does for a cell: lines of the given width
// stacked from the top. Returns the number of lines.
int layOut(QTextLayout& layout, int width) {
  int lines = 0;
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
    ++lines;
  }
  layout.endLayout();
  return lines;
}

// Grids keep this many laid-out texts at most; past it they start again.
constexpr size_t kMaxLaidOut = 512;

}  // namespace

size_t TextCellDelegate::LayoutKeyHash::operator()(const LayoutKey& k) const noexcept {
  return qHashMulti(0, k.text, k.font, k.width, k.alignment, k.wrap, int(k.direction), int(k.elide));
}

const TextCellDelegate::LaidOut& TextCellDelegate::laidOut(LayoutKey key) const {
  if (auto found = laidOut_.find(key); found != laidOut_.end()) return found->second;
  if (laidOut_.size() >= kMaxLaidOut) laidOut_.clear();

  QTextOption textOption;
  textOption.setWrapMode(key.wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
  textOption.setTextDirection(key.direction);
  textOption.setAlignment(Qt::Alignment(key.alignment));
  LaidOut result;
  // The glyphs stay with the layout: drawing it does not shape the text again.
  auto layout = std::make_unique<QTextLayout>(key.text, key.font);
  layout->setCacheEnabled(true);
  layout->setTextOption(textOption);
  result.oneLine = layOut(*layout, key.width) == 1;
  if (result.oneLine) {
    result.size = layout->boundingRect().size().toSize();
    if (layout->lineAt(0).naturalTextWidth() > key.width) {
      layout = std::make_unique<QTextLayout>(
          QFontMetrics(key.font).elidedText(key.text, key.elide, key.width), key.font);
      layout->setCacheEnabled(true);
      layout->setTextOption(textOption);
      layOut(*layout, key.width);
    }
    result.drawn = std::move(layout);
  }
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
               oneLine(opt.text);

  // The text laid out at the cell's width (or found laid out already); it
  // is drawn from that layout, or from its elided form. A text that wraps
  // onto several lines is left to the style.
  const LaidOut* text = nullptr;
  if (plain && !opt.text.isEmpty()) {
    text = &laidOut({opt.text, opt.font, textRect.width(),
                     int(QStyle::visualAlignment(opt.direction, opt.displayAlignment)),
                     bool(opt.features & QStyleOptionViewItem::WrapText), opt.direction,
                     opt.textElideMode});
    plain = text->oneLine;
  }
  if (!plain) {
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    return;
  }

  painter->save();
  painter->setClipRect(opt.rect, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
  if (text) {
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    painter->setPen(opt.palette.color(
        group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // Placed by the height of the whole text, as the style places it.
    const QRect placed =
        QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, text->size, textRect);
    text->drawn->draw(painter, QPointF(textRect.x(), placed.top()));
  }
  painter->restore();
}

}  // namespace hr::kit::detail
