#include "platform/db/ado.h"

#include <cctype>
#include <iterator>

namespace hr::ado {

namespace {

// ADO's own error numbers and texts, as its users know them.
constexpr int kObjectClosed = 3704;
constexpr int kObjectOpen = 3705;
constexpr int kNoConnection = 3709;
constexpr int kNoCurrentRecord = 3021;
constexpr int kNotInCollection = 3265;
constexpr int kClassNotRegistered = -2147221005;  // 0x800401F3

const char* const kClosedText = "Operation is not allowed when the object is closed.";
const char* const kOpenText = "Operation is not allowed when the object is open.";
const char* const kNoConnectionText =
    "The connection cannot be used to perform this operation. It is either closed or invalid in "
    "this context.";
const char* const kNoCurrentRecordText =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.";
const char* const kNotInCollectionText =
    "Item cannot be found in the collection corresponding to the requested name or ordinal.";

std::string lower(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

AdoError::AdoError(std::string operation, std::string description, int number)
    : std::runtime_error(operation + "\r\n" + description),
      operation_(std::move(operation)),
      description_(std::move(description)),
      number_(number) {}

void Connection::Open() {
  if (db_) throw AdoError("Open", kOpenText, kObjectOpen);
  try {
    db::ConnectionSpec spec = db::parseConnectionString(ConnectionString);
    db_ = db::connect(spec, ConnectionTimeout);
  } catch (const db::DbError& e) {
    throw AdoError("Open", e.description(), e.number());
  }
}

void Connection::Open(std::string_view connectionString) {
  if (db_) throw AdoError("Open", kOpenText, kObjectOpen);
  ConnectionString = std::string(connectionString);
  Open();
}

void Connection::Execute(std::string_view sql) {
  db::Connection& db = engine("Execute");
  try {
    db.setCommandTimeout(CommandTimeout);
    db.execute(sql);
  } catch (const db::DbError& e) {
    throw AdoError("Execute", e.description(), e.number());
  }
}

namespace {

void runOn(Connection& cn, const char* operation, const char* sql) {
  db::Connection& db = cn.engine(operation);
  try {
    db.execute(sql);
  } catch (const db::DbError& e) {
    throw AdoError(operation, e.description(), e.number());
  }
}

}  // namespace

void Connection::BeginTrans() { runOn(*this, "BeginTrans", "BEGIN TRANSACTION"); }

void Connection::CommitTrans() { runOn(*this, "CommitTrans", "COMMIT TRANSACTION"); }

void Connection::RollbackTrans() { runOn(*this, "RollbackTrans", "ROLLBACK TRANSACTION"); }

void Connection::Close() {
  if (!db_) throw AdoError("Close", kClosedText, kObjectClosed);
  db_.reset();
}

db::Connection& Connection::engine(const char* operation) {
  if (!db_) throw AdoError(operation, kClosedText, kObjectClosed);
  return *db_;
}

void Recordset::Open(std::string_view sql, std::shared_ptr<Connection> connection) {
  ActiveConnection = std::move(connection);
  Open(sql);
}

void Recordset::Open(std::string_view sql) {
  if (open_) throw AdoError("Open", kOpenText, kObjectOpen);
  if (!ActiveConnection || !ActiveConnection->isOpen())
    throw AdoError("Open", kNoConnectionText, kNoConnection);
  db::Connection& db = ActiveConnection->engine("Open");
  int timeout = ActiveConnection->CommandTimeout;
  if (auto p = properties_.find(kCommandTimeoutProperty); p != properties_.end())
    timeout = static_cast<int>(p->second.Value.asInt());
  std::vector<db::ResultSet> sets;
  try {
    db.setCommandTimeout(timeout);
    sets = db.executeAll(sql);
  } catch (const db::DbError& e) {
    throw AdoError("Open", e.description(), e.number());
  }
  at_ = 0;
  rows_ = {};
  later_.clear();
  if (!sets.empty()) {
    rows_ = std::move(sets.front());
    later_.assign(std::make_move_iterator(sets.begin() + 1), std::make_move_iterator(sets.end()));
  }
  open_ = rows_.hasColumns();
}

std::shared_ptr<Recordset> Recordset::NextRecordset() {
  requireOpen("NextRecordset");
  std::vector<db::ResultSet> rest = std::move(later_);
  Close();
  if (rest.empty()) return nullptr;
  auto next = std::make_shared<Recordset>();
  next->ActiveConnection = ActiveConnection;
  next->rows_ = std::move(rest.front());
  next->later_.assign(std::make_move_iterator(rest.begin() + 1), std::make_move_iterator(rest.end()));
  next->open_ = true;
  return next;
}

bool Recordset::Eof() const { return !open_ || at_ >= rows_.rows.size(); }

bool Recordset::Bof() const { return !open_ || rows_.rows.empty(); }

int Recordset::FieldCount() const { return open_ ? static_cast<int>(rows_.columns.size()) : 0; }

Field Recordset::Fields(int n) const {
  requireOpen("Fields");
  if (n < 0 || n >= static_cast<int>(rows_.columns.size()))
    throw AdoError("Fields", kNotInCollectionText, kNotInCollection);
  requireRow("Value");
  return Field{rows_.columns[n], rows_.rows[at_][n]};
}

void Recordset::MoveNext() {
  requireOpen("MoveNext");
  requireRow("MoveNext");
  ++at_;
}

void Recordset::MoveFirst() {
  requireOpen("MoveFirst");
  at_ = 0;
}

void Recordset::Close() {
  open_ = false;
  rows_ = {};
  later_.clear();
  at_ = 0;
}

Property& Recordset::Properties(int index) {
  if (index != kCommandTimeoutProperty)
    throw AdoError("Properties", kNotInCollectionText, kNotInCollection);
  return properties_[index];
}

void Recordset::requireOpen(const char* operation) const {
  if (!open_) throw AdoError(operation, kClosedText, kObjectClosed);
}

void Recordset::requireRow(const char* operation) const {
  if (at_ >= rows_.rows.size()) throw AdoError(operation, kNoCurrentRecordText, kNoCurrentRecord);
}

std::shared_ptr<hr::Object> CreateObject(std::string_view progId) {
  std::string id = lower(progId);
  // "ADODB.Connection.6" and the like name a version of the same class.
  if (size_t dot = id.find('.', 6); id.rfind("adodb.", 0) == 0 && dot != std::string::npos)
    id.resize(dot);
  if (id == "adodb.connection") return std::make_shared<Connection>();
  if (id == "adodb.command") return std::make_shared<Command>();
  if (id == "adodb.recordset") return std::make_shared<Recordset>();
  throw AdoError(
      "CreateObject",
      "The class \"" + std::string(progId) +
          "\" is not registered: only ADODB.Connection, ADODB.Command and ADODB.Recordset "
          "are available.",
      kClassNotRegistered);
}

}  // namespace hr::ado
