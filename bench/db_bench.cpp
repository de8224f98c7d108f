// The programs' typical statements through the database layer (T-SQL text
// into the embedded engine) against the same work written directly for
// SQLite, each prepared from text on every call as the layer is. Prints
// the time ratio layer/SQLite per statement after the usual table.
//
// The history list of the employer viewer runs on a database made as
// `hrdb init --employees N` makes it (N from HR_BENCH_EMPLOYEES, 10,000 if
// unset), built the first time one of the "history" pairs runs:
//   build/bench/db_bench --benchmark_filter=history
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/plainsqlite.h"
#include "database/bigcompany.h"
#include "database/initfolder.h"
#include "platform/db/engine.h"
#include "platform/db/tsql/embedded.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEmployees = 300;
constexpr int kMovementsPerEmployee = 20;
// Money: numeric(18,2) rows summed by group through the layer, against the
// same amounts kept as integer cents in plain SQLite.
constexpr int kMoneyRows = 1000000;
// Lists read back whole, as a window fills itself, of 1,000 to 100,000
// rows; single-row inserts, each a text of its own, 1,000 to 100,000 in a
// row: the time per row shows how each path grows.
constexpr int kListRows = 100000;

// The same payroll-like schema and rows on both sides.
const char* const kSchemaTsql = R"(
create table usuarios (usuario varchar(20) not null primary key, password varchar(20), expiracion datetime)
create table perfiles (idperfil int identity(1,1) primary key, descripcion varchar(60), sistema char(2),
  empresas varchar(200), nomina varchar(200), actualizar char(1), sueldo char(1))
create table perfil_usuarios (idperfil int, usuario varchar(20))
create table perfil_funcion (funcion char(1), opcion varchar(4), idperfil int)
create table empleados (empresa int, trabajador int, nombre varchar(60), sueldo numeric(12,2), alta datetime)
create table movimientos (empresa int, trabajador int, concepto int, importe numeric(12,2), fecha datetime)
create table kolvane_per (empresa int, periodo int, trabajador int, concepto int, importe numeric(12,2),
  fecha datetime, usuario varchar(20))
create table dinero (grupo int, importe numeric(18,2))
create table lista (empresa int, trabajador int, nombre varchar(60), importe numeric(12,2), fecha datetime)
)";

const char* const kSchemaSqlite = R"(
create table usuarios (usuario text not null primary key collate nocase, password text, expiracion text);
create table perfiles (idperfil integer primary key autoincrement, descripcion text, sistema text collate nocase,
  empresas text, nomina text, actualizar text, sueldo text);
create table perfil_usuarios (idperfil integer, usuario text collate nocase);
create table perfil_funcion (funcion text collate nocase, opcion text collate nocase, idperfil integer);
create table empleados (empresa integer, trabajador integer, nombre text, sueldo real, alta text);
create table movimientos (empresa integer, trabajador integer, concepto integer, importe real, fecha text);
create table kolvane_per (empresa integer, periodo integer, trabajador integer, concepto integer, importe real,
  fecha text, usuario text);
create table dinero (grupo integer, centavos integer);
create table lista (empresa integer, trabajador integer, nombre text, importe real, fecha text);
)";

const char* const kProcedureTsql = R"(
create procedure obtenMovimientosEmpleado @empresa int, @trabajador int, @desde datetime = '19000101'
as
  select m.concepto, m.importe, m.fecha from movimientos m
  where m.empresa = @empresa and m.trabajador = @trabajador and m.fecha >= @desde
  order by m.fecha
)";

