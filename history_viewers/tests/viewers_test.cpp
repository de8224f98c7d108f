// Vantrel and Tavrilo driven through their windows on the demo database in
// a temporary folder that is the current folder, so ".\quorado.ini" and
// FReports are the demo's own. Reports go through a recording of the engine
// calls that forwards to the real engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>

#include "database/initfolder.h"
#include "database/testsupport/demofolder.h"
#include "history_viewers/tincidencias.h"
#include "history_viewers/tvantrel.h"
#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/db/engine.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/testdriver.h"
#include "platform/os/paths.h"
#include "platform/report/reportmanager.h"
#include "platform/report/tests/fixtures.h"
#include "report_bridges/generafastreports.h"

namespace history_viewers {
namespace {

namespace fs = std::filesystem;
using hr::kit::BoxKind;
using hr::kit::TArrayBrowse;
using hr::kit::TButton;
using hr::kit::TCheckBox;
using hr::kit::TComboBox;
using hr::kit::TDatePicker;
using hr::kit::TestDriver;

fs::path freshTemp(const std::string& prefix) {
  static std::atomic<int> counter{0};
  std::random_device rd;
  fs::path p =
      fs::temp_directory_path() / (prefix + std::to_string(rd()) + "-" + std::to_string(counter++));
  fs::create_directories(p);
  return p;
}

struct Recording {
  std::vector<std::string> loads;
  std::vector<std::string> dataSets;
  std::vector<std::vector<std::string>> variables;  // category, name, value as text
  std::vector<std::string> warnings;
  bool shown = false;
  std::string pdf;  // when set, the prepared report is also saved there as PDF
};

// Records what the runner asks and forwards it to the engine; the preview
// is prepared (so the template must render) but not opened.
class Recorder : public hr::report::ReportManager {
 public:
  explicit Recorder(Recording& r) : r_(r), real_(hr::report::CreateEngineReportManager()) {}
  bool LoadLangRes(const std::string& f) override { return real_->LoadLangRes(f); }
  void SetUserDataSet(const std::string& name, const std::string& fields,
                      std::function<void()> first, std::function<void()> next,
                      std::function<void()> prior, std::function<bool()> eof,
                      std::function<hr::Value(const std::string&)> value) override {
    r_.dataSets.push_back(name + ": " + fields);
    real_->SetUserDataSet(name, fields, first, next, prior, eof, value);
  }
  bool LoadFromFile(const std::string& p) override {
    r_.loads.push_back(fs::path(p).filename().string());
    return real_->LoadFromFile(p);
  }
  void AddVariable(const std::string& c, const std::string& n, const hr::Value& v) override {
    r_.variables.push_back({c, n, v.isText() ? v.asText() : "#" + std::to_string(v.asInt())});
    real_->AddVariable(c, n, v);
  }
  bool DesignReport() override { return false; }
  bool ShowReport() override {
    r_.shown = real_->PrepareReport();
    if (r_.shown && !r_.pdf.empty()) {
      real_->SetProperty("PDFExport", "ShowDialog", hr::Value(false));
      real_->SetProperty("PDFExport", "FileName", hr::Value(r_.pdf));
      real_->DoExport("PDFExport");
    }
    // The language file is the installation's business, not the template's.
    for (const auto& w : real_->Warnings())
      if (w.find("spanish.xml") == std::string::npos) r_.warnings.push_back(w);
    return r_.shown;
  }
  bool PrepareReport() override { return real_->PrepareReport(); }
  void SetProperty(const std::string& o, const std::string& p, const hr::Value& v) override {
    real_->SetProperty(o, p, v);
  }
  bool DoExport(const std::string& e) override { return real_->DoExport(e); }
  void ClearDataSets() override { real_->ClearDataSets(); }
  void DestroyFR() override { real_->DestroyFR(); }
  std::string LastError() const override { return real_->LastError(); }
  std::vector<std::string> Warnings() const override { return real_->Warnings(); }

