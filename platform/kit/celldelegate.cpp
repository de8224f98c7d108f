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

}  // namespace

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

  // The text laid out once, at the cell's width; it is drawn from this same
  // layout unless it needs eliding. A text that wraps onto several lines is
  // left to the style.
  QTextOption textOption;
  textOption.setWrapMode(opt.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                        : QTextOption::ManualWrap);
  textOption.setTextDirection(opt.direction);
  textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
  QTextLayout layout(opt.text, opt.font);
  if (plain && !opt.text.isEmpty()) {
    layout.setTextOption(textOption);
    plain = layOut(layout, textRect.width()) == 1;
  }
  if (!plain) {
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    return;
  }

  painter->save();
  painter->setClipRect(opt.rect, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
  if (!opt.text.isEmpty()) {
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    painter->setPen(opt.palette.color(
        group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // Placed by the height of the whole text, as the style places it.
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                             layout.boundingRect().size().toSize(), textRect);
    const QPointF at(textRect.x(), placed.top());
    if (layout.lineAt(0).naturalTextWidth() > textRect.width()) {
      QTextLayout elided(QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, textRect.width()),
                         opt.font);
      elided.setTextOption(textOption);
      layOut(elided, textRect.width());
      elided.draw(painter, at);
    } else {
      layout.draw(painter, at);
    }
  }
  painter->restore();
}

}  // namespace hr::kit::detail