// Rows as text statements, valid in both dialects.
std::vector<std::string> dataStatements() {
  std::vector<std::string> out;
  for (int u = 0; u < 50; ++u)
    out.push_back("insert into usuarios values ('user" + std::to_string(u) +
                  "', 'x', '2099-12-31')");
  out.push_back("insert into usuarios values ('Administrador', 'x', '2099-12-31')");
  out.push_back(
      "insert into perfiles (descripcion, sistema, empresas, nomina, actualizar, sueldo) values "
      "('Admon', 'BR', '{}', '{}', 'S', 'N')");
  out.push_back("insert into perfil_usuarios values (1, 'Administrador')");
  for (char f = 'A'; f <= 'M'; ++f)
    out.push_back("insert into perfil_funcion values ('" + std::string(1, f) + "', '" +
                  std::string(1, f) + "1', 1)");
  for (int e = 1; e <= kEmployees; ++e) {
    out.push_back("insert into empleados values (1, " + std::to_string(e) + ", 'EMPLEADO " +
                  std::to_string(e) + "', " + std::to_string(100 + e % 37) + ".50, '2015-01-01')");
    for (int m = 0; m < kMovementsPerEmployee; ++m)
      out.push_back("insert into movimientos values (1, " + std::to_string(e) + ", " +
                    std::to_string(1 + m % 9) + ", " + std::to_string(10 + m) + ".25, '2024-" +
                    (m % 12 < 9 ? "0" : "") + std::to_string(m % 12 + 1) + "-15')");
  }
  return out;
}

// The statements as the programs send them, and as written for SQLite.
const char* const kRightsTsql =
    "select u.usuario, p.sistema, pu.idPerfil, p.descripcion,pf.funcion, pf.opcion from usuarios "
    "u, "
    "perfil_usuarios pu, perfiles p, perfil_funcion pf  where u.usuario=pu.usuario  and "
    "pf.idPerfil=pu.idPerfil  and pf.idPerfil=p.idPerfil  and p.sistema='BR' and pf.opcion='C1' "
    "and "
    "pf.Funcion='C' and u.usuario='administrador'";
const char* const kRightsSqlite =
    "select u.usuario, p.sistema, pu.idPerfil, p.descripcion, pf.funcion, pf.opcion from usuarios "
    "u, "
    "perfil_usuarios pu, perfiles p, perfil_funcion pf where u.usuario = pu.usuario and "
    "pf.idPerfil = pu.idPerfil and pf.idPerfil = p.idPerfil and p.sistema = 'BR' and pf.opcion = "
    "'C1' "
    "and pf.funcion = 'C' and u.usuario = 'administrador'";
const char* const kExecTsql = "exec obtenMovimientosEmpleado    1,  42, '20240301'";
const char* const kExecSqlite =
    "select m.concepto, m.importe, m.fecha from movimientos m where m.empresa = 1 and "
    "m.trabajador = 42 and m.fecha >= '2024-03-01' order by m.fecha";
const char* const kInsertTsql =
    "insert into kolvane_per values (1, 202401, 42, 5, 150.75, '20240115', 'Administrador')";
const char* const kInsertSqlite =
    "insert into kolvane_per values (1, 202401, 42, 5, 150.75, '2024-01-15', 'Administrador')";
const char* const kJoinTsql =
    "select e.trabajador, e.nombre, sum(m.importe) as total, count(*) as movs from empleados e "
    "inner join movimientos m on m.empresa = e.empresa and m.trabajador = e.trabajador "
    "where e.empresa = 1 and m.concepto in (1, 2, 3) group by e.trabajador, e.nombre order by "
    "e.nombre";
const char* const kJoinSqlite = kJoinTsql;
const char* const kMoneyTsql =
    "select grupo, sum(importe) as total, count(*) as n from dinero group by grupo order by grupo";
const char* const kMoneySqlite =
    "select grupo, sum(centavos) as total, count(*) as n from dinero group by grupo order by grupo";