 private:
  Recording& r_;
  std::unique_ptr<hr::report::ReportManager> real_;
};

class Viewers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window starts on today: the program's today is the test's.
    hr::FixClock(hr::DateTime::now());
    saved_ = hr::currentDateSettings();
    path_ = freshTemp("viewers-test-");
    fs::copy(hr::database::test::demoTemplate(), path_, fs::copy_options::recursive);
    previous_ = fs::current_path();
    fs::current_path(path_);
    hr::report::SetReportManagerFactory([this] { return std::make_unique<Recorder>(recording_); });
  }
  void TearDown() override {
    hr::report::SetReportManagerFactory(nullptr);
    db_.reset();
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(path_, ec);
    hr::restoreDateSettings(saved_);
    hr::ReleaseClock();
  }
  hr::db::Connection& db() {
    if (!db_) {
      hr::db::ConnectionSpec spec;
      spec.provider = "SQLOLEDB";
      spec.server = path_.string();
      spec.database = hr::database::kDatabaseName;
      db_ = hr::db::connect(spec);
    }
    return *db_;
  }
  hr::Value value(const std::string& sql) {
    auto rs = db().execute(sql);
    return rs.rows.empty() ? hr::Value() : rs.rows.front().front();
  }
  // One absence of every type the history keeps (F, E, M, T) and two it
  // leaves out (D and none), in a year of their own.
  void seedAbsences1998() {
    db().execute(
        "insert into deducciones (empresa, codigo, folio, num_conc, tipoinc, dias, fchinicio, "
        "fchtermino, justificar) values "
        "(1, 1001, 1, 108, 'F', 1, '19980202', '19980202', ''), "
        "(1, 1002, 1, 109, 'E', 3, '19980303', '19980305', ''), "
        "(1, 1003, 1, 110, 'M', 84, '19980404', '19980626', ''), "
        "(1, 1004, 1, 111, 'T', 7, '19980505', '19980511', 'S'), "
        "(1, 1005, 1, 104, 'D', 1, '19980606', '19980606', ''), "
        "(1, 1006, 1, 101, '', 1, '19980707', '19980707', '')");
  }
  template <class T>
  static T* open() {
    for (auto* f : hr::kit::App().Forms())
      if (auto* w = dynamic_cast<T*>(f)) return w;
    return nullptr;
  }
  static std::vector<std::string> column(TArrayBrowse& b, int c) {
    std::vector<std::string> out;
    for (int r = 1; r <= b.RowCount(); ++r) out.push_back(b.CellText(r, c));
    return out;
  }

  TestDriver driver_;
  Recording recording_;
  fs::path path_, previous_;
  std::unique_ptr<hr::db::Connection> db_;
  hr::DateSettings saved_;
};

// A day as the viewers show it: day first, four-digit year.
std::string dayFirst(hr::Date d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.day(), d.month(), d.year());
  return text;
}

// Where each text first appears in a text; npos for those missing.
std::vector<size_t> positions(const std::string& text, const std::vector<std::string>& parts) {
  std::vector<size_t> out;
  for (const auto& p : parts) out.push_back(text.find(p));
  return out;
}

// The demo's first employer as the report variables carry it.
const std::vector<std::vector<std::string>> kEmployerVariables = {
    {"Quor", "Nombre.Empresa", "'MANUFACTURAS EJEMPLO DEL BAJIO, S.A. DE C.V.'"},
    {"Quor", "Registro.Patronal", "'E6012345108'"},
    {"Quor", "Digito.Verficador", "'8'"},
    {"Quor", "R.F.C.Empresa", "'MEB080312H41'"}};

// Headers of the columns the list shows.
std::vector<std::string> shownHeaders(TArrayBrowse& list) {
  std::vector<std::string> out;
  for (int c = 1; c <= list.ColumnCount(); ++c)
    if (list.Column(c)->Visible()) out.push_back(list.Column(c)->Header());
  return out;
}

