// ADO's Connection, Command and Recordset, with the members the programs
// call, over the connection interface. Objects are made by ProgID and
// derive from hr::Object so a session slot can hold them.
//
// A failure throws AdoError, whose what() is the operation's name, CR LF and
// the description: exactly what a caller's error trap shows.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/engine.h"

namespace hr::ado {

class AdoError : public std::runtime_error {
 public:
  AdoError(std::string operation, std::string description, int number);
  const std::string& operation() const { return operation_; }
  const std::string& description() const { return description_; }
  int number() const { return number_; }

 private:
  std::string operation_;
  std::string description_;
  int number_;
};

class Connection : public hr::Object {
 public:
  std::string ConnectionString;
  int ConnectionTimeout = 15;  // seconds; 0 waits as long as the network does
  int CommandTimeout = 30;     // seconds; 0 is no limit

  void Open();
  void Open(std::string_view connectionString);
  // Runs a statement; nothing is read back.
  void Execute(std::string_view sql);
  // A transaction that spans the statements run after it on this
  // connection, through Execute or its recordsets, until it is committed or
  // rolled back. Closing the connection with one open rolls it back.
  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  void Close();
  bool isOpen() const { return db_ != nullptr; }

  // For the recordsets opened on this connection.
  db::Connection& engine(const char* operation);

 private:
  std::unique_ptr<db::Connection> db_;
};

class Command : public hr::Object {
 public:
  std::shared_ptr<Connection> ActiveConnection;
};

struct Field {
  std::string Name;
  hr::Value Value;
};

struct Property {
  hr::Value Value;
};

class Recordset : public hr::Object {
 public:
  // Entry 31 of Properties is the command time-out in seconds.
  static constexpr int kCommandTimeoutProperty = 31;

  std::shared_ptr<Connection> ActiveConnection;

  // Runs a query or a command. A query leaves the recordset open on its
  // first row; a statement without rows leaves it closed. A batch's other
  // result sets wait for NextRecordset.
  void Open(std::string_view sql, std::shared_ptr<Connection> connection);
  void Open(std::string_view sql);
  // The batch's next result set, as ADO's NextRecordset: a recordset open on
  // it at its first row, or null when the batch gave no more. This
  // recordset is closed.
  std::shared_ptr<Recordset> NextRecordset();
  // True past the last row. A closed recordset reads as at its end, so a
  // loop over a statement that gave no rows does not run.
  bool Eof() const;
  bool Bof() const;
  // Column n counted from 0 in select order, at the current row.
  Field Fields(int n) const;
  int FieldCount() const;
  void MoveNext();
  void MoveFirst();
  // Closing a closed recordset does nothing.
  void Close();
  bool isOpen() const { return open_; }
  long RecordCount() const { return open_ ? static_cast<long>(rows_.rows.size()) : -1; }
  Property& Properties(int index);

 private:
  void requireOpen(const char* operation) const;
  void requireRow(const char* operation) const;

  bool open_ = false;
  db::ResultSet rows_;
  std::vector<db::ResultSet> later_;  // the batch's result sets after this one
  size_t at_ = 0;
  std::map<int, Property> properties_;
};

// "Adodb.connection", "Adodb.Command", "Adodb.RecordSet"... in any letter
// case. An unknown ProgID throws AdoError.
std::shared_ptr<hr::Object> CreateObject(std::string_view progId);

// CreateObject for a caller that knows what it makes: throws AdoError when
// the ProgID makes something else.
template <class T>
std::shared_ptr<T> CreateObjectAs(std::string_view progId) {
  auto made = std::dynamic_pointer_cast<T>(CreateObject(progId));
  if (!made)
    throw AdoError("CreateObject",
                   "The object \"" + std::string(progId) + "\" is not of the kind asked.",
                   -2147221005);
  return made;
}

}  // namespace hr::ado
