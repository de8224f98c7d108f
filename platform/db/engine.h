// One connection interface, two engines: the embedded engine (T-SQL run on
// SQLite) and SQL Server through FreeTDS. Everything above this header
// (ADO objects, the kit's data source, hrdb) talks to a database only here.
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text.h"
#include "platform/core/value.h"

namespace hr::db {

// Every failure of the layer: a description and an error number (SQL
// Server's own number where the server gave one).
class DbError : public std::runtime_error {
 public:
  DbError(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int number() const { return number_; }
  std::string description() const { return what(); }

 private:
  int number_;
};

// What a column holds, as the programs' field functions tell it: the xBase
// type letter (N number, C text, D date, T date-time, L logical, M text
// without a length, U unknown) and the declared length (characters of a
// text column, precision of a number, 8 for dates, 1 for a logical).
struct ColumnType {
  char letter = 'U';
  int length = 0;
  bool operator==(const ColumnType&) const = default;
};

// One result set of a batch. Dates come back as hr::Date or
// hr::DateTime values, numeric columns as numbers, NULL as nil. `types`
// has one entry per column.
struct ResultSet {
  std::vector<std::string> columns;
  std::vector<ColumnType> types;
  std::vector<std::vector<Value>> rows;
  bool hasColumns() const { return !columns.empty(); }
};

// Gives every column whose type the engine could not declare (letter U)
// the type its values show: the letter of its first non-nil value and, for
// text, the length in characters of its longest value; a text column
// declared without a length (C with 0, or M) gets that length too. A
// column of nils stays U.
inline void completeColumnTypes(ResultSet& rs) {
  rs.types.resize(rs.columns.size());
  for (size_t c = 0; c < rs.types.size(); ++c) {
    ColumnType& t = rs.types[c];
    if (t.letter != 'U' && t.letter != 'M' && !(t.letter == 'C' && t.length == 0)) continue;
    for (const auto& row : rs.rows) {
      if (c >= row.size() || row[c].isNil()) continue;
      if (t.letter == 'U') {
        char l = row[c].typeLetter();
        t.letter = l == 'C' || l == 'N' || l == 'D' || l == 'T' || l == 'L' ? l : 'C';
        t.length = t.letter == 'N' ? 10 : t.letter == 'L' ? 1 : (t.letter == 'D' || t.letter == 'T') ? 8 : 0;
      }
      if ((t.letter == 'C' || t.letter == 'M') && row[c].isText())
        t.length = std::max(t.length, static_cast<int>(CharCount(row[c].asText())));
    }
  }
}

// The keys of a SQLOLEDB connection string, as the programs write them.
struct ConnectionSpec {
  std::string provider;
  std::string server;
  std::string database;
  std::string user;
  std::string password;
  bool trusted = false;  // Trusted_Connection=yes (Windows sign-in)
  std::string application;  // Application Name (APP_NAME()); empty: the program's name
  // Encrypt (or Use Encryption for Data): yes encrypts the whole session and
  // verifies the server's certificate against the authorities in caFile
  // (CA File), the system's when it names none; strict is TDS 8.0's.
  enum class Encrypt { No, Yes, Strict };
  Encrypt encrypt = Encrypt::No;
  std::string caFile{};
};

// Parses "provider=SQLOLEDB;OLE DB Services= -2;server=S;database=D;uid=U;pwd=P;"
// in any letter case and spacing, with or without the last ';'. A value may
// be quoted with " or ' (the quote doubled inside), as OLE DB reads them.
ConnectionSpec parseConnectionString(std::string_view text);

// A value as it goes after "key=" in a connection string: as it is when
// that reads back the same, otherwise quoted as OLE DB quotes it (in double
// quotes; in single quotes when it holds a double quote but no single one;
// with both, double quotes and every double quote inside doubled). So a
// password or database holding ';' or quotes stays one value and can never
// set another key.
std::string connectionValue(std::string_view value);

class Connection {
 public:
  virtual ~Connection() = default;
  // Runs one batch (several statements allowed) and returns its first
  // result set; throws DbError on failure.
  virtual ResultSet execute(std::string_view sql) = 0;
  // Runs one batch and returns every result set it gives, in order: one per
  // statement that returns rows, procedures' included (a statement without
  // rows gives none); throws DbError on failure.
  virtual std::vector<ResultSet> executeAll(std::string_view sql) = 0;
  // Rows touched by the last INSERT, UPDATE or DELETE of the last batch.
  virtual long long rowsAffected() const = 0;
  // Seconds a statement may run before it fails (0: no limit).
  virtual void setCommandTimeout(int seconds) = 0;
};

// Opens a connection for the spec: the embedded engine when the server
// names an existing local folder, SQL Server otherwise. Throws DbError.
// A connection begun by openEarly for the same server and database is
// taken instead of opening another.
std::unique_ptr<Connection> connect(const ConnectionSpec& spec, int timeoutSeconds = 15);

// Begins opening the connection for spec on a thread of its own, so a
// program can build its window meanwhile: the next connect() to the same
// server and database takes it. Should that open fail, connect() opens anew
// and reports its own error, as it would have. Only the embedded engine's
// databases (a local folder's) are opened early; any other spec is left to
// connect(). One connection at most waits to be taken: a newer one replaces
// it, and one never taken is closed when the program ends.
void openEarly(const ConnectionSpec& spec);

// How many connections connect() has taken from openEarly in this process.
long long earlyConnectionsTaken();

}  // namespace hr::db
