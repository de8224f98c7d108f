// Binder and emitter: gives every expression its T-SQL static type (from the
// catalogue's declared column types and the declared variables), then writes
// the SQLite text that keeps T-SQL's meaning: text '+' as concatenation,
// date + days, the TSQL collation on every text comparison, dates kept as
// canonical text, variables as bound parameters.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/db/tsql/parse/ast.h"
#include "platform/db/tsql/translate/catalog.h"

namespace hr::db::tsql {

struct OutColumn {
  std::string name;
  SqlType type;
};

// The parameters that carry the rows an OUTPUT clause reads (see Compiled).
inline constexpr const char* kOutputRows = "\x01rows";
inline constexpr const char* kOutputOld = "\x01old";

struct Compiled {
  std::vector<std::string> sql;       // run in order; the last one yields rows
  std::vector<std::string> params;    // variable names bound to ?1..?n
  std::vector<OutColumn> columns;     // a query's result columns
  std::vector<std::string> assignTo;  // SELECT @v = ...: the variable of each column
  bool needsDatabaseList = false;     // refresh sysdatabases before running
  bool changesSchema = false;
  // OUTPUT of INSERT/UPDATE/DELETE: the last statement of sql returns each
  // changed row as a JSON array (rowid, then every column), bound to
  // kOutputRows of `outputFinal`; an UPDATE's rows as they were before it,
  // read by `outputOld`, are bound to kOutputOld. `outputFinal` yields the
  // OUTPUT rows (columns) or inserts them INTO a table.
  bool output = false;
  std::string outputOld;
  std::string outputFinal;
  // Whose triggers forbid the OUTPUT (output_triggers.cpp): rows to the
  // client (334), or the table of OUTPUT ... INTO (331).
  bool outputToClient = false;
  std::string outputIntoTable;
  // INSERT/UPDATE/DELETE/MERGE of a table of the database: the table, its
  // actions ("I", "U", "D", a MERGE's several) and the columns its UPDATE
  // sets (an INSERT's: the columns it names), for its triggers.
  std::string changedTable;
  std::string changeKinds;
  std::vector<std::string> changedColumns;
  // MERGE (merge.cpp): what each statement of sql is for; run one by one.
  std::vector<int> mergeSteps;
  bool mergeOutput = false;  // the MERGE has an OUTPUT clause
};

using VariableTypes = std::function<std::optional<SqlType>(const std::string& name)>;

class Translator {
 public:
  // tableVariables: the temp table holding a table variable, "" when the
  // variable was not declared.
  Translator(Catalog& catalog, VariableTypes vars,
             std::function<std::string(const std::string&)> tableVariables = {})
      : catalog_(catalog), vars_(std::move(vars)), tableVars_(std::move(tableVariables)) {}

  // The CREATE text of a function of the database, "" when there is none.
  void withFunctions(std::function<std::string(const std::string&)> definitionOf) {
    functionText_ = std::move(definitionOf);
  }
  // The table type of a table variable's temp table, "" for none
  // (DECLARE @t TABLE): what a table-valued argument is checked against.
  void withTableTypes(std::function<std::string(const std::string&)> typeOf) {
    tableTypes_ = std::move(typeOf);
  }
  // Literals marked by the parser (Expr::literal) become parameters named
  // literalParam(token, negated) wherever their value is only carried,
  // never where it decides the translation.
  void bindLiterals(bool on) { bindLiterals_ = on; }
  // The common tables of the statement being translated.
  void withCommonTables(std::vector<CommonTable>& ctes) { ctes_ = &ctes; }
  Compiled query(Select& s);
  Compiled scalar(Expr& e);     // SELECT expr
  Compiled condition(Expr& e);  // SELECT 1/0 for IF and WHILE
  Compiled insert(Stmt& s);
  Compiled update(Stmt& s);
  Compiled remove(Stmt& s);
  Compiled merge(Stmt& s);  // merge.cpp
  Compiled truncate(Stmt& s);
  Compiled createTable(Stmt& s);
  Compiled createView(Stmt& s);
  Compiled createIndex(Stmt& s);
  Compiled alterTable(Stmt& s);
  Compiled drop(Stmt& s, const std::vector<std::string>& name);
  // SELECT ... INTO: the CREATE TABLE for the query's columns, then INSERT.
  Compiled selectInto(Select& s);

