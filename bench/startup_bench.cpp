// Each program of the suite started as a whole process on the demo folder,
// offscreen, until its first window is shown (HR_EXIT_AT_FIRST_WINDOW, see
// platform/kit/firstwindow.cpp), against the bare Qt window of
// reference_window. The runs are interleaved (each round starts every
// program once, in an order that turns each round) and the medians are
// printed as ratios to the reference, wall and processor time (and the
// median of each round's wall-time ratio, the pair run side by side), with the
// shared objects each process had loaded by then (one more run under
// LD_DEBUG=files, which names every object the loader maps, dlopen included).
//
//   build/bench/startup_bench [ROUNDS]
//
// ROUNDS is 41 unless given: a start takes 60-90 ms and one run differs from
// the next by several ms on a virtual machine, so the median of fewer rounds
// moves by more than the differences it is read for. The demo folder is made
// in a temporary folder (as `hrdb init` makes it) unless HR_BENCH_FOLDER
// names one already laid out, e.g. one made by `hrdb init DIR --employees
// 50000`.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "database/initfolder.h"

namespace fs = std::filesystem;

namespace {

struct Program {
  const char* name;
  const char* path;
  std::vector<std::string> args;  // the demo's first company where one is asked
};

const std::vector<Program>& programs() {
  static const std::vector<Program> list = {
      {"reference", HR_REFERENCE_WINDOW, {}},
      {"plantillas", HR_PLANTILLAS, {}},
      {"Brisendal", HR_BRISENDAL, {}},
      {"Kolvane", HR_KOLVANE, {}},
      {"Horarios", HR_HORARIOS, {"1"}},
      {"Vantrel", HR_VANTREL, {"1"}},
      {"Tavrilo", HR_TAVRILO, {"1"}},
  };
  return list;
}

struct Run {
  double wall = 0;  // seconds
  double cpu = 0;   // user + system seconds of the process
  std::string out;  // stdout
  std::string err;  // stderr
  int status = 0;
};

// Starts the program in folder with the extra environment and waits for it
// (at most 60 s; a program that never shows a window is killed).
Run start(const Program& p, const fs::path& folder, const std::vector<std::string>& env) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  auto begin = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HR_EXIT_AT_FIRST_WINDOW", "1", 1);
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(p.path)};
    for (const auto& a : p.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(p.path, argv.data());
    _exit(127);
  }
  close(out[1]), close(err[1]);
  // Both pipes are drained while the program runs (LD_DEBUG fills stderr
  // well past a pipe's buffer).
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);
  Run run;
  std::string errText;
  char buffer[65536];
  bool outOpen = true, errOpen = true;
  int status = 0;
  bool done = false;
  while (!done || outOpen || errOpen) {
    bool idle = true;
    for (auto [fd, open, text] : {std::tuple{out[0], &outOpen, &run.out}, std::tuple{err[0], &errOpen, &errText}}) {
      if (!*open) continue;
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        text->append(buffer, size_t(n));
        idle = false;
      } else if (n == 0) {
        close(fd);
        *open = false;
      }
    }
    if (!done) {
      struct rusage usage {};
      pid_t w = wait4(pid, &status, WNOHANG, &usage);
      if (w == pid) {
        done = true;
        run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
      } else if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(60)) {
        kill(pid, SIGKILL);
      }
    }
    if (idle) usleep(200);
  }
  run.err = std::move(errText);
  run.status = status;
  return run;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The objects the loader mapped, by the LD_DEBUG=files lines naming them.
std::set<std::string> loadedObjects(const std::string& debug) {
  std::set<std::string> names;
  size_t begin = 0;
  while (begin < debug.size()) {
    size_t end = std::min(debug.find('\n', begin), debug.size());
    std::string line = debug.substr(begin, end - begin);
    size_t file = line.find("file=");
    if (file != std::string::npos && line.find("generating link map") != std::string::npos) {
      std::string name = line.substr(file + 5, line.find_first_of(" \t[", file) - file - 5);
      names.insert(fs::path(name).filename().string());
    }
    begin = end + 1;
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
  fs::path folder;
  bool temporary = false;
  if (const char* given = std::getenv("HR_BENCH_FOLDER"); given && *given) {
    folder = given;
  } else {
    folder = fs::temp_directory_path() / ("hr_startup_bench_" + std::to_string(getpid()));
    hr::database::initFolder(folder, 0);
    temporary = true;
  }
  const auto& list = programs();
  std::vector<std::vector<double>> wall(list.size()), cpu(list.size());
  std::vector<std::string> caption(list.size());
  bool failed = false;
  // Round 0 warms the file cache and is not counted.
  for (int round = 0; round <= rounds && !failed; ++round) {
    for (size_t k = 0; k < list.size(); ++k) {
      size_t i = (k + size_t(round)) % list.size();
      Run run = start(list[i], folder, {});
      if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0 ||
          run.out.rfind("first window: ", 0) != 0) {
        std::fprintf(stderr, "%s did not reach its first window (status %d):\n%s%s", list[i].name,
                     run.status, run.out.c_str(), run.err.c_str());
        failed = true;
        break;
      }
      caption[i] = run.out.substr(14, run.out.find('\n') - 14);
      if (round == 0) continue;
      wall[i].push_back(run.wall);
      cpu[i].push_back(run.cpu);
    }
  }
  if (!failed) {
    std::printf("%d interleaved rounds on %s; medians\n\n", rounds, folder.c_str());
    std::printf("%-11s %-34s %9s %9s %9s %9s %9s %8s\n", "program", "first window", "wall ms", "ratio",
                "by round", "cpu ms", "ratio", "objects");
    const double wall0 = median(wall[0]), cpu0 = median(cpu[0]);
    for (size_t i = 0; i < list.size(); ++i) {
      Run debug = start(list[i], folder, {"LD_DEBUG=files"});
      double w = median(wall[i]), c = median(cpu[i]);
      // Each round's wall time over the reference's in the same round: the
      // machine's speed drifts between rounds, and pairs taken side by side
      // share the drift.
      std::vector<double> paired;
      for (size_t r = 0; r < wall[i].size(); ++r) paired.push_back(wall[i][r] / wall[0][r]);
      std::printf("%-11s %-34.34s %9.1f %8.2fx %8.2fx %9.1f %8.2fx %8zu\n", list[i].name,
                  caption[i].c_str(), w * 1e3, w / wall0, median(paired), c * 1e3, c / cpu0,
                  loadedObjects(debug.err).size());
    }
  }
  if (temporary) {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  return failed ? 1 : 0;
}
