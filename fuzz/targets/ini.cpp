// A settings file with any content: reading keys with each kind of default
// and writing one key must work on it.
#include "platform/kit/ini.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Folder {
  std::string path;
  Folder() {
    char name[] = "/tmp/hr_fuzz_iniXXXXXX";
    path = mkdtemp(name);
    // Settings files open by relative name, in the current folder.
    if (chdir(path.c_str()) != 0) std::abort();
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  (void)folder;
  const std::string file = "fuzz.ini";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  hr::kit::TIni ini(file);
  (void)ini.GetEntry("CONFIG", "SERVER");
  (void)ini.GetEntry("config", "bd", hr::Value(""));
  (void)ini.GetEntry("CONFIG", "ID", hr::Value(0));
  (void)ini.GetEntry("Config", "AUTOWIN", hr::Value(false));
  ini.SetEntry("CONFIG", "BD", "nomina");
  (void)ini.GetEntry("CONFIG", "BD");
  ini.DelEntry("VARIABLES", "Usuario");
  return 0;
}
