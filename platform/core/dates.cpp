/*
 * Implements the xBase date helpers over one DateSettings that every setter and reader shares.
 * Formats are scanned into runs of d, m and y letters by fieldsOf, and DtoC, CtoD, Century and
 * IsDateFormat all work from those runs, so a format's letter case and separators never matter to
 * them. SetDate and SetCentury rewrite the width of the stored format's year runs instead of
 * keeping a separate flag, so Century is read back from the format itself. StoD and DtoS use a
 * fixed yyyymmdd layout that the settings do not touch.
 */
#include "platform/core/dates.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "platform/core/text.h"

namespace hr {

namespace {

// A function-local static is built on first use, so the settings are ready even when a date
// function runs during another file's static initialization; it is returned by reference so
// setters change it in place.
DateSettings& settings() {
  static DateSettings s;
  return s;
}

// One run of d, m or y letters in a date format.
struct Field {
  char kind;  // 'd', 'm' or 'y'
  size_t pos;
  size_t len;
};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

// Splits a format into maximal runs of one letter: "dd/mm/yyyy" gives d at 0 with length 2, m at 3
// with length 2 and y at 6 with length 4. Adjacent runs of different letters still split, so
// "yyyymmdd" also gives three fields.
std::vector<Field> fieldsOf(std::string_view format) {
  std::vector<Field> fields;
  for (size_t i = 0; i < format.size();) {
    char k = lowerAscii(format[i]);
    if (k != 'd' && k != 'm' && k != 'y') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < format.size() && lowerAscii(format[j]) == k) ++j;
    fields.push_back({k, i, j - i});
    i = j;
  }
  return fields;
}

// Zero-pads to width and, when the number is wider, keeps only its rightmost width digits: 987 at
// width 4 gives "0987", 2024 at width 2 gives "24".
std::string digits(int value, size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s.substr(s.size() - width);  // a two-digit year keeps its last two digits
}

// Rewrites each run of y in the format to the given width.
std::string withYearWidth(std::string_view format, size_t width) {
  std::string out;
  for (size_t i = 0; i < format.size();) {
    if (lowerAscii(format[i]) == 'y') {
      size_t j = i;
      while (j < format.size() && lowerAscii(format[j]) == 'y') ++j;
      // The run's first letter is repeated, so its case survives: "DD/MM/YY" at width 4 becomes
      // "DD/MM/YYYY".
      out.append(width, format[i]);
      i = j;
    } else {
      out += format[i++];
    }
  }
  return out;
}

// Puts yy in epoch's century, then moves it a hundred years on if it falls before epoch: with
// epoch 1930, yy 29 gives 1929, which is below 1930, so 2029; yy 30 stays 1930.
int yearFromTwoDigits(int yy, int epoch) {
  int year = epoch / 100 * 100 + yy;
  if (year < epoch) year += 100;
  return year;
}

struct Style {
  std::string_view name;
  std::string_view format;  // with a two-digit year
};

// Each style is stored with a two-digit year; SetDate widens it to four digits when the century is
// on at the time of the call.
constexpr Style kStyles[] = {
    {"AMERICAN", "mm/dd/yy"}, {"ANSI", "yy.mm.dd"},   {"BRITISH", "dd/mm/yy"},
    {"FRENCH", "dd/mm/yy"},   {"GERMAN", "dd.mm.yy"}, {"ITALIAN", "dd-mm-yy"},
    {"JAPAN", "yy/mm/dd"},    {"USA", "mm-dd-yy"},
};

constexpr std::string_view kMonths[] = {"Enero",      "Febrero", "Marzo",     "Abril",
                                        "Mayo",       "Junio",   "Julio",     "Agosto",
                                        "Septiembre", "Octubre", "Noviembre", "Diciembre"};
// Indexed by dayOfWeek() - 1, so index 0 is Sunday, matching DoW's 1 = Sunday.
constexpr std::string_view kDays[] = {"Domingo", "Lunes",   "Martes", "Miércoles",
                                      "Jueves",  "Viernes", "Sábado"};

}  // namespace

DateSettings currentDateSettings() { return settings(); }
void restoreDateSettings(const DateSettings& s) { settings() = s; }

std::string SetDateFormat(std::string_view format) {
  std::string old = settings().format;
  settings().format = std::string(format);
  return old;
}

// The name is trimmed and upper-cased before matching, so " american " works; the century state is
// read from the current format before that format is replaced.
void SetDate(std::string_view style) {
  std::string name = Upper(AllTrim(style));
  for (const Style& s : kStyles) {
    if (s.name == name) {
      settings().format = withYearWidth(s.format, Century() ? 4 : 2);
      return;
    }
  }
  throw std::invalid_argument("unknown date style \"" + std::string(style) + "\"");
}

// Only the first y run counts; a format with no y run reports the century as off.
bool Century() {
  for (const Field& f : fieldsOf(settings().format))
    if (f.kind == 'y') return f.len >= 4;
  return false;
}

// The old state is read before the rewrite; a format with no y run stays unchanged.
bool SetCentury(bool on) {
  bool old = Century();
  settings().format = withYearWidth(settings().format, on ? 4 : 2);
  return old;
}

int SetEpoch(int epoch) {
  int old = settings().epoch;
  settings().epoch = epoch;
  return old;
}

std::string DtoS(Date d) {
  if (d.empty()) return std::string(8, ' ');
  return digits(d.year(), 4) + digits(d.month(), 2) + digits(d.day(), 2);
}

