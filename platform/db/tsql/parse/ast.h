// The parsed form of a batch. The binder writes the static type of each
// expression and the resolved names into the same nodes before emitting.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/tsql/parse/lexer.h"
#include "platform/db/tsql/values/sqlvalue.h"
#include "platform/db/tsql/values/types.h"

namespace hr::db::tsql {

struct Expr;
struct Select;
struct Stmt;
struct MergeSpec;
using ExprPtr = std::shared_ptr<Expr>;
using SelectPtr = std::shared_ptr<Select>;
using StmtPtr = std::shared_ptr<Stmt>;

enum class ExprKind {
  Literal,   // value
  Variable,  // name (with @)
  Column,    // parts: [db, schema, table,] column in name parts
  Star,      // * or t.*
  Unary,     // op: - + ~
  Binary,    // op: + - * / % & | ^
  Compare,   // op: = <> < > <= >=
  And,
  Or,
  Not,
  IsNull,       // negated: IS NOT NULL
  Like,         // args: value, pattern[, escape]
  Between,      // args: value, low, high
  InList,       // args: value, items...
  InSelect,     // args: value; select
  Exists,       // select
  Subquery,     // select (scalar)
  Function,     // name; args; distinct; star (COUNT(*))
  Case,         // hasOperand: args[0] operand; then pairs; last else when hasElse
  Cast,         // args[0]; castType; style in args[1] for CONVERT
  DatePartWord  // the first argument of DATEADD and kin: name
};

struct Expr {
  ExprKind kind = ExprKind::Literal;
  Pos pos;
  std::string op;                  // operator, function or variable name
  std::vector<std::string> parts;  // name parts of a column or star
  std::vector<ExprPtr> args;
  SelectPtr select;
  SqlValue value;  // literal
  // A literal of a batch whose literals are bound: its token's index in the
  // batch, and whether a sign in front was folded into value.
  int literal = -1;
  bool negatedLiteral = false;
  bool negated = false;
  bool distinct = false;
  bool star = false;
  bool hasOperand = false;
  bool hasElse = false;
  bool isConvert = false;
  bool defaultArg = false;  // DEFAULT for a parameter of a database function's call
  bool tryCast = false;  // TRY_CAST / TRY_CONVERT: NULL when the value does not convert
  SqlType castType;
  std::string collation;  // expr COLLATE name
  // fn(...) OVER (PARTITION BY ... ORDER BY ...)
  bool window = false;
  std::vector<ExprPtr> partitionBy;
  std::vector<ExprPtr> windowOrder;
  std::vector<bool> windowDesc;
  // ROWS/RANGE frame as SQLite writes it ("" for the default frame)
  std::string windowFrame;

