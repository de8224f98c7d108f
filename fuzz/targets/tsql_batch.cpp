// A batch of T-SQL text run on an embedded database holding one small
// table: whatever the text, it must end in rows or in a DbError, within
// the command time-out.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/db/tsql/embedded.h"

namespace {

struct Fixture {
  std::string folder;
  std::unique_ptr<hr::db::Connection> db;
  Fixture() {
    char name[] = "/tmp/hr_fuzz_tsqlXXXXXX";
    folder = mkdtemp(name);
    db = hr::db::tsql::openEmbedded(folder, "nomina", true);
    db->execute(
        "create table empleados (empleado int primary key, nombre varchar(40), "
        "sueldo numeric(12,2), alta datetime)");
    db->execute("insert into empleados values (1, 'ANA', 1500.50, '20240105')");
    db->setCommandTimeout(2);
  }
  ~Fixture() {
    db.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  std::string sql(reinterpret_cast<const char*>(data), size);
  try {
    fixture.db->execute(sql);
  } catch (const hr::db::DbError&) {
  }
  return 0;
}
