// Kit-internal: how the kit's grids paint their cells.
//
// A cell of one line of text with no picture and no check box is drawn
// here as the style would draw it (its background, the text in the
// palette's colour, elided, aligned), with the text laid out once: the
// style lays the same text out three times per cell (once to size it, once
// to elide it, once to draw it), which is most of a grid's first paint.
// Any other cell (a picture, a check box, several lines, the focus frame,
// an editor open, a style that draws items its own way) is handed to
// QStyledItemDelegate unchanged.
#pragma once

#include <QStyledItemDelegate>

namespace hr::kit::detail {

class TextCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace hr::kit::detail
