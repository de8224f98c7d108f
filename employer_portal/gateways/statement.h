// What every gateway of the portal shares: how an argument is written into
// a statement, and how a statement runs on the session data source oAdo.
//
// Text between quotes goes through SqlText, so the server receives exactly
// what the caller passed. A bare argument is sent only when it reads as a
// number; anything else becomes NULL, so no text can leave its place.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/core/value.h"
#include "platform/kitdb/sqlquery.h"

namespace brisendal {

// 'text' with inner quotes doubled.
std::string quoted(const hr::Value& v);
// The same after trimming both ends.
std::string quotedTrim(const hr::Value& v);
// A bare number: numbers as their digits, text that reads as a number as
// given (blanks kept, the server ignores them), anything else NULL.
std::string bare(const hr::Value& v);
// A date as eight digits year, month, day between quotes; text is taken as
// eight digits already or read in the program's date format.
std::string quotedDate(const hr::Value& v);
// The session key oLlaveTemporal, bare; and trimmed between quotes.
std::string key();
std::string quotedKey();
// A session slot as text, "" when it holds no value.
std::string slot(const char* name);

// Runs a query on oAdo with process name cProcess; a failure has shown the
// kit's alert and leaves no rows.
std::shared_ptr<hr::kit::TSqlQuery> openQuery(const std::string& sql,
                                              const std::string& process = "GENERAL");
// The rows as an array of arrays; empty when none.
hr::Array rowsOf(const std::string& sql, const std::string& process = "GENERAL");
// The open query, or nil when it has no rows.
hr::Value queryOf(const std::string& sql, const std::string& process = "GENERAL");
bool hasRows(const std::string& sql, const std::string& process = "GENERAL");
// A command through oAdo's Execute; false when it failed (the alert shown)
// or there is no data source.
bool command(const std::string& sql);

// True when the text is made of letters only (a procedure-name part).
bool lettersOnly(const std::string& text);

}  // namespace brisendal

namespace brisendal {

// head followed by the arguments joined by commas: call(" exec p ", {a, b}).
std::string call(const std::string& head, std::initializer_list<std::string> args);

// 'S' for a report, 'N' for the screen.
inline std::string reportFlag(bool report) { return report ? "'S'" : "'N'"; }

}  // namespace brisendal
