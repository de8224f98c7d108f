/*
 * Turns a list of GridColumn into a TArrayBrowse's headers and per-column settings. fillGrid loads
 * the rows with the headers, then applies width, alignment, picture and visibility to each column.
 * setupGrid is fillGrid with no rows.
 */
#include "employer_portal/records/recordgrid.h"

#include "platform/core/value.h"
#include "platform/kit/arraybrowse.h"

namespace brisendal {

std::vector<std::string> gridHeaders(const std::vector<GridColumn>& columns) {
  std::vector<std::string> out;
  for (const auto& c : columns) out.push_back(c.header);
  return out;
}

namespace {

void applyColumns(hr::kit::TArrayBrowse& browse, const std::vector<GridColumn>& columns) {
  for (size_t i = 0; i < columns.size(); ++i) {
    // Browse columns count from 1, so entry i of the list styles column i + 1; a column the browse
    // lacks is skipped.
    hr::kit::TBrowseColumn* col = browse.Column(static_cast<int>(i) + 1);
    if (!col) continue;
    const GridColumn& c = columns[i];
    // An empty picture leaves the browse's own format for that column.
    if (!c.picture.empty()) col->SetPicture(c.picture);
    col->SetWidth(c.width);
    col->SetAlign(c.align);
    col->SetVisible(c.visible);
  }
}

}  // namespace

void setupGrid(hr::kit::TArrayBrowse& browse, const std::vector<GridColumn>& columns) {
  fillGrid(browse, hr::Value(hr::Array{}), columns);
}

void fillGrid(hr::kit::TArrayBrowse& browse, const hr::Value& rows,
              const std::vector<GridColumn>& columns) {
  browse.SetArray(rows.isArray() ? rows : hr::Value(hr::Array{}), gridHeaders(columns), true);
  // Runs after every SetArray, so each refill gets the widths, pictures and visibility again.
  applyColumns(browse, columns);
}

}  // namespace brisendal