  // The coercion of a literal or expression to a declared type (used for
  // inserted values and procedure defaults).
  std::string coerceTo(Expr& e, const std::string& sql, const SqlType& target);
  // The value stored into a column of type `target`: numbers rounded or
  // truncated with overflow errors, text longer than the column is 8152.
  // `column` false: the value is only carried (an inline function's
  // argument), so a decimal may stay wide.
  std::string storeAs(Expr& e, const std::string& sql, const SqlType& target, bool column = true);

  // " DEFAULT ..." for a column of type t, as CREATE TABLE writes it.
  std::string defaultSql(Expr& value, const SqlType& t);

  // Resolves [db].[schema].name to the SQLite schema and table.
  struct Target {
    std::string schema;
    std::string name;
    const TableInfo* info = nullptr;
  };
  Target resolveTable(const std::vector<std::string>& parts, const Pos& pos, bool mustExist);

 private:
  struct Source {
    std::string alias;  // how the query names it (alias or table name)
    std::string table;  // table name, for references by table name
    std::vector<ColumnInfo> columns;
    // The SQL of each column when it is not alias.column (an APPLY's rows
    // read from JSON).
    std::vector<std::string> columnSql;
    // A table of the database: its text columns were declared COLLATE TSQL.
    bool collated = false;
  };
  static std::string columnOf(const Source& src, size_t k);
  struct Scope {
    std::vector<Source> sources;
    const std::vector<SelectItem>* items = nullptr;  // for ORDER BY aliases
    bool orderBy = false;
  };

  std::string expr(Expr& e);
  std::string collatedExpr(Expr& e);
  // " COLLATE TSQL" for a text operand without its own COLLATE, else "".
  static std::string textCollation(const Expr& e);
  std::string column(Expr& e);
  // The rowid of the table a cursor's query or a positioned change names
  // (kRowidColumn; translate_cursor.cpp).
  std::string rowidColumn(Expr& e, const std::string& qualifier);
  std::string variable(Expr& e);
  std::string binary(Expr& e);
  std::string compare(Expr& e);
  std::string function(Expr& e);
  std::string cast(Expr& e);
  std::string caseExpr(Expr& e);
  std::string literal(const SqlValue& v);
  bool boundLiteral(const Expr& e) const {
    return bindLiterals_ && inlineLiterals_ == 0 && e.literal >= 0;
  }
  std::string literalParameter(const Expr& e);
  // ORDER BY 1 names a column where ORDER BY ?1 would be a constant.
  struct InlineLiterals {
    Translator& t;
    explicit InlineLiterals(Translator& tr) : t(tr) { ++t.inlineLiterals_; }
    ~InlineLiterals() { --t.inlineLiterals_; }
  };
  std::string compareOperands(Expr& a, const std::string& as, Expr& b, const std::string& bs,
                              std::string& bOut);
  // Decimals past 15 significant digits (translate_wide.cpp): whether e
  // may yield the wide form, and `a op b` written so that a wide value
  // compares exactly (a plain column keeps its index).
  bool mayBeWide(const Expr& e) const;
  std::string compareSql(Expr& a, const std::string& as, Expr& b, const std::string& bs,
                         const std::string& op);
  std::string inListSql(Expr& e, std::string v, std::vector<std::string> items, const SqlType& t);
  std::string aggregate(Expr& e, const std::string& fn);
  std::string window(Expr& e);
  std::string userFunction(Expr& e);
  // A function's CREATE statement, parsed afresh for this call; 4121 or
  // 208 when the database has none of that name.
  StmtPtr functionDefinition(const std::vector<std::string>& name, const Pos& pos, bool table);
  // The arguments of a call as the parameters' values (translated in the
  // caller's scope).
  std::map<std::string, std::pair<std::string, SqlType>> bindArguments(
      Stmt& def, std::vector<ExprPtr>& args, const Pos& pos);

