#include "platform/db/tsql/run/session.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/db/tsql/run/deadline.h"
#include "platform/db/tsql/run/duplicate_key.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/functions/functions.h"
#include "platform/db/tsql/parse/parser.h"

namespace hr::db::tsql {

namespace {

// The field type a declared column type shows to the programs.
ColumnType columnType(const SqlType& t) {
  switch (t.kind) {
    case Kind::Int: {
      int digits = t.name == "bigint" ? 19 : t.name == "smallint" ? 5 : t.name == "tinyint" ? 3 : 10;
      return {'N', t.precision > 0 ? t.precision : digits};
    }
    case Kind::Bit:
      return {'L', 1};
    case Kind::Decimal:
      return {'N', t.precision > 0 ? t.precision : 18};
    case Kind::Money:
      return {'N', 19};
    case Kind::Float:
      return {'N', 15};
    case Kind::Text:
      return t.length < 0 ? ColumnType{'M', 0} : ColumnType{'C', t.length};
    case Kind::Binary:
      return {'C', t.length > 0 ? t.length : 0};
    case Kind::Date:
      return {'D', 8};
    case Kind::DateTime:
      return {'T', 8};
    case Kind::Time:
      return {'C', 16};
    case Kind::Unknown:
    case Kind::Null:
      break;
  }
  return {};
}

SqlValue columnValue(sqlite3_stmt* st, int k) {
  switch (sqlite3_column_type(st, k)) {
    case SQLITE_INTEGER:
      return SqlValue::integer(sqlite3_column_int64(st, k));
    case SQLITE_FLOAT:
      return SqlValue::real(sqlite3_column_double(st, k));
    case SQLITE_TEXT:
      return SqlValue::text(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, k)),
                                        sqlite3_column_bytes(st, k)));
    case SQLITE_BLOB: {
      const char* p = static_cast<const char*>(sqlite3_column_blob(st, k));
      return SqlValue::blob(std::string(p ? p : "", sqlite3_column_bytes(st, k)));
    }
    default:
      return SqlValue::null();
  }
}

// A column of the current row as the programs get it, read in place.
hr::Value cellValue(sqlite3_stmt* st, int k, const SqlType& t) {
  switch (sqlite3_column_type(st, k)) {
    case SQLITE_INTEGER:
      return toValue(SqlValue::integer(sqlite3_column_int64(st, k)), t);
    case SQLITE_FLOAT:
      return toValue(SqlValue::real(sqlite3_column_double(st, k)), t);
    case SQLITE_TEXT:
      return textToValue(
          std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, k)),
                           static_cast<size_t>(sqlite3_column_bytes(st, k))),
          t);
    case SQLITE_NULL:
      return hr::Value();
    default:
      return toValue(columnValue(st, k), t);
  }
}

}  // namespace

// Running one compiled statement: its rows to the client, a sink or the
// variables it assigns.

void Session::run(CompiledStmt& cs, Frame& f, Rows* sink, ResultSet* values, long long limit) {
  Frame* outer = active_;
  active_ = &f;
  struct Restore {
    Frame*& slot;
    Frame* value;
    ~Restore() { slot = value; }
  } restore{active_, outer};
  if (cs.c.needsDatabaseList) refreshDatabaseList();
  std::vector<SqlValue> params;
  params.reserve(cs.c.params.size());
  for (const std::string& p : cs.c.params) params.push_back(variableValue(f, p));
  for (size_t k = 0; k < cs.c.sql.size(); ++k) {
    // Prepared one by one: a later step may use a table an earlier one makes.
    if (k == cs.prepared.size()) {
      const std::string& sql = cs.c.sql[k];
      if (!functionsReady_ && sql.find("hr_") != std::string::npos) ensureFunctions();
      sqlite3_stmt* p = nullptr;
      int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &p, nullptr);
      if (rc != SQLITE_OK && functionMissing()) {
        sqlite3_finalize(p);
        p = nullptr;
        ensureFunctions();
        rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &p, nullptr);
      }
      if (rc != SQLITE_OK) sqliteError(rc, sql);
      ++prepares_;
      cs.prepared.push_back(p);
      size_t used = static_cast<size_t>(sqlite3_stmt_status(p, SQLITE_STMTSTATUS_MEMUSED, 0));
      cs.bytes += used;
      if (cs.owner) charge(*cs.owner, used);
    }
    sqlite3_stmt* st = cs.prepared[k];
    // A function calling itself runs its statements again while they are
    // still stepping: that run gets statements of its own.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> own(nullptr, sqlite3_finalize);
    if (sqlite3_stmt_busy(st)) {
      const std::string& sql = cs.c.sql[k];
      sqlite3_stmt* p = nullptr;
      int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &p, nullptr);
      if (rc != SQLITE_OK) sqliteError(rc, sql);
      own.reset(p);
      st = p;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n && i <= static_cast<int>(params.size()); ++i) fnsupport::bind(st, i, params[i - 1]);
    const int columns = sqlite3_column_count(st);
    bool rows = columns > 0;
    long long count = 0;
    int rc;
    static const SqlType kUntyped;
    auto stepAll = [&] {
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++count;
        if (sink) {
          std::vector<SqlValue> row;
          row.reserve(static_cast<size_t>(columns));
          for (int c = 0; c < columns; ++c) row.push_back(columnValue(st, c));
          sink->rows.push_back(std::move(row));
        } else if (values && (limit <= 0 || static_cast<long long>(values->rows.size()) < limit)) {
          // Each value made once, in the form the programs keep.
          std::vector<Value>& row = values->rows.emplace_back();
          row.reserve(static_cast<size_t>(columns));
          for (int c = 0; c < columns; ++c) {
            const SqlType& t =
                static_cast<size_t>(c) < cs.c.columns.size() ? cs.c.columns[c].type : kUntyped;
            row.push_back(cellValue(st, c, t));
          }
        }
      }
    };
    stepAll();
    // Another connection's schema change makes SQLite prepare the
    // statement again at its first step, before it does anything: a view,
    // trigger or constraint added there may call a function not
    // registered here yet.
    if (rc != SQLITE_DONE && count == 0 && functionMissing()) {
      sqlite3_reset(st);
      ensureFunctions();
      stepAll();
    }
    if (rc != SQLITE_DONE) {
      sqlite3_reset(st);
      if (isDuplicateKey(db_)) throw duplicateKeyError(db_, *catalog_, st);
      sqliteError(rc, cs.c.sql[k]);
    }
    sqlite3_reset(st);
    if (rows) {
      rowCount_ = count;
    } else {
      rowCount_ = sqlite3_changes(db_);
      rowsAffected_ = rowCount_;
    }
  }
  if (sink) sink->columns = cs.c.columns;
  if (values && values->columns.empty()) {
    for (const OutColumn& c : cs.c.columns) {
      values->columns.push_back(c.name);
      values->types.push_back(columnType(c.type));
    }
  }
}

