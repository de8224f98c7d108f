// The layer's ratios, each work against its floor, side by side in one run:
// min, median and max of the per-round ratios (see bench/ratios.h).
//
//   build/bench/ratios_bench [ROUNDS] [ROW...]
//
// ROUNDS is 15 unless given; ROW names rows to run by a word of their name
// (pdf, xlsx, frmExcel, kolvane), all of them when none is given.
//
// - pdf: the report engine's 10,000-row list, laid out and written to PDF,
//   against QPainter drawing the same texts on a QPdfWriter.
// - xlsx: 50,000 rows of 6 columns (two bold titles and a header above, as
//   frmExcel writes them) through "Excel.Application" cell by cell and
//   SaveAs; and the same through frmExcel with its progress bar; both
//   against the same cells written with libxlsxwriter alone.
// - kolvane: Kolvane's copy of 100,000 staged incidents into payroll,
//   against one INSERT...SELECT of the same rows (joined to their workers,
//   as the copy takes only a known worker's rows), and against one with no
//   join at all, on the demo folder.
// - engine: the embedded engine (T-SQL text through the layer) against
//   plain SQLite on the same schema and rows: opening a database and a
//   first query (50 per round), exec of a
//   3-parameter procedure (2,000 calls) against its SELECT prepared once and
//   bound, SUM of 1,000,000 numeric(18,2) by group against integer cents,
//   and 100,000 single-row INSERTs sent as text (one transaction) against
//   one bound statement.
#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/pdffloor.h"
#include "bench/ratios.h"
#include "cost_centre/nomina.h"
#include "database/initfolder.h"
#include "employer_portal/output/frmexcel.h"
#include "bench/plainsqlite.h"
#include "platform/db/ado.h"
#include "platform/db/engine.h"
#include "platform/db/tsql/embedded.h"
#include "platform/kit/testdriver.h"
#include "platform/sheets/excel.h"

namespace fs = std::filesystem;

namespace {

using hr::bench::printRatio;
using hr::bench::timeRatio;

// ---- xlsx -------------------------------------------------------------------

constexpr int kSheetRows = 50000;
const char* const kColumns[] = {"Codigo", "Nombre", "Departamento", "Sueldo", "Alta", "Neto"};

hr::Array sheetRow(int i) {
  return hr::Array{i + 1,
                   "EMPLEADO NUMERO " + std::to_string(i + 1),
                   "DEPTO " + std::to_string(i % 37),
                   1000.85 + (i % 977) * 3.15,
                   hr::Date::fromYmd(2010 + i % 15, 1 + i % 12, 1 + i % 28),
                   812.4 + (i % 541) * 1.07};
}

struct Sheet {
  hr::Array values, names;
  Sheet() {
    for (const char* c : kColumns) names.push_back(std::string(c));
    for (int i = 0; i < kSheetRows; ++i) values.push_back(sheetRow(i));
  }
};

const Sheet& sheet() {
  static Sheet s;
  return s;
}

const char* kTitle = "EMPRESA DE PRUEBA";
const char* kTitle2 = "LISTADO DE PERSONAL";

// Through the automation object, as frmExcel fills it, without a window.
void excelLayer(const std::string& file) {
  auto book = hr::sheets::CreateExcel()->Workbooks().Add();
  auto ws = book->Worksheets(1);
  for (int row : {1, 2}) {
    auto& c = ws->Cells(row, 2);
    c.Font().Bold(true).Size(10).Name("Arial");
    c.Value = row == 1 ? kTitle : kTitle2;
  }
  const Sheet& s = sheet();
  for (size_t col = 1; col <= s.names.size(); ++col) ws->Cells(4, int(col)).Value = s.names[col - 1];
  int row = 5;
  for (const hr::Value& values : s.values) {
    for (size_t col = 1; col <= s.names.size(); ++col) ws->Cells(row, int(col)).Value = values.at(col);
    ++row;
  }
  book->SaveAs(file);
  book->Close();
}

void excelForm(const std::string& file) {
  hr::kit::TestDriver driver;  // takes the closing message box
  auto* w = new brisendal::frmExcel;
  w->cFile = file;
  w->cTitulo = kTitle;
  w->cTitulo2 = kTitle2;
  w->aNombreCampos = sheet().names;
  w->aValuesCampos = sheet().values;
  w->New();
  w->Show();
  if (driver.Boxes().size() != 1 || driver.Boxes()[0].text.rfind("Se genero", 0) != 0)
    throw std::runtime_error("frmExcel did not save the workbook");
}

// The same cells with libxlsxwriter alone.
void xlsxFloor(const std::string& file) {
  lxw_workbook* book = workbook_new(file.c_str());
  lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
  lxw_format* title = workbook_add_format(book);
  format_set_bold(title);
  format_set_font_size(title, 10);
  format_set_font_name(title, "Arial");
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "dd/mm/yyyy");
  worksheet_write_string(ws, 0, 1, kTitle, title);
  worksheet_write_string(ws, 1, 1, kTitle2, title);
  for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(ws, 3, c, kColumns[c], nullptr);
  const int32_t day0 = hr::Date::fromYmd(1899, 12, 30).julian();
  lxw_row_t row = 4;
  for (const hr::Value& values : sheet().values) {
    worksheet_write_number(ws, row, 0, values.at(1).asNumber(), nullptr);
    worksheet_write_string(ws, row, 1, values.at(2).asText().c_str(), nullptr);
    worksheet_write_string(ws, row, 2, values.at(3).asText().c_str(), nullptr);
    worksheet_write_number(ws, row, 3, values.at(4).asNumber(), nullptr);
    worksheet_write_number(ws, row, 4, values.at(5).asDate().julian() - day0, date);
    worksheet_write_number(ws, row, 5, values.at(6).asNumber(), nullptr);
    ++row;
  }
  if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("libxlsxwriter failed");
}

