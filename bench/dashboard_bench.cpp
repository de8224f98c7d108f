// The payroll dashboard's blocks (a whole year, as the printed dashboard asks
// for them) and Kolvane-style numbering of staged movements, timed through
// the database layer on a payroll folder: min / median / max wall seconds of
// ROUNDS runs each.
//
//   dashboard_bench DIR [ROUNDS]   DIR as `hrdb init DIR --employees 50000` lays it out
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/bigcompany.h"
#include "database/initfolder.h"
#include "platform/db/engine.h"

namespace {

double seconds(auto&& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const std::string& what, std::vector<double> t) {
  std::sort(t.begin(), t.end());
  double median = t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
  std::printf("%-44s min %7.3f  median %7.3f  max %7.3f s\n", what.c_str(), t.front(), median,
              t.back());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dashboard_bench DIR [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  hr::db::ConnectionSpec spec;
  spec.provider = "SQLOLEDB";
  spec.server = argv[1];
  spec.database = hr::database::kDatabaseName;
  auto db = hr::db::connect(spec);
  const std::string c = std::to_string(hr::database::kBigCompany);
  const int key = 991;
  db->execute("DELETE FROM tmpAccesoBrisendal WHERE llave = " + std::to_string(key));
  db->execute("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (" + std::to_string(key) +
              ", " + c + ")");
  auto year = db->execute("SELECT max(ayo_operacion) FROM periodos WHERE empresa = " + c);
  const std::string args =
      " " + std::to_string(year.rows.at(0).at(0).asInt()) + ", 1, " + std::to_string(key) + ", 'S'";
  for (const char* block : {"Mopers", "Integracion", "PagosYDescuentos", "Trabajadores",
                            "Variables"}) {
    std::vector<double> t;
    for (int r = 0; r < rounds; ++r)
      t.push_back(seconds([&] { db->execute(std::string("exec getInformeEjecutivo") + block + args); }));
    report(std::string("dashboard ") + block + ", 12 months", t);
  }
  db->execute("DELETE FROM tmpAccesoBrisendal WHERE llave = " + std::to_string(key));
  return 0;
}
