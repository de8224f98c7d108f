// Values that pass through OUTPUT's inserted/deleted rows and through the
// right side of CROSS/OUTER APPLY come out exactly as they went in: a
// float to the last bit, a decimal to its scale, binary values, any
// character, dates and NULLs, in their own type.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

// Like show(), but a number with all 17 digits and bytes in hexadecimal.
std::string exact(const hr::Value& v) {
  if (v.type() == hr::Value::Type::Number) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v.asNumber());
    return buf;
  }
  if (v.type() == hr::Value::Type::Binary) {
    std::string out = "0x";
    for (unsigned char ch : v.asBytes().data) {
      char buf[3];
      std::snprintf(buf, sizeof buf, "%02x", ch);
      out += buf;
    }
    return out;
  }
  return show(v);
}

std::string exact(const ResultSet& r) {
  std::string out;
  for (size_t i = 0; i < r.rows.size(); ++i) {
    if (i) out += "; ";
    for (size_t k = 0; k < r.rows[i].size(); ++k) out += (k ? "|" : "") + exact(r.rows[i][k]);
  }
  return out;
}

struct Case {
  const char* name;
  const char* type;   // of the column
  const char* value;  // the expression stored
  const char* shown;   // what a read of it gives
  const char* readAs;  // how it is read: "" as it is, else with @ for the column
};

// Expected values: IEEE doubles for float (0.1 + 0.2 is 0.30000000000000004,
// 2/3 is 0.66666666666666663), decimals and money to their declared scale,
// bytes and characters as stored.
const char kText[] = "CAST(@ AS varchar(60))";  // a decimal to its scale
const char kMoney[] = "CONVERT(varchar(60), @, 2)";  // money with its four places

const Case kCases[] = {
    {"float_sum", "float", "CAST(0.1 AS float) + CAST(0.2 AS float)", "0.30000000000000004",
     ""},
    {"float_third", "float", "CAST(2 AS float) / 3", "0.66666666666666663", ""},
    {"float_tiny", "float", "CAST(1 AS float) / 3000000000000", "3.3333333333333334e-13", ""},
    {"numeric_scale", "numeric(18,4)", "12345678901.2345", "'12345678901.2345'", kText},
    {"numeric_zero_scale_kept", "numeric(10,3)", "-7.5", "'-7.500'", kText},
    {"money_four_places", "money", "-12.3456", "'-12.3456'", kMoney},
    {"bigint_largest", "bigint", "9223372036854775807", "'9223372036854775807'", kText},
    {"varbinary", "varbinary(10)", "0x00FF10", "0x00ff10", ""},
    {"varbinary_empty", "varbinary(10)", "0x", "0x", ""},
    {"nvarchar_any_character", "nvarchar(30)", "N'a\"b\\c' + CHAR(9) + N'ñ中😀''x'",
     "'a\"b\\c\tñ中😀'x'", ""},
    {"text_that_looks_packed", "varchar(20)", "'I12;R'", "'I12;R'", ""},
    {"datetime", "datetime", "'2024-02-29 23:59:59.997'", "2024-02-29 23:59:59.997", ""},
    {"date", "date", "'1999-12-31'", "d1999-12-31", ""},
    {"null", "int", "NULL", "NULL", ""},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExactRowsTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ExactRowsTest, OutputAndApplyKeepTheValue) {
  const Case& c = GetParam();
  auto read = [&](const std::string& col) {
    std::string r = c.readAs;
    return r.empty() ? col : r.replace(r.find('@'), 1, col);
  };
  const std::string& e = c.shown;
  try {
    q(std::string("CREATE TABLE v (id int IDENTITY(1,1), x ") + c.type + ")");
    EXPECT_EQ(exact(q("INSERT INTO v (x) OUTPUT " + read("inserted.x") + " VALUES (" + c.value +
                      ")")),
              e)
        << "INSERT OUTPUT";
    EXPECT_EQ(exact(q("SELECT " + read("x") + " FROM v")), e) << "the row itself";
    EXPECT_EQ(exact(q("UPDATE v SET x = x OUTPUT " + read("deleted.x") + ", " +
                      read("inserted.x"))),
              e + "|" + e)
        << "UPDATE OUTPUT";
    EXPECT_EQ(exact(q(std::string("DECLARE @t TABLE (y ") + c.type +
                      ") UPDATE v SET x = x OUTPUT deleted.x INTO @t SELECT " + read("y") +
                      " FROM @t")),
              e)
        << "OUTPUT INTO";
    EXPECT_EQ(exact(q("SELECT o.k, " + read("a.x") +
                      " FROM (VALUES (1)) o (k) CROSS APPLY (SELECT x FROM v) a")),
              "1|" + e)
        << "CROSS APPLY";
    EXPECT_EQ(exact(q("SELECT " + read("a.x") +
                      " FROM (VALUES (1), (2)) o (k) OUTER APPLY (SELECT x FROM v WHERE o.k = 1) "
                      "a ORDER BY o.k")),
              e + "; NULL")
        << "OUTER APPLY";
    EXPECT_EQ(exact(q("DELETE FROM v OUTPUT " + read("deleted.x"))), e) << "DELETE OUTPUT";
  } catch (const DbError& err) {
    FAIL() << err.number() << " " << err.description();
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, ExactRowsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

// The type goes with the value: a decimal read through OUTPUT or APPLY
// still adds exactly, a text still compares with the table's collation.
TEST_F(EngineTest, OutputAndApplyRowsKeepTheirTypes) {
  q("CREATE TABLE p (id int, m numeric(18,2), n varchar(10)) "
    "INSERT INTO p VALUES (1, 0.10, 'abc'), (2, 0.20, 'ABD'), (3, -0.30, 'x')");
  EXPECT_EQ(rows("DECLARE @t TABLE (s numeric(18,2)) "
                 "UPDATE p SET m = m OUTPUT deleted.m + inserted.m INTO @t "
                 "SELECT CAST(SUM(s) AS varchar(20)), CASE WHEN SUM(s) = 0 THEN 'T' END FROM @t"),
            "'0.00'|'T'");
  EXPECT_EQ(rows("SELECT a.n FROM (VALUES ('ABC')) o (k) CROSS APPLY "
                 "(SELECT n FROM p) a WHERE a.n = o.k"),
            "'abc'");
  EXPECT_EQ(rows("SELECT CAST(SUM(a.m) AS varchar(20)) FROM (VALUES (1)) o (k) "
                 "CROSS APPLY (SELECT m FROM p) a"),
            "'0.00'");
}

}  // namespace
}  // namespace hr::db::tsql::testing