// ---- Kolvane ----------------------------------------------------------------

constexpr int kStaged = 100000;

// The demo folder with 100,000 incidents of company 1 staged for period 50
// of 2026 (December), spread over the company's workers.
class KolvaneFolder {
 public:
  explicit KolvaneFolder(const fs::path& dir) : dir_(dir) {
    hr::database::initFolder(dir_, 0);
    cn_ = std::make_shared<hr::ado::Connection>();
    cn_->Open("provider=SQLOLEDB; OLE DB Services = -2; server=" + dir_.string() +
              ";database=nomina;uid=sa;pwd=");
    db_ = std::make_unique<kolvane::Db>(cn_);
    auto workers = db_->Rows("select count(*) from empleados where empresa=1");
    const long long count = workers.at(0).at(0).asInt();
    if (count == 0) throw std::runtime_error("the demo's company 1 has no workers");
    const std::string each = std::to_string((kStaged + count - 1) / count);
    db_->Run("delete from kolvane_ded");
    db_->Run(
        "with n (i) as (select 1 union all select i + 1 from n where i < " + each +
        ") insert into kolvane_ded (Idded,empresa,codigo,folio,num_conc,mes_operacion,"
        "ayo_operacion,tiponom,periodo,tipoinc,dias,descuento,justificar) select top (" +
        std::to_string(kStaged) +
        ") row_number() over (order by e.codigo, n.i), 1, e.codigo, n.i, 108, 12, 2026, 1, 50, "
        "'F', 1, 5, 'P' from n cross join empleados e where e.empresa = 1 option (maxrecursion 0)");
    if (db_->Rows("select count(*) from kolvane_ded").at(0).at(0).asInt() != kStaged)
      throw std::runtime_error("staging the incidents failed");
  }
  ~KolvaneFolder() {
    db_.reset();
    cn_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void copy() {
    const kolvane::Periodo per{1, 50, 2026, hr::Date::fromYmd(2026, 12, 10),
                               hr::Date::fromYmd(2026, 12, 16), hr::Date::fromYmd(2026, 12, 15),
                               12, true};
    kolvane::IncluirIncidencias(*db_, 1, per, "bench", [](int) {});
  }
  // One INSERT...SELECT of the same columns, numbered from their staged
  // folios: of the rows whose worker exists (the rows the copy takes), or
  // of every staged row with no join at all.
  void floor(bool joined) {
    cn_->BeginTrans();
    db_->Run(
        "insert into deducciones (empresa, codigo, folio, num_conc, centro, clase, "
        "mes_operacion, ayo_operacion, tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, "
        "num_cr, fchinicio, fchtermino, inicsubs, credito, plazo, descuento, saldo, justificar, "
        "siempre, varia1, varia2, varia3, varia4, masivo, minutos, baja, origen) Select "
        "a.empresa, a.codigo, a.folio+1000, a.num_conc, a.centro, a.clase, a.mes_operacion, "
        "a.ayo_operacion, a.tiponom, a.periodo, a.tipoinc, a.dias, a.fch_pago, a.numeroinc, "
        "a.num_cr, a.fchinicio, a.fchtermino, a.inicsubs, a.credito, a.plazo, a.descuento, "
        "a.saldo, a.justificar, a.siempre, a.varia1, a.varia2, a.varia3, a.varia4, a.masivo, "
        "a.minutos, a.baja, 'P' from kolvane_ded as a " +
        std::string(joined ? "JOIN empleados AS b ON a.empresa=b.empresa AND a.codigo=b.codigo " : "") +
        "where a.ayo_operacion=2026 and "
        "a.periodo=50 and a.empresa=1 and a.tiponom=1 and a.mes_operacion=12");
    cn_->CommitTrans();
  }
  // Undoes either side's copy (untimed).
  void reset() {
    db_->Run("delete from deducciones where origen='P' and empresa=1 and ayo_operacion=2026 and "
             "mes_operacion=12 and periodo=50");
    db_->Run("delete from bitacora where sistema='CC'");
  }
  long long copied() {
    return db_->Rows("select count(*) from deducciones where origen='P' and empresa=1 and "
                     "periodo=50 and ayo_operacion=2026")
        .at(0)
        .at(0)
        .asInt();
  }

 private:
  fs::path dir_;
  std::shared_ptr<hr::ado::Connection> cn_;
  std::unique_ptr<kolvane::Db> db_;
};

// ---- the embedded engine ----------------------------------------------------

constexpr int kMoney = 1000000, kInserts = 100000, kExecs = 2000, kOpens = 50;

// One database made through the engine, read by both sides.
class EngineFolder {
 public:
  explicit EngineFolder(const fs::path& dir) : dir_(dir) {
    fs::create_directories(dir_);
    layer_ = hr::db::tsql::openEmbedded(dir_.string(), "bench", true);
    layer_->execute(
        "create table usuarios (usuario varchar(20) not null primary key, password varchar(20))");
    layer_->execute("insert into usuarios values ('Administrador', 'x'), ('otro', 'y')");
    layer_->execute("create table movimientos (empresa int, trabajador int, concepto int, "
                    "importe numeric(12,2), fecha datetime)");
    layer_->execute("create index ix_mov on movimientos (empresa, trabajador)");
    layer_->execute(
        "with n (i) as (select 0 union all select i + 1 from n where i < 5999) insert into "
        "movimientos select 1, i / 20, 1 + i % 9, 10.25 + i % 20, dateadd(day, i % 365, "
        "'20240101') from n option (maxrecursion 0)");
    layer_->execute(
        "create procedure movimientosDe @empresa int, @trabajador int, @desde datetime as "
        "select concepto, importe, fecha from movimientos where empresa = @empresa and "
        "trabajador = @trabajador and fecha >= @desde order by fecha");
    layer_->execute("create table dinero (grupo int, importe numeric(18,2))");
    layer_->execute("create table centavos (grupo int, centavos bigint)");
    layer_->execute("with n (i) as (select 1 union all select i + 1 from n where i < " +
                    std::to_string(kMoney) +
                    ") insert into dinero select i % 50, (i % 100000) * 0.01 from n option "
                    "(maxrecursion 0)");
    layer_->execute("insert into centavos select grupo, cast(importe * 100 as bigint) from dinero");
    layer_->execute("create table incidencias (empresa int, periodo int, trabajador int, "
                    "concepto int, importe numeric(12,2), fecha datetime, usuario varchar(20))");
    if (sqlite3_open((dir_ / "bench.db").c_str(), &direct_) != SQLITE_OK)
      throw std::runtime_error("cannot open the database directly");
    hr::bench::addTsqlCollation(direct_);
    sqlite3_busy_timeout(direct_, 10000);
  }
  ~EngineFolder() {
    layer_.reset();
    sqlite3_close(direct_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  hr::db::Connection& layer() { return *layer_; }
  sqlite3* direct() { return direct_; }
  std::string file() const { return (dir_ / "bench.db").string(); }
  const fs::path& dir() const { return dir_; }

  void directExec(const char* sql) {
    if (sqlite3_exec(direct_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(direct_));
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(direct_, sql, -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(direct_));
    return st;
  }

 private:
  fs::path dir_;
  std::unique_ptr<hr::db::Connection> layer_;
  sqlite3* direct_ = nullptr;
};

// Steps every row reading each column, as a caller that keeps them.
size_t stepAll(sqlite3_stmt* st) {
  size_t cells = 0;
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int i = 0, n = sqlite3_column_count(st); i < n; ++i)
      cells += sqlite3_column_type(st, i) == SQLITE_TEXT
                   ? std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))).size()
                   : size_t(sqlite3_column_double(st, i) != 0);
  return cells;
}

