// The page framework on pages of the test's own: opening by key, one tab
// per key, closing by button, Esc or the page itself with the page's veto,
// moving between tabs with the system keys, components freed last first,
// the help file, and the conventions the pages share.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "employer_portal/gateways/statement.h"
#include "employer_portal/shell/convenciones.h"
#include "employer_portal/shell/folderpages.h"
#include "employer_portal/shell/tfrmmainmaster.h"
#include "employer_portal/tests/portalfolder.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/statics.h"
#include "platform/kit/testdriver.h"
#include "platform/kitdb/sqlquery.h"
#include "platform/report/reportmanager.h"

namespace brisendal {
namespace {

using hr::kit::TestDriver;
using hr::kit::TFolder;

// Shared with the page handlers, which are lambdas without captures. SetUp resets all three before
// each test.
std::vector<std::string> freed;
int initialized = 0;
bool veto = false;

// Records its own name when destroyed, so the order in which a page frees its components can be
// checked.
class LoggedLabel : public hr::kit::TLabel {
 public:
  LoggedLabel(hr::kit::TControl* parent, std::string name) : TLabel(parent, name) {}
  ~LoggedLabel() override { freed.push_back(Name()); }
};

class TFldPrueba : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;
  void CreateForm(bool lCreate) override {
    cText = "Prueba";
    // Counts each page built, so a page reopened after closing shows up as a second
    // initialisation.
    OnInitialize = [](TFormFolder*) { ++initialized; };
    OnClose = [](TFormFolder*, bool& lClose) {
      // Clearing lClose while veto is set refuses every close of the page, whatever route asked
      // for it.
      if (veto) lClose = false;
      return true;
    };
    TFormFolder::CreateForm(lCreate);
    // The labels are added uno, dos, tres, and the expected freeing order is the reverse.
    for (const char* name : {"uno", "dos", "tres"}) InsertComponent(new LoggedLabel(this, name));
  }
};

// Registered under both "TFldOtra" and "TFldTercera", so opening "Otra" and "Tercera" gives two
// separate tabs, each captioned "Otra".
class TFldOtra : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;
  void CreateForm(bool lCreate) override {
    cText = "Otra";
    TFormFolder::CreateForm(lCreate);
  }
};

class TPruebaMain : public TFrmMainMaster {
 protected:
  void CreateForm() override {
    SetClientSize(640, 400);
    // The tab folder is named "oFolder" and fills the whole client area.
    auto* folder = new TFolder(this, "oFolder");
    folder->SetBounds(0, 0, 640, 400);
    // Binds initialisation to the base FormInitialize, which
    // TheBaseBindsInitialiseAndCloseToTheWindowsOwnHandlers shows also wires a tab's close button.
    OnInitialize = [this] { FormInitialize(); };
  }
};

class Framework : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a usable portal folder the whole test is skipped before any page is registered, so
    // TearDown then unregisters names that were never added.
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    RegisterFolderPage<TFldPrueba>("TFldPrueba");
    RegisterFolderPage<TFldOtra>("TFldOtra");
    RegisterFolderPage<TFldOtra>("TFldTercera");
    freed.clear();
    initialized = 0;
    veto = false;
    main = new TPruebaMain;
    main->New(&hr::kit::App());
    main->Show();
    tabs = main->folder();
  }
  // The pages are the registry's while the test runs only: the next test of
  // the program may walk every page registered.
  void TearDown() override {
    for (const char* page : {"TFldPrueba", "TFldOtra", "TFldTercera"}) UnregisterFolderPage(page);
  }
  std::vector<std::string> captions() const {
    std::vector<std::string> out;
    // Pages are numbered from 1 through PageCount().
    for (int i = 1; i <= tabs->PageCount(); ++i) out.push_back(tabs->Page(i)->Text());
    return out;
  }
  test::PortalFolder folder;
  TestDriver driver;
  TPruebaMain* main = nullptr;
  TFolder* tabs = nullptr;
};

