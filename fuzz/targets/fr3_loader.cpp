// A report template read from bytes: whatever they hold, the loader gives
// a template or a readable std::runtime_error.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/report/template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    hr::report::Template t = hr::report::loadTemplateFromBytes(bytes, "fuzz.fr3");
    (void)t;
  } catch (const std::runtime_error&) {
  }
  return 0;
}
