// The runner against a recording of the engine calls; the recording
// forwards every call to the real engine, so previews, designers and PDFs
// are the real ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/kit/testdriver.h"
#include "platform/os/paths.h"
#include "platform/report/preview.h"
#include "platform/report/reportmanager.h"
#include "platform/report/tests/fixtures.h"
#include "report_bridges/generafastreports.h"

namespace hr {
namespace {

using hr::kit::BoxKind;
using hr::kit::TestDriver;
using report::ReportManager;

// Drives the report runner entry points through a ReportManager that logs each engine call with
// its arguments and then forwards it to a real engine. This lets the tests check the call order
// and also the real preview, designer and PDF output. The fixture moves into a scratch folder with
// an FReports directory, installs the recorder through the report manager factory, and undoes both
// in TearDown. Helpers build ArrayQuery objects from rows and the name-and-query pairs of a named
// list. Dialog boxes and modal windows are read back from the TestDriver.
struct Recording {
  std::vector<std::string> calls;
  // The value callbacks of each data set, to read fields back through them.
  std::map<std::string, std::function<hr::Value(const std::string&)>> values;
  // Kept by data set name so a test can walk the caller's query after the run has ended.
  std::map<std::string, std::function<void()>> firsts, nexts;
  std::map<std::string, std::function<bool()>> eofs;
};

class Recorder : public ReportManager {
 public:
  // real_ is an engine from CreateEngineReportManager, owned by the recorder. Every override logs
  // first and forwards second.
  explicit Recorder(Recording& r) : r_(r), real_(report::CreateEngineReportManager()) {}
  bool LoadLangRes(const std::string& f) override {
    log("LoadLangRes(" + f + ")");
    return real_->LoadLangRes(f);
  }
  // The prior callback is forwarded but not stored.
  void SetUserDataSet(const std::string& name, const std::string& fields,
                      std::function<void()> first, std::function<void()> next,
                      std::function<void()> prior, std::function<bool()> eof,
                      std::function<hr::Value(const std::string&)> value) override {
    log("SetUserDataSet(" + name + ", " + fields + ")");
    r_.values[name] = value;
    r_.firsts[name] = first;
    r_.nexts[name] = next;
    r_.eofs[name] = eof;
    real_->SetUserDataSet(name, fields, first, next, prior, eof, value);
  }
  bool LoadFromFile(const std::string& p) override {
    log("LoadFromFile(" + p + ")");
    return real_->LoadFromFile(p);
  }
  void AddVariable(const std::string& c, const std::string& n, const hr::Value& v) override {
    // Text is logged as given and numbers through std::to_string, so 3 appears as 3.000000 in the
    // expected log.
    log("AddVariable(" + c + ", " + n + ", " +
        (v.isText() ? v.asText() : std::to_string(v.asNumber())) + ")");
    real_->AddVariable(c, n, v);
  }
  bool DesignReport() override {
    log("DesignReport");
    return real_->DesignReport();
  }
  bool ShowReport() override {
    log("ShowReport");
    return real_->ShowReport();
  }
  bool PrepareReport() override {
    log("PrepareReport");
    return real_->PrepareReport();
  }
  void SetProperty(const std::string& o, const std::string& p, const hr::Value& v) override {
    // Logical values log as .T. or .F.; anything else is logged through asText.
    log("SetProperty(" + o + ", " + p + ", " +
        (v.isLogical() ? (v.asBool() ? ".T." : ".F.") : v.asText()) + ")");
    real_->SetProperty(o, p, v);
  }
  bool DoExport(const std::string& e) override {
    log("DoExport(" + e + ")");
    return real_->DoExport(e);
  }
  void ClearDataSets() override {
    log("ClearDataSets");
    real_->ClearDataSets();
  }
  void DestroyFR() override {
    log("DestroyFR");
    real_->DestroyFR();
  }
  // LastError and Warnings forward without logging, so they never appear in a call log.
  std::string LastError() const override { return real_->LastError(); }
  std::vector<std::string> Warnings() const override { return real_->Warnings(); }

