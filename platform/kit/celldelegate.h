// Kit-internal: how the kit's grids paint their cells.
//
// A cell of text with no picture and no check box is drawn here as the
// style would draw it (its background, then the text in the palette's
// colour: the lines that fit, wrapped or not, elided, aligned), with the
// text laid out for the cell once: the style lays the same text out three
// times per cell (once to size it, once to elide it, once to draw it),
// which is most of a grid's first paint. Grids repeat their texts (names,
// codes, dates down a column), so what is drawn is kept, per delegate, for
// each distinct text, font, cell size, alignment, wrapping, direction and
// elide mode; a repeated cell is only drawn. Any other cell (a picture, a
// check box, the focus frame, an editor open, a text with length variants,
// a style that draws items its own way) is handed to QStyledItemDelegate
// unchanged.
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
    int width, height;  // of the text's rectangle in the cell
    int alignment;
    bool wrap;
    Qt::LayoutDirection direction;
    Qt::TextElideMode elide;
    bool operator==(const LayoutKey&) const = default;
  };
  struct LayoutKeyHash {
    size_t operator()(const LayoutKey& k) const noexcept;
  };
  // A text laid out for its cell: what is drawn (the text itself, or its
  // visible lines with elided ones) and how far down the cell's text
  // rectangle it starts.
  struct LaidOut {
    std::unique_ptr<QTextLayout> drawn;
    int top = 0;
  };

  const LaidOut& laidOut(LayoutKey key) const;
  mutable std::unordered_map<LayoutKey, LaidOut, LayoutKeyHash> laidOut_;
};

}  // namespace hr::kit::detail
