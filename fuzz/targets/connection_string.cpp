// Connection strings: any text parses or fails with a DbError; and any
// bytes, written as a value, read back as the same value without touching
// another key.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/db/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    (void)hr::db::parseConnectionString(text);
  } catch (const hr::db::DbError&) {
  }
  std::string written = "provider=SQLOLEDB;server=srv;database=" + hr::db::connectionValue(text) +
                        ";uid=sa;pwd=" + hr::db::connectionValue(text) + ";";
  hr::db::ConnectionSpec spec = hr::db::parseConnectionString(written);
  if (spec.database != text || spec.password != text || spec.server != "srv" || spec.user != "sa")
    std::abort();
  return 0;
}