 private:
  void log(std::string s) { r_.calls.push_back(std::move(s)); }
  Recording& r_;
  std::unique_ptr<ReportManager> real_;
};

// An empty rows list gives a query with columns but no records.
std::shared_ptr<ArrayQuery> query(std::vector<std::string> names, std::vector<hr::Array> rows) {
  hr::Array all;
  for (auto& r : rows) all.push_back(hr::Value(r));
  return std::make_shared<ArrayQuery>(std::move(names), std::move(all));
}

// One element of a named list: the data set name, then the query that feeds it.
hr::Value pair(const std::string& name, std::shared_ptr<ReportQuery> q) {
  return hr::Value(hr::Array{hr::Value(name), hr::Value(q)});
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = hr::os::currentFolder();
    ASSERT_TRUE(hr::os::setCurrentFolder(dir_.path("")));
    std::filesystem::create_directory("FReports");
    // Each engine the runner creates becomes a Recorder writing into rec_; TearDown removes this
    // by passing nullptr.
    report::SetReportManagerFactory([this] { return std::make_unique<Recorder>(rec_); });
  }
  void TearDown() override {
    report::SetReportManagerFactory(nullptr);
    hr::os::setCurrentFolder(home_);
  }
  void writeTemplate(const std::string& relPath, const std::string& xml) {
    // Binary mode keeps the bytes exactly as given, which the unreadable-template test relies on.
    std::ofstream(relPath, std::ios::binary) << xml;
  }
  static std::string simpleTemplate() {
    return R"(<TfrxReport><TfrxReportPage Name="P">
      <TfrxMasterData Name="M" Top="0" Height="18" DataSetName="Datos">
        <TfrxMemoView Left="0" Top="0" Width="300" Height="18" Text="[Datos.&#34;a.001&#34;]"/>
      </TfrxMasterData></TfrxReportPage></TfrxReport>)";
  }

  TestDriver drv_;
  report::test::ScratchDir dir_;
  Recording rec_;
  std::string home_;
};

TEST_F(Runner, OneQueryIsDatosWithPositionalFieldsAndItsRowsComeThroughTheCallbacks) {
  writeTemplate("FReports/lista.fr3", simpleTemplate());
  // Fields a and b are declared as a.001 and b.002, numbered by their position in the query.
  auto q = query({"a", "b"}, {{hr::Value("x1"), hr::Value(1)}, {hr::Value("x2"), hr::Value(2)}});
  hr::Value vars(hr::Array{hr::Value(hr::Array{"Quor", "NombreE", "'ACME'"}),
                           hr::Value(hr::Array{"REPORTE", "Imprime.Columna", 3})});
  EXPECT_TRUE(GENERAFASTREPORTS("lista.fr3", {}, hr::Value(q), false, vars));
  // The data set is declared before LoadFromFile and the variables are added after it.
  // ClearDataSets and DestroyFR end every run.
  EXPECT_EQ(rec_.calls,
            (std::vector<std::string>{
                "LoadLangRes(spanish.xml)", "SetUserDataSet(Datos, a.001;b.002;)",
                "LoadFromFile(FReports/lista.fr3)", "AddVariable(Quor, NombreE, 'ACME')",
                "AddVariable(REPORTE, Imprime.Columna, 3.000000)", "ShowReport", "ClearDataSets",
                "DestroyFR"}));
  EXPECT_EQ(drv_.Modals(), std::vector<std::string>{"TFrPreview"});
  // The callbacks walk the caller's query.
  auto& value = rec_.values["Datos"];
  // The stored callbacks still work after the run: first goes to row 1, next to row 2, and a
  // second next reaches end of file.
  rec_.firsts["Datos"]();
  EXPECT_EQ(value("a.001"), hr::Value("x1"));
  rec_.nexts["Datos"]();
  EXPECT_EQ(value("b.002"), hr::Value(2));
  rec_.nexts["Datos"]();
  EXPECT_TRUE(rec_.eofs["Datos"]());
  EXPECT_EQ(q->RecCount(), 2);  // still the caller's, still open
}

TEST_F(Runner, AnEmptyListShowsTheTemplateWithoutData) {
  writeTemplate("FReports/vacio.fr3", simpleTemplate());
  // An empty array declares no data set, yet the template is still loaded and shown with no box.
  EXPECT_TRUE(GENERAFASTREPORTS("vacio.fr3", {}, hr::Value(hr::Array{})));
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{"LoadLangRes(spanish.xml)",
                                                  "LoadFromFile(FReports/vacio.fr3)", "ShowReport",
                                                  "ClearDataSets", "DestroyFR"}));
  EXPECT_TRUE(drv_.Boxes().empty());
}

