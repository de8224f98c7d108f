#include "platform/db/sqlserver.h"
#include "platform/db/sqlserver_kerberos.h"
#include "platform/db/sqlserver_module.h"
#include "platform/db/sqlserver_tls.h"

#include <sybdb.h>
#include <sybfront.h>

#include <errno.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace hr::db {

namespace {

constexpr int kProviderError = -2147467259;  // ADO's "unspecified error"
constexpr int kUniqueIdentifier = 0x24;       // TDS's GUID type, unnamed in sybdb.h

// The last failure reported by db-lib on this thread. db-lib reports through
// global callbacks, and every call of a connection runs on its caller's
// thread, so a thread-local record keeps connections apart.
struct Failure {
  int number = 0;
  std::string text;
  std::string osText;
  bool set() const { return number != 0; }
};
thread_local Failure tLibFailure;     // from the library (network, time-out)
thread_local Failure tServerFailure;  // the first error message of the server
thread_local bool tSigningIn = false;  // a time-out now ends the sign-in

int onLibraryError(DBPROCESS* proc, int severity, int dberr, int oserr, char* dberrstr,
                   char* oserrstr) {
  if (!tLibFailure.set()) {
    tLibFailure.number = dberr;
    tLibFailure.text = dberrstr ? dberrstr : "";
    if (oserr > 0 && oserrstr) tLibFailure.osText = oserrstr;
  }
  // A statement past its command time-out is cancelled with an attention and
  // the session kept, as ADO does: its transaction and #temp tables live on.
  // Any other failure (and a sign-in time-out) fails the call; db-lib must
  // never exit the process.
  if (dberr == SYBETIME && proc != nullptr && !tSigningIn) return INT_TIMEOUT;
  return INT_CANCEL;
}

int onServerMessage(DBPROCESS*, DBINT msgno, int msgstate, int severity, char* msgtext,
                    char* srvname, char* procname, int line) {
  // Severity 10 and below are notes ("Changed database context to...").
  if (severity > 10 && !tServerFailure.set()) {
    tServerFailure.number = msgno;
    tServerFailure.text = msgtext ? msgtext : "";
  }
  return 0;
}

void initLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    dbinit();
    dberrhandle(onLibraryError);
    dbmsghandle(onServerMessage);
  });
}

void clearFailures() {
  tLibFailure = {};
  tServerFailure = {};
}

// A server's own message names the fault best; the library's tells about the
// network and time-outs.
[[noreturn]] void throwFailure(const std::string& context, int commandTimeout = 0) {
  if (tLibFailure.number == SYBETIME && commandTimeout > 0)
    throw DbError(SYBETIME, "The statement did not finish within the command time-out (" +
                                std::to_string(commandTimeout) + " s).");
  if (tServerFailure.set()) throw DbError(tServerFailure.number, tServerFailure.text);
  if (tLibFailure.set()) {
    std::string text = context + tLibFailure.text;
    if (!tLibFailure.osText.empty()) text += " (" + tLibFailure.osText + ")";
    throw DbError(tLibFailure.number, text);
  }
  throw DbError(kProviderError, context + "the server gave no reason.");
}

bool isDateType(int type) {
  switch (type) {
    case SYBDATETIME:
    case SYBDATETIME4:
    case SYBDATETIMN:
    case SYBMSDATE:
    case SYBMSDATETIME2:
    case SYBMSDATETIMEOFFSET:
    case SYBMSTIME:
      return true;
    default:
      return false;
  }
}

bool isNumberType(int type) {
  switch (type) {
    case SYBINT1:
    case SYBINT2:
    case SYBINT4:
    case SYBINT8:
    case SYBINTN:
    case SYBFLT8:
    case SYBFLTN:
    case SYBREAL:
    case SYBMONEY:
    case SYBMONEY4:
    case SYBMONEYN:
    case SYBDECIMAL:
    case SYBNUMERIC:
      return true;
    default:
      return false;
  }
}

bool isBinaryType(int type) {
  return type == SYBBINARY || type == SYBVARBINARY || type == SYBIMAGE;
}

// db-lib signs in with DB-Library's defaults (ANSI_NULLS, ANSI_WARNINGS,
// ANSI_PADDING, ANSI_NULL_DFLT_ON, CONCAT_NULL_YIELDS_NULL and
// QUOTED_IDENTIFIER off). The programs were written against the OLE DB
// provider, which sets these first; the language and date order are the
// embedded engine's defaults, so one statement means the same on both.
constexpr const char* kSessionSettings =
    "SET ANSI_DEFAULTS ON\n"
    "SET CURSOR_CLOSE_ON_COMMIT OFF\n"
    "SET IMPLICIT_TRANSACTIONS OFF\n"
    "SET CONCAT_NULL_YIELDS_NULL ON\n"
    "SET LANGUAGE N'Espa\xC3\xB1ol'\n"
    "SET DATEFORMAT dmy\n";