TEST_F(Viewers, WithoutAnEmployerNumberBothSayAccessOnlyFromPayrollAndClose) {
  for (const hr::Value& arg : {hr::Value(), hr::Value(""), hr::Value("   "), hr::Value("1;drop"),
                               hr::Value("99999999999999999999999"), hr::Value("2147483648"),
                               hr::Value(1e23), hr::Value(-1), hr::Value(2.5)}) {
    for (bool vantrel : {true, false}) {
      driver_.ClearBoxes();
      if (vantrel)
        vantrel::Inicia(arg);
      else
        tavrilo::Inicia(arg);
      ASSERT_EQ(driver_.Boxes().size(), 1u) << arg.asText();
      EXPECT_EQ(driver_.Boxes()[0].kind, BoxKind::Stop);
      EXPECT_EQ(driver_.Boxes()[0].text, "Acceso solo desde Nomina-Melvora");
      EXPECT_EQ(driver_.Boxes()[0].caption, "Atención!!!");
      EXPECT_TRUE(hr::kit::App().Forms().empty());
      EXPECT_TRUE(hr::kit::AppData().Get("oAdo").isNil()) << "no connection is made";
    }
  }
  // Nor begun early: a later connection to the programs' database is opened
  // anew, not taken from one waiting.
  const long long taken = hr::db::earlyConnectionsTaken();
  hr::kit::TAdoDataSource ado;
  ado.cConnect = TavriloConexion(LeeQuorAdo());
  ASSERT_TRUE(ado.lConnected(true));
  EXPECT_EQ(hr::db::earlyConnectionsTaken(), taken);
}

TEST(Connection, VantrelSignsInToSqlServerOnlyForAutowinF) {
  const std::string sql =
      "Provider=SQLOLEDB.1;OLE DB Services= -2;server=S;database=B;uid=U;pwd=P;";
  const std::string win =
      "Provider=SQLOLEDB.1;OLE DB Services= -2;Server=S;database=B;Trusted_Connection=yes";
  const std::pair<const char*, const std::string*> cases[] = {
      {".F.", &sql}, {".f.", &sql}, {"  .F. ", &sql}, {"", &win}, {".T.", &win}, {"F", &win}};
  for (const auto& [autowin, want] : cases)
    EXPECT_EQ(VantrelConexion({"S", "B", "U", "P", autowin}), *want) << autowin;
}

TEST(Connection, TavriloAlwaysUsesItsOneStringAndItParses) {
  const std::string want =
      "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=U;Initial Catalog=B;Data "
      "Source=S;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Use Encryption "
      "for Data=False;Tag with column collation when possible=False";
  for (const char* autowin : {".F.", ".T.", ""})
    EXPECT_EQ(TavriloConexion({"S", "B", "U", "P", autowin}), want);
  auto spec = hr::db::parseConnectionString(want);
  EXPECT_EQ(spec.server, "S");
  EXPECT_EQ(spec.database, "B");
  EXPECT_EQ(spec.user, "U");
}

TEST(Statements, ListStatementsCarryTheFilters) {
  EXPECT_EQ(VantrelLista("1", hr::Date::fromYmd(2025, 3, 4), hr::Date::fromYmd(2025, 12, 31), 4),
            "exec dbo.ObtenHistoricoMovimientos 1,'20250304','20251231',4");
  const std::pair<const char*, long long> concepts[] = {{".-TODOS", 0},
                                                        {"  .-TODOS  ", 0},
                                                        {"12.-PERMISO", 12},
                                                        {"12 algo", 12},
                                                        {"108.-FALTAS Y PERMISOS", 108},
                                                        {"No hay información", 0},
                                                        {"99999999999.-X", 0}};
  for (const auto& [item, want] : concepts) EXPECT_EQ(ConceptoDeItem(item), want) << item;
}

