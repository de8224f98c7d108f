// The employer viewers' lists on a large payroll database, as the programs
// fill them: Vantrel's window (offscreen) for the large company with every
// notice since 2015 (the first date set as the user sets it, which refills
// the list), and Tavrilo's window opened for the demo's first company (its
// start-up lists: years, concepts and the first year's absences). Each is
// timed until the window has painted, with the peak memory it took on top
// of what the process held before (VmHWM after clearing it), against plain
// SQLite running the same queries on the same file and indexes. Runs are
// interleaved; the medians are printed with their ratios. Tavrilo is also
// opened for the large company with 50,000 absences in the current year:
// when the folder's large company has fewer, the bench adds one absence
// for each of its first 50,000 workers to the folder (and says so).
//
//   build/bench/window_bench [ROUNDS]
//
// ROUNDS is 5 unless given (one more round warms up first). The folder is
// HR_BENCH_FOLDER when set (as `hrdb init DIR --employees 50000` lays it
// out); otherwise one is made in a temporary folder with
// HR_BENCH_EMPLOYEES employees (50,000 unless set).
#include <malloc.h>
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/plainsqlite.h"
#include "database/bigcompany.h"
#include "database/initfolder.h"
#include "history_viewers/tincidencias.h"
#include "history_viewers/tvantrel.h"
#include "platform/core/dates.h"
#include "platform/db/engine.h"
#include "platform/kit/application.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/pickers.h"
#include "platform/kit/testdriver.h"

namespace fs = std::filesystem;
using hr::kit::TestDriver;

namespace {

// Resident memory now and at its peak since the last reset, in bytes.
long statusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Sample {
  double seconds = 0;
  double cpu = 0;  // processor seconds (steadier on a busy machine)
  double megabytes = 0;  // peak resident memory above the start
  size_t rows = 0;
};

Sample measure(const std::function<size_t()>& work) {
  malloc_trim(0);  // what earlier rounds freed goes back first
  resetPeak();
  const long before = statusKb("VmRSS:");
  const double cpu = cpuNow();
  auto start = std::chrono::steady_clock::now();
  Sample s;
  s.rows = work();
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  s.cpu = cpuNow() - cpu;
  s.megabytes = double(statusKb("VmHWM:") - before) / 1024.0;
  return s;
}

template <class T>
T* openWindow() {
  for (auto* f : hr::kit::App().Forms())
    if (auto* w = dynamic_cast<T*>(f)) return w;
  throw std::runtime_error("the window did not open");
}

void closeAll() {
  while (!hr::kit::App().Forms().empty()) TestDriver::CloseWindow(*hr::kit::App().Forms().front());
  TestDriver::ProcessEvents();
}

std::string sqlDate(hr::Date d) {
  char text[32];
  std::snprintf(text, sizeof text, "'%04d-%02d-%02d 00:00:00.000'", d.year(), d.month(), d.day());
  return text;
}

// The list procedure's query for every notice type, written for SQLite.
std::string historySql(int company, hr::Date from, hr::Date to) {
  return hr::bench::historySqlite(company, sqlDate(from), sqlDate(to + 1));
}

// Tavrilo's start-up: the employer's header, the years, the concepts and
// the first (latest) year's absences of every concept.
std::vector<std::string> startupSql(int company, int year) {
  const std::string c = std::to_string(company);
  return {
      "SELECT nombre_empresa, rfc_empresa, registro_patronal, digito_verificador FROM empresas "
      "WHERE empresa = " + c,
      "SELECT DISTINCT CAST(substr(fchinicio, 1, 4) AS INTEGER) AS ayo FROM deducciones "
      "WHERE empresa = " + c + " AND tipoinc IN ('F', 'E', 'M', 'T') AND fchinicio IS NOT NULL "
      "ORDER BY ayo DESC",
      "SELECT DISTINCT CAST(d.num_conc AS TEXT) || '.-' || ifnull((SELECT c.concepto FROM "
      "conceptos c WHERE c.empresa = d.empresa AND c.num_conc = d.num_conc LIMIT 1), '') AS "
      "concepto, d.num_conc FROM deducciones d WHERE d.empresa = " + c +
      " AND d.tipoinc IN ('F', 'E', 'M', 'T') ORDER BY d.num_conc",
      "SELECT d.codigo, rtrim(ifnull(e.ap_paterno, '')) || ' ' || rtrim(ifnull(e.ap_materno, '')) "
      "|| ' ' || rtrim(ifnull(e.nombre, '')) AS nombre, d.num_conc AS clave, ifnull((SELECT "
      "c.concepto FROM conceptos c WHERE c.empresa = d.empresa AND c.num_conc = d.num_conc LIMIT "
      "1), '') AS concepto, d.fchinicio AS inicio, d.fchtermino AS termino, ifnull(d.dias, 0) AS "
      "dias, ifnull(d.justificar, '') AS justificar FROM deducciones d JOIN empleados e ON "
      "e.empresa = d.empresa AND e.codigo = d.codigo WHERE d.empresa = " + c +
      " AND d.tipoinc IN ('F', 'E', 'M', 'T') AND d.fchinicio >= '" + std::to_string(year) +
      "-01-01' AND d.fchinicio < '" + std::to_string(year + 1) +
      "-01-01' ORDER BY d.fchinicio, d.codigo, d.num_conc",
  };
}

// Runs each statement from its text and keeps every row as text.
size_t runSqlite(sqlite3* db, const std::vector<std::string>& statements) {
  size_t rows = 0;
  std::vector<std::vector<std::string>> kept;
  for (const auto& sql : statements) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    kept.clear();
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto& row = kept.emplace_back();
      row.reserve(size_t(n));
      for (int i = 0; i < n; ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
      }
    }
    sqlite3_finalize(st);
    rows = kept.size();
  }
  return rows;  // those of the last statement, the list
}