void applySessionSettings(DBPROCESS* proc, const ConnectionSpec& spec) {
  RETCODE rc = FAIL;
  if (dbcmd(proc, kSessionSettings) == SUCCEED && dbsqlexec(proc) == SUCCEED) {
    while ((rc = dbresults(proc)) == SUCCEED)
      while (dbnextrow(proc) != NO_MORE_ROWS) {
      }
  }
  if (rc == FAIL || tServerFailure.set() || tLibFailure.set()) {
    dbclose(proc);
    throwFailure("Cannot set up the session on SQL Server '" + spec.server + "': ");
  }
}

DBPROCESS* signIn(const ConnectionSpec& spec, int timeoutSeconds) {
  const std::string windowsSignIn = "No se puede iniciar la sesión de Windows en SQL Server '" +
                                    spec.server + "': ";
  if (spec.trusted && !hasKerberosTicket())
    throw DbError(kProviderError,
                  windowsSignIn +
                      "este usuario no tiene un vale de Kerberos vigente. Inicie la sesión del "
                      "equipo en el dominio o pida el vale con kinit usuario@DOMINIO, o entre "
                      "con un usuario y una contraseña de SQL Server.");
  std::string server = freetdsServerName(spec.server);
  if (spec.encrypt == ConnectionSpec::Encrypt::Strict)
    throw DbError(kProviderError,
                  "Cannot connect to SQL Server '" + spec.server +
                      "': strict encryption (TDS 8.0) is not available in this client; use "
                      "Encrypt=yes.");
  std::unique_ptr<EncryptedServerEntry> encrypted;
  if (spec.encrypt == ConnectionSpec::Encrypt::Yes)
    encrypted = std::make_unique<EncryptedServerEntry>(server, spec.caFile);
  initLibrary();
  clearFailures();
  LOGINREC* login = dblogin();
  if (!login) throw DbError(20010, "FreeTDS could not prepare a sign-in (out of memory).");
  // Windows sign-in: no user name, so FreeTDS sends the ticket (Kerberos)
  // for the server's service name; a user and password given beside it
  // (the programs pass both) are not sent.
  if (!spec.trusted) {
    DBSETLUSER(login, spec.user.c_str());
    DBSETLPWD(login, spec.password.c_str());
  }
  // APP_NAME() on the server: the connection string's Application Name,
  // else the program's own name.
  DBSETLAPP(login, spec.application.empty() ? program_invocation_short_name
                                            : spec.application.c_str());
  DBSETLCHARSET(login, "UTF-8");
  DBSETLVERSION(login, DBVERSION_74);
  if (!spec.database.empty()) DBSETLDBNAME(login, spec.database.c_str());
  {
    // The sign-in time-out is global in db-lib; keep it and the open together.
    static std::mutex openMutex;
    std::lock_guard lock(openMutex);
    dbsetlogintime(timeoutSeconds > 0 ? timeoutSeconds : 0);
    tSigningIn = true;
    // An encrypted sign-in reads its own entry; the setting is global in
    // db-lib, so it is taken back at once.
    if (encrypted) dbsetifile(const_cast<char*>(encrypted->file().c_str()));
    DBPROCESS* proc = dbopen(login, encrypted ? EncryptedServerEntry::kName : server.c_str());
    if (encrypted) dbsetifile(const_cast<char*>(""));  // "" puts back the usual search
    tSigningIn = false;
    dbloginfree(login);
    if (!proc) {
      // FreeTDS tells only that the sign-in failed; Kerberos tells why.
      if (spec.trusted && !tServerFailure.set())
        if (std::string refusal = kerberosServiceRefusal(server); !refusal.empty())
          throw DbError(kProviderError, windowsSignIn + refusal + ".");
      // Nor why TLS failed: these are the reasons it checks.
      bool reached = tLibFailure.number != SYBETIME && tLibFailure.number != SYBECONN &&
                     tLibFailure.number != SYBEINTF && tLibFailure.number != SYBEUHST;
      if (encrypted && !tServerFailure.set() && reached)
        throw DbError(tLibFailure.set() ? tLibFailure.number : kProviderError,
                      "Cannot connect to SQL Server '" + spec.server +
                          "': no encrypted connection could be made. The server's certificate "
                          "must be signed by an authority in " +
                          (spec.caFile.empty() ? std::string("the system's list") : spec.caFile) +
                          " and name the server, and the server must offer TLS 1.2 or later.");
      std::string why;
      switch (tLibFailure.number) {
        case SYBECONN:
          why = "is unavailable or does not exist";
          break;
        case SYBETIME:
          why = "did not answer within the connection time-out (" + std::to_string(timeoutSeconds) +
                " s)";
          tLibFailure.osText.clear();  // the socket's last state says nothing more
          break;
        case SYBEINTF:
        case SYBEUHST:
          why = "name is not known on this network";
          break;
      }
      if (!why.empty()) {
        std::string text = "Cannot connect to SQL Server '" + spec.server + "': the server " + why;
        if (!tLibFailure.osText.empty()) text += " (" + tLibFailure.osText + ")";
        throw DbError(tLibFailure.number, text + ".");
      }
      throwFailure("Cannot connect to SQL Server '" + spec.server + "': ");
    }
    // Long text and binary columns (a stored XML or PDF) arrive whole, not
    // cut at the library's default text size.
    dbsetopt(proc, DBTEXTSIZE, "2147483647", 0);
    applySessionSettings(proc, spec);
    return proc;
  }
}

