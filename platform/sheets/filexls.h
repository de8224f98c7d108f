// FileXLS: an Excel 2.x worksheet (BIFF2, ".xls") written cell by cell with
// the calls the programs make: declare number formats and fonts, create
// the file, set column widths, write values, close and open it.
//
// BIFF2 holds what the format can: at most four fonts (the default and
// three declared), 256 columns by 16384 rows, texts of 255 bytes in
// Windows-1252 (longer ones are cut, characters it lacks become '?'),
// column widths up to 255 characters. A call outside those limits throws
// std::invalid_argument naming the limit.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/value.h"

namespace hr::sheets {

class FileXLS {
 public:
  // Border code 120 frames a cell on all four sides: left 8, right 16,
  // top 32, bottom 64, shading 128; the low three bits align the text.
  static constexpr int kAllBorders = 120;

  FileXLS();

  // Declares a number format by its picture; returns its number for Say.
  int XLSFORMAT(std::string_view picture);
  // Declares a font; returns its number (1 to 3) for Say. Font 0 is the
  // default font, Arial 10.
  int XLSFONT(std::string_view name, int points, bool bold);

  // Creates (or replaces) the file. False when it cannot be created; the
  // other calls then do nothing and End returns false.
  bool New(std::string_view fileName, bool autoRecalc = true, int iterations = 0,
           bool protect = false, bool openWhenDone = true);
  // Width of a column (1-based) in characters.
  void _Col(int col, int width);
  // Writes a value at a 1-based row and column: a number, a text, a date
  // (date-times keep their time as the fraction) under "dd/mm/yyyy", a
  // logical, or an empty cell for nil. Arrays and objects are refused.
  void Say(int row, int col, const hr::Value& value, int font = 0, int border = 0);
  // Writes the file and, when asked in New, opens it with the desktop's
  // viewer. False when the file could not be written.
  bool End();
  // Whether End started the desktop's viewer on the file (false when it
  // was not asked to, or no viewer could be started).
  bool ViewerStarted() const { return viewerStarted_; }

  const std::string& fileName() const { return fileName_; }
  bool isOpen() const { return open_; }

 private:
  struct Font {
    std::string name;
    int points;
    bool bold;
  };
  struct Cell {
    std::string record;  // the whole BIFF record, header included
  };
  void put(int row, int col, std::string record);
  std::string cellHeader(int id, int row, int col, int font, int format, int border,
                         int bodyLength) const;

  std::vector<Font> fonts_;
  std::vector<std::string> formats_;
  int dateFormat_ = 0;
  std::map<int, int> widths_;
  std::map<std::pair<int, int>, Cell> cells_;
  std::string fileName_;
  bool open_ = false;
  bool autoRecalc_ = true;
  int iterations_ = 0;
  bool protect_ = false;
  bool openWhenDone_ = true;
  bool viewerStarted_ = false;
};

}  // namespace hr::sheets