TEST_F(Framework, AKeyOpensOnePageAndAClosedOneIsBuiltAfresh) {
  // The key leaves out the "TFld" prefix of the registered name and matches in any letter case.
  TFormFolder* page = main->OpenFolderPage("prueba");
  ASSERT_NE(page, nullptr);
  // Opening a key that already has a tab only selects that tab and returns nullptr, because no new
  // page is built.
  EXPECT_EQ(main->OpenFolderPage("PRUEBA"), nullptr);  // selected, not built again
  EXPECT_EQ(captions(), (std::vector<std::string>{"Prueba"}));
  EXPECT_EQ(initialized, 1);
  EXPECT_TRUE(page->lOpen);

  TestDriver::CloseTab(*tabs, 1);
  EXPECT_EQ(tabs->PageCount(), 0);
  // Closing the tab frees the page's labels last first.
  EXPECT_EQ(freed, (std::vector<std::string>{"tres", "dos", "uno"}));
  ASSERT_NE(main->OpenFolderPage("Prueba"), nullptr);
  EXPECT_EQ(initialized, 2);
  EXPECT_EQ(tabs->PageCount(), 1);
  // Only one entry is kept for the reopened page, stored under the upper-cased key.
  EXPECT_EQ(main->aFldPages.size(), 1u);
  EXPECT_EQ(main->aFldPages[0].key, "PRUEBA");

  // A key whose page has not landed opens nothing.
  EXPECT_EQ(main->OpenFolderPage("NoExiste"), nullptr);
  EXPECT_EQ(tabs->PageCount(), 1);
}

TEST_F(Framework, EscClosesTheCurrentTabOnly) {
  // Esc (27) with no tab open does nothing, leaving no tab behind.
  TestDriver::PressKey(*main, 27);
  EXPECT_EQ(tabs->PageCount(), 0);
  main->OpenFolderPage("Prueba");
  main->OpenFolderPage("Otra");
  // Tab 1 is selected so Esc must close "Prueba" and leave "Otra".
  tabs->SetIndex(1);
  TestDriver::PressKey(*main, 27);
  EXPECT_EQ(captions(), (std::vector<std::string>{"Otra"}));
}

TEST_F(Framework, SystemLeftAndRightWrapUnlessAltIsHeld) {
  for (const char* key : {"Prueba", "Otra", "Tercera"}) main->OpenFolderPage(key);
  struct Step {
    int from, key;
    bool alt;
    int to;
  };
  // Keys 37 and 39 are left and right. Without Alt they move one tab and wrap at either end, so
  // left from 1 goes to 3 and right from 3 goes to 1. With Alt held at an end tab, the selection
  // does not move.
  for (const Step& s : {Step{1, 37, false, 3}, Step{3, 39, false, 1}, Step{2, 37, false, 1},
                        Step{2, 39, false, 3}, Step{1, 37, true, 1}, Step{3, 39, true, 3}}) {
    // Both focus and index are set, so the key acts from that tab.
    tabs->Page(s.from)->SetFocus();
    tabs->SetIndex(s.from);
    TestDriver::PressKey(*main, s.key, s.alt);
    EXPECT_EQ(tabs->nIndex(), s.to) << s.from << " key " << s.key << (s.alt ? " alt" : "");
  }
}

TEST_F(Framework, APageThatVetoesKeepsItsTabOnEveryRoute) {
  TFormFolder* page = main->OpenFolderPage("Prueba");
  veto = true;
  // All three routes are tried in turn: the tab's close button, Esc, and the page's own Close.
  TestDriver::CloseTab(*tabs, 1);
  TestDriver::PressKey(*main, 27);
  EXPECT_FALSE(page->Close());
  EXPECT_EQ(tabs->PageCount(), 1);
  EXPECT_TRUE(page->lOpen);
  // After a refused close the page is open again and no longer marked as closing, and none of its
  // components has been freed.
  EXPECT_FALSE(page->lClosing);
  EXPECT_TRUE(freed.empty());
  veto = false;
  EXPECT_TRUE(page->Close());
  EXPECT_EQ(tabs->PageCount(), 0);
}

TEST_F(Framework, HelpMissingShowsTheFileItLookedFor) {
  // An empty context asks for the help contents.
  main->ShowHelp("");
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].kind, hr::kit::BoxKind::Alert);
  // The alert names the exact file it looked for: help/Brisendal.chm under the portal folder.
  EXPECT_EQ(driver.Boxes()[0].text, "No se encontro el fichero de ayuda:\n\n" +
                                        folder.path().string() + "/help/Brisendal.chm");
}

