// The employer portal's payroll pages and reports, each run through the
// database layer as the page calls it, against its floor: plain SQLite on the
// same file reading once the rows that page must read (the movements of the
// periods it covers, and the employees when it names them). Floor and page
// run in turn each round; printed per folder are min / median / max seconds
// of both and of each round's page/floor ratio, then the growth of each
// page's median from the first folder to the others. Then the receipts list
// as its window shows it: the time until its first rows are read and the
// peak memory that takes on top of what the process held, the whole list of
// periods 1-24 at once against its first page of employees.
//
//   pages_bench [--rounds N] [--only TEXT] DIR [DIR...]
//
// Each DIR as `hrdb init DIR --employees N` lays it out (say 5k, 20k, 50k).
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/plainsqlite.h"
#include "database/bigcompany.h"
#include "database/initfolder.h"
#include "platform/db/engine.h"

namespace {

constexpr int kKey = 991;
constexpr int kPeriod = 5;

double seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread spread(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  const size_t n = t.size();
  return {t.front(), n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2, t.back()};
}

// Runs each statement on plain SQLite and steps through all its rows.
void runPlain(sqlite3* db, const std::vector<std::string>& statements) {
  for (const std::string& sql : statements) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in " + sql);
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
  }
}

struct Page {
  std::string name;
  std::string exec;                 // through the layer
  std::vector<std::string> floor;   // plain SQLite
};

std::vector<Page> pages(int year) {
  const std::string c = std::to_string(hr::database::kBigCompany), y = std::to_string(year),
                    k = std::to_string(kKey), p = std::to_string(kPeriod);
  const std::string movimientos = " WHERE empresa = " + c + " AND tiponom = 2 AND ayo_operacion = " + y;
  const std::string periodo = movimientos + " AND periodo = " + p;
  auto perc = [&](const std::string& where) {
    return "SELECT count(*), total(nomina), total(unidades), total(horas_ex) FROM percepciones" + where;
  };
  auto ded = [&](const std::string& where) {
    return "SELECT count(*), total(descuento), total(dias) FROM deducciones" + where;
  };
  const std::string empleados =
      "SELECT count(*), max(e.ap_paterno || e.ap_materno || e.nombre), max(l.centro) FROM empleados e "
      "JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo WHERE e.empresa = " + c;
  const std::vector<std::string> unPeriodo = {perc(periodo), ded(periodo)};
  const std::vector<std::string> unPeriodoYEmpleados = {perc(periodo), ded(periodo), empleados};
  const std::vector<std::string> ayo = {perc(movimientos), ded(movimientos)};
  const std::vector<std::string> ayoYEmpleados = {perc(movimientos), ded(movimientos), empleados};
  const std::string dosPeriodos = movimientos + " AND periodo IN (23, 24)";
  const std::string nominas = "'''ORD'',''AGI'''";
  return {
      {"Poliza, one period", "exec Obten_BrisendalPoliza 2, " + p + ", " + y + ", '', " + nominas + ", 1, " + k,
       unPeriodo},
      {"Sabana, one period",
       "exec Obten_BrisendalSabanaxCentros 2, " + p + ", " + y + ", '', 'PER', " + nominas + ", " + k, unPeriodo},
      {"15x11, one period",
       "exec BrisendalObtenNomina15x11 2, " + p + ", 0, " + y + ", 'E', " + nominas + ", '', 1, " + k,
       unPeriodoYEmpleados},
      {"15x11, periods 1-24",
       "exec BrisendalObtenNomina15x11 2, 1, 24, " + y + ", 'E', " + nominas + ", '', 1, " + k, ayoYEmpleados},
      {"Gravable/exento, one period",
       "exec Obten_BrisendalGravaExenISR 2, " + p + ", " + y + ", '', " + k, unPeriodoYEmpleados},
      {"Impuesto sobre nomina, one period",
       "exec Obten_BrisendalImpuestoSobreNomina 2, " + p + ", " + y + ", '', " + k, {perc(periodo)}},
      {"Comparativo, last two periods", "exec Obten_BrisendalComparativo 2, 0, 0, 0, 0, 1, " + k,
       {perc(dosPeriodos), ded(dosPeriodos), empleados}},
      {"Horas laboradas, periods 1-24",
       "exec BrisendalGetHorasLaboradas " + k + ", 2, 1, 24, " + y + ", 1, 1, 'S', 'N', '', 'N'",
       ayoYEmpleados},
      {"dashboard PagosYDescuentos, 12 months",
       "exec getInformeEjecutivoPagosYDescuentos " + y + ", 1, " + k + ", 'S'", ayo},
      {"dashboard Trabajadores, 12 months",
       "exec getInformeEjecutivoTrabajadores " + y + ", 1, " + k + ", 'S'", ayoYEmpleados},
      {"dashboard Variables, 12 months", "exec getInformeEjecutivoVariables " + y + ", 1, " + k + ", 'S'",
       ayo},
      {"HR indicators, 12 months", "exec BrisendalGetTotalIndicatorsMensuales " + y + ", " + k,
       {perc(movimientos), ded(movimientos), empleados,
        "SELECT count(*), max(fch_mov) FROM Avisos_imss WHERE empresa = " + c}},
      {"receipts list, one period",
       "exec BrisendalObtenListadoRecibos 2, " + y + ", " + p + ", " + p + ", '', '', '', " + k,
       unPeriodoYEmpleados},
      {"receipts list, periods 1-24",
       "exec BrisendalObtenListadoRecibos 2, " + y + ", 1, 24, '', '', '', " + k, ayoYEmpleados},
  };
}

