#include <gtest/gtest.h>

#include <QGuiApplication>
#include <unistd.h>

#include <filesystem>

#include "platform/db/tests/loopback.h"
#include "platform/db/tsql/embedded.h"
#include "platform/kit/testdriver.h"
#include "platform/kitdb/adodatasource.h"
#include "platform/kitdb/sqlquery.h"

namespace {

using hr::kit::TAdoDataSource;
using hr::kit::TestDriver;
using hr::kit::TSqlQuery;

TEST(TAdoDataSource, FailedConnectionShowsTheAlertWithoutThePassword) {
  TestDriver driver;
  auto ds = std::make_shared<TAdoDataSource>();
  std::string server = hr::db::testing::deadServer();
  ds->cConnect = "provider=SQLOLEDB;OLE DB Services= -2;server=" + server +
                 ";database=quorsistemas;uid=sa;pwd=Secreto99;";
  ds->nConnTimeOut = 5;
  EXPECT_FALSE(ds->lConnected(true));
  EXPECT_FALSE(ds->lConnected());
  ASSERT_EQ(driver.Boxes().size(), 1u);
  const auto& box = driver.Boxes()[0];
  EXPECT_EQ(box.kind, hr::kit::BoxKind::Alert);
  EXPECT_EQ(box.caption, "Xailer: DataControls error");
  EXPECT_EQ(
      box.text.rfind("TAdoDataSource:Connect\nCannot connect to SQL Server '" + server + "'", 0),
      0u)
      << box.text;
  EXPECT_NE(box.text.find("\nError 20009"), std::string::npos) << box.text;
  EXPECT_EQ(box.text.find("Secreto99"), std::string::npos);
}

TEST(TSqlQuery, FailedQueryHasNoRowsAndIsAtItsEnd) {
  TestDriver driver;
  auto ds = std::make_shared<TAdoDataSource>();  // never connected
  TSqlQuery q;
  q.oDataSource = ds;
  q.cSelect = "select usuario from usuarios";
  q.lOpen = true;
  EXPECT_FALSE(q.Create());
  EXPECT_EQ(q.RecCount(), 0);
  EXPECT_TRUE(q.Eof());
  EXPECT_TRUE(q.GetRows().empty());
  EXPECT_TRUE(q.FieldGet(1).isNil());
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].caption, "Xailer: DataControls error");
  EXPECT_EQ(driver.Boxes()[0].text,
            "TSqlQuery:Open\nThe data source is not connected.\nError -2147467259");
  EXPECT_FALSE(ds->Execute("delete from usuarios"));
  EXPECT_EQ(driver.Boxes().size(), 2u);
}

// On the real embedded engine, in a fresh folder.
class KitDbEmbedded : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kitdb_test_" + std::to_string(getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    hr::db::tsql::openEmbedded(dir_.string(), "quorsistemas", true);
    ds_ = std::make_shared<TAdoDataSource>();
    ds_->cConnect = "Provider=SQLOLEDB;OLE DB Services=-2;Server=" + dir_.string() +
                    ";database=quorsistemas;uid=sa;pwd=Secreto99;";
    ds_->nConnTimeOut = 0;
    ASSERT_TRUE(ds_->lConnected(true));
    ASSERT_TRUE(ds_->Execute(
        "create table empresas (empresa int, nombre_empresa varchar(60), alta datetime)\n"
        "insert into empresas values (3, 'TRES', '20200105')\n"
        "insert into empresas values (1, 'UNO', '20191231')\n"
        "insert into empresas values (2, 'DOS', NULL)"));
  }
  void TearDown() override {
    ds_.reset();
    std::filesystem::remove_all(dir_);
  }
  // First of all, so that no box of the set-up can ever wait for a user.
  TestDriver driver;
  std::filesystem::path dir_;
  std::shared_ptr<TAdoDataSource> ds_;
};

TEST_F(KitDbEmbedded, RowsChangedByTheCallerLeaveTheQueryAsItWas) {
  TSqlQuery q;
  q.oDataSource = ds_;
  q.cSelect = "select nombre_empresa, empresa from empresas order by empresa";
  q.lOpen = true;
  ASSERT_TRUE(q.Create());
  hr::Array rows = q.GetRows();
  rows[0].asArray()[0] = hr::Value("CAMBIADA");
  rows.pop_back();
  EXPECT_EQ(q.RecCount(), 3);
  EXPECT_EQ(q.FieldGet(1), hr::Value("UNO"));
  EXPECT_EQ(q.GetRows()[0], hr::Value(hr::Array{"UNO", 1}));

  hr::Array taken = q.TakeRows();
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[2], hr::Value(hr::Array{"TRES", 3}));
  EXPECT_FALSE(q.lOpen);
  EXPECT_EQ(q.RecCount(), 0);
  EXPECT_TRUE(q.Eof());
  EXPECT_TRUE(q.FieldGet(1).isNil());
}

