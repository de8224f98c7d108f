#include "platform/kit/testsupport/unwritable.h"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/kit/testdriver.h"

namespace hr::kit::test {

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

void check(int result, const std::string& what) {
  if (result != 0) throw std::runtime_error(what + " failed");
}

}  // namespace

const char* describe(Unwritable how) {
  return how == Unwritable::ReadOnly ? "read-only file" : "another user's file";
}

UnwritableFile::UnwritableFile(const fs::path& file, Unwritable how) {
  const fs::path folder = fs::absolute(file).parent_path();
  if (::geteuid() != 0) {
    // Without root no file can be given away: a read-only file stands for both.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return;
  }
  check(::chmod(folder.c_str(), 0777), "chmod " + folder.string());
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) check(::chmod(entry.path().c_str(), 0666), "chmod");
  if (how == Unwritable::ReadOnly) {
    check(::chown(file.c_str(), kNobody, kNobody), "chown " + file.string());
    check(::chmod(file.c_str(), 0444), "chmod " + file.string());
  } else {
    check(::chown(file.c_str(), 0, 0), "chown " + file.string());
    check(::chmod(file.c_str(), 0644), "chmod " + file.string());
  }
  // Only this thread: the file-system identity is kept per thread.
  ::setfsgid(kNobody);
  ::setfsuid(kNobody);
  if (::setfsuid(uid_t(-1)) != kNobody) {
    ::setfsgid(0);
    throw std::runtime_error("setfsuid refused");
  }
  asOtherUser_ = true;
}

UnwritableFile::~UnwritableFile() {
  if (!asOtherUser_) return;
  ::setfsuid(0);
  ::setfsgid(0);
}

std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ExpectToldCannotSave(const TestDriver& driver, const fs::path& file,
                          const std::string& what) {
  ASSERT_EQ(driver.Boxes().size(), 1u) << what;
  const ShownBox& box = driver.Boxes()[0];
  EXPECT_EQ(box.kind, BoxKind::Stop) << what;
  const std::string start =
      "No se pudo guardar la configuración en el archivo " + fs::absolute(file).string() + ": ";
  EXPECT_EQ(box.text.rfind(start, 0), 0u) << what << ": " << box.text;
}

}  // namespace hr::kit::test