  // filled by the binder
  SqlType type;
  std::string resolved;  // the SQLite text of a column reference
};

struct SelectItem {
  ExprPtr expr;
  std::string alias;
  std::string assignTo;  // SELECT @v = expr
};

struct TableRef;
using TableRefPtr = std::shared_ptr<TableRef>;

struct TableRef {
  enum class Kind { Named, Derived, Join, Pivot, Unpivot, Function } kind = Kind::Named;
  Pos pos;
  std::vector<std::string> name;  // [db, schema,] table
  std::string alias;
  SelectPtr derived;
  std::string joinType;  // "INNER", "LEFT", "RIGHT", "FULL", "CROSS"
  TableRefPtr left, right;
  ExprPtr on;
  std::vector<std::string> columnAliases;  // AS alias (a, b) of a derived table
  // left PIVOT (aggregate(value) FOR column IN ([a], [b])) AS alias;
  // left UNPIVOT (value FOR column IN (a, b)) AS alias
  ExprPtr pivotAggregate;
  std::string pivotValue, pivotColumn;
  std::vector<std::string> pivotIn;
  std::vector<ExprPtr> functionArgs;  // STRING_SPLIT(text, separator)
};

struct OrderItem {
  ExprPtr expr;
  bool desc = false;
};

struct Select {
  Pos pos;
  bool distinct = false;
  ExprPtr top;
  bool topPercent = false;
  std::vector<SelectItem> items;
  std::vector<std::string> into;  // SELECT ... INTO #t
  std::vector<TableRefPtr> from;
  ExprPtr where;
  std::vector<ExprPtr> groupBy;
  // ROLLUP / CUBE / GROUPING SETS: each grouping of the union; empty for
  // a plain GROUP BY.
  std::vector<std::vector<ExprPtr>> groupingSets;
  ExprPtr having;
  // UNION [ALL] / EXCEPT / INTERSECT, then ORDER BY for the whole
  std::vector<std::pair<std::string, SelectPtr>> unions;
  std::vector<OrderItem> orderBy;
  bool withTies = false;     // TOP n WITH TIES
  bool forXmlPath = false;   // FOR XML PATH('row')
  std::string xmlRow;        // the row element; "" for PATH('')
  bool xmlValue = false;     // read through .value(): no entities
  int maxRecursion = -1;     // OPTION (MAXRECURSION n)
  // ORDER BY ... OFFSET offset ROWS [FETCH NEXT fetch ROWS ONLY]
  ExprPtr offset, fetch;
  // A parenthesized query read as one term of a UNION (or one with its
  // own TOP): this select is that query's rows, its other fields unused.
  SelectPtr term;
};

struct CommonTable {
  std::string name;
  std::vector<std::string> columns;
  SelectPtr select;
};

struct TableConstraint {
  enum class Kind { PrimaryKey, Unique, Check, ForeignKey, Other } kind = Kind::Other;
  Pos pos;
  std::string name;                     // CONSTRAINT name, "" when not written
  std::vector<std::string> columns;     // key columns; a foreign key's own columns
  std::shared_ptr<struct Expr> check;   // CHECK (expr)
  std::vector<std::string> refTable;    // REFERENCES table (parts)
  std::vector<std::string> refColumns;  // REFERENCES table (columns)
};

struct ColumnDef {
  Pos pos;
  std::string name;
  SqlType type;
  bool identity = false;
  long long identitySeed = 1;       // IDENTITY(seed, increment)
  long long identityIncrement = 1;
  bool notNull = false;
  bool primaryKey = false;
  bool unique = false;
  std::string keyName;  // CONSTRAINT name of its PRIMARY KEY or UNIQUE
  ExprPtr defaultValue;
  ExprPtr computed;  // AS expr: a computed column
  bool persisted = false;  // AS expr PERSISTED
  std::string aliasType;   // declared with a user-defined alias type
  std::vector<TableConstraint> constraints;  // column CHECK and REFERENCES
};


struct ExecArg {
  std::string name;  // @param or empty for positional
  ExprPtr value;     // null for DEFAULT
  bool output = false;
};

struct ProcParam {
  std::string name;
  SqlType type;
  ExprPtr defaultValue;
  bool output = false;
  bool cursor = false;  // DECLARE @c CURSOR; a parameter @c CURSOR VARYING OUTPUT
  // A table-valued parameter (@p type READONLY): the table type's name and
  // the DECLARE @p TABLE (...) its column list makes.
  std::string tableType;
  StmtPtr table;
};

struct Assignment {
  std::vector<std::string> column;  // target column (parts) or empty
  std::string variable;             // SET @v = ... in UPDATE
  std::string op = "=";             // = += -= ...
  ExprPtr value;
};

// The hidden column that names a table row's rowid: a cursor's query
// carries it for each table it may change (WHERE CURRENT OF).
inline constexpr const char* kRowidColumn = "\x01rowid";
// The variable holding the rowid a positioned change (WHERE CURRENT OF)
// reaches.
inline constexpr const char* kCurrentRow = "@\x01ROW";
// Written before a cursor's name where a statement says GLOBAL name
// (FETCH ... FROM GLOBAL c, WHERE CURRENT OF GLOBAL c).
inline constexpr char kGlobalCursor = '\x01';

// DECLARE CURSOR: what the cursor may change.
struct CursorSpec {
  bool readOnly = false;   // READ_ONLY, STATIC, FAST_FORWARD, INSENSITIVE or FOR READ ONLY
  bool forUpdate = false;  // FOR UPDATE [OF updateColumns]
  bool global = false;     // GLOBAL; LOCAL or neither: the batch's or procedure's own
  std::vector<std::string> updateColumns;
  // The query's shape lets its rows be changed: one table or inner joins
  // of tables, no DISTINCT, grouping, aggregate or UNION.
  bool updatable = false;
  // The query with the rowid of each of its tables (names as written, in
  // `tables`) after its own columns.
  std::shared_ptr<struct Select> withRowids;
  std::vector<std::vector<std::string>> tables;
};

enum class StmtKind {
  Select,
  Insert,
  Update,
  Delete,
  Truncate,
  CreateTable,  // objectType "TYPE": CREATE TYPE target FROM columnDefs[0].type;
                // "TABLETYPE": CREATE TYPE target AS TABLE (definition)
  CreateView,
  CreateIndex,
  AlterTable,
  Drop,
  CreateProcedure,
  Exec,
  Declare,
  DeclareCursor,  // variable: cursor name; select
  OpenCursor,
  Fetch,  // columns: the INTO variables
  CloseCursor,
  Deallocate,
  Set,
  SetOption,
  If,
  While,
  Block,
  Return,
  Break,
  Continue,
  BeginTran,  // variable/expr: its name; option "SAVE" for SAVE TRANSACTION name
  Commit,
  Rollback,  // variable (or expr, an @variable): the transaction or savepoint named
  Print,
  Raiserror,
  TryCatch,
  Use,
  Goto,   // GOTO label (variable: the label)
  Label,  // label: (variable: the label)
  Empty,
  // CREATE FUNCTION: objectType "FN" (scalar: returnType, body), "IF"
  // (inline table-valued: select); params as a procedure's
  CreateFunction,
  // CREATE TRIGGER name ON table AFTER actions AS body: target the name,
  // from[0] the table, columns the actions (INSERT, UPDATE, DELETE)
  CreateTrigger,
  // MERGE [TOP (top)] target [AS alias] USING from[0] ON where, its WHEN
  // clauses in `merge` (merge.h), OUTPUT as INSERT's
  Merge
};

struct Stmt {
  StmtKind kind = StmtKind::Empty;
  Pos pos;
  size_t begin = 0, end = 0;  // byte range in the batch