class Fixture {
 public:
  Fixture() {
    dir_ = fs::temp_directory_path() / ("hr_db_bench_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    hr::db::tsql::openEmbedded(dir_.string(), "bench", true);
    hr::db::ConnectionSpec spec;
    spec.provider = "SQLOLEDB";
    spec.server = dir_.string();
    spec.database = "bench";
    layer_ = hr::db::connect(spec);
    layer_->execute(kSchemaTsql);
    layer_->execute(kProcedureTsql);
    if (sqlite3_open((dir_ / "direct.sqlite").c_str(), &direct_) != SQLITE_OK)
      throw std::runtime_error("cannot open the direct SQLite database");
    // The embedded engine's own settings, so that only the layer differs.
    sqlite3_exec(direct_, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(direct_, 10000);
    directExec(kSchemaSqlite);
    directExec("begin");
    layer_->execute("begin tran");
    for (const auto& s : dataStatements()) {
      layer_->execute(s);
      directExec(s.c_str());
    }
    layer_->execute("commit");
    directExec("commit");
    std::string rows = std::to_string(kMoneyRows);
    layer_->execute("with n (i) as (select 1 union all select i + 1 from n where i < " + rows +
                    ") insert into dinero select i % 50, (i % 100000) * 0.01 from n "
                    "option (maxrecursion 0)");
    directExec(("with recursive n (i) as (select 1 union all select i + 1 from n where i < " +
                rows + ") insert into dinero select i % 50, i % 100000 from n")
                   .c_str());
    std::string list = std::to_string(kListRows);
    layer_->execute("with n (i) as (select 1 union all select i + 1 from n where i < " + list +
                    ") insert into lista select 1, i, 'EMPLEADO NUMERO ' + cast(i as varchar(10)), "
                    "100 + (i % 1000) * 0.25, dateadd(day, i % 3000, '20150101') from n "
                    "option (maxrecursion 0)");
    directExec(("with recursive n (i) as (select 1 union all select i + 1 from n where i < " +
                list +
                ") insert into lista select 1, i, 'EMPLEADO NUMERO ' || i, 100 + (i % 1000) * "
                "0.25, datetime('2015-01-01', '+' || (i % 3000) || ' days') || '.000' from n")
                   .c_str());
  }
  ~Fixture() {
    layer_.reset();
    sqlite3_close(direct_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  hr::db::Connection& layer() { return *layer_; }
  sqlite3* direct() { return direct_; }
  const fs::path& dir() const { return dir_; }

  void directExec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(direct_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string text = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error(text);
    }
  }

  // Prepares, steps every row reading each column, finalizes: what a caller
  // of SQLite does to get rows it can keep.
  size_t directQuery(const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(direct_, sql, -1, &st, nullptr);
    size_t cells = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      int n = sqlite3_column_count(st);
      for (int i = 0; i < n; ++i) {
        if (sqlite3_column_type(st, i) == SQLITE_TEXT)
          cells += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))).size();
        else
          cells += static_cast<size_t>(sqlite3_column_double(st, i) != 0);
      }
    }
    sqlite3_finalize(st);
    return cells;
  }

 private:
  fs::path dir_;
  std::unique_ptr<hr::db::Connection> layer_;
  sqlite3* direct_ = nullptr;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void layerQuery(benchmark::State& state, const char* sql) {
  auto& db = fixture().layer();
  for (auto _ : state) benchmark::DoNotOptimize(db.execute(sql));
}

void sqliteQuery(benchmark::State& state, const char* sql) {
  auto& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.directQuery(sql));
}

// Heap bytes in use, to show what a list costs while it is held.
double heapMegabytes() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// Seconds per row (or per statement), from a count done in each iteration.
benchmark::Counter perRow(benchmark::State& state) {
  return benchmark::Counter(static_cast<double>(state.range(0)),
                            benchmark::Counter::kIsIterationInvariantRate |
                                benchmark::Counter::kInvert);
}

