// Settings files that cannot be written, made real also for a test that
// runs as root (which no permission stops): the calling thread touches files
// as an unprivileged user while the object lives, with the file's folder and
// its other files opened to every user so that only the file is refused.
#pragma once

#include <filesystem>
#include <string>

namespace hr::kit {
class TestDriver;
}

namespace hr::kit::test {

enum class Unwritable {
  ReadOnly,    // the user's own file, read-only
  OtherUsers,  // a file of another user that only its owner may write
};

const char* describe(Unwritable how);

class UnwritableFile {
 public:
  // Throws std::runtime_error when the case cannot be made.
  UnwritableFile(const std::filesystem::path& file, Unwritable how);
  ~UnwritableFile();
  UnwritableFile(const UnwritableFile&) = delete;
  UnwritableFile& operator=(const UnwritableFile&) = delete;

 private:
  bool asOtherUser_ = false;
};

// The file's bytes ("" when it cannot be read).
std::string fileBytes(const std::filesystem::path& file);

// The driver showed one stop box, and it told the user that the settings
// file (named by its full path) could not be written; what names the case.
void ExpectToldCannotSave(const TestDriver& driver, const std::filesystem::path& file,
                          const std::string& what);

}  // namespace hr::kit::test
