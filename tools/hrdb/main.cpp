// hrdb SUBCOMMAND ARGS...: a new subcommand is one more row in kCommands.
#include <iostream>

#include "tools/hrdb/hrdb.h"
#include "tools/hrdb/init.h"

namespace {

struct Subcommand {
  const char* name;
  const char* usage;
  int (*run)(const hrdb::Args&);
};

const Subcommand kCommands[] = {
    {"exec", "exec TARGET \"SQL\"   run one batch, print every result set", hrdb::execCommand},
    {"run", "run TARGET FILE      run a script in batches split at GO lines (makes a missing .db)",
     hrdb::runCommand},
    {"init", "init DIR [--employees N]  lay out a working folder with the demo database",
     hrdb::initCommand},
};

int usage() {
  std::cerr << "usage: hrdb SUBCOMMAND ...\n";
  for (const auto& c : kCommands) std::cerr << "  hrdb " << c.usage << "\n";
  std::cerr << "TARGET is an embedded database file or a SQLOLEDB connection string.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string name = argv[1];
  for (const auto& c : kCommands)
    if (name == c.name) return c.run(hrdb::Args(argv + 2, argv + argc));
  std::cerr << "hrdb: unknown subcommand '" << name << "'\n";
  return usage();
}