// The first n rows of the list read back and held, as a window keeps them.
void layerRows(benchmark::State& state) {
  auto& db = fixture().layer();
  double held = 0;
  std::string sql = "select top (" + std::to_string(state.range(0)) +
                    ") empresa, trabajador, nombre, importe, fecha from lista";
  for (auto _ : state) {
    double before = heapMegabytes();
    hr::db::ResultSet r = db.execute(sql);
    held = heapMegabytes() - before;
    benchmark::DoNotOptimize(r);
  }
  state.counters["held_MB"] = held;
  state.counters["per_row"] = perRow(state);
}

// The same list with SQLite, each value kept as the type SQLite gives it.
struct DirectValue {
  int type = SQLITE_NULL;
  long long i = 0;
  double r = 0;
  std::string s;
};

void sqliteRows(benchmark::State& state) {
  sqlite3* db = fixture().direct();
  double held = 0;
  std::string sql = "select empresa, trabajador, nombre, importe, fecha from lista limit " +
                    std::to_string(state.range(0));
  for (auto _ : state) {
    double before = heapMegabytes();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    std::vector<std::vector<DirectValue>> kept;
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto& row = kept.emplace_back();
      int n = sqlite3_column_count(st);
      row.resize(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        DirectValue& v = row[static_cast<size_t>(i)];
        v.type = sqlite3_column_type(st, i);
        if (v.type == SQLITE_INTEGER) v.i = sqlite3_column_int64(st, i);
        if (v.type == SQLITE_FLOAT) v.r = sqlite3_column_double(st, i);
        if (v.type == SQLITE_TEXT)
          v.s.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                     static_cast<size_t>(sqlite3_column_bytes(st, i)));
      }
    }
    sqlite3_finalize(st);
    held = heapMegabytes() - before;
    benchmark::DoNotOptimize(kept);
  }
  state.counters["held_MB"] = held;
  state.counters["per_row"] = perRow(state);
}

// Single-row inserts that differ only in their values, inside one
// transaction: through the layer, with SQLite preparing each text, and
// with one statement prepared once and bound (the floor).
std::string insertText(long long n, bool tsql) {
  return "insert into kolvane_per values (2, 202402, " + std::to_string(n) + ", " +
         std::to_string(n % 90) + ", " + std::to_string(n % 5000) + ".25, " +
         (tsql ? "'20240215'" : "'2024-02-15'") + ", 'USUARIO" + std::to_string(n % 7) + "')";
}

void layerInserts(benchmark::State& state) {
  auto& db = fixture().layer();
  long long n = 0;
  for (auto _ : state) {
    db.execute("begin tran");
    for (long long k = 0; k < state.range(0); ++k) db.execute(insertText(++n, true));
    state.PauseTiming();
    db.execute("rollback");
    state.ResumeTiming();
  }
  state.counters["per_row"] = perRow(state);
}