// All eight characters must be digits; widths 4, 2, 2 cut them into year, month and day, and
// fromYmd gives the empty date for an impossible day such as "20230229".
Date StoD(std::string_view text) {
  if (text.size() != 8) return {};
  int v[3] = {0, 0, 0};
  size_t widths[3] = {4, 2, 2};
  size_t pos = 0;
  for (int k = 0; k < 3; ++k) {
    for (size_t i = 0; i < widths[k]; ++i, ++pos) {
      char c = text[pos];
      if (c < '0' || c > '9') return {};
      v[k] = v[k] * 10 + (c - '0');
    }
  }
  return Date::fromYmd(v[0], v[1], v[2]);
}

std::string DtoC(Date d) { return DtoC(d, settings().format); }

// Needs exactly three runs whose letters sort to "dmy", one each, and no other letter or digit
// anywhere: "dd-mm" has two runs and "dd/mm/yyyy hh" has an h, so both fail.
bool IsDateFormat(std::string_view text) {
  std::vector<Field> fields = fieldsOf(text);
  if (fields.size() != 3) return false;
  std::string kinds;
  for (const Field& f : fields) kinds += f.kind;
  std::sort(kinds.begin(), kinds.end());
  if (kinds != "dmy") return false;
  for (char c : text) {
    char k = lowerAscii(c);
    bool letterOrDigit = (k >= 'a' && k <= 'z') || (k >= '0' && k <= '9');
    if (letterOrDigit && k != 'd' && k != 'm' && k != 'y') return false;
  }
  return true;
}

std::string DtoC(Date d, std::string_view format) {
  std::string out(format);
  size_t shift = 0;  // a year run may be wider in the output than in the format
  for (const Field& f : fieldsOf(format)) {
    std::string part;
    if (d.empty()) {
      part.assign(f.len, ' ');
    } else {
      int v = f.kind == 'd' ? d.day() : f.kind == 'm' ? d.month() : d.year();
      // Each value is cut or zero-padded to its run's length, and blanks of that length stand in
      // for the empty date, so separators always stay in place.
      part = digits(v, f.len);
    }
    out.replace(f.pos + shift, f.len, part);
    shift += part.size() - f.len;
  }
  return out;
}

// A format that is not three runs gives the empty date. Text with any non-digit is split at each
// run of non-digits, so " 5-3-2024 " gives 5, 3, 2024; all-digit text is cut at the format's run
// widths, so "05032024" under dd/mm/yyyy gives 05, 03, 2024.
Date CtoD(std::string_view text) {
  std::vector<Field> fields = fieldsOf(settings().format);
  if (fields.size() != 3) return {};
  std::string trimmed = AllTrim(text);
  std::vector<std::string> numbers;
  bool separated = trimmed.find_first_not_of("0123456789") != std::string::npos;
  if (separated) {
    std::string run;
    for (char c : trimmed) {
      if (c >= '0' && c <= '9') {
        run += c;
      } else if (!run.empty()) {
        numbers.push_back(run);
        run.clear();
      }
    }
    if (!run.empty()) numbers.push_back(run);
  } else {
    size_t pos = 0;
    for (const Field& f : fields) {
      if (pos >= trimmed.size()) break;
      numbers.push_back(trimmed.substr(pos, f.len));
      pos += f.len;
    }
  }
  // Fewer than three numbers, as from "01/01" or "  /  /    ", gives the empty date; numbers past
  // the third are ignored, which lets a time follow the date.
  if (numbers.size() < 3) return {};
  int day = 0, month = 0, year = 0;
  for (size_t i = 0; i < 3; ++i) {
    const std::string& n = numbers[i];
    // A number over four digits is refused, which also keeps std::stoi within int range; the i-th
    // number goes to the i-th run of the format.
    if (n.size() > 4) return {};
    int v = std::stoi(n);
    switch (fields[i].kind) {
      case 'd':
        day = v;
        break;
      case 'm':
        month = v;
        break;
      default:
        // Only a one- or two-digit year goes through the epoch; three or four digits are taken as
        // written. "1/1/5" under epoch 1930 gives 1905, below the epoch, so 2005.
        year = n.size() <= 2 ? yearFromTwoDigits(v, settings().epoch) : v;
    }
  }
  return Date::fromYmd(year, month, day);
}

int Day(Date d) { return d.day(); }
int Month(Date d) { return d.month(); }
int Year(Date d) { return d.year(); }
int DoW(Date d) { return d.dayOfWeek(); }

std::string MonthName(int month) {
  if (month < 1 || month > 12) return {};
  return std::string(kMonths[month - 1]);
}

std::string CMonth(Date d) { return MonthName(d.month()); }

std::string CDoW(Date d) {
  if (d.empty()) return {};
  // The empty date is checked first, since its day of week is 0 and would index before the table.
  return std::string(kDays[d.dayOfWeek() - 1]);
}

std::string TimeOf(const DateTime& dt) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", dt.hour(), dt.minute(), dt.second());
  return buf;
}

std::string Time() { return TimeOf(DateTime::now()); }

double Seconds() {
  DateTime now = DateTime::now();
  // Milliseconds are cut to hundredths in integer arithmetic first, then scaled to seconds:
  // 86399990 ms gives 8639999, which is 86399.99.
  return static_cast<double>(now.msecs / 10) / 100.0;
}

}  // namespace hr