class SqlServerConnection : public Connection {
 public:
  explicit SqlServerConnection(DBPROCESS* proc) : proc_(proc) {}
  ~SqlServerConnection() override { dbclose(proc_); }

  ResultSet execute(std::string_view sql) override {
    std::vector<ResultSet> sets = runBatch(sql, false);
    return sets.empty() ? ResultSet{} : std::move(sets.front());
  }

  std::vector<ResultSet> executeAll(std::string_view sql) override { return runBatch(sql, true); }

  // The batch's result sets: all, or (all false) the first only, the rows
  // of the others read and dropped.
  std::vector<ResultSet> runBatch(std::string_view sql, bool all) {
    clearFailures();
    affected_ = 0;
    // A lost session is never replaced behind the caller's back: its open
    // transaction and #temp tables went with it.
    if (dbdead(proc_)) throw DbError(20047, "The connection to SQL Server was lost.");
    dbfreebuf(proc_);  // a batch that failed before being sent leaves its text behind
    std::string text(sql);
    if (dbcmd(proc_, text.c_str()) == FAIL || dbsqlexec(proc_) == FAIL) {
      fail("The statement failed: ");
    }
    std::vector<ResultSet> results;
    RETCODE rc;
    while ((rc = dbresults(proc_)) != NO_MORE_RESULTS) {
      if (rc == FAIL) break;
      int cols = dbnumcols(proc_);
      if (cols > 0 && (all || results.empty())) {
        readRows(cols, results.emplace_back());
      } else {
        RETCODE row;
        do row = dbnextrow(proc_);
        while (row != NO_MORE_ROWS && row != FAIL);
      }
      if (cols == 0 && dbcount(proc_) >= 0) affected_ = dbcount(proc_);
    }
    // A batch may go on past a failing statement; the caller must hear of it
    // all the same, as ADO raises it.
    if (rc == FAIL || tServerFailure.set() || tLibFailure.set()) {
      fail("The statement failed: ");
    }
    return results;
  }

  long long rowsAffected() const override { return affected_; }

  void setCommandTimeout(int seconds) override {
    // db-lib has no way back to "no limit" on one connection: a year stands in.
    timeout_ = seconds;
    int limit = seconds > 0 ? seconds : 365 * 24 * 3600;
    std::string arg = std::to_string(limit);
    dbsetopt(proc_, DBSETTIME, arg.c_str(), 0);
  }

 private:
  void readRows(int cols, ResultSet& result) {
    std::vector<int> types(cols);
    for (int c = 1; c <= cols; ++c) {
      const char* name = dbcolname(proc_, c);
      result.columns.emplace_back(name ? name : "");
      types[c - 1] = dbcoltype(proc_, c);
      result.types.push_back(columnType(c, types[c - 1]));
    }
    RETCODE row;
    while ((row = dbnextrow(proc_)) != NO_MORE_ROWS) {
      if (row == FAIL) {
        fail("Reading a row failed: ");
      }
      std::vector<Value> values;
      values.reserve(cols);
      for (int c = 1; c <= cols; ++c) values.push_back(readValue(c, types[c - 1]));
      result.rows.push_back(std::move(values));
    }
    completeColumnTypes(result);
  }

