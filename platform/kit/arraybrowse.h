// TArrayBrowse: a grid showing an array of rows (each row an array of
// values; column k shows element k of each row).
//
// Row numbers (nArrayAt, AddRow) count the rows of the array from 1 and do
// not change when the user sorts or filters the view. Column numbers count
// the array's elements from 1, hidden columns included. An empty array is
// safe everywhere: nArrayAt() is 0 and GetValue gives nil.
//
// A browse may show a source instead of an array (SetSource): a set read a
// page at a time as the grid scrolls, of which only a few pages are held.
// Row numbers then count the set's rows from 1; sorting and the filter bar
// work on the whole set as they do on an array, reading it through once per
// change and holding one value (the sort column's) of each row shown.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/kit/browsesource.h"
#include "platform/kit/control.h"

namespace hr::kit {

class TArrayBrowse;

class TBrowseColumn {
 public:
  void SetHeader(const std::string& text);
  std::string Header() const;
  // An xBase picture for numbers ("999,999.99") or text ("@!").
  void SetPicture(const std::string& picture);
  std::string Picture() const;
  void SetAlign(Align align);
  void SetWidth(int pixels);
  int Width() const;
  // Widens the column to its widest value as shown now (never narrower
  // than its title), so no value is cut or wrapped.
  void FitToValues();
  void SetVisible(bool visible);
  bool Visible() const;
  // Shows a picture in place of the text: the resource named by the
  // function for each cell's value ("angulo2" for a marked row...).
  void SetImages(std::function<std::string(const hr::Value&)> pictureOf);

  TBrowseColumn(TArrayBrowse* browse, int index) : browse_(browse), index_(index) {}

 private:
  TArrayBrowse* browse_;
  int index_;  // 1-based
};

class TArrayBrowse : public TControl {
 public:
  explicit TArrayBrowse(TControl* parent, std::string name = {});
  ~TArrayBrowse() override;

  // Shows rows (an array of arrays) with headers; the number of columns is
  // the larger of the headers and the first row. Selects the first row
  // (without a change event). Clears sorting and the filter texts; column
  // settings made before stay for columns that still exist.
  void SetArray(const hr::Value& rows, const std::vector<std::string>& headers = {},
                bool clickToSort = false);
  // Shows the source's rows as SetArray shows an array's: its first page is
  // read now, the next ones when the grid is scrolled to the last row read.
  void SetSource(std::shared_ptr<TBrowseSource> source, const std::vector<std::string>& headers = {},
                 bool clickToSort = false);
  // The array shown. It is shared with the caller: after changing it in
  // place, call Refresh(). Empty while a source is shown.
  hr::Value aArray() const;
  void Refresh();
  // Appends a row and shows it (selection unchanged). Not for a source.
  void AddRow(const hr::Value& row);
  // The rows of the array; of a source, the rows read so far (all of them
  // once the view is sorted or filtered, or has been scrolled to the end).
  int RowCount() const;

  int ColumnCount() const;
  TBrowseColumn* Column(int index);  // 1-based; null when out of range

  void SetRecordSelector(bool on);
  void SetFilterBar(bool on);
  bool FilterBar() const;
  void SetClickToSort(bool on);
  void SetHeaderHeight(int pixels);
  void SetRowDividers(bool on);

  // The selected row of the array, 1-based; 0 when there is none.
  int nArrayAt() const;
  // Selects the row (if shown under the filter); no change event.
  void SetArrayAt(int row);
  // Element n of the selected row; nil when nothing is selected.
  hr::Value GetValue(int column) const;
  // The current column (1-based, counted in the array), 0 when none.
  int nColumn() const;
  void SetColumn(int column);

  // Filter bar text of a column; a row shows when, in every column with a
  // filter text, its shown text contains that text (letter case ignored).
  void SetFilter(int column, const std::string& text);
  std::string Filter(int column) const;
  // Sorts by a column as a header click does (ascending, then descending
  // on the next call for the same column).
  void SortByColumn(int column);

  // The rows currently shown, in the order shown (sorting and filter
  // applied): their 1-based numbers in the array, and the rows themselves.
  // A source is read to its end first.
  std::vector<int> VisibleRowNumbers() const;
  hr::Array VisibleRows() const;

  // The text a cell shows (picture applied).
  std::string CellText(int row, int column) const;

  std::function<void()> OnChange;    // the user moved to another row
  std::function<void()> OnDblClick;  // on a row
  // Colours a row as it is drawn: row is the 1-based array row; the handler
  // may set the background and text colours.
  std::function<void(int row, Color& background, Color& text)> OnDrawRow;

 private:
  void show(const std::vector<std::string>& headers, bool clickToSort);
  friend class TBrowseColumn;
  friend class TestDriver;
  friend class BrowseModel;
  struct State;
  State* s_;
};

}  // namespace hr::kit
