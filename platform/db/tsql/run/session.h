// One embedded connection: the SQLite handle, the caches, and the
// interpreter that runs a batch statement by statement (DECLARE, SET, IF,
// WHILE, EXEC, procedure bodies) and hands each query to SQLite.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/engine.h"
#include "platform/db/tsql/parse/alias_types.h"
#include "platform/db/tsql/parse/ast.h"
#include "platform/db/tsql/translate/catalog.h"
#include "platform/db/tsql/values/datetime.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

struct LiteralShape;

struct CompiledStmt {
  Compiled c;
  std::vector<sqlite3_stmt*> prepared;
  unsigned long long generation = 0;
  Batch* owner = nullptr;  // the batch whose cache entry pays for it
  size_t bytes = 0;        // translation and prepared statements
  ~CompiledStmt() {
    for (sqlite3_stmt* s : prepared) sqlite3_finalize(s);
  }
};

struct Variable {
  SqlType type;
  SqlValue value;
  const void* declaredBy = nullptr;  // a DECLARE run again (in a loop) is no error
};

struct Rows {
  std::vector<OutColumn> columns;
  std::vector<std::vector<SqlValue>> rows;
};

// A cursor reads its rows when it opens and hands them out one by one.
struct Cursor {
  Stmt* declaration = nullptr;
  bool open = false;
  Rows rows;
  size_t next = 0;
  // Positioned changes (cursors_update.cpp): the tables (schema, name)
  // whose rowids follow each row's own columns, none when the cursor
  // changes no rows; the row the last FETCH returned, 1-based (0: none).
  std::vector<std::pair<std::string, std::string>> tables;
  size_t current = 0;
  // The parsed text the declaration belongs to, kept while the cursor
  // outlives its frame (GLOBAL, or handed back through a parameter); its
  // cache keeps the cursor's translation.
  std::shared_ptr<Batch> home;
};
using CursorPtr = std::shared_ptr<Cursor>;

// DECLARE @c CURSOR: the cursor it refers to, none until one is set.
struct CursorVariable {
  CursorPtr cursor;
  const void* declaredBy = nullptr;
};

// What a trigger's body reads besides its tables (triggers.cpp): the temp
// tables holding its inserted and deleted rows, and the columns of its
// table that the firing statement set (UPDATE(), COLUMNS_UPDATED()).
struct TriggerFiring {
  std::string name;
  std::string inserted, deleted;
  std::vector<std::string> columns;
  std::vector<bool> updated;
};

struct Frame {
  Batch* batch = nullptr;
  std::map<std::string, Variable> vars;          // folded names
  std::vector<std::string> tempTables;           // dropped when a procedure ends
  std::map<std::string, std::string> tableVars;  // @t -> its temp table, dropped with the frame
  std::map<std::string, CursorPtr> cursors;            // LOCAL cursors, by folded name
  std::map<std::string, CursorVariable> cursorVars;    // folded @names
  std::shared_ptr<TriggerFiring> trigger;  // the trigger whose body this frame runs
  int depth = 0;
  long long returnValue = 0;
  std::string procedure;
  std::string gotoLabel;  // the label a GOTO is looking for
  // A scalar function's body: RETURN gives `returned` of `returnType`.
  bool function = false;
  SqlType returnType;
  SqlValue returned;
  // The literals of a batch shared by texts that differ only in them: the
  // value of each literal token of this run's text.
  const std::vector<SqlValue>* literals = nullptr;
};

class Session {
 public:
  Session(const std::string& folder, const std::string& database, bool create);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  ResultSet run(std::string_view batch);
  // Every result set of the batch, in order (none when no statement gave rows).
  std::vector<ResultSet> runAll(std::string_view batch);
  // The cache of parsed batches, their translations and prepared
  // statements: bytes it holds (estimated), batches, and its bound.
  size_t cacheBytes() const { return cacheBytes_; }
  size_t cachedBatches() const { return batches_.size(); }
  void setCacheLimit(size_t bytes) {
    cacheLimit_ = bytes;
    trimCache();
  }
  // Statements translated and SQLite statements prepared since opening.
  size_t translations() const { return translations_; }
  size_t prepares() const { return prepares_; }
  long long rowsAffected() const { return rowsAffected_; }
  void setTimeout(int seconds) { timeoutSeconds_ = seconds; }

 private:
  enum class Flow { Next, Break, Continue, Return, Goto };