TEST_F(Framework, HelpPresentOpensInTheViewerAtTheContext) {
  folder.write("help/Brisendal.chm", "chm");
  folder.write("viewer.sh", "#!/bin/sh\nprintf '%s ' \"$@\" > \"$(dirname \"$0\")/opened.txt\"\n");
  std::string viewer = (folder.path() / "viewer.sh").string();
  // owner_all includes execute, so the script can be started as a command.
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  std::string file = (folder.path() / "help/Brisendal.chm").string();
  setenv("HR_HELP_COMMAND", viewer.c_str(), 1);
  auto opened = [&] {
    EXPECT_TRUE(main->viewer.has_value());
    // Waiting on the viewer's process ensures opened.txt is complete before it is read. The handle
    // is then cleared for the next call.
    if (main->viewer) waitpid(*main->viewer, nullptr, 0);
    main->viewer.reset();
    std::ifstream in(folder.path() / "opened.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  // F1 asks the application's help with the window's help id, which the
  // main window answers; without an id the contents open.
  TestDriver::PressKey(*main, 112);
  EXPECT_EQ(opened(), file + " ");
  main->SetHelpId("1200");
  TestDriver::PressKey(*main, 112);
  // With a help id set, F1 passes it as --contextid before the file.
  EXPECT_EQ(opened(), "--contextid=1200 " + file + " ");
  main->ShowHelp("35 Recibos");
  // Only the number at the start of "35 Recibos" is passed as the context.
  EXPECT_EQ(opened(), "--contextid=35 " + file + " ");
  unsetenv("HR_HELP_COMMAND");
  EXPECT_TRUE(driver.Boxes().empty());
}

// A main window that only overrides the base handlers, binding no event.
class TSoloHandlers : public TFrmMainMaster {
 public:
  int inicios = 0;
  bool retener = true;
  void FormInitialize() override {
    ++inicios;
    TFrmMainMaster::FormInitialize();
  }
  void FormClose(bool& lClose) override {
    TFrmMainMaster::FormClose(lClose);
    if (retener) lClose = false;
  }

 protected:
  void CreateForm() override {
    SetClientSize(300, 200);
    new TFolder(this, "oFolder");
  }
};

// One that binds its own initialise handler: the base leaves it alone.
class TConSuHandler : public TSoloHandlers {
 public:
  int propios = 0;

 protected:
  void CreateForm() override {
    TSoloHandlers::CreateForm();
    OnInitialize = [this] { ++propios; };
  }
};

TEST_F(Framework, TheBaseBindsInitialiseAndCloseToTheWindowsOwnHandlers) {
  auto* solo = new TSoloHandlers;
  solo->New(&hr::kit::App());
  solo->Show();
  EXPECT_EQ(solo->inicios, 1);
  // The base initialise ran too: a tab's close button reaches CloseTab.
  EXPECT_TRUE(static_cast<bool>(solo->folder()->OnCloseTab));
  EXPECT_FALSE(solo->Close());  // its close handler keeps it
  EXPECT_TRUE(solo->IsOpen());
  solo->retener = false;
  EXPECT_TRUE(solo->Close());

  auto* propio = new TConSuHandler;
  propio->New(&hr::kit::App());
  propio->Show();
  EXPECT_EQ(propio->propios, 1);
  // Only its own handler ran, and the overridden FormInitialize did not.
  EXPECT_EQ(propio->inicios, 0);
}

TEST(Conventions, CodedItemsTakeTheFillerOnlyWhenAsked) {
  hr::Array rows{hr::Value(hr::Array{hr::Value("01 Semanal"), hr::Value(1)}),
                 hr::Value(hr::Array{hr::Value("12 Quincenal"), hr::Value(2)})};
  // codedItems takes the text, the first element, of each row.
  EXPECT_EQ(codedItems(rows, true), (std::vector<std::string>{"01 Semanal", "12 Quincenal"}));
  // The filler item is added only for an empty list, and only when asked for.
  EXPECT_EQ(codedItems({}, true), (std::vector<std::string>{"00 No hay informacion"}));
  EXPECT_TRUE(codedItems({}, false).empty());
  struct Case {
    const char* item;
    int code;
  };
  for (const Case& c :
       {Case{"00 No hay informacion", 0}, Case{"07 Julio", 7}, Case{"12 Quincenal", 12}})
    EXPECT_EQ(codeOf(c.item), c.code) << c.item;
  EXPECT_EQ(codeTextOf("07 Julio"), "07");
}

TEST(Conventions, HeaderTriplesQuoteTheSessionHeader) {
  // The session data is cleared before and after, so this header cannot pick up or leave behind
  // values from other tests.
  hr::kit::AppData().Clear();
  hr::kit::AppData().AddData("oEncabezadoNombre", "ACME O'HARA");
  hr::kit::AppData().AddData("oEncabezadoRFC", "AOH010101AAA");
  hr::kit::AppData().AddData("oEncabezadoRP", "");
  auto text = [](const hr::Array& triples) {
    std::string out;
    for (const auto& t : triples)
      out += t.asArray()[0].asText() + " " + t.asArray()[1].asText() + "=" +
             t.asArray()[2].asText() + ";";
    return out;
  };
  // Each triple is category, name and value. Values are put in single quotes with any inner quote
  // doubled, so O'HARA becomes 'ACME O''HARA', and an empty value gives ''.
  EXPECT_EQ(
      text(headerVariables()),
      "Quor Nombre.Empresa='ACME O''HARA';Quor RFC.Empresa='AOH010101AAA';Quor RP.Empresa='';");
  // With true, the last triple is REG_PAT.Empresa.
  EXPECT_EQ(text(headerVariables(true)).substr(text(headerVariables(true)).rfind("Quor")),
            "Quor REG_PAT.Empresa='';");
  // A number given to reportVariable stays a number in the triple's third place and is not turned
  // into text.
  EXPECT_EQ(reportVariable("Imprime.Columna", 3, "REPORTE").asArray()[2].asNumber(), 3);
  hr::kit::AppData().Clear();
}

TEST(Conventions, AReportWithoutRowsSaysSoAndPrintsNothing) {
  TestDriver driver;
  // An empty data set refuses to print and shows one Stop box instead.
  EXPECT_FALSE(printReport("Nada.fr3", {}, {}));
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text,
            "El reporte no puede ser generado, no se encontro información.");
  EXPECT_EQ(driver.Boxes()[0].caption, "Atención!!!");
  EXPECT_EQ(driver.Boxes()[0].kind, hr::kit::BoxKind::Stop);
}

// Records the data sets a report is given; prints nothing.
class DataSetRecorder : public hr::report::ReportManager {
 public:
  explicit DataSetRecorder(std::vector<std::string>& sets) : sets_(sets) {}
  bool LoadLangRes(const std::string&) override { return true; }
  void SetUserDataSet(const std::string& name, const std::string& fields, std::function<void()>,
                      std::function<void()>, std::function<void()>, std::function<bool()>,
                      std::function<hr::Value(const std::string&)>) override {
    sets_.push_back(name + ": " + fields);
  }
  bool LoadFromFile(const std::string&) override { return true; }
  void AddVariable(const std::string&, const std::string&, const hr::Value&) override {}
  bool DesignReport() override { return true; }
  bool ShowReport() override { return true; }
  bool PrepareReport() override { return true; }
  void SetProperty(const std::string&, const std::string&, const hr::Value&) override {}
  bool DoExport(const std::string&) override { return true; }
  void ClearDataSets() override {}
  void DestroyFR() override {}
  std::string LastError() const override { return {}; }
  std::vector<std::string> Warnings() const override { return {}; }

 private:
  std::vector<std::string>& sets_;
};

TEST(Conventions, AnEmptyDataSetPrintsFromItsVacioQuery) {
  PORTAL_FOLDER(folder);
  folder.connect();
  folder.write("FReports/Informe.fr3", "<TfrxReport/>");
  std::vector<std::string> sets;
  // The factory is reset right after printing, so later reports get the default manager again.
  hr::report::SetReportManagerFactory([&] { return std::make_unique<DataSetRecorder>(sets); });
  TestDriver driver;
  hr::Value first = queryOf("select 1 as uno");
  int vacios = 0;
  // The first set has a row, so its fallback must not run. The second set is empty, so its
  // fallback query supplies the fields.
  std::vector<DataSet> data = {
      {first,
       [&] {
         ++vacios;
         return queryOf("select 0 as uno");
       }},
      {queryOf("select 1 as uno where 1 = 0"),
       [&] {
         ++vacios;
         return queryOf("select '' as dos, 0 as tres");
       }},
  };
  EXPECT_TRUE(printReportMultiple("Informe.fr3", data, headerVariables()));
  hr::report::SetReportManagerFactory(nullptr);
  EXPECT_EQ(vacios, 1);
  // Sets are named Datos1, Datos2 in order. Each field is written as its name, a dot and a
  // three-digit position, ended by a semicolon, and the second set's fields come from its fallback
  // query.
  EXPECT_EQ(sets, (std::vector<std::string>{"Datos1: uno.001;", "Datos2: dos.001;tres.002;"}));
  // The report closes the queries it was given.
  EXPECT_FALSE(first.asObject<hr::kit::TSqlQuery>()->lOpen);
  EXPECT_TRUE(driver.Boxes().empty());
}

}  // namespace
}  // namespace brisendal
