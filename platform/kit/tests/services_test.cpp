// Message boxes, session slots and settings files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <QCursor>
#include <QGuiApplication>

#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/kit/testsupport/unwritable.h"

using namespace hr::kit;
namespace fs = std::filesystem;

namespace {

TEST(MessageBoxes, WithoutACaptionTheyShowTheApplicationTitle) {
  TestDriver drv;
  App().cTitle = "Quor Plantillas";
  drv.AnswerBoxes({false, true});  // for the two questions
  MSGINFO("Listo");
  MSGALERT("Revise\rlos datos", "Atención!!!");
  EXPECT_FALSE(MSGYESNO("¿Continuar?"));
  EXPECT_TRUE(MSGNOYES("¿Desea cambiarlo ahora?", ""));
  EXPECT_FALSE(MSGNOYES("Sin respuesta preparada"));  // No is its default
  MSGSTOP(hr::Value(42.0));

  const auto& b = drv.Boxes();
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b[0].kind, BoxKind::Info);
  EXPECT_EQ(b[0].caption, "Quor Plantillas");
  EXPECT_EQ(b[1].caption, "Atención!!!");
  EXPECT_EQ(b[1].text, "Revise\nlos datos");
  EXPECT_EQ(b[2].kind, BoxKind::YesNo);
  EXPECT_EQ(b[2].caption, "Quor Plantillas");
  EXPECT_EQ(b[3].caption, "Quor Plantillas");
  EXPECT_EQ(b[5].text, "42");
  EXPECT_EQ(b[5].kind, BoxKind::Stop);
}

TEST(MessageBoxes, LineBreaks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a\rb", "a\nb"}, {"a\r\nb", "a\nb"}, {"a\nb", "a\nb"}, {"\r\r", "\n\n"}};
  for (const Case& c : cases) EXPECT_EQ(MessageText(c.in), c.out) << c.in;
}

TEST(AppDataSlots, NamesIgnoreLetterCase) {
  AppData().Clear();
  AppData().AddData("cUsuNom", "juan");
  AppData().AddData("oAdo");
  EXPECT_EQ(AppData()["CUSUNOM"].asText(), "juan");
  AppData()["cusunom"] = "ana";
  EXPECT_EQ(AppData().Get("cUsuNom").asText(), "ana");
  EXPECT_TRUE(AppData()["OADO"].isNil());
  AppData().Set("oado", 5);
  EXPECT_EQ(AppData().Get("oAdo").asNumber(), 5);
  EXPECT_TRUE(AppData().IsData("OaDo"));
  EXPECT_THROW(AppData()["Empresa"], std::out_of_range);
  EXPECT_THROW(AppData().Set("Empresa", 1), std::out_of_range);
  AppData().Clear();
}

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kit_ini_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    old = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(old);
    fs::remove_all(dir);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir, old;
};

