#include "platform/os/desktop.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/os/tests/tempfolder.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~EnvVar() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class ViewerTest : public hr::os::testing::TempFolderTest {
 protected:
  // A viewer that records each argument it gets, NUL-terminated.
  std::string fakeViewer() {
    write("bin/viewer", "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\0' \"$a\"; done > \"" +
                            (root_ / "args.out").string() + "\"\n");
    fs::permissions(root_ / "bin/viewer", fs::perms::owner_all);
    return (root_ / "bin/viewer").string();
  }
  std::vector<std::string> recordedArgs() {
    std::ifstream in(root_ / "args.out", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == '\0') {
        args.push_back(all.substr(start, i - start));
        start = i + 1;
      }
    return args;
  }
  void runAndWait(const std::string& path) {
    std::optional<pid_t> pid = hr::os::startViewer(path);
    ASSERT_TRUE(pid.has_value()) << path;
    int status = 0;
    ASSERT_EQ(waitpid(*pid, &status, 0), *pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
};

TEST_F(ViewerTest, PassesTheRealPathAsOneArgument) {
  std::string viewer = fakeViewer();
  EnvVar command("HR_OPEN_COMMAND", viewer);
  write("Mis Reportes/Recibo \"Juan\" O'Brien $(x).pdf");
  write("-r.pdf");
  const std::pair<std::string, fs::path> cases[] = {
      {"mis reportes\\RECIBO \"JUAN\" o'brien $(X).PDF",
       root_ / "Mis Reportes/Recibo \"Juan\" O'Brien $(x).pdf"},
      {"-r.pdf", root_ / "-r.pdf"},
      {(root_ / "MIS REPORTES" / "..\\-R.PDF").string(), root_ / "-r.pdf"},
  };
  for (const auto& [asked, real] : cases) {
    runAndWait(asked);
    std::vector<std::string> args = recordedArgs();
    ASSERT_EQ(args.size(), 2u) << asked;
    EXPECT_EQ(args[0], viewer);
    EXPECT_EQ(args[1], real.lexically_normal().string());
  }
}

TEST_F(ViewerTest, FailsCleanlyWithoutViewerOrFile) {
  write("a.pdf");
  {
    EnvVar command("HR_OPEN_COMMAND", (root_ / "no-such-viewer").string());
    EXPECT_FALSE(hr::os::openWithViewer("a.pdf"));
    EXPECT_FALSE(hr::os::startViewer("a.pdf").has_value());
  }
  {
    EnvVar command("HR_OPEN_COMMAND", "hr-no-viewer-on-path");
    EXPECT_FALSE(hr::os::openWithViewer("a.pdf"));
  }
  EnvVar command("HR_OPEN_COMMAND", "true");
  EXPECT_FALSE(hr::os::openWithViewer("falta.pdf"));
  EXPECT_TRUE(hr::os::openWithViewer("A.PDF"));
}

TEST_F(ViewerTest, HelpOpensAtItsContextInTheHelpViewer) {
  std::string viewer = fakeViewer();
  write("help/Brisendal.chm");
  std::string file = (root_ / "help/Brisendal.chm").lexically_normal().string();
  auto run = [&](long context) {
    std::optional<pid_t> pid = hr::os::startHelpViewer("HELP\\brisendal.CHM", context);
    EXPECT_TRUE(pid.has_value());
    if (pid) waitpid(*pid, nullptr, 0);
    return recordedArgs();
  };
  {
    EnvVar command("HR_HELP_COMMAND", viewer);
    EXPECT_EQ(run(1200), (std::vector<std::string>{viewer, "--contextid=1200", file}));
    EXPECT_EQ(run(0), (std::vector<std::string>{viewer, file}));
  }
  // No help command: xchm from PATH; without it the desktop's viewer opens
  // the contents.
  fs::copy_file(viewer, root_ / "bin/xchm");
  {
    EnvVar command("HR_HELP_COMMAND", "");
    EnvVar path("PATH", (root_ / "bin").string());
    std::vector<std::string> args = run(7);
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(fs::path(args[0]).filename(), "xchm");
    EXPECT_EQ(args[1], "--contextid=7");
    fs::remove(root_ / "bin/xchm");
    EnvVar open("HR_OPEN_COMMAND", viewer);
    EXPECT_EQ(run(7), (std::vector<std::string>{viewer, file}));
  }
  EXPECT_FALSE(hr::os::startHelpViewer("help/Falta.chm", 3).has_value());
}

TEST(UserName, IsTheAccountNotTheEnvironment) {
  EnvVar user("USER", "alguien-mas");
  struct passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(hr::os::userName(), pw->pw_name);
}

}  // namespace