TEST_F(Runner, NumberedListSkipsElementsWithoutAQueryAndKeepsTheirNumber) {
  writeTemplate("FReports/multi.fr3", simpleTemplate());
  auto q1 = query({"a"}, {{hr::Value("uno")}});
  auto q3 = query({"c", "d"}, {});
  // Element 2 holds nil, so it gets no data set. The others are named by list position, Datos1 and
  // Datos3.
  hr::Value list(hr::Array{hr::Value(hr::Array{hr::Value(q1)}), hr::Value(hr::Array{hr::Value()}),
                           hr::Value(hr::Array{hr::Value(q3)})});
  // The text second argument is not a named list and leaves the data sets as the third argument
  // makes them.
  EXPECT_TRUE(GENERAFASTREPORTSMULTIPLE("multi.fr3", hr::Value("ignorado"), list, false, {}));
  EXPECT_EQ(rec_.calls,
            (std::vector<std::string>{"LoadLangRes(spanish.xml)", "SetUserDataSet(Datos1, a.001;)",
                                      "SetUserDataSet(Datos3, c.001;d.002;)",
                                      "LoadFromFile(FReports/multi.fr3)", "ShowReport",
                                      "ClearDataSets", "DestroyFR"}));
  rec_.calls.clear();
  drv_.ClearBoxes();
  // No list at all makes the multiple entry point fail with a single box.
  EXPECT_FALSE(GENERAFASTREPORTSMULTIPLE("multi.fr3", {}, {}, false, {}));
  ASSERT_EQ(drv_.Boxes().size(), 1u);
  EXPECT_EQ(drv_.Boxes()[0].text, "No paso datos a imprimir");
}

TEST_F(Runner, TwoNamedQueriesFeedTheirOwnDataSets) {
  writeTemplate("FReports/dos.fr3", R"(<TfrxReport><TfrxReportPage Name="P">
      <TfrxMasterData Name="M1" Top="0" Height="18" DataSetName="Uno">
        <TfrxMemoView Left="0" Top="0" Width="300" Height="18" Text="UNO-[Uno.&#34;n.001&#34;]"/>
      </TfrxMasterData>
      <TfrxMasterData Name="M2" Top="40" Height="18" DataSetName="Dos">
        <TfrxMemoView Left="0" Top="0" Width="300" Height="18" Text="DOS-[Dos.&#34;n.001&#34;]"/>
      </TfrxMasterData></TfrxReportPage></TfrxReport>)");
  auto uno = query({"n"}, {{hr::Value("a")}, {hr::Value("b")}});
  auto dos = query({"n"}, {{hr::Value("c")}});
  hr::Value named(hr::Array{pair("Uno", uno), pair("Dos", dos)});
  // The named list as second argument wins over the third.
  auto other = query({"zz"}, {});
  EXPECT_TRUE(GENERAFASTREPORTSPDF("dos.fr3", named, hr::Value(other), false, {}, "dos"));
  // calls[0] is LoadLangRes, so the named data sets come next, in list order and under their own
  // names.
  EXPECT_EQ(rec_.calls[1], "SetUserDataSet(Uno, n.001;)");
  EXPECT_EQ(rec_.calls[2], "SetUserDataSet(Dos, n.001;)");
  std::string text = report::test::pdfText("dos.PDF");
  EXPECT_NE(text.find("UNO-a"), std::string::npos) << text;
  EXPECT_NE(text.find("UNO-b"), std::string::npos);
  EXPECT_NE(text.find("DOS-c"), std::string::npos);
  // DOS-a being absent shows the Dos band read only its own query.
  EXPECT_EQ(text.find("DOS-a"), std::string::npos);
}

