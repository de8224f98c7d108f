// Dates as the engine stores them ('YYYY-MM-DD HH:MM:SS.mmm' text) and the
// date arithmetic of T-SQL: DATEADD, DATEDIFF (boundaries crossed), DATEPART
// (Sunday = 1), CONVERT styles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hr::db::tsql {

struct Stamp {
  int32_t julian = 0;  // Julian day number
  int32_t msecs = 0;   // time of day
  int32_t sub = 0;     // 100 ns units past msecs (0-9999): datetime2 and time
};

// The date and time types as one code: datetime2(n) and time(n) add n,
// their fractional digits.
namespace datecode {
constexpr int kDateTime = 0;
constexpr int kSmallDateTime = 10;
constexpr int kDateTime2 = 20;
constexpr int kDate = 30;
constexpr int kTime = 40;
}  // namespace datecode

// s as a value of the type `code`: datetime in 1/300 s ticks,
// smalldatetime in minutes, datetime2(n) and time(n) to n digits (time
// wrapping at midnight), date without its time; nullopt past the type's
// range (datetime from 1753-01-01, smalldatetime 1900-01-01 to
// 2079-06-06, the others 0001-01-01 to 9999-12-31).
std::optional<Stamp> fitStamp(const Stamp& s, int code);
// The stored text of a value of the type `code` (fitted): the canonical
// form, datetime2(n) and time(n) with n fractional digits.
std::string formatAs(const Stamp& s, int code);
const char* dateTypeName(int code);

enum class DateOrder { DMY, MDY, YMD };

// SET LANGUAGE, SET DATEFIRST and SET DATEFORMAT of the connection whose
// batch runs on this thread (the session installs its own while it runs).
// A connection starts as a login whose language is Español: Spanish names,
// weeks from Monday, dates read d/m/y (SET LANGUAGE us_english: English
// names, weeks from Sunday, m/d/y).
struct DateSettings {
  bool spanish = true;  // month and day names
  int dateFirst = 1;    // the day DATEPART(weekday) counts as 1 (1: Monday, 7: Sunday)
  DateOrder order = DateOrder::DMY;
  std::string language = "Español";
};
DateSettings& dateSettings();

// Every text form SQL Server takes for a date-time: 'yyyymmdd', 'yyyymmdd
// hh:mm:ss', ISO 'yyyy-mm-dd[Thh:mm:ss[.mmm]]', 'dd/mm/yyyy' (per the date
// order), a time alone (on 1900-01-01) and '' (1900-01-01).
std::optional<Stamp> parseDateTime(std::string_view text);
std::optional<Stamp> parseDateTime(std::string_view text, DateOrder order);
std::string formatCanonical(const Stamp& s);
// Days since 1900-01-01 (the number a datetime converts to and from).
Stamp stampFromDays(double days);
double daysFromStamp(const Stamp& s);
Stamp addDays(const Stamp& s, double days);

// Style-driven conversions of CONVERT; nullopt for a style it does not know.
std::optional<std::string> formatStyle(const Stamp& s, int style);
std::optional<Stamp> parseStyle(std::string_view text, int style);
bool knownStyle(int style);

enum class DatePart {
  Year,
  Quarter,
  Month,
  DayOfYear,
  Day,
  Week,
  Weekday,
  Hour,
  Minute,
  Second,
  Millisecond
};
// "dd", "day", "d", "mm", "yyyy", "dw"... ; nullopt for another word.
std::optional<DatePart> datePartFromName(std::string_view name);
const char* datePartName(DatePart p);

Stamp dateAdd(DatePart p, long long n, const Stamp& s);
// EOMONTH: the last day of the month `months` after s's; nullopt past
// 0001-01 or 9999-12.
std::optional<Stamp> endOfMonth(const Stamp& s, long long months);
long long dateDiff(DatePart p, const Stamp& a, const Stamp& b);
int datePart(DatePart p, const Stamp& s);
std::string dateName(DatePart p, const Stamp& s);

}  // namespace hr::db::tsql