void sqliteInserts(benchmark::State& state) {
  auto& f = fixture();
  long long n = 0;
  for (auto _ : state) {
    f.directExec("begin");
    for (long long k = 0; k < state.range(0); ++k) {
      std::string sql = insertText(++n, false);
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(f.direct(), sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
      sqlite3_step(st);
      sqlite3_finalize(st);
    }
    state.PauseTiming();
    f.directExec("rollback");
    state.ResumeTiming();
  }
  state.counters["per_row"] = perRow(state);
}

void sqliteInsertsBound(benchmark::State& state) {
  auto& f = fixture();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(f.direct(), "insert into kolvane_per values (2, 202402, ?1, ?2, ?3, ?4, ?5)",
                     -1, &st, nullptr);
  long long n = 0;
  for (auto _ : state) {
    f.directExec("begin");
    for (long long k = 0; k < state.range(0); ++k) {
      ++n;
      sqlite3_reset(st);
      sqlite3_bind_int64(st, 1, n);
      sqlite3_bind_int64(st, 2, n % 90);
      sqlite3_bind_double(st, 3, static_cast<double>(n % 5000) + 0.25);
      sqlite3_bind_text(st, 4, "2024-02-15", -1, SQLITE_STATIC);
      std::string user = "USUARIO" + std::to_string(n % 7);
      sqlite3_bind_text(st, 5, user.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
    }
    state.PauseTiming();
    sqlite3_reset(st);
    f.directExec("rollback");
    state.ResumeTiming();
  }
  sqlite3_finalize(st);
  state.counters["per_row"] = perRow(state);
}

// The procedure call with other arguments each time, as a window asks for
// one employee after another, against SQLite preparing its query's text
// with those values.
void layerExecArgs(benchmark::State& state) {
  auto& db = fixture().layer();
  long long n = 0;
  for (auto _ : state) {
    ++n;
    benchmark::DoNotOptimize(db.execute("exec obtenMovimientosEmpleado 1, " +
                                        std::to_string(100 + n % 200) + ", '202403" +
                                        std::to_string(10 + n % 19) + "'"));
  }
}

void sqliteExecArgs(benchmark::State& state) {
  auto& f = fixture();
  long long n = 0;
  for (auto _ : state) {
    ++n;
    std::string sql =
        "select m.concepto, m.importe, m.fecha from movimientos m where m.empresa = 1 and "
        "m.trabajador = " +
        std::to_string(100 + n % 200) + " and m.fecha >= '2024-03-" + std::to_string(10 + n % 19) +
        "' order by m.fecha";
    benchmark::DoNotOptimize(f.directQuery(sql.c_str()));
  }
}

// Opening the database and running a first query, as a program does at
// start-up.
void layerOpen(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    auto db = hr::db::tsql::openEmbedded(f.dir().string(), "bench");
    benchmark::DoNotOptimize(db->execute("select count(*) from usuarios"));
  }
}

// The file's text columns declare the collation TSQL: plain SQLite needs
// one of that name to prepare a statement on them (count(*) reads the
// primary key's index), here a case-blind comparison.
int plainTsqlCollation(void*, int na, const void* a, int nb, const void* b) {
  int c = sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b),
                           na < nb ? na : nb);
  return c != 0 ? c : na - nb;
}

void sqliteOpen(benchmark::State& state) {
  auto& f = fixture();
  std::string file = (f.dir() / "bench.db").string();
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, plainTsqlCollation);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from usuarios", -1, &st, nullptr);
    if (!st || sqlite3_step(st) != SQLITE_ROW) {
      state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_finalize(st);
      sqlite3_close(db);
      break;
    }
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
}

// The employer viewer's list of every notice since 2015 of the large
// company, as the program sends it, and the procedure's query written for
// SQLite on the same file and indexes.
const std::string kHistoryTsql = "exec dbo.ObtenHistoricoMovimientos " +
                                 std::to_string(hr::database::kBigCompany) +
                                 ",'20150101','20261231',1";
const std::string kHistorySqlite =
    hr::bench::historySqlite(hr::database::kBigCompany, "'2015-01-01 00:00:00.000'",
                             "'2027-01-01 00:00:00.000'");