int latestAbsenceYear(sqlite3* db, int company) {
  sqlite3_stmt* st = nullptr;
  std::string sql = startupSql(company, 0)[1];
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  int year = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
  sqlite3_finalize(st);
  return year;
}

constexpr int kAbsences = 50000;

// Gives the large company kAbsences absences in year when it has fewer.
void ensureAbsences(hr::db::Connection& db, int company, int year) {
  const std::string c = std::to_string(company), y = std::to_string(year);
  const std::string count = "select count(*) from deducciones where empresa = " + c +
                            " and tipoinc in ('F','E','M','T') and year(fchinicio) = " + y;
  if (db.execute(count).rows.at(0).at(0).asInt() >= kAbsences) return;
  db.execute(
      "insert into deducciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, "
      "tipoinc, dias, fchinicio, fchtermino, justificar, origen) select " + c +
      ", e.codigo, 900000 + e.k, 108, 1 + (e.k % 300) / 31, " + y +
      ", 'F', 1, dateadd(day, e.k % 300, '" + y + "0101'), dateadd(day, e.k % 300, '" + y +
      "0101'), 'N', 'N' from (select codigo, row_number() over (order by codigo) as k from "
      "empleados where empresa = " + c + ") e where e.k <= " + std::to_string(kAbsences));
  std::printf("added %lld absences of company %d in %d to the folder\n",
              static_cast<long long>(db.execute(count).rows.at(0).at(0).asInt()), company, year);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Series {
  std::vector<double> seconds, cpu, megabytes;
  size_t rows = 0;
  void add(const Sample& s) {
    seconds.push_back(s.seconds);
    cpu.push_back(s.cpu);
    megabytes.push_back(s.megabytes);
    rows = s.rows;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  fs::path folder;
  bool temporary = false;
  if (const char* given = std::getenv("HR_BENCH_FOLDER"); given && *given) {
    folder = fs::absolute(given);
  } else {
    const char* env = std::getenv("HR_BENCH_EMPLOYEES");
    const int employees = env && *env ? std::atoi(env) : 50000;
    folder = fs::temp_directory_path() / ("hr_window_bench_" + std::to_string(getpid()));
    std::printf("laying out %s with %d employees...\n", folder.c_str(), employees);
    std::fflush(stdout);
    hr::database::initFolder(folder, employees);
    temporary = true;
  }
  fs::current_path(folder);  // the viewers read .\quorado.ini
  hr::kit::Application::Init(argc, argv);

  sqlite3* direct = nullptr;
  if (sqlite3_open_v2((folder / "nomina.db").c_str(), &direct, SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK)
    throw std::runtime_error("cannot open the payroll database");
  hr::bench::addTsqlCollation(direct);

  const int big = hr::database::kBigCompany, small = 1;
  const hr::Date since = hr::Date::fromYmd(2015, 1, 1), today = hr::Date::today();
  const std::vector<std::string> historyQuery = {historySql(big, since, today)};
  const std::vector<std::string> startupQueries = startupSql(small, latestAbsenceYear(direct, small));
  const int absenceYear = today.year();

  // The statements the windows send, through the database layer alone.
  hr::db::ConnectionSpec spec;
  spec.provider = "SQLOLEDB";
  spec.server = folder.string();
  spec.database = hr::database::kDatabaseName;
  auto layer = hr::db::connect(spec);
  const std::vector<std::string> historyExec = {
      history_viewers::VantrelLista(std::to_string(big), since, today, 1)};
  const std::vector<std::string> startupExec = {
      "exec dbo.ObtenDetalleEmpresaHistoricos " + std::to_string(small),
      "exec ObtenAñosHistoricoAusentismos " + std::to_string(small),
      "exec ObtenConceptosHistoricoAusentismos " + std::to_string(small),
      "exec ObtenHistoricoAusentismos " + std::to_string(small) + ",0," +
          std::to_string(latestAbsenceYear(direct, small))};
  ensureAbsences(*layer, big, absenceYear);
  const std::vector<std::string> absenceQueries = startupSql(big, latestAbsenceYear(direct, big));
  auto runLayer = [&](const std::vector<std::string>& statements) {
    size_t rows = 0;
    for (const auto& sql : statements) rows = layer->execute(sql).rows.size();
    return rows;
  };

  Series vantrel, vantrelLayer, vantrelSqlite, tavrilo, tavriloLayer, tavriloSqlite, absences,
      absencesSqlite;
  for (int round = 0; round <= rounds; ++round) {
    // Vantrel opens on today's notices; the list since 2015 is what is timed.
    history_viewers::vantrel::Inicia(hr::Value(big));
    auto* v = openWindow<history_viewers::TVantrel>();
    TestDriver::ProcessEvents();
    Sample s = measure([&] {
      TestDriver::SetDate(TestDriver::Get<hr::kit::TDatePicker>(*v, "oDatePicker1"), since);
      TestDriver::ProcessEvents();
      return size_t(TestDriver::Get<hr::kit::TArrayBrowse>(*v, "oBrw").RowCount());
    });
    closeAll();
    Sample q = measure([&] { return runSqlite(direct, historyQuery); });
    Sample l = measure([&] { return runLayer(historyExec); });
    Sample t = measure([&] {
      history_viewers::tavrilo::Inicia(hr::Value(small));
      auto* w = openWindow<history_viewers::TIncidencias>();
      TestDriver::ProcessEvents();
      return size_t(TestDriver::Get<hr::kit::TArrayBrowse>(*w, "oBrw").RowCount());
    });
    closeAll();
    Sample u = measure([&] { return runSqlite(direct, startupQueries); });
    Sample m = measure([&] { return runLayer(startupExec); });
    Sample a = measure([&] {
      history_viewers::tavrilo::Inicia(hr::Value(big));
      auto* w = openWindow<history_viewers::TIncidencias>();
      TestDriver::ProcessEvents();
      return size_t(TestDriver::Get<hr::kit::TArrayBrowse>(*w, "oBrw").RowCount());
    });
    closeAll();
    Sample b = measure([&] { return runSqlite(direct, absenceQueries); });
    if (round == 0) continue;  // warms the file cache and the statement cache
    absences.add(a), absencesSqlite.add(b);
    vantrel.add(s), vantrelLayer.add(l), vantrelSqlite.add(q);
    tavrilo.add(t), tavriloLayer.add(m), tavriloSqlite.add(u);
  }
  layer.reset();
  sqlite3_close(direct);

  std::printf("%d interleaved rounds on %s; medians\n\n", rounds, folder.c_str());
  std::printf("%-34s %6s %8s %8s %8s %10s %8s %8s\n", "", "rows", "ms", "cpu ms", "peak MB",
              "SQLite ms", "ratio", "(cpu)");
  auto line = [](const char* what, const Series& window, const Series& plain) {
    const double w = median(window.seconds), p = median(plain.seconds);
    const double wc = median(window.cpu), pc = median(plain.cpu);
    std::printf("%-34s %6zu %8.1f %8.1f %8.1f %10.1f %7.2fx %7.2fx\n", what, window.rows, w * 1e3,
                wc * 1e3, median(window.megabytes), p * 1e3, w / p, wc / pc);
  };
  line("Vantrel: every notice since 2015", vantrel, vantrelSqlite);
  line("  its statement through the layer", vantrelLayer, vantrelSqlite);
  line("Tavrilo: start-up lists", tavrilo, tavriloSqlite);
  line("  their statements through the layer", tavriloLayer, tavriloSqlite);
  line("Tavrilo: large company's absences", absences, absencesSqlite);
  auto spread = [](const char* what, const Series& s) {
    std::printf("%-34s min %.1f  median %.1f  max %.1f ms; peak %.1f MB at most\n", what,
                *std::min_element(s.seconds.begin(), s.seconds.end()) * 1e3, median(s.seconds) * 1e3,
                *std::max_element(s.seconds.begin(), s.seconds.end()) * 1e3,
                *std::max_element(s.megabytes.begin(), s.megabytes.end()));
  };
  std::printf("\n");
  spread("Tavrilo: start-up lists", tavrilo);
  spread("Tavrilo: large company's absences", absences);
  std::printf("\n(the window rows include making, showing and painting the window; SQLite's\n"
              "peak: %.1f MB for the notices, %.1f MB for the start-up lists)\n",
              median(vantrelSqlite.megabytes), median(tavriloSqlite.megabytes));
  if (temporary) {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder, ec);
  }
  return 0;
}