TEST_F(Runner, MissingTemplateAnsweredNoCancels) {
  drv_.AnswerBoxes({false});
  // The template check comes before the engine is created, so a missing file leaves the call log
  // empty.
  EXPECT_FALSE(GENERAFASTREPORTS("noexiste.fr3", {}, hr::Value(hr::Array{})));
  ASSERT_EQ(drv_.Boxes().size(), 2u);
  EXPECT_EQ(drv_.Boxes()[0].kind, BoxKind::YesNo);
  EXPECT_EQ(drv_.Boxes()[0].text, "¿ No Existe el reporte, desea crear uno nuevo ?");
  EXPECT_EQ(drv_.Boxes()[0].caption, "Seleccione");
  EXPECT_EQ(drv_.Boxes()[1].kind, BoxKind::Stop);
  EXPECT_EQ(drv_.Boxes()[1].text, "Proceso Cancelado");
  EXPECT_EQ(drv_.Boxes()[1].caption, "Atencion");
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(Runner, MissingTemplateAnsweredYesOpensTheDesignerWithoutLoading) {
  drv_.AnswerBoxes({true});
  auto q = query({"a"}, {{hr::Value("x")}});
  // A Yes answer declares the data set and opens the designer without LoadFromFile; no PDF is
  // written even from the PDF entry point.
  EXPECT_TRUE(GENERAFASTREPORTSPDF("nuevo.fr3", {}, hr::Value(q), false, {}, "nuevo"));
  EXPECT_EQ(rec_.calls,
            (std::vector<std::string>{"LoadLangRes(spanish.xml)", "SetUserDataSet(Datos, a.001;)",
                                      "DesignReport", "ClearDataSets", "DestroyFR"}));
  EXPECT_EQ(drv_.Modals(), std::vector<std::string>{"TFrDesigner"});
  EXPECT_FALSE(std::filesystem::exists("nuevo.PDF"));
}

TEST_F(Runner, DesignFlagOpensTheDesignerOnAnExistingTemplate) {
  writeTemplate("FReports/lista.fr3", simpleTemplate());
  // The fourth argument true puts DesignReport where ShowReport would be, after the template is
  // loaded.
  EXPECT_TRUE(GENERAFASTREPORTS("lista.fr3", {}, hr::Value(hr::Array{}), true));
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{"LoadLangRes(spanish.xml)",
                                                  "LoadFromFile(FReports/lista.fr3)",
                                                  "DesignReport", "ClearDataSets", "DestroyFR"}));
  EXPECT_TRUE(drv_.Boxes().empty());
}

TEST_F(Runner, NoDataCancelsAfterDestroyingTheEngine) {
  writeTemplate("FReports/lista.fr3", simpleTemplate());
  // With only the template name there is no data. The engine already exists, so it is cleared and
  // destroyed after the Stop box, and no window opens.
  EXPECT_FALSE(GENERAFASTREPORTS("lista.fr3"));
  ASSERT_EQ(drv_.Boxes().size(), 1u);
  EXPECT_EQ(drv_.Boxes()[0].kind, BoxKind::Stop);
  EXPECT_EQ(drv_.Boxes()[0].text, "No paso datos a imprimir");
  EXPECT_EQ(drv_.Boxes()[0].caption, "Proceso cancelado");
  EXPECT_EQ(rec_.calls,
            (std::vector<std::string>{"LoadLangRes(spanish.xml)", "ClearDataSets", "DestroyFR"}));
  EXPECT_TRUE(drv_.Modals().empty());
}

TEST_F(Runner, TemplateFolderAndNameAreFoundInAnyCase) {
  // FReports is still empty here, so remove can delete it before the lower-case folder takes its
  // place.
  std::filesystem::remove("FReports");
  std::filesystem::create_directory("freports");
  writeTemplate("freports/LISTA.FR3", simpleTemplate());
  EXPECT_TRUE(GENERAFASTREPORTS("Lista.fr3", {}, hr::Value(hr::Array{})));
  // The load path uses the spelling found on disk, not the one passed in.
  EXPECT_EQ(rec_.calls[1], "LoadFromFile(freports/LISTA.FR3)");
}