  std::shared_ptr<Batch> parsed(const std::string& text);
  // The batch of `text`: one shared with the texts that differ from it only
  // in their literals, their values for this run in `literals`, when its
  // statement can be (session_shared.cpp); else parsed(text).
  std::shared_ptr<Batch> sharedOrParsed(const std::string& text, std::vector<SqlValue>& literals);
  struct SharedShape;
  void learnShape(const std::string& text, const std::vector<Token>& tokens,
                  const LiteralShape& shape, SharedShape& learnt);
  std::optional<Compiled> translateShared(Batch& b);
  // A literal's value in this run: bound for a shared batch, else written.
  SqlValue literalValue(const Frame& f, const Expr& e) const;
  void charge(Batch& b, size_t bytes) {
    b.cacheBytes += bytes;
    if (b.cached) cacheBytes_ += bytes;
  }
  void uncharge(Batch& b, size_t bytes) {
    b.cacheBytes -= bytes;
    if (b.cached) cacheBytes_ -= bytes;
  }
  // Drops least recently used batches while the cache is over its bound,
  // and `ran` when it alone is too large to keep.
  void trimCache(const Batch* ran = nullptr);
  void evict(const std::string& text);
  Flow execList(std::vector<StmtPtr>& list, Frame& f);
  // A whole batch or procedure body: a GOTO whose label is nowhere is 133.
  void execBody(std::vector<StmtPtr>& list, Frame& f);
  Flow exec(Stmt& s, Frame& f);
  Flow execOne(Stmt& s, Frame& f);
  // SET XACT_ABORT ON: an error other than RAISERROR dooms the open
  // transaction; the batch's end rolls it back (xact_abort.cpp).
  void onStatementError(Stmt& s);
  void rollbackDoomed();
  void refuseDoomedWrite(Stmt& s);
  [[noreturn]] static void uncommittable(const std::string& where);  // 3930
  // SET XACT_ABORT OFF: constraint, duplicate key, NULL, truncation and
  // RAISERROR errors outside TRY end only their statement; @@ERROR has the
  // number, the batch goes on and fails at its end with the first of them
  // (statement_errors.cpp).
  bool endsStatementOnly(const Stmt& s, const Frame& f, const DbError& e);
  void reportPendingError();
  // Called in a handler: an error that ends the batch with no statement to
  // weigh it (the end-of-batch 3998) is @@ERROR for the next batch.
  void noteBatchError();
  void execProcedure(Stmt& s, Frame& f);
  void execDynamic(const std::string& sql, Frame& f);
  void execInsertExec(Stmt& s, Frame& f);
  void execSpExecuteSql(Stmt& s, Frame& f);
  void createProcedure(Stmt& s, Frame& f);
  // Keeps a procedure's, function's or trigger's CREATE text under its name.
  void storeRoutine(const std::string& name, const std::string& definition);
  // Runs `work` under a savepoint: all of it, or nothing on an error.
  void underSavepoint(const std::string& name, const std::function<void()>& work);
  void dropProcedure(Stmt& s, const std::string& name);
  void raise(Stmt& s, Frame& f);
  void transaction(StmtKind k);
  void keepFirstRows(const std::vector<std::string>& into);
  // CREATE TYPE name FROM base, DROP TYPE, and the parser's lookup of a
  // name as one (alias_types.cpp), kept in hr_tsql_types.
  void createAliasType(Stmt& s);
  void dropAliasType(Stmt& s, const std::string& name);
  std::optional<AliasType> aliasType(const std::string& name);
  void storeType(const Stmt& s, const std::string& base, bool notNull);  // 219 when taken
  // A batch parsed before a type was made or dropped read its names then.
  void forgetParsedBatches();
  // Table types (table_types.cpp): CREATE TYPE name AS TABLE, the routine
  // whose parameter is of a type (DROP TYPE's 3732), and a table-valued
  // parameter taking the rows of the caller's variable (206 when it is not
  // one of its type) or, not passed, empty.
  void createTableType(Stmt& s);
  std::string routineUsingType(const std::string& type);
  void noteTableType(const Stmt& declaration, Frame& f);
  std::string tableArgumentOf(const ProcParam& p, const ExecArg* a, Frame& caller);
  void bindTableParameter(ProcParam& p, const std::string& from, Frame& inner);
  // Binds them all once every argument is known good; none on an error.
  void bindTableParameters(std::vector<std::pair<ProcParam*, std::string>>& passed, Frame& inner);
  // sp_executesql's '@p type READONLY' (352 without READONLY or with
  // OUTPUT); 346 for READONLY on the scalar `scalar` (declared null).
  ProcParam dynamicTableParameter(const StmtPtr& declared, bool readOnly, bool output,
                                  const Pos& pos, const std::string& scalar = "");
  void fillTableParameter(ProcParam& p, const std::string& from, Frame& inner);
  void refuseTableArgument(const ProcParam& p, const ExecArg& a, Frame& caller);
  std::map<std::string, std::string> tableTypes_;  // a table variable's temp table: its type
  // BEGIN/COMMIT/ROLLBACK/SAVE TRAN with their names (rollback.cpp): the
  // outermost BEGIN TRAN's name, and SAVE TRAN's savepoints in order.
  void transactionStmt(Stmt& s, Frame& f);
  void rollbackToSavepoint(const std::string& name);
  std::string tranName_;
  std::vector<std::string> savepoints_;
  void cursor(Stmt& s, Frame& f);
  // Cursors that change rows (cursors_update.cpp): FOR UPDATE on a query
  // that cannot is 16957; OPEN reads the rows with their tables' rowids;
  // UPDATE/DELETE ... WHERE CURRENT OF changes the row of the last FETCH.
  void checkCursorDeclaration(const Stmt& s);
  void openCursor(Cursor& c, Frame& f);
  void positioned(Stmt& s, Frame& f);
  // Cursor scopes (cursor_scopes.cpp): a frame's LOCAL cursors, the
  // connection's GLOBAL ones, cursor variables and CURSOR_STATUS.
  CursorPtr& cursorNamed(const std::string& reference, Frame& f, const Pos& p);
  void declareCursorVariable(ProcParam& d, Frame& f, const Pos& p);
  void setCursorVariable(Stmt& s, Frame& f);
  void bindCursorParameter(ProcParam& p, const ExecArg& a, Frame& caller, Frame& inner,
                           const Pos& pos);
  void returnCursorParameter(const ProcParam& p, const ExecArg& a, Frame& caller, Frame& inner);
  void registerCursorFunctions();
  // ENABLE / DISABLE TRIGGER (trigger_state.cpp).
  void setTriggerState(Stmt& s, Frame& f);
  void alterColumn(Stmt& s, Frame& f);