TEST_F(KitDbEmbedded, QueryGivesRowsInSelectOrderAndWalks) {
  TSqlQuery q;
  q.oDataSource = ds_;
  q.cSelect = "select nombre_empresa, empresa, alta from empresas order by empresa";
  q.lOpen = true;
  ASSERT_TRUE(q.Create());
  EXPECT_EQ(q.RecCount(), 3);
  EXPECT_EQ(q.FieldNames(), (hr::Array{"nombre_empresa", "empresa", "alta"}));
  hr::Array rows = q.GetRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0],
            hr::Value(hr::Array{"UNO", 1, hr::DateTime{hr::Date::fromYmd(2019, 12, 31), 0}}));
  EXPECT_TRUE(rows[1].asArray()[2].isNil());
  EXPECT_EQ(q.FieldGet(1), hr::Value("UNO"));
  q.Skip();
  EXPECT_EQ(q.FieldGet("EMPRESA"), hr::Value(2));
  q.Skip(5);
  EXPECT_TRUE(q.Eof());
  q.Skip(-1);
  EXPECT_EQ(q.FieldGet(1), hr::Value("TRES"));
  q.GoTop();
  EXPECT_EQ(q.FieldGet(2), hr::Value(1));
  q.Close();
  EXPECT_EQ(q.RecCount(), 0);
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(KitDbEmbedded, EachColumnTellsItsTypeLetterAndDeclaredLength) {
  ASSERT_TRUE(ds_->Execute(
      "create table montos (importe numeric(12,2), dias smallint, marca bit, nota text, dia date)\n"
      "insert into montos values (10.5, 3, 1, 'larga', '20200101')"));
  struct Case {
    std::string select;
    std::vector<std::pair<std::string, int>> fields;  // FieldType, FieldLen
  };
  const Case cases[] = {
      {"select nombre_empresa, empresa, alta from empresas",
       {{"C", 60}, {"N", 10}, {"T", 8}}},
      {"select importe, dias, marca, nota, dia from montos",
       {{"N", 12}, {"N", 5}, {"L", 1}, {"M", 5}, {"D", 8}}},
      // Computed text declares its size: 'Empresa: ' (9) + varchar(60).
      {"select 'Empresa: ' + nombre_empresa as t from empresas", {{"C", 69}}},
      // A column of nils shows no type.
      {"select null as nada from empresas", {{"U", 0}}},
  };
  for (const Case& c : cases) {
    TSqlQuery q;
    q.oDataSource = ds_;
    q.cSelect = c.select;
    q.lOpen = true;
    ASSERT_TRUE(q.Create()) << c.select;
    ASSERT_EQ(q.FieldCount(), static_cast<int>(c.fields.size())) << c.select;
    for (int i = 1; i <= q.FieldCount(); ++i) {
      EXPECT_EQ(q.FieldType(i), c.fields[i - 1].first) << c.select << " column " << i;
      EXPECT_EQ(q.FieldLen(i), c.fields[i - 1].second) << c.select << " column " << i;
    }
    EXPECT_EQ(q.FieldType(0), "U");
    EXPECT_EQ(q.FieldLen(q.FieldCount() + 1), 0);
  }
}

TEST_F(KitDbEmbedded, FailedStatementShowsTheEngineErrorAndNumber) {
  TSqlQuery q;
  q.oDataSource = ds_;
  q.cSelect = "select * from empresa_inexistente";
  q.lOpen = true;
  EXPECT_FALSE(q.Create());
  EXPECT_EQ(q.RecCount(), 0);
  EXPECT_TRUE(q.Eof());
  EXPECT_FALSE(ds_->Execute("update empresa_inexistente set x = 1"));
  ASSERT_EQ(driver.Boxes().size(), 2u);
  for (const auto& box : driver.Boxes()) {
    EXPECT_EQ(box.caption, "Xailer: DataControls error");
    EXPECT_NE(box.text.find("empresa_inexistente"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("\nError 208"), std::string::npos) << box.text;
  }
  EXPECT_EQ(driver.Boxes()[0].text.rfind("TSqlQuery:Open\n", 0), 0u);
  EXPECT_EQ(driver.Boxes()[1].text.rfind("TAdoDataSource:Execute\n", 0), 0u);
}

TEST_F(KitDbEmbedded, NoWaitCursorOutlivesAStatementOrItsError) {
  for (const char* sql : {"select * from empresas", "select * from empresa_inexistente"}) {
    TSqlQuery q;
    q.oDataSource = ds_;
    q.cSelect = sql;
    q.lOpen = true;
    q.Create();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << sql;
  }
  for (const char* sql : {"update empresas set empresa = 4 where empresa = 3",
                          "update empresa_inexistente set x = 1"}) {
    ds_->Execute(sql);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << sql;
  }
  EXPECT_EQ(driver.Boxes().size(), 2u);
}

}  // namespace