  SelectPtr select;                          // Select; Insert ... SELECT; CreateView
  std::vector<std::string> target;           // table, view, index, procedure name parts
  std::string alias;                         // UPDATE/DELETE target written as an alias
  std::vector<std::string> columns;          // Insert column list; index columns
  std::vector<std::vector<ExprPtr>> values;  // Insert VALUES rows
  bool defaultValues = false;
  StmtPtr execSource;             // INSERT ... EXEC
  std::vector<Assignment> sets;   // Update
  std::vector<TableRefPtr> from;  // Update/Delete FROM
  ExprPtr where;
  ExprPtr top;

  std::vector<ColumnDef> columnDefs;  // CreateTable, AlterTable ADD
  std::vector<TableConstraint> constraints;
  std::string objectType;  // Drop: TABLE/VIEW/PROCEDURE/INDEX; AlterTable: ADD/DROP/ALTER
  std::string tableType;   // DECLARE @t type of a table type (objectType TABLEVAR)
  bool ifExists = false;
  bool unique = false;   // CreateIndex
  bool replace = false;  // ALTER PROCEDURE / CREATE OR ALTER

  std::vector<ProcParam> params;   // CreateProcedure
  std::vector<StmtPtr> body;       // CreateProcedure body; Block; TryCatch try
  std::vector<StmtPtr> catchBody;  // TryCatch
  std::string definition;          // the CREATE PROCEDURE text

  std::string returnVariable;  // EXEC @rc = proc
  std::vector<ExecArg> args;   // Exec
  ExprPtr dynamicSql;          // EXEC (@sql)

  std::vector<ProcParam> declares;  // Declare (type; defaultValue is the initial value)
  std::string variable;             // Set
  ExprPtr expr;                     // Set value, If/While condition, Return, Print, Raiserror
  std::vector<ExprPtr> exprs;       // Raiserror arguments
  StmtPtr thenStmt, elseStmt;       // If; While body in thenStmt
  std::string option;               // SetOption: name and value words
  std::vector<CommonTable> ctes;    // WITH name AS (...) before SELECT/INSERT/UPDATE/DELETE
  SqlType returnType;               // CreateFunction: a scalar function's RETURNS type
  // OUTPUT inserted.x, deleted.y [INTO table [(columns)]] of INSERT/UPDATE/DELETE
  std::vector<SelectItem> output;
  std::vector<std::string> outputInto;
  std::vector<std::string> outputColumns;
  std::shared_ptr<CursorSpec> cursor;  // DeclareCursor
  std::string currentOf;               // UPDATE/DELETE ... WHERE CURRENT OF cursor
  std::shared_ptr<MergeSpec> merge;  // Merge: the WHEN clauses
};

// A statement's translation and its prepared SQLite statements, kept with
// the parsed batch so that a repeated text is neither parsed nor translated
// again (defined by the session).
struct CompiledStmt;

struct Batch : std::enable_shared_from_this<Batch> {
  std::string text;
  std::vector<StmtPtr> statements;
  std::unordered_map<const void*, std::shared_ptr<CompiledStmt>> compiled;
  // What the connection's statement cache counts for this batch (text,
  // tree, translations, prepared statements), and whether it holds it.
  size_t cacheBytes = 0;
  bool cached = false;
  // Shared by the texts that differ from it only in their literals: each
  // run binds its own (see Expr::literal).
  bool literalParams = false;
};

}  // namespace hr::db::tsql
