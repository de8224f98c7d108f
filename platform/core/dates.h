// xBase date helpers and the program-wide date settings (SET DATE FORMAT,
// SET CENTURY, SET EPOCH). The settings belong to the whole program, as in
// xBase: whoever set them last wins. The programs run one thread, so the
// settings are plain globals.
//
// The default format is "dd/mm/yyyy" with the century on and epoch 1900:
// the suite shows every date day first with four-digit years.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace hr {

struct DateSettings {
  std::string format = "dd/mm/yyyy";
  int epoch = 1900;
};

// Current settings, and a way to put saved ones back.
DateSettings currentDateSettings();
void restoreDateSettings(const DateSettings& settings);

// SET DATE FORMAT: runs of d, m and y (any case) are the day, month and
// year; anything else stands as it is. Returns the previous format.
std::string SetDateFormat(std::string_view format);
// SET DATE BRITISH / AMERICAN / ANSI / FRENCH / GERMAN / ITALIAN / JAPAN /
// USA, keeping the current century setting. Unknown names throw
// std::invalid_argument.
void SetDate(std::string_view style);
// SET CENTURY: turns the format's year into four digits (on) or two (off).
// Returns the previous state.
bool SetCentury(bool on);
bool Century();
// SET EPOCH: a two-digit year is read into the hundred years from epoch to
// epoch + 99. Returns the previous epoch.
int SetEpoch(int epoch);

// "yyyymmdd"; the empty date gives eight blanks.
std::string DtoS(Date d);
// From "yyyymmdd"; anything else, or an impossible date, gives the empty
// date.
Date StoD(std::string_view text);
// The date under the current format; the empty date keeps the format's
// separators with blanks in place of the digits ("  /  /    ").
std::string DtoC(Date d);
// The date under the given format ("mm-dd-yyyy"), whatever the current one.
std::string DtoC(Date d, std::string_view format);
// True when the text is a date format: one run each of d, m and y letters
// (either case) and separators that are not letters or digits.
bool IsDateFormat(std::string_view text);
// Text to date under the current format and epoch: numbers in the format's
// order, separated by any non-digit (or, with no separators, cut at the
// format's widths). Empty, blank or impossible text gives the empty date.
Date CtoD(std::string_view text);

int Day(Date d);
int Month(Date d);
int Year(Date d);
// 1 = Sunday ... 7 = Saturday; 0 for the empty date.
int DoW(Date d);
// Spanish month and weekday names ("Enero", "Lunes"); "" for the empty
// date or an out-of-range number.
std::string CMonth(Date d);
std::string MonthName(int month);
std::string CDoW(Date d);

// The local time of day as "hh:mm:ss".
std::string Time();
// Seconds since midnight, local time, with hundredths.
double Seconds();
// "hh:mm:ss" of a date-time.
std::string TimeOf(const DateTime& dt);

}  // namespace hr
