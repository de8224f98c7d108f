// Whether a shared object is mapped into this process, for the tests of the
// libraries a program loads only with their first use.
#pragma once

#include <fstream>
#include <string>

namespace hr::os::testing {

// True when a mapped file's name holds part (e.g. "libxlsxwriter").
inline bool mapped(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace hr::os::testing
