// One table of column types read through both engines: the embedded one
// running the statements, and SQL Server (the stand-in sending the values as
// a server sends those types) through FreeTDS. The programs must see the
// same field type and the same value, column by column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/engine.h"
#include "platform/db/tests/faketds.h"
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace {

using namespace hr::db::testing;
using hr::db::ColumnType;
using hr::Value;
using hr::db::tsql::testing::show;

struct TypeCase {
  const char* declared;  // the column as the table declares it
  const char* literal;   // the value inserted
  Column wire;           // how SQL Server describes the column
  Bytes cell, nullCell;  // the value and NULL as SQL Server sends them
  ColumnType type;       // what the programs see
  Value value;
};

constexpr uint64_t k100ns = 10'000'000;  // units of time(7) in a second
const uint64_t kHalfPastEight = (8 * 3600 + 30 * 60 + 5) * k100ns + 1'234'567;  // 08:30:05.1234567
const int kHalfPastEightMs = (8 * 3600 + 30 * 60 + 5) * 1000 + 123;
const int32_t kLeapDay = daysSinceYear1(2024, 2, 29);

std::vector<TypeCase> typeCases() {
  std::string note(9000, 'x');  // over two packets of 4096 bytes
  std::string file;
  for (int i = 0; i < 5000; ++i) file += "ab";
  return {
      {"sueldo money", "1234.5678", moneyCol("sueldo"), moneyVal(12'345'678), nullByteLen(),
       {'N', 19}, Value(1234.5678)},
      {"ajuste smallmoney", "-12.34", smallMoneyCol("ajuste"), smallMoneyVal(-123'400),
       nullByteLen(), {'N', 19}, Value(-12.34)},
      {"saldo numeric(9,2)", "-1234.56", numericCol("saldo", 9, 2), numericVal(-123'456),
       nullByteLen(), {'N', 9}, Value(-1234.56)},
      {"dia date", "'20240229'", dateCol("dia"), dateVal(kLeapDay), nullByteLen(), {'D', 8},
       Value(hr::Date::fromYmd(2024, 2, 29))},
      // time comes as text with its seven digits, as the embedded engine writes it.
      {"hora time", "'08:30:05.1234567'", timeCol("hora"), timeVal(kHalfPastEight), nullByteLen(),
       {'C', 16}, Value("08:30:05.1234567")},
      {"marca datetime2", "'20240229 08:30:05.1234567'", dateTime2Col("marca"),
       dateTime2Val(kLeapDay, kHalfPastEight), nullByteLen(), {'T', 8},
       Value(hr::DateTime{hr::Date::fromYmd(2024, 2, 29), kHalfPastEightMs})},
      {"cita smalldatetime", "'20240229 08:30'", smallDateTimeCol("cita"),
       smallDateTimeVal(static_cast<uint16_t>(kLeapDay - daysSinceYear1(1900, 1, 1)), 8 * 60 + 30),
       nullByteLen(), {'T', 8},
       Value(hr::DateTime{hr::Date::fromYmd(2024, 2, 29), (8 * 60 + 30) * 60 * 1000})},
      {"nombre nvarchar(40)", "N'Peña Álvarez'", nvarcharCol("nombre", 40),
       nvarcharVal("Peña Álvarez"), nullVarLen(), {'C', 40}, Value("Peña Álvarez")},
      // A text without a length: its longest value's.
      {"nota varchar(max)", "REPLICATE(CAST('x' AS varchar(max)), 9000)", varcharMaxCol("nota"),
       plpVal(note), plpNull(), {'M', 9000}, Value(note)},
      {"archivo varbinary(max)", "CAST(REPLICATE(CAST('ab' AS varchar(max)), 5000) AS varbinary(max))",
       varbinaryMaxCol("archivo"), plpVal(file), plpNull(), {'C', 0}, Value(hr::Bytes{file})},
      {"clave uniqueidentifier", "'6F9619FF-8B86-D011-B42D-00C04FC964FF'", guidCol("clave"),
       guidVal("6F9619FF-8B86-D011-B42D-00C04FC964FF"), nullByteLen(), {'C', 36},
       Value("6F9619FF-8B86-D011-B42D-00C04FC964FF")},
      {"activo bit", "1", bitCol("activo"), bitVal(true), nullByteLen(), {'L', 1}, Value(true)},
  };
}

std::string shown(const ColumnType& t) { return t.letter + std::to_string(t.length); }

// The result checked against the table: names, types, the value row, the NULL row.
void expectTable(const hr::db::ResultSet& rs, const std::vector<TypeCase>& cases,
                 const char* engine) {
  SCOPED_TRACE(engine);
  ASSERT_EQ(rs.columns.size(), cases.size());
  ASSERT_EQ(rs.rows.size(), 2u);
  for (size_t k = 0; k < cases.size(); ++k) {
    const TypeCase& c = cases[k];
    SCOPED_TRACE(c.declared);
    EXPECT_EQ(rs.columns[k] + " ", std::string(c.declared).substr(0, rs.columns[k].size() + 1));
    EXPECT_EQ(shown(rs.types[k]), shown(c.type));
    EXPECT_EQ(rs.rows[0][k], c.value) << show(rs.rows[0][k]).substr(0, 80);
    EXPECT_TRUE(rs.rows[1][k].isNil()) << show(rs.rows[1][k]).substr(0, 80);
  }
}

TEST(BothEngines, EveryColumnTypeReadsTheSame) {
  std::vector<TypeCase> cases = typeCases();
  std::string create = "CREATE TABLE #tipos (", values, nulls;
  std::vector<Column> wire;
  std::vector<Bytes> cells, nullCells;
  for (const auto& c : cases) {
    bool first = wire.empty();
    create += std::string(first ? "" : ", ") + c.declared;
    values += std::string(first ? "" : ", ") + c.literal;
    nulls += std::string(first ? "" : ", ") + "NULL";
    wire.push_back(c.wire);
    cells.push_back(c.cell);
    nullCells.push_back(c.nullCell);
  }
  const std::string select = "SELECT * FROM #tipos";

  hr::db::tsql::testing::TempFolder folder;
  auto embedded = hr::db::tsql::openEmbedded(folder.path(), "nomina", true);
  embedded->execute(create + ")");
  embedded->execute("INSERT INTO #tipos VALUES (" + values + ")");
  embedded->execute("INSERT INTO #tipos VALUES (" + nulls + ")");
  hr::db::ResultSet mine = embedded->execute(select);
  expectTable(mine, cases, "embedded");

  FakeTdsServer server;
  server.reply(select, colMetadata(wire) + row(cells) + row(nullCells) + done(kDoneCount, 2));
  server.start();
  auto sqlServer = hr::db::connect(
      hr::db::parseConnectionString("provider=SQLOLEDB;server=" + server.server() +
                                    ";database=nomina;uid=sa;pwd=mirt;"),
      5);
  hr::db::ResultSet theirs = sqlServer->execute(select);
  expectTable(theirs, cases, "SQL Server");
}

}  // namespace
