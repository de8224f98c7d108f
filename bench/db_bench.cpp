// The programs' typical statements through the database layer (T-SQL text
// into the embedded engine) against the same work written directly for
// SQLite, each prepared from text on every call as the layer is. Prints
// the time ratio layer/SQLite per statement after the usual table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/db/engine.h"
#include "platform/db/tsql/embedded.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEmployees = 300;
constexpr int kMovementsPerEmployee = 20;
// Money: numeric(18,2) rows summed by group through the layer, against the
// same amounts kept as integer cents in plain SQLite.
constexpr int kMoneyRows = 1000000;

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
  }
  ~Fixture() {
    layer_.reset();
    sqlite3_close(direct_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  hr::db::Connection& layer() { return *layer_; }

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

// Prints layer/SQLite for each pair "layer/<name>" and "sqlite/<name>".
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.aggregate_name.empty()) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-10s %14s\n", "statement", "layer/SQLite");
    for (const auto& [name, time] : times_) {
      if (name.rfind("layer/", 0) != 0) continue;
      auto direct = times_.find("sqlite/" + name.substr(6));
      if (direct == times_.end() || direct->second <= 0) continue;
      std::printf("%-10s %13.2fx\n", name.substr(6).c_str(), time / direct->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

BENCHMARK_CAPTURE(layerQuery, rights, kRightsTsql)->Name("layer/rights");
BENCHMARK_CAPTURE(sqliteQuery, rights, kRightsSqlite)->Name("sqlite/rights");
BENCHMARK_CAPTURE(layerQuery, exec, kExecTsql)->Name("layer/exec");
BENCHMARK_CAPTURE(sqliteQuery, exec, kExecSqlite)->Name("sqlite/exec");
BENCHMARK_CAPTURE(layerQuery, insert, kInsertTsql)->Name("layer/insert");
BENCHMARK_CAPTURE(sqliteQuery, insert, kInsertSqlite)->Name("sqlite/insert");
BENCHMARK_CAPTURE(layerQuery, join, kJoinTsql)->Name("layer/join");
BENCHMARK_CAPTURE(sqliteQuery, join, kJoinSqlite)->Name("sqlite/join");
BENCHMARK_CAPTURE(layerQuery, money, kMoneyTsql)->Name("layer/money");
BENCHMARK_CAPTURE(sqliteQuery, money, kMoneySqlite)->Name("sqlite/money");

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