  CompiledStmt& compiled(const void* node, Frame& f,
                         const std::function<Compiled(Translator&)>& build);
  Translator translator(Frame& f);
  std::optional<SqlType> variableType(Frame& f, const std::string& name);
  SqlValue variableValue(Frame& f, const std::string& name);
  // Runs a translation; a query's rows go to `sink` when given, or straight
  // into the programs' values (`values`, at most `limit` rows when > 0).
  void run(CompiledStmt& cs, Frame& f, Rows* sink, ResultSet* values = nullptr,
           long long limit = 0);
  // Where a query's rows go: a capture (INSERT ... EXEC), the batch's
  // first result, or nowhere when the batch already has its result.
  void runQuery(CompiledStmt& cs, Frame& f);
  // Runs an INSERT/UPDATE/DELETE translated with OUTPUT (output.cpp).
  void runOutput(CompiledStmt& cs, Frame& f);
  // 334 / 331 when a table the OUTPUT involves has triggers that forbid it
  // (output_triggers.cpp).
  void refuseOutputWithTriggers(const Compiled& c);
  // Runs a MERGE step by step as one statement (merge.cpp).
  void runMerge(CompiledStmt& cs, Frame& f);
  // Runs the statement of a DML kind, with its OUTPUT when it has one,
  // and then its table's triggers.
  void runChange(CompiledStmt& cs, Frame& f) {
    changing(cs.c, f, [&] {
      if (cs.c.output)
        runOutput(cs, f);
      else
        run(cs, f, nullptr);
    });
  }
  // Triggers (triggers.cpp). `change` does a statement's work on the table
  // `c` names; its rows are caught as SQLite writes them, and the table's
  // AFTER triggers for the action run once afterwards, the statement and
  // they undone together on an error.
  void changing(const Compiled& c, Frame& f, const std::function<void()>& change);
  struct Capture;
  void fireTrigger(const std::string& name, char kind, const Compiled& c, const Capture& rows,
                   Frame& f, long long count);
  // Runs `change` (which fills the rows it catches) under a savepoint and
  // then the triggers of `fire`; an error or a ROLLBACK in them undoes the
  // statement as SQL Server does (3609).
  void withTriggers(const std::vector<std::pair<std::string, char>>& fire, const Compiled& c,
                    Frame& f, const std::function<void(Capture&)>& change);
  // INSTEAD OF triggers (instead_of.cpp): true when one of the table or
  // view that `c` changes took the statement: `change` ran with every row
  // held back and handed to the trigger as inserted / deleted.
  bool insteadOf(const Compiled& c, Frame& f, const std::function<void()>& change);
  void checkInsteadOfUnique(const Stmt& s, const TableInfo& target);  // 2111
  std::string insteadOfMarker(const std::string& prefix, const std::string& action,
                              const TableInfo& target);
  // Makes the connection's own (temp) SQLite trigger that holds back each
  // row of `kind` on `target` while a statement's rows go to an INSTEAD OF
  // trigger; its name.
  std::string holdRows(const TableInfo& target, char kind);
  void registerInsteadOfFunctions();
  void createTrigger(Stmt& s, Frame& f);
  void dropTrigger(Stmt& s, const std::string& name);
  void dropTriggersOfMissingTables();
  void registerTriggerFunctions();
  // SQLite's pre-update hook: a row of the statement being caught.
  static void catchRow(void* self, sqlite3* db, int op, const char* schema, const char* table,
                       long long oldRowid, long long newRowid);
  void loadTriggers();
  // `type`, when given, receives the expression's static type.
  SqlValue evaluate(const void* node, Expr& e, Frame& f, SqlType* type = nullptr);
  bool test(Expr& e, Frame& f);
  // `from`: the value's static type where it matters (money into a whole
  // number rounds).
  void assign(Frame& f, const std::string& name, const SqlValue& v, Kind from = Kind::Unknown);
  void assignValueOf(const void* node, Expr& e, const std::string& name, Frame& f);
  void takeRows(Rows&& rows);  // into sink_
  void resultRows(Rows&& rows);  // rows already read, as a query's result set
  void schemaChanged() {
    ++generation_;
    catalog_->invalidate();
  }
  void refreshDatabaseList();
  // Whether the file opened is set up by this version of the engine (its
  // PRAGMA user_version); its schema is then read, and the catalogue has
  // the schema's version.
  bool openedSetUp();
  void checkDeadline();
  void registerVariableFunctions();
  // The engine's own hr_* functions, registered once per connection the
  // first time a statement may call one: before a batch that does more
  // than read (its triggers, constraints and procedures), before a
  // statement whose text names one, and when SQLite finds one missing in
  // a view, an index or a constraint of the schema (the statement is then
  // prepared again). An open and a plain read do without them.
  void ensureFunctions();
  bool functionMissing() const;
  // hr_udf(name, arguments...): a scalar function of the database.
  void registerUserFunctions();
  SqlValue callFunction(const std::string& name, std::vector<SqlValue> args);
  // Runs `body` in a new frame holding the arguments of the function
  // `name` of `kind` ("FN", "TF"); 208 when there is none such.
  void inFunctionFrame(const std::string& name, const char* kind, std::vector<SqlValue>& args,
                       const std::function<void(Stmt&, Frame&)>& body);
  // hr_tvf(name, arguments...): the rows of a multi-statement table
  // function as a JSON array of arrays (table_functions.cpp).
  void registerTableFunctions();
  std::string callTableFunction(const std::string& name, std::vector<SqlValue> args);
  std::string functionText(const std::string& name);
  // Foreign keys are triggers named hr_fkp$<child>$... on the parent table.
  void checkNotReferenced(const std::string& table);
  void dropForeignKeysOfMissingTables();
  [[noreturn]] void sqliteError(int rc, const std::string& sql);
  void execSql(const std::string& sql);
  void dropFrameTables(Frame& f);