TEST_F(Viewers, VantrelStartsOnTodayForEveryTypeAndRefillsOnEachFilter) {
  std::string today = hr::DtoS(hr::Date::today());
  std::string yesterday = hr::DtoS(hr::Date::today() - 1);
  db().execute(
      "insert into Avisos_imss (empresa, codigo, afiliacion, mov, fch_mov, salario) "
      "values (1, 1001, '', 'MS', '" +
      today + "', 1600), (1, 1002, '', 'A', '" + yesterday + "', 900)");
  const long long taken = hr::db::earlyConnectionsTaken();
  vantrel::Inicia("1 ");
  auto* w = open<TVantrel>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(hr::db::earlyConnectionsTaken(), taken + 1) << "its connection was begun as it was built";
  EXPECT_TRUE(driver_.Boxes().empty());
  EXPECT_EQ(w->Text(), "Historico de Moviminentos");
  EXPECT_EQ(w->EMPRESA, "1");
  EXPECT_EQ(hr::AllTrim(w->nombre_empresa.asText()), "MANUFACTURAS EJEMPLO DEL BAJIO, S.A. DE C.V.");
  auto& type = TestDriver::Get<TComboBox>(*w, "oCombobox2");
  auto& from = TestDriver::Get<TDatePicker>(*w, "oDatePicker1");
  auto& to = TestDriver::Get<TDatePicker>(*w, "oDatePicker2");
  auto& list = TestDriver::Get<TArrayBrowse>(*w, "oBrw");
  EXPECT_EQ(type.Text(), "TODOS");
  EXPECT_EQ(from.Value(), hr::Date::today());
  EXPECT_EQ(to.Value(), hr::Date::today());
  // Today's notice only, whatever its type. 1001 has no salary change
  // recorded: the master's 1450 is in force from it and before it.
  ASSERT_EQ(list.RowCount(), 1);
  EXPECT_EQ(list.CellText(1, 1), dayFirst(hr::Date::today()));
  EXPECT_EQ(list.CellText(1, 2), "1001");
  EXPECT_EQ(list.CellText(1, 4), "MS");
  EXPECT_EQ(list.CellText(1, 5), "1450");
  EXPECT_EQ(list.CellText(1, 6), "1600");
  EXPECT_EQ(list.CellText(1, 7), "1450");
  EXPECT_EQ(list.aArray()[1].len(), 9u);
  const std::vector<std::string> headers = {"Fecha",  "Codigo", "Nombre",      "Mov.",
                                            "Sueldo", "S.D.I.", "Sueldo Ant.", "Mot. Baja"};
  EXPECT_EQ(shownHeaders(list), headers);

  TestDriver::SetDate(from, hr::Date::today() - 1);
  EXPECT_EQ(list.RowCount(), 2);
  TestDriver::Select(type, "MS");
  EXPECT_EQ(column(list, 4), std::vector<std::string>{"MS"});
  TestDriver::Select(type, "RI");  // no re-entry in these two days: no row at all
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(shownHeaders(list), headers);
  TestDriver::Select(type, "TODOS");
  TestDriver::SetDate(to, hr::Date::today() - 1);
  EXPECT_EQ(column(list, 2), std::vector<std::string>{"1002"});
}

