#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/hrdb/hrdb.h"

namespace hrdb {

int execCommand(const Args& args) {
  if (args.size() != 2) {
    std::cerr << "usage: hrdb exec TARGET \"SQL\"\n";
    return 2;
  }
  try {
    auto db = openTarget(args[0]);
    printResults(db->executeAll(args[1]), std::cout);
  } catch (const hr::db::DbError& e) {
    printError(e, std::cerr);
    return 1;
  }
  return 0;
}

namespace {

struct Batch {
  std::string text;
  int firstLine;
};

// Splits at lines whose trimmed text begins with GO in any case. Unlike the
// programs' update runner, lines are kept whole and the text after the last
// GO runs too: set-up scripts are ours and may have long lines.
std::vector<Batch> splitAtGo(const std::string& content) {
  std::vector<Batch> batches;
  Batch batch{{}, 1};
  std::istringstream in(content);
  std::string line;
  int number = 0;
  auto flush = [&](int next) {
    if (batch.text.find_first_not_of(" \t\r\n") != std::string::npos) batches.push_back(batch);
    batch = Batch{{}, next};
  };
  while (std::getline(in, line)) {
    ++number;
    size_t start = line.find_first_not_of(" \t\r");
    bool go = start != std::string::npos && line.size() >= start + 2 &&
              (line[start] == 'G' || line[start] == 'g') &&
              (line[start + 1] == 'O' || line[start + 1] == 'o');
    if (go) {
      flush(number + 1);
    } else {
      batch.text += line;
      batch.text += '\n';
    }
  }
  flush(number + 1);
  return batches;
}

}  // namespace

int runCommand(const Args& args) {
  if (args.size() != 2) {
    std::cerr << "usage: hrdb run TARGET FILE\n";
    return 2;
  }
  std::ifstream in(args[1], std::ios::binary);
  if (!in) {
    std::cerr << "hrdb: cannot read " << args[1] << "\n";
    return 1;
  }
  std::stringstream content;
  content << in.rdbuf();
  std::vector<Batch> batches = splitAtGo(content.str());
  size_t i = 0;
  try {
    auto db = openTarget(args[0], true);
    for (; i < batches.size(); ++i) db->execute(batches[i].text);
  } catch (const hr::db::DbError& e) {
    if (i < batches.size())
      std::cerr << "hrdb: " << args[1] << ": the batch from line " << batches[i].firstLine
                << " failed\n";
    printError(e, std::cerr);
    return 1;
  }
  return 0;
}

}  // namespace hrdb
