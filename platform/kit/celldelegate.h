// Kit-internal: how the kit's grids paint their cells.
//
// A cell of one line of text with no picture and no check box is drawn
// here as the style would draw it (its background, the text in the
// palette's colour, elided, aligned), with the text laid out once: the
// style lays the same text out three times per cell (once to size it, once
// to elide it, once to draw it), which is most of a grid's first paint.
// Grids repeat their texts (names, codes, dates down a column), so the
// laid-out text is kept, per delegate, for each distinct text, font, width,
// alignment, wrapping, direction and elide mode; a repeated cell is only
// drawn. Any other cell (a picture, a check box, several lines, the focus
// frame, an editor open, a style that draws items its own way) is handed to
// QStyledItemDelegate unchanged.
#pragma once

#include <QFont>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <memory>
#include <unordered_map>

namespace hr::kit::detail {

class TextCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  // Everything a cell's laid-out text depends on.
  struct LayoutKey {
    QString text;
    QFont font;
    int width;
    int alignment;  // visual, as the line is aligned
    bool wrap;
    Qt::LayoutDirection direction;
    Qt::TextElideMode elide;
    bool operator==(const LayoutKey&) const = default;
  };
  struct LayoutKeyHash {
    size_t operator()(const LayoutKey& k) const noexcept;
  };
  // A text laid out at its cell's width: whether it fits one line, the size
  // of the whole layout (which places it in the cell) and what is drawn (the
  // text itself, or its elided form when it is wider than the cell).
  struct LaidOut {
    bool oneLine = false;
    QSize size;
    std::unique_ptr<QTextLayout> drawn;
  };

  const LaidOut& laidOut(LayoutKey key) const;
  mutable std::unordered_map<LayoutKey, LaidOut, LayoutKeyHash> laidOut_;
};

}  // namespace hr::kit::detail
