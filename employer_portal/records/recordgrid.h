// The designer columns of the record pages' browses: header, picture,
// width, alignment and whether the column shows.
#pragma once

#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/kit/types.h"

namespace hr::kit {
class TArrayBrowse;
}

namespace brisendal {

struct GridColumn {
  std::string header;
  std::string picture;
  int width = 80;
  hr::kit::Align align = hr::kit::Align::Left;
  bool visible = true;
};

std::vector<std::string> gridHeaders(const std::vector<GridColumn>& columns);
// Empties the browse and gives it the columns.
void setupGrid(hr::kit::TArrayBrowse& browse, const std::vector<GridColumn>& columns);
// Shows the rows (nil or not an array: none) and applies the columns again.
void fillGrid(hr::kit::TArrayBrowse& browse, const hr::Value& rows,
              const std::vector<GridColumn>& columns);

}  // namespace brisendal