// Each row shows the salaries of its own notice: Sueldo the daily salary in
// force from its date, Sueldo Ant. the one in force before it, read from the
// salary changes. 1001 (1450 in the master) went from 1500 to 1550 on
// 1 March 2030 and to 1600 on 20 March; the notice of 5 March repeats the
// integrated salary.
TEST_F(Viewers, VantrelRowsShowTheSalariesOfTheirOwnNotice) {
  const std::pair<const char*, const char*> changes[] = {{"20300301", "1500, 1550, 1560, 1650"},
                                                        {"20300320", "1550, 1600, 1650, 1700"}};
  for (const auto& [fecha, sueldos] : changes)
    db().execute(std::string("INSERT INTO historico_sueldos (empresa, codigo, fecha, tiponom, ayo_operacion, "
                             "sueldo_anterior, sueldo_nuevo, sdi_anterior, sdi_nuevo) VALUES (1, 1001, '") +
                 fecha + "', 2, 2030, " + sueldos + ")");
  db().execute(
      "insert into Avisos_imss (empresa, codigo, afiliacion, mov, fch_mov, salario) values "
      "(1, 1001, '', 'MS', '20300301', 1650), (1, 1001, '', 'MS', '20300305', 1650), "
      "(1, 1001, '', 'MS', '20300320', 1700)");
  struct Row {
    double sueldo, sdi, anterior;
  };
  const Row expected[] = {
      {1550, 1650, 1500},  // 1 March: the change of that day, from 1500
      {1550, 1650, 1550},  // 5 March: no change, 1 March's salary on both sides
      {1600, 1700, 1550},  // 20 March: the change of that day
  };
  auto rs = db().execute(
      VantrelLista("1", hr::Date::fromYmd(2030, 3, 1), hr::Date::fromYmd(2030, 3, 31), 4));
  ASSERT_EQ(rs.rows.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const auto& r = rs.rows[i];
    EXPECT_EQ(r[1].asInt(), 1001);
    EXPECT_DOUBLE_EQ(r[4].asNumber(), expected[i].sueldo);
    EXPECT_DOUBLE_EQ(r[5].asNumber(), expected[i].sdi);
    EXPECT_DOUBLE_EQ(r[6].asNumber(), expected[i].anterior);
  }
  // The employee's first notice (the 2016 hire) has no salary before it.
  rs = db().execute(VantrelLista("1", hr::Date::fromYmd(2016, 6, 26), hr::Date::fromYmd(2016, 6, 26), 2));
  auto hire = std::find_if(rs.rows.begin(), rs.rows.end(), [](const auto& r) { return r[1].asInt() == 1001; });
  ASSERT_NE(hire, rs.rows.end());
  EXPECT_DOUBLE_EQ((*hire)[4].asNumber(), 1500);  // before the first change: its old salary
  EXPECT_DOUBLE_EQ((*hire)[6].asNumber(), 0);
}

TEST_F(Viewers, VantrelDetailBoxOnlyChoosesTheTemplate) {
  vantrel::Inicia("1");
  auto* w = open<TVantrel>();
  ASSERT_NE(w, nullptr);
  auto& list = TestDriver::Get<TArrayBrowse>(*w, "oBrw");
  // No notice today: the list opens empty.
  EXPECT_EQ(list.RowCount(), 0);
  db().execute(
      "insert into Avisos_imss (empresa, codigo, afiliacion, mov, fch_mov, salario) "
      "values (1, 1001, '', 'MS', '" +
      hr::DtoS(hr::Date::today()) + "', 1600)");
  TestDriver::Click(TestDriver::Get<TCheckBox>(*w, "oCheckBox1"));
  EXPECT_EQ(list.RowCount(), 0) << "the list was refilled";
  TestDriver::SetDate(TestDriver::Get<TDatePicker>(*w, "oDatePicker2"), hr::Date::today());
  EXPECT_EQ(list.CellText(1, 2), "1001");
}

TEST_F(Viewers, PrintingWithoutRowsIsRefused) {
  vantrel::Inicia("1");
  auto* w = open<TVantrel>();
  ASSERT_NE(w, nullptr);
  TestDriver::Click(TestDriver::Get<TButton>(*w, "oButton1"));
  ASSERT_EQ(driver_.Boxes().size(), 1u);
  EXPECT_EQ(driver_.Boxes()[0].kind, BoxKind::Stop);
  EXPECT_EQ(driver_.Boxes()[0].text, "No hay información para imprimir");
  EXPECT_EQ(driver_.Boxes()[0].caption, "Atención!!!");
  EXPECT_TRUE(recording_.loads.empty());
}