  // The field type of column col as the server declares it.
  ColumnType columnType(int col, int type) {
    if (type == SYBBIT || type == SYBBITN) return {'L', 1};
    if (type == SYBDECIMAL || type == SYBNUMERIC) {
      DBTYPEINFO* info = dbcoltypeinfo(proc_, col);
      return {'N', info && info->precision > 0 ? info->precision : 18};
    }
    if (isNumberType(type)) {
      int size = dbcollen(proc_, col);
      if (type == SYBFLT8 || type == SYBFLTN || type == SYBREAL) return {'N', 15};
      if (type == SYBMONEY || type == SYBMONEY4 || type == SYBMONEYN) return {'N', 19};
      return {'N', size == 1 ? 3 : size == 2 ? 5 : size == 8 ? 19 : 10};
    }
    // time and uniqueidentifier read as text, as on the embedded engine:
    // "hh:mm:ss.fffffff" in a field of 16 (time(7)'s text) and the 36 characters
    // of a GUID.
    if (type == SYBMSTIME) return {'C', 16};
    if (type == kUniqueIdentifier) return {'C', 36};
    if (isDateType(type)) return {type == SYBMSDATE ? 'D' : 'T', 8};
    // A text column's buffer holds its characters as UTF-8, four bytes
    // each at most (the login asks for UTF-8): the declared length is the
    // buffer's over four. Binary columns keep their bytes.
    int length = dbcollen(proc_, col);
    // Binary columns are C with their size, 0 for (max) and image, as the
    // embedded engine gives them.
    if (isBinaryType(type)) return {'C', type == SYBIMAGE || length >= 0x3FFFFFFF ? 0 : length};
    // (max) and the old text types declare no length worth showing.
    if (type == SYBTEXT || type == SYBNTEXT || type == SYBIMAGE || length <= 0 || length >= 0x3FFFFFFF)
      return {'M', 0};
    if (type == SYBCHAR || type == SYBVARCHAR) length /= 4;
    return {'C', length};
  }

  Value readValue(int col, int type) {
    BYTE* data = dbdata(proc_, col);
    DBINT len = dbdatlen(proc_, col);
    if (data == nullptr) return Value();
    if (type == SYBBIT || type == SYBBITN) return Value(*data != 0);  // as the embedded engine
    if (isNumberType(type)) {
      DBFLT8 number = 0;
      dbconvert(proc_, type, data, len, SYBFLT8, reinterpret_cast<BYTE*>(&number), sizeof number);
      return Value(static_cast<double>(number));
    }
    if (isDateType(type)) {
      DBDATEREC2 d{};
      if (dbanydatecrack(proc_, &d, type, data) == FAIL) return Value();
      if (type == SYBMSTIME) {
        // As the embedded engine writes a time(n): n fractional digits.
        DBCOL2 info{};
        info.SizeOfStruct = sizeof info;
        int scale = 7;
        if (dbcolinfo(proc_, CI_REGULAR, col, 0, reinterpret_cast<DBCOL*>(&info)) == SUCCEED &&
            info.Scale >= 0 && info.Scale <= 7)
          scale = info.Scale;
        char text[24];
        int n = std::snprintf(text, sizeof text, "%02d:%02d:%02d.%07d", d.datehour, d.dateminute,
                              d.datesecond, d.datensecond / 100);
        return Value(std::string(text, static_cast<size_t>(n) - (scale ? 7 - scale : 8)));
      }
      Date date = Date::fromYmd(d.dateyear, d.datemonth + 1, d.datedmonth);
      if (type == SYBMSDATE) return Value(date);
      DateTime dt;
      dt.date = date;
      dt.msecs =
          ((d.datehour * 60 + d.dateminute) * 60 + d.datesecond) * 1000 + d.datensecond / 1000000;
      return Value(dt);
    }
    if (isBinaryType(type)) return Value(Bytes{std::string(reinterpret_cast<char*>(data), len)});
    if (type == SYBCHAR || type == SYBVARCHAR || type == SYBTEXT)
      return Value(std::string(reinterpret_cast<char*>(data), len));
    // Anything else (uniqueidentifier, xml...) as the server spells it.
    std::string text(static_cast<size_t>(len) * 2 + 64, '\0');
    DBINT n = dbconvert(proc_, type, data, len, SYBCHAR, reinterpret_cast<BYTE*>(text.data()),
                        static_cast<DBINT>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return Value(text);
  }

  [[noreturn]] void fail(const std::string& context) {
    dbcancel(proc_);
    throwFailure(context, timeout_);
  }

  DBPROCESS* proc_;
  long long affected_ = 0;
  int timeout_ = 0;
};

}  // namespace

}  // namespace hr::db

// The module's one entry point (sqlserver_module.h); failures come as DbError.
extern "C" HR_SQLSERVER_EXPORT hr::db::Connection* hr_sqlserver_open(const hr::db::ConnectionSpec& spec,
                                                                     int timeoutSeconds) {
  using namespace hr::db;
  return new SqlServerConnection(signIn(spec, timeoutSeconds));
}