  std::string selectSql(Select& s, std::vector<OutColumn>* out,
                        const std::vector<SqlType>* targets = nullptr);
  std::string coreSql(Select& s, std::vector<OutColumn>* out, const std::vector<SqlType>* targets,
                      std::vector<std::string>* assign);
  // A parenthesized query as a term, and OFFSET/FETCH (translate_terms.cpp).
  std::string termSql(Select& s, std::vector<OutColumn>* out, const std::vector<SqlType>* targets);
  std::string offsetFetchSql(Select& s);
  // " ROWS|RANGE ..." of a window function's OVER, checked; "" when none.
  std::string windowFrameSql(const Expr& e);
  std::string fromSql(TableRef& r, Scope& scope);
  std::string pivotSql(TableRef& r, Scope& scope);
  std::string applySql(TableRef& r, Scope& scope);
  std::string tableFunctionSql(TableRef& r, Scope& scope);
  std::string multiStatementFunctionSql(
      Stmt& def, std::map<std::string, std::pair<std::string, SqlType>>& bound, TableRef& r,
      Scope& scope);
  std::string sourceFor(const std::vector<std::string>& name, const std::string& alias,
                        const Pos& pos, Source& src);
  std::string orderSql(Select& s, Scope& scope);
  std::string columnDefSql(const ColumnDef& c, bool identityKey, bool inAlter);
  // A computed column of CREATE TABLE over the table's other columns
  // (computed_columns.cpp).
  std::string computedColumnSql(const ColumnDef& d, const std::vector<ColumnDef>& all,
                                const std::string& table);
  // The tables of UPDATE/DELETE ... FROM, whose columns OUTPUT may name:
  // `from` the tables and condition, `target` the changed table's alias in
  // it, `sources` the other tables as the FROM clause names them.
  struct OutputJoin {
    std::string from;
    std::string target;
    std::vector<Source> sources;
  };
  static OutputJoin outputJoin(const Scope& scope, const std::string& target,
                               const std::string& from);
  // Adds OUTPUT to a translated INSERT/UPDATE/DELETE of `t` (see Compiled).
  void outputSql(Stmt& s, const Target& t, Compiled& c, const std::string& changedRows,
                 const OutputJoin* join = nullptr);
  // The OUTPUT list over the sources of the innermost scope, and the query
  // (or INSERT ... INTO) that hands its rows out `from` the changed rows.
  void outputItems(Stmt& s, std::vector<std::string>& items, std::vector<OutColumn>& cols);
  void outputTarget(Stmt& s, const std::vector<std::string>& items,
                    const std::vector<OutColumn>& cols, const std::string& from, Compiled& c);
  // An INSERT/UPDATE/DELETE of a view: only one an INSTEAD OF trigger of
  // the view takes for `action`, in the forms that trigger can be handed
  // (instead_of.cpp); else `what` is unsupported.
  void changeOfView(const Target& t, char action, const Stmt& s, const char* what);
  void requireKeyColumnsNotNull(const Target& t, const Stmt& s, const TableConstraint& k);
  void constraintTriggers(const Target& t, const std::vector<ColumnInfo>& columns,
                          const TableConstraint& k, std::vector<std::string>& out);

