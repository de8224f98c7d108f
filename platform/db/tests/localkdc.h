// A Kerberos realm of its own for tests of Windows sign-in: MIT's KDC on a
// loopback port, its database, configuration, keytabs and ticket cache in a
// scratch folder, found by this process and its children through
// KRB5_CONFIG, KRB5_KDC_PROFILE, KRB5CCNAME and KRB5_KTNAME. No root needed.
// Anything that keeps the realm from starting throws with the tools' own
// words, so a test built on it fails plainly instead of passing unseen.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/tests/childprocess.h"
#include "platform/db/tests/loopback.h"

namespace hr::db::testing {

class LocalKdc {
 public:
  static constexpr const char* kRealm = "NOMINA.PRUEBA";

  LocalKdc() {
    try {
      setUp();
    } catch (...) {
      stop();
      throw;
    }
  }
  ~LocalKdc() { stop(); }

  // A user whose ticket signIn obtains (a random key kept in a keytab).
  void addUser(const std::string& name) {
    admin("addprinc -randkey " + name);
    admin("ktadd -k " + path(name + ".keytab") + " " + name);
  }
  // A service, its key put in the service keytab (KRB5_KTNAME).
  void addService(const std::string& principal) {
    admin("addprinc -randkey " + principal);
    admin("ktadd -k " + path("service.keytab") + " " + principal);
  }
  // Gets name's ticket into the ticket cache, as a sign-in to the domain does.
  void signIn(const std::string& name) {
    run({"kinit", "-k", "-t", path(name + ".keytab"), name});
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  void setUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hr_kdc_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder for the KDC");
    dir_ = pattern;
    int port = freeLoopbackPort();
    std::string at = "127.0.0.1:" + std::to_string(port);
    write("kdc.conf", "[kdcdefaults]\n kdc_listen = " + at + "\n kdc_tcp_listen = " + at +
                          "\n[realms]\n " + kRealm + " = {\n  database_name = " + path("principal") +
                          "\n  key_stash_file = " + path("stash") + "\n  acl_file = " +
                          path("kadm5.acl") + "\n }\n[logging]\n kdc = STDERR\n");
    // TCP only (udp_preference_limit), no DNS: the realm is this folder's.
    write("krb5.conf", std::string("[libdefaults]\n default_realm = ") + kRealm +
                           "\n dns_lookup_kdc = false\n dns_lookup_realm = false\n rdns = false\n"
                           " dns_canonicalize_hostname = false\n udp_preference_limit = 1\n"
                           "[realms]\n " + kRealm + " = {\n  kdc = " + at + "\n }\n");
    setEnv("KRB5_CONFIG", path("krb5.conf"));
    setEnv("KRB5_KDC_PROFILE", path("kdc.conf"));
    setEnv("KRB5CCNAME", "FILE:" + path("ccache"));
    setEnv("KRB5_KTNAME", "FILE:" + path("service.keytab"));
    run({"kdb5_util", "create", "-s", "-r", kRealm, "-P", "clave-maestra-de-prueba"});
    start();
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    for (const auto& [name, value] : savedEnv_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
  }
  void setEnv(const std::string& name, const std::string& value) {
    const char* old = getenv(name.c_str());
    savedEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }

  // The MIT tools live in /usr/sbin, often outside a user's PATH.
  static std::string tool(const std::string& name) {
    std::string sbin = "/usr/sbin/" + name;
    return access(sbin.c_str(), X_OK) == 0 ? sbin : name;
  }
  static void exec(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = tool(args[0]);
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(program.c_str(), argv.data());
    printf("%s cannot run: %s (the packages krb5-kdc, krb5-admin-server and krb5-user)\n",
           program.c_str(), strerror(errno));
    fflush(stdout);
    throw std::runtime_error("exec");
  }
  static void run(const std::vector<std::string>& args) {
    ChildOutput r = runChild([&] { exec(args); });
    if (!r.ok) throw std::runtime_error("the local KDC could not be set up: " + args[0] + ": " + r.out);
  }
  void admin(const std::string& query) {
    ChildOutput r = runChild([&] { exec({"kadmin.local", "-r", kRealm, "-q", query}); });
    // kadmin.local ends with 0 even when its query failed; it says so.
    bool failed = !r.ok || r.out.find("rror") != std::string::npos ||
                  r.out.find("ailed") != std::string::npos;
    if (failed) throw std::runtime_error("the local KDC could not be set up: " + query + ": " + r.out);
  }

  // Starts krb5kdc in the foreground and waits for its word that it serves.
  void start() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      try {
        exec({"krb5kdc", "-n", "-r", kRealm});
      } catch (...) {
      }
      _exit(127);
    }
    close(fds[1]);
    reader_ = std::thread([this, fd = fds[0]] {
      char buf[512];
      for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
        std::lock_guard lock(mutex_);
        log_.append(buf, static_cast<size_t>(n));
        if (log_.find("commencing operation") != std::string::npos) ready_ = true;
        changed_.notify_all();
      }
      close(fd);
      std::lock_guard lock(mutex_);
      ended_ = true;
      changed_.notify_all();
    });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_ || ended_; });
    if (!ready_) throw std::runtime_error("the local KDC did not start: " + log_);
  }

  std::filesystem::path dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
  pid_t pid_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string log_;
  bool ready_ = false;
  bool ended_ = false;
};

}  // namespace hr::db::testing