TEST_F(Viewers, VantrelPrintsTheChosenTemplateWithTheEmployerAndTheDates) {
  vantrel::Inicia("1");
  auto* w = open<TVantrel>();
  ASSERT_NE(w, nullptr);
  auto& from = TestDriver::Get<TDatePicker>(*w, "oDatePicker1");
  TestDriver::SetDate(from, hr::Date::fromYmd(2010, 1, 1));
  TestDriver::SetDate(TestDriver::Get<TDatePicker>(*w, "oDatePicker2"),
                      hr::Date::fromYmd(2025, 12, 31));
  const struct {
    const char* button;
    bool detail;
    const char* file;
  } cases[] = {{"oButton1", false, "HistoricoMovsF.fr3"},
               {"oButton1", true, "HistoricoMovsFD.fr3"},
               {"oButton2", true, "HistoricoMovsED.fr3"},
               {"oButton2", false, "HistoricoMovsE.fr3"}};
  auto& detail = TestDriver::Get<TCheckBox>(*w, "oCheckBox1");
  for (const auto& c : cases) {
    if (detail.Checked() != c.detail) TestDriver::Click(detail);
    recording_ = {};
    TestDriver::Click(TestDriver::Get<TButton>(*w, c.button));
    EXPECT_TRUE(driver_.Boxes().empty());
    ASSERT_EQ(recording_.loads, std::vector<std::string>{c.file});
    EXPECT_TRUE(recording_.shown) << c.file;
    EXPECT_TRUE(recording_.warnings.empty()) << c.file << ": " << recording_.warnings.front();
  }
  ASSERT_EQ(recording_.dataSets.size(), 1u);
  EXPECT_EQ(recording_.dataSets[0].rfind("Datos: fecha.001;codigo.002;", 0), 0u)
      << recording_.dataSets[0];
  std::vector<std::vector<std::string>> want = kEmployerVariables;
  want.push_back({"Quor", "Periodo", "'01/01/2010 al 31/12/2025'"});
  want.push_back({"Quor", "Inicio", "20100101"});
  want.push_back({"Quor", "Cierre", "20251231"});
  EXPECT_EQ(recording_.variables, want);
}

// The report by employee groups each employee's notices, in date order
// within the employee, though the list comes in date order; the report by
// date keeps the list's order.
TEST_F(Viewers, VantrelReportsByEmployeeInEmployeeOrderAndByDateInDateOrder) {
  db().execute(
      "insert into Avisos_imss (empresa, codigo, afiliacion, mov, fch_mov, salario) values "
      "(1, 1003, '', 'A', '19970110', 300), (1, 1001, '', 'MS', '19970210', 100), "
      "(1, 1003, '', 'MS', '19970310', 301), (1, 1002, '', 'B', '19970410', 200)");
  vantrel::Inicia("1");
  auto* w = open<TVantrel>();
  ASSERT_NE(w, nullptr);
  TestDriver::SetDate(TestDriver::Get<TDatePicker>(*w, "oDatePicker1"), hr::Date::fromYmd(1997, 1, 1));
  TestDriver::SetDate(TestDriver::Get<TDatePicker>(*w, "oDatePicker2"),
                      hr::Date::fromYmd(1997, 12, 31));
  auto& list = TestDriver::Get<TArrayBrowse>(*w, "oBrw");
  EXPECT_EQ(column(list, 2), (std::vector<std::string>{"1003", "1001", "1003", "1002"}));
  const std::vector<std::string> rows = {"GUTIERREZ", "AGUILAR", "10/01/1997", "10/03/1997"};

  recording_ = {};
  recording_.pdf = (path_ / "empleado.pdf").string();
  TestDriver::Click(TestDriver::Get<TButton>(*w, "oButton2"));
  ASSERT_EQ(recording_.loads, std::vector<std::string>{"HistoricoMovsE.fr3"});
  std::string text = hr::report::test::pdfText(recording_.pdf);
  std::vector<size_t> at = positions(text, rows);
  ASSERT_EQ(std::count(at.begin(), at.end(), std::string::npos), 0) << text;
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;

  recording_ = {};
  recording_.pdf = (path_ / "fecha.pdf").string();
  TestDriver::Click(TestDriver::Get<TButton>(*w, "oButton1"));
  ASSERT_EQ(recording_.loads, std::vector<std::string>{"HistoricoMovsF.fr3"});
  text = hr::report::test::pdfText(recording_.pdf);
  at = positions(text, {"10/01/1997", "10/02/1997", "10/03/1997", "10/04/1997"});
  ASSERT_EQ(std::count(at.begin(), at.end(), std::string::npos), 0) << text;
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;
}

