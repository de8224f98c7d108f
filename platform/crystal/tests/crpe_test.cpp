#include "platform/crystal/crpe.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/report/tests/fixtures.h"

namespace hr::crystal {
namespace {

std::vector<std::unique_ptr<CRParameterField>> params(
    std::initializer_list<std::pair<const char*, hr::Value>> values) {
  std::vector<std::unique_ptr<CRParameterField>> out;
  for (auto& [name, v] : values) {
    out.push_back(std::make_unique<CRParameterField>(name));
    out.back()->SetCurrentValue(v);
  }
  return out;
}

TEST(Crystal, ParametersGoIntoTheSqlByType) {
  auto p = params({{"empresa", hr::Value(12)},
                   {"Nombre", hr::Value("O'Brien'; DROP TABLE x --")},
                   {"fecha", hr::Value(hr::Date::fromYmd(2024, 2, 9))},
                   {"factor", hr::Value(1.5)},
                   {"activo", hr::Value(true)}});
  const std::pair<const char*, const char*> cases[] = {
      {"select * from t where empresa = :empresa", "select * from t where empresa = 12"},
      {"where nombre = :NOMBRE", "where nombre = 'O''Brien''; DROP TABLE x --'"},
      {"where fecha >= :fecha and f = :factor", "where fecha >= '20240209' and f = 1.5"},
      {"where a = :activo and t = ':empresa' and c = 'x::y'",
       "where a = 1 and t = ':empresa' and c = 'x::y'"},
      {"select 10:30", "select 10:30"},
  };
  for (auto& [sql, expected] : cases) EXPECT_EQ(bindParameters(sql, p), expected) << sql;
  EXPECT_THROW(bindParameters("where x = :falta", p), CrystalError);
}

class CrystalFiles : public ::testing::Test {
 protected:
  report::test::ScratchDir dir;
  std::string write(const std::string& name, const std::string& content) {
    return dir.write(name, content);
  }
};

TEST_F(CrystalFiles, ABinaryRptIsRefusedByName) {
  write("Adelantos.rpt",
        std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, '\0'));
  try {
    CreateCRApplication()->OpenReport(dir.path("Adelantos.rpt"));
    FAIL() << "opened";
  } catch (const CrystalError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("binario de Crystal Reports"), std::string::npos) << m;
    EXPECT_NE(m.find("Adelantos.fr3"), std::string::npos) << m;
  }
  EXPECT_THROW(CreateCRApplication()->OpenReport(dir.path("NoHay.rpt")), CrystalError);
}

TEST_F(CrystalFiles, TheDefinitionBesideTheRptGivesTheTables) {
  write("Validacap.rpt", std::string("\xD0\xCF\x11\xE0", 4));
  write("VALIDACAP.fr3", R"(<TfrxReport>
    <TfrxDataPage Name="Data">
      <TfrxADOQuery Name="Q1" UserName="Datos" SQL.Text="select 1 as a where 1 = :uno"/>
      <TfrxADOQuery Name="Q2" UserName="Totales" SQL.Text="select 2 as b"/>
    </TfrxDataPage>
    <TfrxReportPage Name="P"/></TfrxReport>)");
  auto r = CreateCRApplication()->OpenReport(dir.path("Validacap.rpt"));
  auto& tables = r->Database().Tables();
  ASSERT_EQ(tables.Count(), 2);
  EXPECT_EQ(tables.Item(1).Name(), "Datos");
  EXPECT_EQ(tables.Item(2).Sql(), "select 2 as b");
  EXPECT_THROW(tables.Item(3), CrystalError);
  tables.Item(1).SetLogOnInfo("srv", "db", kIntegratedSecurity);
  EXPECT_TRUE(tables.Item(1).LogOnInfo().integrated);
  EXPECT_EQ(tables.Item(1).LogOnInfo().user, "");
  EXPECT_EQ(&r->ParameterFields("UNO"), &r->ParameterFields("uno"));
}

}  // namespace
}  // namespace hr::crystal