  Catalog& catalog_;
  VariableTypes vars_;
  std::function<std::string(const std::string&)> tableVars_;
  std::vector<CommonTable>* ctes_ = nullptr;
  std::vector<std::string> cteStack_;  // a common table may not name itself
  std::deque<Scope> scopes_;           // a deque: nested queries push while a Scope& is held
  std::vector<std::string> params_;
  bool needsDatabases_ = false;
  bool bindLiterals_ = false;
  int inlineLiterals_ = 0;
  // A view's body names its tables without a schema: SQLite resolves them in
  // the view's own database, which keeps the view readable once attached.
  bool inViewBody_ = false;
  std::vector<std::string>* assign_ = nullptr;
  std::set<std::string> liveVars_;
  std::set<const Expr*> narrowColumns_;  // columns of tables, which hold only narrow decimals
  std::string lastTail_, lastOrder_;
  // A common table being translated that names itself: its anchor's
  // columns, and the alias its recursive part reads it by.
  struct RecursiveCte {
    std::vector<ColumnInfo> columns;
    std::string alias;
    bool used = false;
    bool anchorOnly = false;
  };
  std::map<std::string, RecursiveCte> recursive_;
  int maxRecursion_ = 100;  // OPTION (MAXRECURSION n); 0 for none
  // The grouping columns the current part of a ROLLUP leaves out (NULL
  // outside aggregates); GROUPING(x) reads them.
  std::vector<const Expr*> nulledGroups_;
  int aggregateDepth_ = 0;
  // The steps of each whole-number hr_iop chain emitted (see binary()).
  std::map<const Expr*, int> intChains_;
  // Text columns of tables, which compare with TSQL without being told:
  // GROUP BY and ORDER BY leave them bare, so that SQLite sees the same
  // expression as in the select list and keeps one copy of it per row.
  std::set<const Expr*> collatedColumns_;
  std::string groupCollation(const Expr& e) const;
  std::function<std::string(const std::string&)> functionText_;
  std::function<std::string(const std::string&)> tableTypes_;
  // table_types.cpp: sys.types and sys.table_types rows, TYPE_ID(name),
  // and the temp table a table-valued argument passes (206 when it is not
  // a variable of the parameter's type). In functionParams_ such a
  // parameter's type is Unknown, named after that temp table ('#...').
  std::string typesSql(const std::string& db, bool tableTypesOnly);
  std::string typesSource(const std::string& db, bool tableTypesOnly, const std::string& alias,
                          Source& src);
  std::string typeIdSql(const std::string& name);
  std::string tableArgument(const ProcParam& p, Expr& arg);
  // The parameters of the inline functions being expanded: their SQL and type.
  std::vector<std::map<std::string, std::pair<std::string, SqlType>>> functionParams_;
  bool nulledByGrouping(const Expr& e) const;
  std::string groupingSetsSql(Select& s, std::vector<OutColumn>* out,
                              const std::vector<SqlType>* targets);  // FROM ... HAVING and ORDER BY of the last query with one  // read with hr_var while a SELECT assigns them

  friend struct FunctionRegistry;
  friend struct SpecialTables;
};

// The parameter name a bound literal's value is looked up by: its token in
// the batch, and whether its value is negated.
std::string literalParam(int token, bool negated);
// The token and sign a parameter name of literalParam() carries; false for
// a variable's name.
bool literalOfParam(const std::string& name, int& token, bool& negated);

// Kind of a static type as the SQLite functions receive it.
int kindCode(const SqlType& t);
std::string decimalAsText(const SqlType& t, const std::string& sql);
std::string resultColumn(const OrderItem& o, const std::vector<OutColumn>& cols);
std::string sqliteCollation(const std::string& name, const Pos& pos);
// int 0, bigint 1, smallint 2, tinyint 3: how hr_cast learns the width.
int integerTypeCode(const SqlType& t);
SqlType commonType(const SqlType& a, const SqlType& b);
// The declared text of CASE/COALESCE/UNION branches (the longer) and of a
// concatenation (the lengths added, up to 8000 bytes).
SqlType commonText(const SqlType& a, const SqlType& b);
SqlType joinedText(const SqlType& a, const SqlType& b);

}  // namespace hr::db::tsql