void Session::runQuery(CompiledStmt& cs, Frame& f) {
  if (sink_) {
    Rows rows;
    run(cs, f, &rows);
    if (rowLimit_ > 0 && static_cast<long long>(rows.rows.size()) > rowLimit_)
      rows.rows.resize(static_cast<size_t>(rowLimit_));
    takeRows(std::move(rows));
  } else if (!first_) {
    ResultSet out;
    run(cs, f, nullptr, &out, rowLimit_);
    first_ = std::move(out);
  } else if (allResults_) {
    ResultSet out;
    run(cs, f, nullptr, &out, rowLimit_);
    later_.push_back(std::move(out));
  } else {
    run(cs, f, nullptr);  // a later result set: its rows are only counted
  }
  if (rowLimit_ > 0 && rowCount_ > rowLimit_) rowCount_ = rowLimit_;
}

SqlValue Session::evaluate(const void* node, Expr& e, Frame& f, SqlType* type) {
  CompiledStmt& cs = compiled(node, f, [&](Translator& t) { return t.scalar(e); });
  if (type) *type = cs.c.columns[0].type;
  Rows r;
  long long saved = rowCount_;
  run(cs, f, &r);
  rowCount_ = saved;
  return r.rows.empty() ? SqlValue::null() : r.rows[0][0];
}

bool Session::test(Expr& e, Frame& f) {
  CompiledStmt& cs = compiled(&e, f, [&](Translator& t) { return t.condition(e); });
  Rows r;
  long long saved = rowCount_;
  run(cs, f, &r);
  rowCount_ = saved;
  return !r.rows.empty() && r.rows[0][0].number() != 0;
}

void Session::assign(Frame& f, const std::string& name, const SqlValue& v, Kind from) {
  auto it = f.vars.find(name);
  if (it == f.vars.end()) {
    throw DbError(err::kMustDeclare, "Must declare the scalar variable \"" + name + "\".");
  }
  it->second.value = coerce(v, it->second.type, from);
}

void Session::assignValueOf(const void* node, Expr& e, const std::string& name, Frame& f) {
  SqlType type;
  SqlValue v = evaluate(node, e, f, &type);
  assign(f, name, v, type.kind);
}

// Rows read before (FETCH without INTO) handed on as a query's result set
// would be: the first result set of the batch, or into the sink.
void Session::resultRows(Rows&& rows) {
  if (sink_) return takeRows(std::move(rows));
  if (first_ && !allResults_) return;
  ResultSet out;
  for (const OutColumn& c : rows.columns) {
    out.columns.push_back(c.name);
    out.types.push_back(columnType(c.type));
  }
  for (const auto& r : rows.rows) {
    std::vector<hr::Value>& row = out.rows.emplace_back();
    for (size_t k = 0; k < r.size() && k < rows.columns.size(); ++k)
      row.push_back(toValue(r[k], rows.columns[k].type));
  }
  if (first_)
    later_.push_back(std::move(out));
  else
    first_ = std::move(out);
}

void Session::takeRows(Rows&& rows) {
  for (auto& r : rows.rows) sink_->rows.push_back(std::move(r));
  if (sink_->columns.empty()) sink_->columns = rows.columns;
}

}  // namespace hr::db::tsql