void sqliteOpen(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  hr::bench::addTsqlCollation(db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "select count(*) from usuarios", -1, &st, nullptr);
  if (!st || sqlite3_step(st) != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
  sqlite3_finalize(st);
  sqlite3_close(db);
}

void engineRows(const fs::path& dir, int rounds) {
  EngineFolder f(dir);
  auto& db = f.layer();
  const std::string file = f.file();
  printRatio(timeRatio("open + first query", "SQLite open + query", rounds, [&] {
    for (int i = 0; i < kOpens; ++i)
      hr::db::tsql::openEmbedded(f.dir().string(), "bench")->execute("select count(*) from usuarios");
  }, [&] {
    for (int i = 0; i < kOpens; ++i) sqliteOpen(file);
  }));

  sqlite3_stmt* select = f.prepare(
      "select concepto, importe, fecha from movimientos where empresa = ?1 and trabajador = ?2 "
      "and fecha >= ?3 order by fecha");
  long long n = 0;
  printRatio(timeRatio("exec of a 3-parameter procedure", "bound SELECT", rounds, [&] {
    for (int i = 0; i < kExecs; ++i, ++n)
      db.execute("exec movimientosDe 1, " + std::to_string(n % 300) + ", '202403" +
                 std::to_string(10 + n % 19) + "'");
  }, [&] {
    for (int i = 0; i < kExecs; ++i, ++n) {
      sqlite3_reset(select);
      sqlite3_bind_int(select, 1, 1);
      sqlite3_bind_int64(select, 2, n % 300);
      const std::string from = "2024-03-" + std::to_string(10 + n % 19) + " 00:00:00.000";
      sqlite3_bind_text(select, 3, from.c_str(), -1, SQLITE_TRANSIENT);
      stepAll(select);
    }
  }));
  sqlite3_finalize(select);

  sqlite3_stmt* cents = f.prepare(
      "select grupo, sum(centavos) as total, count(*) as n from centavos group by grupo order by grupo");
  printRatio(timeRatio("SUM of 1,000,000 numeric(18,2)", "SQLite on integer cents", rounds, [&] {
    db.execute("select grupo, sum(importe) as total, count(*) as n from dinero group by grupo "
               "order by grupo");
  }, [&] {
    sqlite3_reset(cents);
    stepAll(cents);
  }));
  sqlite3_finalize(cents);

  sqlite3_stmt* insert =
      f.prepare("insert into incidencias values (2, 202402, ?1, ?2, ?3, ?4, ?5)");
  printRatio(timeRatio("100,000 INSERTs sent as text", "one bound statement", rounds, [&] {
    db.execute("begin tran");
    for (long long k = 1; k <= kInserts; ++k)
      db.execute("insert into incidencias values (2, 202402, " + std::to_string(k) + ", " +
                 std::to_string(k % 90) + ", " + std::to_string(k % 5000) + ".25, '20240215', "
                 "'USUARIO" + std::to_string(k % 7) + "')");
    db.execute("commit");
  }, [&] {
    f.directExec("begin");
    for (long long k = 1; k <= kInserts; ++k) {
      sqlite3_reset(insert);
      sqlite3_bind_int64(insert, 1, k);
      sqlite3_bind_int64(insert, 2, k % 90);
      sqlite3_bind_double(insert, 3, double(k % 5000) + 0.25);
      sqlite3_bind_text(insert, 4, "2024-02-15 00:00:00.000", -1, SQLITE_STATIC);
      const std::string user = "USUARIO" + std::to_string(k % 7);
      sqlite3_bind_text(insert, 5, user.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
    }
    sqlite3_reset(insert);
    f.directExec("commit");
  }, [&] { db.execute("delete from incidencias"); }));
  sqlite3_finalize(insert);
}

bool wanted(const std::vector<std::string>& rows, const char* name) {
  if (rows.empty()) return true;
  for (const auto& r : rows)
    if (r == name) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int rounds = 15;
  std::vector<std::string> rows;
  for (int i = 1; i < argc; ++i) {
    if (std::atoi(argv[i]) > 0)
      rounds = std::atoi(argv[i]);
    else
      rows.push_back(argv[i]);
  }
  const fs::path dir = fs::temp_directory_path() / ("hr_ratios_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf("%d rounds each, after one not counted; ratio = work / floor of the same round\n\n",
              rounds);
  hr::bench::printRatioHeader();
  int status = 0;
  try {
    if (wanted(rows, "pdf")) {
      using namespace hr::bench::pdf;
      auto& f = fixture();
      Floor fl = floorOf(f);
      auto row = timeRatio("10,000-row report to PDF", "QPainter on QPdfWriter", rounds,
                           [&] { engine(f); }, [&] { floorDraw(f, fl); });
      printRatio(row);
      std::printf("  PDF bytes: engine %lld, floor %lld\n",
                  static_cast<long long>(QFileInfo(QString::fromStdString(f.file("engine.pdf"))).size()),
                  static_cast<long long>(QFileInfo(QString::fromStdString(f.file("floor.pdf"))).size()));
    }
    if (wanted(rows, "xlsx") || wanted(rows, "frmExcel")) {
      sheet();
      const std::string layer = (dir / "layer.xlsx").string(), form = (dir / "form.xlsx").string(),
                        base = (dir / "floor.xlsx").string();
      if (wanted(rows, "xlsx"))
        printRatio(timeRatio("50,000 x 6 to .xlsx (Excel object)", "libxlsxwriter alone", rounds,
                             [&] { excelLayer(layer); }, [&] { xlsxFloor(base); }));
      if (wanted(rows, "frmExcel"))
        printRatio(timeRatio("50,000 x 6 to .xlsx through frmExcel", "libxlsxwriter alone", rounds,
                             [&] { excelForm(form); }, [&] { xlsxFloor(base); }));
    }
    if (wanted(rows, "kolvane")) {
      KolvaneFolder k(dir / "kolvane");
      k.copy();
      if (k.copied() != kStaged) throw std::runtime_error("Kolvane's copy did not copy every row");
      k.reset();
      printRatio(timeRatio("Kolvane copy of 100,000 incidents", "INSERT..SELECT same rows", rounds,
                           [&] { k.copy(); }, [&] { k.floor(true); }, [&] { k.reset(); }));
      printRatio(timeRatio("Kolvane copy of 100,000 incidents", "INSERT..SELECT no join", rounds,
                           [&] { k.copy(); }, [&] { k.floor(false); }, [&] { k.reset(); }));
    }
    if (wanted(rows, "engine")) engineRows(dir / "engine", rounds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ratios_bench: %s\n", e.what());
    status = 1;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return status;
}