struct Result {
  Spread floor, page, ratio;
};

long statusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}

// Seconds the work takes, and the peak memory in megabytes it took above
// what the process held before.
std::pair<double, double> measured(const std::function<void()>& work) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = statusKb("VmRSS:");
  const double t = seconds(work);
  return {t, double(statusKb("VmHWM:") - before) / 1024.0};
}

// The whole list read through as the browse reads it to sort or filter it:
// sixteen pages of 500 employees per call, each call's rows let go.
void readThrough(hr::db::Connection& db, const std::string& args) {
  std::string key = "NULL, NULL, NULL";
  for (;;) {
    hr::db::ResultSet rows = db.execute("exec BrisendalObtenListadoRecibosPagina " + args + ", " + key + ", 8000");
    if (rows.rows.empty()) return;
    const auto& last = rows.rows.back();  // company, period, code: columns 15, 2, 3
    auto n = [&](size_t c) { return std::to_string(static_cast<long long>(last.at(c).asNumber())); };
    key = n(14) + ", " + n(1) + ", " + n(2);
  }
}

// The receipts list's first rows: the whole list (as the window read it
// before) against its first page of employees (as it reads it now).
void receiptsFirstRows(hr::db::Connection& db, int year, int rounds) {
  const std::string y = std::to_string(year), k = std::to_string(kKey);
  const std::string args = "2, " + y + ", 1, 24, '', '', '', " + k;
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"first page, periods 1-24",
       [&] { db.execute("exec BrisendalObtenListadoRecibosPagina " + args + ", NULL, NULL, NULL, 500"); }},
      {"whole list, periods 1-24", [&] { db.execute("exec BrisendalObtenListadoRecibos " + args); }},
      {"read through by pages (sort, filter)", [&] { readThrough(db, args); }}};
  std::printf("\nreceipts list, first rows on screen %-6s %25s %25s\n", "", "seconds min/med/max", "peak MB added min/med/max");
  for (const auto& [name, work] : ways) {
    std::vector<double> t, m;
    try {
      for (int i = 0; i < rounds; ++i) {
        auto [sec, mb] = measured(work);
        t.push_back(sec);
        m.push_back(mb);
      }
    } catch (const hr::db::DbError& e) {
      std::printf("%-40s fails: %s\n", name, e.what());
      continue;
    }
    const Spread ts = spread(t), ms = spread(m);
    std::printf("%-40s %7.3f %7.3f %7.3f   %7.0f %7.0f %7.0f  (process peak %ld MB)\n", name, ts.min, ts.median,
                ts.max, ms.min, ms.median, ms.max, statusKb("VmHWM:") / 1024);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::string only;
  std::vector<std::string> dirs;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
      rounds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
      only = argv[++i];
    else
      dirs.push_back(argv[i]);
  }
  if (dirs.empty() || rounds < 1) {
    std::fprintf(stderr, "usage: pages_bench [--rounds N] [--only TEXT] DIR [DIR...]\n");
    return 2;
  }
  std::vector<std::map<std::string, Result>> results(dirs.size());
  std::vector<std::string> order;
  std::vector<long long> employees(dirs.size());
  for (size_t d = 0; d < dirs.size(); ++d) {
    hr::db::ConnectionSpec spec;
    spec.provider = "SQLOLEDB";
    spec.server = dirs[d];
    spec.database = hr::database::kDatabaseName;
    auto db = hr::db::connect(spec);
    sqlite3* plain = nullptr;
    const std::string file = (std::filesystem::path(dirs[d]) / "nomina.db").string();
    if (sqlite3_open_v2(file.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + file);
    hr::bench::addTsqlCollation(plain);
    // The same page cache and memory-mapped reads as the layer's.
    runPlain(plain, {"PRAGMA cache_size = -65536", "PRAGMA mmap_size = 1073741824"});

    const std::string c = std::to_string(hr::database::kBigCompany), k = std::to_string(kKey);
    db->execute("DELETE FROM tmpAccesoBrisendal WHERE llave = " + k);
    db->execute("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (" + k + ", " + c + ")");
    const int year = static_cast<int>(
        db->execute("SELECT max(ayo_operacion) FROM periodos WHERE empresa = " + c).rows.at(0).at(0).asNumber());
    employees[d] = static_cast<long long>(
        db->execute("SELECT count(*) FROM empleados WHERE empresa = " + c).rows.at(0).at(0).asNumber());
    std::printf("%s: %lld employees, year %d, %d rounds\n", dirs[d].c_str(), employees[d], year, rounds);
    std::printf("%-40s %25s %25s %25s\n", "", "floor s min/med/max", "page s min/med/max",
                "ratio min/med/max");
    for (const Page& page : pages(year)) {
      if (!only.empty() && page.name.find(only) == std::string::npos) continue;
      if (d == 0) order.push_back(page.name);
      std::vector<double> f, t, r;
      // One run of each first, untimed, so both start from a warm cache.
      runPlain(plain, page.floor);
      try {
        db->execute(page.exec);
      } catch (const hr::db::DbError& e) {
        std::printf("%-40s fails: %s\n", page.name.c_str(), e.what());
        continue;
      }
      for (int i = 0; i < rounds; ++i) {
        f.push_back(seconds([&] { runPlain(plain, page.floor); }));
        t.push_back(seconds([&] { db->execute(page.exec); }));
        r.push_back(t.back() / f.back());
      }
      Result& res = results[d][page.name];
      res = {spread(f), spread(t), spread(r)};
      std::printf("%-40s %7.3f %7.3f %7.3f   %7.3f %7.3f %7.3f   %6.2fx %6.2fx %6.2fx\n", page.name.c_str(),
                  res.floor.min, res.floor.median, res.floor.max, res.page.min, res.page.median,
                  res.page.max, res.ratio.min, res.ratio.median, res.ratio.max);
      std::fflush(stdout);
    }
    if (only.empty() || std::string("receipts list, first rows").find(only) != std::string::npos)
      receiptsFirstRows(*db, year, rounds);
    db->execute("DELETE FROM tmpAccesoBrisendal WHERE llave = " + k);
    sqlite3_close(plain);
  }
  if (dirs.size() > 1) {
    std::printf("\ngrowth of the page's median (and of its floor's) from %lld employees\n", employees[0]);
    std::printf("%-40s", "");
    for (size_t d = 1; d < dirs.size(); ++d) std::printf("   %8lld: page  floor", employees[d]);
    std::printf("\n");
    for (const std::string& name : order) {
      std::printf("%-40s", name.c_str());
      const Result& first = results[0][name];
      for (size_t d = 1; d < dirs.size(); ++d) {
        const Result& now = results[d][name];
        if (first.page.median == 0 || now.page.median == 0) {
          std::printf("   %20s", "-");
          continue;
        }
        std::printf("   %13.1fx %5.1fx", now.page.median / first.page.median,
                    now.floor.median / first.floor.median);
      }
      std::printf("\n");
    }
  }
  return 0;
}