TEST_F(IniTest, DefaultsGiveTheirType) {
  write("config.ini",
        "[CONFIG]\r\nSERVER = (local) \r\nAUTOWIN=.t.\r\nPuerto=1433x\r\nVacio=\r\n"
        "Flag1=T\r\nFlag2=.F.\r\nFlag3=SI\r\nPWD=\" a b \"\r\nQ='x\"\r\n");
  TIni ini("Config.ini");  // another letter case than on disk
  struct Case {
    const char* key;
    hr::Value def;
    hr::Value want;
  } cases[] = {
      {"server", {}, "(local)"}, {"SERVER", "x", "(local)"},
      {"Missing", {}, ""},       {"Missing", "dflt", "dflt"},
      {"Missing", 7, 7},         {"Missing", true, true},
      {"Puerto", 0, 1433},       {"Vacio", 3, 0},
      {"autowin", false, true},  {"Flag1", false, true},
      {"Flag2", true, false},    {"Flag3", true, false},
      {"Vacio", true, false},    {"pwd", {}, " a b "},
      {"q", {}, "'x\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ini.GetEntry("config", c.key, c.def), c.want) << c.key;
  EXPECT_EQ(ini.GetEntry("OTRA", "SERVER"), hr::Value(""));
  EXPECT_THROW(ini.GetEntry("CONFIG", "SERVER", hr::Date::today()), std::invalid_argument);
}

TEST_F(IniTest, SetEntryWritesTrimmedTextAndKeepsTheRestOfTheFile) {
  write("CONFIG.INI",
        "; ajustes\r\n[CONFIG]\r\nSERVER=viejo\r\nBD=nomina\r\n\r\n[VARIABLES]\r\nUsuario=ana\r\n");
  TIni ini(".\\config.ini");
  ini.SetEntry("config", "server", "  nuevo  ");
  ini.SetEntry("Variables", "Empresa", "       1");
  ini.SetEntry("CONFIG", "AUTOWIN", true);
  ini.SetEntry("MAIL", "Puerto", 587);
  EXPECT_EQ(read("CONFIG.INI"),
            "; ajustes\r\n[CONFIG]\r\nSERVER=nuevo\r\nBD=nomina\r\nAUTOWIN=.T.\r\n\r\n"
            "[VARIABLES]\r\nUsuario=ana\r\nEmpresa=1\r\n\r\n[MAIL]\r\nPuerto=587\r\n");
  EXPECT_EQ(ini.GetEntry("mail", "PUERTO", 0), hr::Value(587));
}

TEST_F(IniTest, WindowsBytesReadAsText) {
  write("quorado.ini",
        "[ADO]\r\nNombre=Compa\xF1\xED"
        "a\r\nOtro=Año\r\n");
  TIni ini("QuorAdo.ini");
  EXPECT_EQ(ini.GetEntry("ado", "nombre").asText(), "Compañía");
  EXPECT_EQ(ini.GetEntry("ado", "otro").asText(), "Año");
}

TEST_F(IniTest, AMissingFileReadsEmptyAndIsCreatedOnWrite) {
  TIni ini("Kolvane.ini");
  EXPECT_EQ(ini.GetEntry("CONEXION", "SERVER"), hr::Value(""));
  ini.SetEntry("CONEXION", "SERVER", "srv");
  EXPECT_EQ(read("Kolvane.ini"), "[CONEXION]\r\nSERVER=srv\r\n");
}

// Nothing but the settings file itself in the folder, once a write ended.
std::vector<std::string> folderNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const char* const kOld = "[CONFIG]\r\nBD=nomina\r\n\r\n[VARIABLES]\r\nUsuario=ana\r\n";

TEST_F(IniTest, AFileThatCannotBeWrittenIsLeftAsItWasAndTheErrorNamesIt) {
  using test::Unwritable;
  struct Case {
    const char* what;
    std::function<void()> make;  // leaves config.ini unwritable
    const char* reason;
  };
  std::unique_ptr<test::UnwritableFile> as;
  const Case cases[] = {
      {"a folder in its place", [&] { fs::create_directory(dir / "config.ini"); },
       "en su lugar hay una carpeta"},
      {"read-only",
       [&] {
         write("config.ini", kOld);
         as = std::make_unique<test::UnwritableFile>(dir / "config.ini", Unwritable::ReadOnly);
       },
       "no hay permiso para escribir en él"},
      {"another user's",
       [&] {
         write("config.ini", kOld);
         as = std::make_unique<test::UnwritableFile>(dir / "config.ini", Unwritable::OtherUsers);
       },
       "no hay permiso para escribir en él"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir / "config.ini");
    c.make();
    const bool isFile = fs::is_regular_file(dir / "config.ini");
    TIni ini("config.ini");
    try {
      ini.SetEntries("CONFIG", {{"SERVER", "otro"}, {"BD", "prueba"}});
      ADD_FAILURE() << c.what << ": no error";
    } catch (const IniWriteError& e) {
      EXPECT_EQ(std::string(e.what()), "No se pudo guardar la configuración en el archivo " +
                                           (dir / "config.ini").string() + ": " + c.reason + ".")
          << c.what;
    }
    EXPECT_THROW(ini.SetEntry("VARIABLES", "Usuario", "luis"), IniWriteError) << c.what;
    as.reset();
    if (isFile) EXPECT_EQ(read("config.ini"), kOld) << c.what;
    EXPECT_EQ(folderNames(dir), std::vector<std::string>{"config.ini"}) << c.what;
  }
}

TEST_F(IniTest, AFolderThatIsMissingIsNamed) {
  try {
    TIni("falta\\config.ini").SetEntry("CONFIG", "BD", "nomina");
    ADD_FAILURE() << "no error";
  } catch (const IniWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "No se pudo guardar la configuración en el archivo " +
                                         (dir / "falta" / "config.ini").string() +
                                         ": su carpeta no existe.");
  }
  EXPECT_TRUE(folderNames(dir).empty());
}

// A disk that fills while the file is written: a child process may write no
// more than 4,096 bytes per file (its signal for that ignored, so the write
// fails with EFBIG). The old file stays whole and the failure is reported.
TEST_F(IniTest, AFullDiskLeavesTheOldFileWholeAndIsReported) {
  write("config.ini", kOld);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      TIni("config.ini").SetEntries("VARIABLES",
                                    {{"Usuario", "luis"}, {"Nota", std::string(10000, 'x')}});
    } catch (const IniWriteError& e) {
      ::_exit(e.error() == EFBIG && std::string(e.what()).find("no hay espacio suficiente en el "
                                                               "disco") != std::string::npos
                  ? 0
                  : 2);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(1);  // reported as written
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: success reported, 2: wrong error, 3: other exception";
  EXPECT_EQ(read("config.ini"), kOld);
  EXPECT_EQ(folderNames(dir), std::vector<std::string>{"config.ini"});
}

// The new file takes the old one's permissions (it may hold a password);
// a file made new gets the usual ones for the process.
TEST_F(IniTest, AWriteKeepsTheFilesPermissions) {
  write("config.ini", kOld);
  fs::permissions(dir / "config.ini", fs::perms::owner_read | fs::perms::owner_write);
  TIni("config.ini").SetEntry("CONFIG", "PWD", "secreta");
  EXPECT_EQ(fs::status(dir / "config.ini").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  TIni("nuevo.ini").SetEntry("CONFIG", "BD", "nomina");
  struct stat made {};
  ASSERT_EQ(::stat((dir / "nuevo.ini").c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0666 & ~mask);
}

}  // namespace

namespace {

TEST(BusyCursor, ShowsTheWaitCursorForItsScopeAndNests) {
  TestDriver drv;
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    BusyCursor outer;
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      BusyCursor inner;
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
