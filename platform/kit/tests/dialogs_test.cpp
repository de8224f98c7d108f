// The file-save dialog lists a folder by names alone: it opens none of the
// files in it (opening and closing a database file of the program would
// drop the program's locks on it).
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"

namespace {

namespace fs = std::filesystem;

struct FolderWatch {
  explicit FolderWatch(const fs::path& folder) {
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(fd, folder.c_str(), IN_OPEN);
  }
  ~FolderWatch() { close(fd); }
  // The names of the files in the folder opened since the watch began;
  // "." for the folder itself (it was listed).
  std::set<std::string> opened() {
    std::set<std::string> names;
    alignas(inotify_event) char buf[8192];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
      for (char* p = buf; p < buf + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        names.insert(e->len ? std::string(e->name) : std::string("."));
        p += sizeof(inotify_event) + e->len;
      }
    }
    return names;
  }
  int fd;
};

TEST(FileSaveDialog, ListsItsFolderWithoutOpeningAFileInIt) {
  const fs::path folder = fs::temp_directory_path() / ("dialog_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "FReports");
  // Names that tell no type (a database's log and shared memory, a file
  // without extension) and ones that do.
  const std::pair<const char*, std::string> files[] = {
      {"nomina.db", std::string("SQLite format 3\0", 16) + std::string(4080, '\0')},
      {"nomina.db-wal", std::string("\x37\x7f\x06\x82", 4) + std::string(28, '\0')},
      {"nomina.db-shm", std::string(32768, '\0')},
      {"LEEME", "Texto sin extension\n"},
      {"reporte.pdf", "%PDF-1.4\n"},
      {"config.ini", "[VARIABLES]\n"}};
  for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;

  hr::kit::TestDriver driver;
  driver.ShowFileDialogs();
  const std::string chosen = (folder / "salida.pdf").string();
  driver.AnswerFileSave(chosen);
  FolderWatch watch(folder);
  EXPECT_EQ(hr::kit::FileSaveDialog(nullptr, "Exportar a PDF", (folder / "reporte.pdf").string(),
                                    "PDF (*.pdf)"),
            chosen);
  EXPECT_EQ(watch.opened(), std::set<std::string>{"."});
  EXPECT_EQ(driver.Dialogs(), std::vector<std::string>{"FileSave: Exportar a PDF"});
  fs::remove_all(folder);
}

}  // namespace