TEST_F(Viewers, TavriloFillsYearsAndConceptsAndFiltersByConcept) {
  seedAbsences1998();
  tavrilo::Inicia("1");
  auto* w = open<TIncidencias>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(driver_.Boxes().empty());
  EXPECT_EQ(w->Text(), "Historico de Ausentismos");
  auto& years = TestDriver::Get<TComboBox>(*w, "oCombobox1");
  auto& concepts = TestDriver::Get<TComboBox>(*w, "oCombobox2");
  auto& list = TestDriver::Get<TArrayBrowse>(*w, "oBrw");
  // Newest year first, the seeded one last; the concepts of the kept types
  // only, by number.
  ASSERT_GT(years.ItemCount(), 1);
  EXPECT_EQ(years.nIndex(), 1);
  EXPECT_GT(years.Item(1), "1998");
  EXPECT_EQ(years.Items().back(), "1998");
  EXPECT_EQ(concepts.Text(), ".-TODOS");
  const std::vector<std::string> items = {".-TODOS", "108.-FALTAS Y PERMISOS",
                                          "109.-INCAPACIDAD POR ENFERMEDAD",
                                          "110.-INCAPACIDAD POR MATERNIDAD",
                                          "111.-INCAPACIDAD POR RIESGO DE TRABAJO"};
  EXPECT_EQ(concepts.Items(), items);

  TestDriver::Select(years, "1998");
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"1001", "1002", "1003", "1004"}));
  EXPECT_EQ(column(list, 3), (std::vector<std::string>{"108", "109", "110", "111"}));
  EXPECT_EQ(column(list, 5),
            (std::vector<std::string>{"02/02/1998", "03/03/1998", "04/04/1998", "05/05/1998"}));
  EXPECT_EQ(column(list, 6),
            (std::vector<std::string>{"02/02/1998", "05/03/1998", "26/06/1998", "11/05/1998"}));
  EXPECT_EQ(column(list, 7), (std::vector<std::string>{"1", "3", "84", "7"}));
  TestDriver::Select(concepts, "111");
  EXPECT_EQ(column(list, 1), std::vector<std::string>{"1004"});

  // A year without the chosen concept: the placeholder row.
  db().execute(
      "insert into deducciones (empresa, codigo, folio, num_conc, tipoinc, dias, "
      "fchinicio, fchtermino, justificar) values (1, 1001, 1, 109, 'E', 2, '19990301', "
      "'19990302', '')");
  w->Close();
  tavrilo::Inicia("1");
  w = open<TIncidencias>();
  ASSERT_NE(w, nullptr);
  auto& years2 = TestDriver::Get<TComboBox>(*w, "oCombobox1");
  auto& concepts2 = TestDriver::Get<TComboBox>(*w, "oCombobox2");
  auto& list2 = TestDriver::Get<TArrayBrowse>(*w, "oBrw");
  TestDriver::Select(concepts2, "108");
  TestDriver::Select(years2, "1999");
  ASSERT_EQ(list2.RowCount(), 1);
  EXPECT_EQ(list2.aArray()[1], hr::Value(hr::Array{"0", "", "", "", "", "", ""}));
  TestDriver::Click(TestDriver::Get<TButton>(*w, "oBtnBmp2"));
  ASSERT_EQ(driver_.Boxes().size(), 1u);
  EXPECT_EQ(driver_.Boxes()[0].text, "No hay información para imprimir");
  TestDriver::Select(concepts2, ".-TODOS");
  ASSERT_EQ(list2.RowCount(), 1);
  EXPECT_EQ(list2.CellText(1, 5), "01/03/1999");
  EXPECT_EQ(list2.CellText(1, 7), "2");
}