TEST_F(Runner, TwoHundredRowsToPdf) {
  writeTemplate("FReports/grupos.fr3", report::test::groupedTemplate());
  std::vector<hr::Array> rows;
  for (int i = 0; i < 200; ++i)
    rows.push_back({hr::Value("D" + std::to_string(i / 50 + 1)),
                    hr::Value("TRABAJADOR " + std::to_string(i + 1)), hr::Value(1000.10 + i)});
  auto q = query({"depto", "nombre", "importe"}, rows);
  hr::Value vars(hr::Array{hr::Value(hr::Array{"Quor", "NombreE", "'Industrias O''Brien'"}),
                           hr::Value(hr::Array{"Quor", "RFCE", "'IOB990101AB1'"})});
  std::filesystem::create_directory("salida");
  // The output name gets .PDF appended and is passed on as written. salida/.. leads back to the
  // current folder, so the file is read as grupos.PDF.
  ASSERT_TRUE(GENERAFASTREPORTSPDF("grupos.fr3", {}, hr::Value(q), false, vars, "salida/../grupos"))
      << (drv_.Boxes().empty() ? "" : drv_.Boxes()[0].text);
  // The last six calls show the PDF path: prepare, switch off the export dialog, set the file
  // name, export, then the usual cleanup.
  EXPECT_EQ(std::vector<std::string>(rec_.calls.end() - 6, rec_.calls.end()),
            (std::vector<std::string>{"PrepareReport", "SetProperty(PDFExport, ShowDialog, .F.)",
                                      "SetProperty(PDFExport, FileName, salida/../grupos.PDF)",
                                      "DoExport(PDFExport)", "ClearDataSets", "DestroyFR"}));
  std::string text = report::test::pdfText("grupos.PDF");
  ASSERT_FALSE(text.empty());
  std::vector<std::string> pages;
  // Splits the text on form feeds; a piece of one character or less is not counted as a page.
  for (size_t start = 0, ff; start < text.size(); start = ff + 1) {
    ff = text.find('\f', start);
    if (ff == std::string::npos) ff = text.size();
    if (ff > start + 1) pages.push_back(text.substr(start, ff - start));
  }
  ASSERT_GE(pages.size(), 4u);
  for (size_t p = 0; p < pages.size(); ++p) {
    EXPECT_EQ(report::test::countOf(pages[p], "ENCABEZADO IOB990101AB1"), 1u) << "page " << p + 1;
    EXPECT_EQ(report::test::countOf(pages[p], "Página " + std::to_string(p + 1) + " de " +
                                                  std::to_string(pages.size())),
              1u)
        << pages[p];
  }
  for (int i = 1; i <= 200; ++i) {
    // The trailing space keeps TRABAJADOR 1 from also matching TRABAJADOR 10 to 199.
    EXPECT_EQ(report::test::countOf(text, "TRABAJADOR " + std::to_string(i) + " "), 1u) << i;
  }
  EXPECT_NE(text.find("Plantilla de Industrias O'Brien"), std::string::npos);
  EXPECT_EQ(text.find("'Industrias"), std::string::npos);
  // 50 rows a group: 50 * 1000.10 + the sum of the offsets.
  EXPECT_NE(text.find("Total D1: 51,230.00"), std::string::npos);
  // D2 is 50 * 1000.10 = 50,005.00 plus offsets 50 to 99, which sum to 3,725. D4 adds offsets 150
  // to 199, which sum to 8,725.
  EXPECT_NE(text.find("Total D2: 53,730.00"), std::string::npos);
  EXPECT_NE(text.find("Total D4: 58,730.00"), std::string::npos);
  // 200 * 1000.10 = 200,020.00 plus offsets 0 to 199 (19,900) gives 219,920.00.
  EXPECT_NE(text.find("Gran total: 219,920.00 en 200 registros"), std::string::npos);
  EXPECT_NE(text.find("1,199.10"), std::string::npos);  // the last row's amount
}

TEST_F(Runner, UnknownObjectsInATemplateDoNotStopTheRest) {
  writeTemplate("FReports/raro.fr3", R"(<TfrxReport><TfrxReportPage Name="P">
      <TfrxReportTitle Name="T" Top="0" Height="40">
        <TfrxBarCodeView Name="B" Left="0" Top="0" Width="100" Height="30" BarType="bcCode39" Text="123"/>
        <TfrxMemoView Left="120" Top="0" Width="300" Height="18" Text="TITULO VISIBLE" Fancy.Thing="1"/>
      </TfrxReportTitle>
      <TfrxOleView Name="O"/>
      <TfrxMasterData Name="M" Top="60" Height="18" DataSetName="Datos">
        <TfrxMemoView Left="0" Top="0" Width="300" Height="18" Text="FILA [Datos.&#34;a.001&#34;]"/>
        <TfrxGradientView Name="G" Left="300" Top="0" Width="10" Height="10"/>
      </TfrxMasterData></TfrxReportPage></TfrxReport>)");
  auto q = query({"a"}, {{hr::Value("uno")}, {hr::Value("dos")}});
  std::vector<std::string> avisos;
  // Capture starts before the run so the warnings written to standard error can be counted.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(GENERAFASTREPORTSPDF("raro.fr3", {}, hr::Value(q), false, {}, "raro", &avisos));
  std::string err = testing::internal::GetCapturedStderr();
  std::string text = report::test::pdfText("raro.PDF");
  EXPECT_NE(text.find("TITULO VISIBLE"), std::string::npos) << text;
  EXPECT_NE(text.find("FILA uno"), std::string::npos);
  EXPECT_NE(text.find("FILA dos"), std::string::npos);
  // What did not print reaches the caller's log and standard error, once
  // per kind of object, although the master band printed it on every row.
  std::string list;
  for (auto& a : avisos) list += a + "\n";
  EXPECT_EQ(report::test::countOf(list, "No disponible: códigos de barras"), 1u) << list;
  EXPECT_EQ(report::test::countOf(list, "No disponible: objetos TfrxOleView"), 1u) << list;
  EXPECT_EQ(report::test::countOf(list, "No disponible: degradados"), 1u) << list;
  // Each collected warning must appear on standard error exactly once, prefixed with the template
  // name and a colon.
  for (auto& a : avisos) EXPECT_EQ(report::test::countOf(err, "raro.fr3: " + a + "\n"), 1u) << err;
}