  sqlite3* db_ = nullptr;
  std::unique_ptr<Catalog> catalog_;
  struct CachedBatch {
    std::shared_ptr<Batch> batch;
    std::list<std::string>::iterator at;  // its place in lru_
  };
  std::list<std::string> lru_;  // most recently used first
  std::unordered_map<std::string, CachedBatch> batches_;
  size_t cacheBytes_ = 0;
  size_t cacheLimit_;
  unsigned long long generation_ = 1;
  int tranCount_ = 0;
  int fetchStatus_ = -1;
  std::map<std::string, CursorPtr> globalCursors_;  // GLOBAL cursors, by folded name
  bool databaseListMade_ = false;
  bool versionRead_ = false;  // by the open, for the first batch
  bool functionsReady_ = false;  // by ensureFunctions()
  sqlite3_stmt* procLookup_ = nullptr;  // every EXEC asks for a definition
  long long rowsAffected_ = 0;
  long long rowCount_ = 0;
  long long rowLimit_ = 0;  // SET ROWCOUNT
  DateSettings settings_;   // SET LANGUAGE / DATEFIRST / DATEFORMAT
  int timeoutSeconds_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  bool hasDeadline_ = false;
  std::optional<ResultSet> first_;  // the batch's first result, as the programs get it
  bool allResults_ = false;         // runAll: later results are kept too
  std::vector<ResultSet> later_;    // the results after the first
  Rows* sink_ = nullptr;
  // What each shape of literal-only differences has shown: seen once (its
  // text is cached as any), or learnt: whether it can be shared and which
  // literals its translation reads (they are part of the key).
  struct SharedShape {
    unsigned long long generation = 0;
    int seen = 0;
    bool learnt = false;
    bool usable = false;
    std::vector<size_t> keep;  // indexes into LiteralShape::literals
  };
  std::unordered_map<std::string, SharedShape> shapes_;
  size_t translations_ = 0;
  size_t prepares_ = 0;
  Frame* active_ = nullptr;  // the frame whose statement SQLite is stepping
  std::optional<DbError> caught_;  // the error a CATCH block handles
  // Where the error in flight arose (the statement's line, its procedure or
  // trigger), and where the one a CATCH block handles did: ERROR_LINE(),
  // ERROR_PROCEDURE().
  struct ErrorOrigin {
    int line = 0;
    std::string procedure;
  };
  ErrorOrigin origin_;
  ErrorOrigin caughtOrigin_;
  bool xactAbort_ = false;         // SET XACT_ABORT
  bool doomed_ = false;            // the transaction can only be rolled back (XACT_STATE -1)
  bool errorJudged_ = false;       // the error in flight met XACT_ABORT where it arose
  bool errorSeen_ = false;         // the error in flight was weighed where it arose
  int tryDepth_ = 0;               // TRY blocks running
  int lastError_ = 0;              // @@ERROR
  int raisedSeverity_ = 0;         // of the last RAISERROR that failed its statement
  std::optional<DbError> pending_;  // the batch's first statement-ending error
  // Triggers: the rows of the statement being caught for them, the
  // triggers running (innermost last), the triggers of each table (folded
  // name: trigger, action) as of a schema generation, and the columns each
  // trigger's row tables were made with.
  struct Capture {
    std::string table;
    // By action, INSERT, UPDATE, DELETE (a MERGE may do all three).
    std::vector<std::vector<SqlValue>> inserted[3], deleted[3];
  };
  Capture* capture_ = nullptr;
  Capture* held_ = nullptr;  // the rows an INSTEAD OF trigger is handed
  std::vector<std::string> firing_;
  std::map<std::string, std::vector<std::pair<std::string, char>>> triggers_;
  unsigned long long triggersGeneration_ = 0;
  int triggersSchema_ = -1;
  std::map<std::string, std::string> rowTables_;
  int changeDepth_ = 0;
  // Tables of frames that ended while a statement was stepping (a function
  // called from it): SQLite drops none then, so they wait for the batch's end.
  std::vector<std::string> endedTables_;
  std::vector<std::shared_ptr<CompiledStmt>> retired_;  // replaced while stepping
  // What a rollback keeps (rollback.cpp): table variables' rows and the
  // IDENTITY values handed out, also those of an insert that failed.
  struct KeptState;
  KeptState keepBeforeRollback();
  void restoreAfterRollback(const KeptState& kept);
  bool catalogHasTemp(const std::string& table);
  void rollbackTransaction();
  void keepIdentityOfFailedInsert(const Stmt& s, Frame& f, const DbError& e,
                                  long long rowidBefore);
  bool tranSavepoint_ = false;  // BEGIN TRAN's savepoint hr_tran is open
  int rollbacks_ = 0;
  std::vector<std::string> droppedInTransaction_;  // frames' tables dropped
  // Table variables kept from one frame to the next that runs the same
  // declaration (table_variables.cpp); false from release: drop it.
  void declareTableVariable(const Stmt& s, const void* key, Frame& f);
  bool releaseTableVariable(const std::string& table);
  void dropKeptTable(const std::string& table);
  struct KeptTable {
    std::string batch;  // the text of the batch that declares it
    bool inUse = false;
    bool identity = false;
    unsigned long long lastUse = 0;
  };
  std::map<std::string, KeptTable> keptTables_;
  unsigned long long tableUses_ = 0;
};

}  // namespace hr::db::tsql