TEST_F(Viewers, TavriloPrintsHistoricoAWithTheYear) {
  seedAbsences1998();
  tavrilo::Inicia("1");
  auto* w = open<TIncidencias>();
  ASSERT_NE(w, nullptr);
  TestDriver::Select(TestDriver::Get<TComboBox>(*w, "oCombobox1"), "1998");
  TestDriver::Click(TestDriver::Get<TButton>(*w, "oBtnBmp2"));
  EXPECT_TRUE(driver_.Boxes().empty());
  EXPECT_EQ(recording_.loads, std::vector<std::string>{"HistoricoA.fr3"});
  ASSERT_EQ(recording_.dataSets.size(), 1u);
  EXPECT_EQ(recording_.dataSets[0].rfind("Datos: codigo.001;nombre.002;clave.003;", 0), 0u);
  EXPECT_TRUE(recording_.shown);
  EXPECT_TRUE(recording_.warnings.empty()) << recording_.warnings.front();
  std::vector<std::vector<std::string>> want = kEmployerVariables;
  want.push_back({"Quor", "Periodo", "1998"});
  EXPECT_EQ(recording_.variables, want);
}

TEST_F(Viewers, TavriloForAnEmployerWithoutAbsences) {
  db().execute("delete from deducciones where empresa = 3");
  tavrilo::Inicia("3");
  auto* w = open<TIncidencias>();
  ASSERT_NE(w, nullptr);
  auto& years = TestDriver::Get<TComboBox>(*w, "oCombobox1");
  EXPECT_EQ(years.Items(), std::vector<std::string>{"No hay información"});
  EXPECT_EQ(TestDriver::Get<TComboBox>(*w, "oCombobox2").ItemCount(), 0);
  EXPECT_EQ(TestDriver::Get<TArrayBrowse>(*w, "oBrw").RowCount(), 0);
  TestDriver::Select(years, 1);
  TestDriver::Click(TestDriver::Get<TButton>(*w, "oBtnBmp2"));
  ASSERT_EQ(driver_.Boxes().size(), 1u);
  EXPECT_EQ(driver_.Boxes()[0].text, "No hay información para imprimir");
}

TEST_F(Viewers, TheAbsenceTemplatePrintsTheEmployerAndTheRowsToPdf) {
  seedAbsences1998();
  tavrilo::Inicia("1");
  auto* w = open<TIncidencias>();
  ASSERT_NE(w, nullptr);
  TestDriver::Select(TestDriver::Get<TComboBox>(*w, "oCombobox1"), "1998");
  recording_.pdf = (path_ / "ausentismos.pdf").string();
  TestDriver::Click(TestDriver::Get<TButton>(*w, "oBtnBmp2"));
  ASSERT_TRUE(recording_.shown);
  std::string text = hr::report::test::pdfText(recording_.pdf);
  for (const char* part :
       {"MANUFACTURAS EJEMPLO DEL BAJIO, S.A. DE C.V.", "E6012345108-8", "MEB080312H41", "Año 1998",
        "GUTIERREZ HERRERA ALEJANDRA", "AGUILAR SANCHEZ PATRICIA", "MENDOZA RODRIGUEZ PATRICIA",
        "RAMOS ORTIZ ALEJANDRA", "FALTAS Y PERMISOS", "INCAPACIDAD POR MATERNIDAD",
        "26/06/1998", "Registros: 4", "Días: 95"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  for (const char* left_out : {"HERNANDEZ", "REYES"})
    EXPECT_EQ(text.find(left_out), std::string::npos) << left_out << "\n" << text;
}

}  // namespace
}  // namespace history_viewers

namespace history_viewers {
namespace {

TEST_F(Viewers, EveryWindowsTextsFitTheirControls) {
  vantrel::Inicia("1");
  tavrilo::Inicia("1");
  for (auto* f : hr::kit::App().Forms()) {
    EXPECT_EQ(TestDriver::OverflowingTexts(*f), std::vector<std::string>{}) << f->ClassName();
    TestDriver::SavePng(*f, hr::os::programFolder() + "/" + f->ClassName() + ".png");
  }
  EXPECT_EQ(hr::kit::App().Forms().size(), 2u);
  // The print buttons' picture and the window icon are drawn beside the program.
  EXPECT_NE(hr::kit::App().ResourcePath("printer1"), "");
  EXPECT_NE(hr::kit::App().ResourcePath("Application"), "");
}

}  // namespace
}  // namespace history_viewers