TEST_F(Runner, APdfThatCannotBeWrittenIsNotReportedAsWritten) {
  writeTemplate("FReports/lista.fr3", simpleTemplate());
  auto q = query({"a"}, {{hr::Value("x")}});
  // The folder no/existe is absent from the scratch folder, so the export fails, and the box names
  // the full file name with .PDF.
  EXPECT_FALSE(GENERAFASTREPORTSPDF("lista.fr3", {}, hr::Value(q), false, {}, "no/existe/aqui"));
  ASSERT_EQ(drv_.Boxes().size(), 1u);
  EXPECT_NE(drv_.Boxes()[0].text.find("no/existe/aqui.PDF"), std::string::npos);
  EXPECT_EQ(rec_.calls.back(), "DestroyFR");
}

// A template that is there but cannot be read: the user sees why, both
// entry points answer false and the engine is still cleared and destroyed.
TEST_F(Runner, AnUnreadableTemplateIsNotReportedAsShown) {
  // One template is cut off before its closing tags and one is not XML. Both exist on disk, so no
  // missing-template question is asked.
  struct Case {
    const char* file;
    const char* content;
  } cases[] = {
      {"roto.fr3", "<TfrxReport><TfrxReportPage Name=\"P\">"},  // cut short
      {"binario.fr3", "\x01\x02 not xml at all"},
  };
  auto q = query({"a"}, {{hr::Value("x")}});
  for (const auto& c : cases) {
    writeTemplate(std::string("FReports/") + c.file, c.content);
    // Each case runs through the single and the multiple entry point, with boxes and call log
    // cleared before each run.
    for (bool multiple : {false, true}) {
      drv_.ClearBoxes();
      rec_.calls.clear();
      bool shown = multiple
                       ? GENERAFASTREPORTSMULTIPLE(
                             c.file, {}, hr::Value(hr::Array{hr::Value(hr::Array{hr::Value(q)})}))
                       : GENERAFASTREPORTS(c.file, {}, hr::Value(q));
      EXPECT_FALSE(shown) << c.file;
      ASSERT_EQ(drv_.Boxes().size(), 1u) << c.file;
      EXPECT_EQ(drv_.Boxes()[0].kind, BoxKind::Stop);
      EXPECT_NE(drv_.Boxes()[0].text.find(c.file), std::string::npos) << drv_.Boxes()[0].text;
      EXPECT_EQ(rec_.calls.back(), "DestroyFR");
    }
  }
}

TEST_F(Runner, ColumnsWithTheSameNameEachPrintTheirOwnValue) {
  auto q = query({"nombre", "nombre"}, {{hr::Value("EMPLEADO"), hr::Value("JEFE")}});
  // The positional suffix keeps two columns both called nombre apart.
  EXPECT_EQ(FastReportFieldList(*q), "nombre.001;nombre.002;");
  writeTemplate("FReports/dup.fr3", R"(<TfrxReport><TfrxReportPage Name="P">
      <TfrxMasterData Name="M" Top="0" Height="18" DataSetName="Datos">
        <TfrxMemoView Left="0" Top="0" Width="400" Height="18" Text="[Datos.&#34;nombre.001&#34;] / [Datos.&#34;nombre.002&#34;]"/>
      </TfrxMasterData></TfrxReportPage></TfrxReport>)");
  ASSERT_TRUE(GENERAFASTREPORTSPDF("dup.fr3", {}, hr::Value(q), false, {}, "dup"));
  EXPECT_NE(report::test::pdfText("dup.PDF").find("EMPLEADO / JEFE"), std::string::npos);
}

}  // namespace
}  // namespace hr
