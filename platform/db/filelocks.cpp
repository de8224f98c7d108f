#include "platform/db/filelocks.h"

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <utility>

// SQLite takes POSIX record locks. They belong to the process, and any
// close() of any descriptor on a file drops all of them; SQLite keeps its
// own descriptors open while it holds a lock, but it cannot stop other code
// in the process. Once another process finds no lock, it takes itself to be
// alone: it checkpoints and deletes the write-ahead log this process still
// writes into, and later writes of each are lost to the other.
//
// Here SQLite's lock requests go to open-file-description locks, which only
// the closing of their own description releases. Each file SQLite locks
// gets one description of our own, opened anew through /proc/self/fd, and
// every lock request on any of SQLite's descriptors for that file goes to
// it: the process stays a single lock owner per file, which is what SQLite's
// sharing of one file's locks among its connections expects (it counts the
// connections itself and asks the system only when the process's lock
// changes, through whichever connection's descriptor is at hand). That
// description is closed when SQLite closes its last descriptor that locked
// the file; SQLite closes none while any connection of the process holds a
// lock on the file, so none is held then. These locks and the POSIX locks of
// other processes conflict with each other as POSIX locks do.

namespace hr::db {
namespace {

using FcntlCall = int (*)(int, int, ...);
using CloseCall = int (*)(int);

FcntlCall systemFcntl = nullptr;
CloseCall systemClose = nullptr;

using FileKey = std::pair<dev_t, ino_t>;

struct LockedFile {
  int lockFd = -1;
  std::set<int> users;  // SQLite's descriptors that asked for a lock on it
};

struct Registry {
  std::mutex mutex;
  std::map<FileKey, LockedFile> files;
  std::map<int, FileKey> users;
};

// Never destroyed: SQLite may close files while the program exits.
Registry*& registry() {
  static Registry* r = new Registry;
  return r;
}

// The description holding the locks of the file fd is open on, made on its
// first lock request. -1 with errno set when it cannot be opened.
int lockDescriptor(int fd) {
  Registry& r = *registry();
  std::lock_guard<std::mutex> hold(r.mutex);
  if (auto u = r.users.find(fd); u != r.users.end())
    return r.files[u->second].lockFd;
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  FileKey key{st.st_dev, st.st_ino};
  LockedFile& file = r.files[key];
  if (file.lockFd < 0) {
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    // A write lock needs a description open for writing.
    int lockFd = ::open(path, O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (lockFd < 0) lockFd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (lockFd < 0) {
      if (file.users.empty()) r.files.erase(key);
      return -1;
    }
    file.lockFd = lockFd;
  }
  file.users.insert(fd);
  r.users[fd] = key;
  return file.lockFd;
}

int descriptionFcntl(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  void* arg = va_arg(args, void*);
  va_end(args);
  int ofdCmd;
  switch (cmd) {
    case F_SETLK:
      ofdCmd = F_OFD_SETLK;
      break;
    case F_SETLKW:
      ofdCmd = F_OFD_SETLKW;
      break;
    case F_GETLK:
      ofdCmd = F_OFD_GETLK;
      break;
    default:
      return systemFcntl(fd, cmd, arg);
  }
  int lockFd = lockDescriptor(fd);
  if (lockFd < 0) return -1;
  auto* asked = static_cast<struct flock*>(arg);
  struct flock lock = *asked;
  lock.l_pid = 0;  // required of description locks
  int rc = systemFcntl(lockFd, ofdCmd, &lock);
  if (rc == 0 && cmd == F_GETLK) *asked = lock;
  return rc;
}

int descriptionClose(int fd) {
  int lockFd = -1;
  {
    Registry& r = *registry();
    std::lock_guard<std::mutex> hold(r.mutex);
    if (auto u = r.users.find(fd); u != r.users.end()) {
      auto file = r.files.find(u->second);
      file->second.users.erase(fd);
      if (file->second.users.empty()) {
        lockFd = file->second.lockFd;
        r.files.erase(file);
      }
      r.users.erase(u);
    }
  }
  if (lockFd >= 0) systemClose(lockFd);
  return systemClose(fd);
}

// A child made by fork() shares the parent's descriptions; were it to lock
// through them it would share the parent's locks. It starts with none (its
// copies of the parent's descriptions are dropped without touching the
// parent's locks: the parent still holds them open).
void forgetInheritedLocks() {
  Registry* inherited = registry();
  registry() = new Registry;
  for (auto& [key, file] : inherited->files) systemClose(file.lockFd);
}

bool kernelHasDescriptionLocks() {
  int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock probe {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  bool ok = ::fcntl(fd, F_OFD_GETLK, &probe) == 0;
  ::close(fd);
  return ok;
}

void install() {
  sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
  if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall || !kernelHasDescriptionLocks()) return;
  systemFcntl = reinterpret_cast<FcntlCall>(vfs->xGetSystemCall(vfs, "fcntl"));
  systemClose = reinterpret_cast<CloseCall>(vfs->xGetSystemCall(vfs, "close"));
  if (!systemFcntl || !systemClose) return;
  pthread_atfork(nullptr, nullptr, forgetInheritedLocks);
  vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(descriptionFcntl));
  vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(descriptionClose));
}

// Before main, so that no SQLite file of the program is open yet.
const bool installedAtStart = (keepFileLocksPastForeignCloses(), true);

}  // namespace

void keepFileLocksPastForeignCloses() {
  static std::once_flag once;
  std::call_once(once, install);
}

}  // namespace hr::db