// A payroll folder with a large company, opened through the layer and
// directly; the direct side gets the engine's text collation, which the
// file's columns name.
class HistoryFixture {
 public:
  HistoryFixture() {
    const char* env = std::getenv("HR_BENCH_EMPLOYEES");
    int employees = env && *env ? std::atoi(env) : 10000;
    dir_ = fs::temp_directory_path() / ("hr_history_bench_" + std::to_string(getpid()));
    auto start = std::chrono::steady_clock::now();
    hr::database::initFolder(dir_, employees);
    std::printf("hrdb init --employees %d: %.1f s\n", employees,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    layer_ = hr::db::tsql::openEmbedded(dir_.string(), "nomina");
    if (sqlite3_open((dir_ / "nomina.db").c_str(), &direct_) != SQLITE_OK)
      throw std::runtime_error("cannot open the payroll database directly");
    hr::bench::addTsqlCollation(direct_);
  }
  ~HistoryFixture() {
    layer_.reset();
    sqlite3_close(direct_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  hr::db::Connection& layer() { return *layer_; }
  sqlite3* direct() { return direct_; }

 private:
  fs::path dir_;
  std::unique_ptr<hr::db::Connection> layer_;
  sqlite3* direct_ = nullptr;
};

HistoryFixture& historyFixture() {
  static HistoryFixture f;
  return f;
}

// The incidence viewer's start-up lists of a small company of the same
// database: the years and the concepts with absences.
const char* const kYearsTsql = "exec ObtenAñosHistoricoAusentismos 1";
const char* const kYearsSqlite =
    "SELECT DISTINCT CAST(substr(fchinicio, 1, 4) AS INTEGER) AS ayo FROM deducciones "
    "WHERE empresa = 1 AND tipoinc IN ('F', 'E', 'M', 'T') AND fchinicio IS NOT NULL "
    "ORDER BY ayo DESC";
const char* const kConceptsTsql = "exec ObtenConceptosHistoricoAusentismos 1";
const char* const kConceptsSqlite =
    "SELECT DISTINCT CAST(d.num_conc AS TEXT) || '.-' || ifnull((SELECT c.concepto FROM "
    "conceptos c WHERE c.empresa = d.empresa AND c.num_conc = d.num_conc LIMIT 1), '') AS "
    "concepto, d.num_conc FROM deducciones d WHERE d.empresa = 1 AND d.tipoinc IN ('F', 'E', "
    "'M', 'T') ORDER BY d.num_conc";

void layerLarge(benchmark::State& state, const std::string& sql) {
  auto& db = historyFixture().layer();
  size_t rows = 0;
  for (auto _ : state) {
    hr::db::ResultSet r = db.execute(sql);
    rows = r.rows.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void sqliteLarge(benchmark::State& state, const std::string& sql) {
  sqlite3* db = historyFixture().direct();
  size_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    rows = 0;
    std::vector<std::vector<std::string>> kept;
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto& row = kept.emplace_back();
      for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(kept);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// A multi-statement table function called once per statement, with
// another argument each time, against the same rows from an inline one:
// what a call costs beyond its query. A database of its own, made at once.
class FunctionFixture {
 public:
  FunctionFixture() {
    dir_ = fs::temp_directory_path() / ("hr_tvf_bench_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    db_ = hr::db::tsql::openEmbedded(dir_.string(), "bench", true);
    db_->execute("create table emp (id int, sueldo numeric(12,2))");
    db_->execute("insert into emp values (1, 100), (2, 200), (3, 300), (4, 400), (5, 500)");
    db_->execute(
        "create function dbo.escalaMulti (@n int) returns @t table (id int, v numeric(12,2)) as "
        "begin insert into @t select id, sueldo * @n from emp; return end");
    db_->execute(
        "create function dbo.escalaInline (@n int) returns table as return "
        "(select id, sueldo * @n as v from emp)");
  }
  ~FunctionFixture() {
    db_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  hr::db::Connection& db() { return *db_; }

 private:
  fs::path dir_;
  std::unique_ptr<hr::db::Connection> db_;
};

FunctionFixture& functionFixture() {
  static FunctionFixture f;
  return f;
}

void layerTableFunction(benchmark::State& state, const char* function) {
  auto& db = functionFixture().db();
  long long n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.execute(std::string("select sum(v) from dbo.") + function + "(" +
                                        std::to_string(++n % 100) + ")"));
  }
}

// Prints layer/SQLite for each pair "layer/<name>" and "sqlite/<name>".
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // One run, or the median of repeated ones (--benchmark_repetitions).
    for (const auto& run : runs) {
      if (!run.aggregate_name.empty() && run.aggregate_name != "median") continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      if (run.aggregate_name.empty() && medians_.count(name)) continue;
      if (!run.aggregate_name.empty()) medians_.insert(name);
      times_[name] = run.GetAdjustedRealTime();
      cpu_[name] = run.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // Wall time, and processor time (steadier on a busy machine).
    std::printf("\n%-18s %14s %14s\n", "statement", "layer/SQLite", "(cpu)");
    auto line = [&](const std::string& label, const std::string& a, const std::string& b) {
      auto x = times_.find(a), y = times_.find(b);
      if (x == times_.end() || y == times_.end() || y->second <= 0 || cpu_[b] <= 0) return;
      std::printf("%-18s %13.2fx %13.2fx\n", label.c_str(), x->second / y->second,
                  cpu_[a] / cpu_[b]);
    };
    for (const auto& entry : times_) {
      const std::string& name = entry.first;
      if (name.rfind("layer/", 0) != 0) continue;
      std::string base = name.substr(6);
      line(base, name, "sqlite/" + base);
      // Against the same work on one statement prepared once and bound.
      std::string fn = base.substr(0, base.find('/'));
      std::string args = base.substr(fn.size());
      line(fn + "_bound" + args, name, "sqlite/" + fn + "_bound" + args);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> cpu_;
  std::set<std::string> medians_;
};

}  // namespace

BENCHMARK_CAPTURE(layerQuery, rights, kRightsTsql)->Name("layer/rights");
BENCHMARK_CAPTURE(sqliteQuery, rights, kRightsSqlite)->Name("sqlite/rights");
BENCHMARK_CAPTURE(layerQuery, exec, kExecTsql)->Name("layer/exec");
BENCHMARK_CAPTURE(sqliteQuery, exec, kExecSqlite)->Name("sqlite/exec");
BENCHMARK(layerExecArgs)->Name("layer/exec_args");
BENCHMARK(sqliteExecArgs)->Name("sqlite/exec_args");
BENCHMARK_CAPTURE(layerQuery, insert, kInsertTsql)->Name("layer/insert");
BENCHMARK_CAPTURE(sqliteQuery, insert, kInsertSqlite)->Name("sqlite/insert");
BENCHMARK_CAPTURE(layerQuery, join, kJoinTsql)->Name("layer/join");
BENCHMARK_CAPTURE(sqliteQuery, join, kJoinSqlite)->Name("sqlite/join");
BENCHMARK_CAPTURE(layerQuery, money, kMoneyTsql)->Name("layer/money");
BENCHMARK_CAPTURE(sqliteQuery, money, kMoneySqlite)->Name("sqlite/money");
BENCHMARK(layerRows)->Name("layer/rows")->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(100000);
BENCHMARK(sqliteRows)->Name("sqlite/rows")->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(100000);
BENCHMARK(layerInserts)->Name("layer/inserts")->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1);
BENCHMARK(sqliteInserts)->Name("sqlite/inserts")->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1);
BENCHMARK(sqliteInsertsBound)->Name("sqlite/inserts_bound")->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1);
BENCHMARK(layerOpen)->Name("layer/open");
BENCHMARK(sqliteOpen)->Name("sqlite/open");
BENCHMARK_CAPTURE(layerLarge, history, kHistoryTsql)
    ->Name("layer/history")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sqliteLarge, history, kHistorySqlite)
    ->Name("sqlite/history")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(layerLarge, years, kYearsTsql)->Name("layer/history_years");
BENCHMARK_CAPTURE(sqliteLarge, years, kYearsSqlite)->Name("sqlite/history_years");
BENCHMARK_CAPTURE(layerLarge, concepts, kConceptsTsql)->Name("layer/history_concepts");
BENCHMARK_CAPTURE(sqliteLarge, concepts, kConceptsSqlite)->Name("sqlite/history_concepts");

BENCHMARK_CAPTURE(layerTableFunction, multi, "escalaMulti")->Name("layer/tvf_multi_statement");
BENCHMARK_CAPTURE(layerTableFunction, inline, "escalaInline")->Name("layer/tvf_inline");

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
