// The stored procedures must mean the same under any session: the embedded
// engine and a SQL Server session may differ in ANSI_NULL_DFLT_ON, ANSI_NULLS,
// DATEFIRST, DATEFORMAT or the language, so no procedure may lean on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The text with comments blanked and every quoted literal replaced by '':
// what the checks read, so a word inside a string or a comment never counts.
std::string code(const std::string& sql, std::vector<std::string>* literals = nullptr) {
  std::string out;
  for (size_t i = 0; i < sql.size();) {
    if (sql.compare(i, 2, "--") == 0) {
      while (i < sql.size() && sql[i] != '\n') ++i;
    } else if (sql.compare(i, 2, "/*") == 0) {
      size_t end = sql.find("*/", i + 2);
      i = end == std::string::npos ? sql.size() : end + 2;
      out += ' ';
    } else if (sql[i] == '\'') {
      std::string literal;
      for (++i; i < sql.size(); ++i) {
        if (sql[i] == '\'' && i + 1 < sql.size() && sql[i + 1] == '\'') {
          literal += '\'';
          ++i;
        } else if (sql[i] == '\'') {
          ++i;
          break;
        } else {
          literal += sql[i];
        }
      }
      if (literals) literals->push_back(literal);
      out += "''";
    } else {
      out += sql[i++];
    }
  }
  return out;
}

// What a procedure's text does that depends on the session, one line each.
std::vector<std::string> sessionDependence(const std::string& sql) {
  std::vector<std::string> found;
  std::vector<std::string> literals;
  std::string text = upper(code(sql, &literals));

  // #temp columns: NULL or NOT NULL said, since ANSI_NULL_DFLT_ON decides
  // otherwise (off under db-lib's defaults: NOT NULL, and the first INSERT of
  // a missing value fails with 515).
  static const std::regex createTemp(R"(CREATE\s+TABLE\s+(#\w+)\s*\()");
  for (std::sregex_iterator it(text.begin(), text.end(), createTemp), end; it != end; ++it) {
    size_t pos = static_cast<size_t>(it->position() + it->length());
    int depth = 1;
    std::string item;
    std::vector<std::string> items;
    for (; pos < text.size() && depth > 0; ++pos) {
      char c = text[pos];
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) break;
      if (c == ',' && depth == 1) {
        items.push_back(item);
        item.clear();
      } else {
        item += c;
      }
    }
    items.push_back(item);
    static const std::regex constraint(R"(^\s*(CONSTRAINT|PRIMARY|UNIQUE|INDEX|CHECK|FOREIGN)\b)");
    static const std::regex saysNull(R"(\bNULL\b)");
    for (const auto& column : items) {
      if (std::regex_search(column, constraint)) continue;
      if (!std::regex_search(column, saysNull)) {
        std::istringstream words(column);
        std::string name;
        words >> name;
        found.push_back((*it)[1].str() + "." + name + " says neither NULL nor NOT NULL");
      }
    }
  }

  // A comparison with NULL is true or unknown as ANSI_NULLS says.
  static const std::regex equalsNull(R"(\b(WHERE|AND|OR|ON|WHEN|IF)\s+[\w@.\[\]]+\s*(=|<>|!=)\s*NULL\b)");
  if (std::regex_search(text, equalsNull)) found.push_back("a comparison with NULL by = or <>");

  // The week day's number follows DATEFIRST unless the expression corrects it.
  static const std::regex weekday(R"(DATEPART\s*\(\s*(DW|WEEKDAY|WK|WW|WEEK)\s*,[^\n]*)");
  for (std::sregex_iterator it(text.begin(), text.end(), weekday), end; it != end; ++it)
    if (it->str().find("@@DATEFIRST") == std::string::npos)
      found.push_back("DATEPART of the week day without @@DATEFIRST");

  static const std::regex names(R"(\bDATENAME\s*\()");
  if (std::regex_search(text, names)) found.push_back("DATENAME answers in the session's language");

  static const std::regex setOption(
      R"(\bSET\s+(ANSI_NULLS|ANSI_WARNINGS|ANSI_PADDING|ANSI_DEFAULTS|ANSI_NULL_DFLT_ON|ANSI_NULL_DFLT_OFF|CONCAT_NULL_YIELDS_NULL|QUOTED_IDENTIFIER|DATEFORMAT|DATEFIRST|LANGUAGE|ARITHABORT|ARITHIGNORE)\b)");
  std::smatch m;
  if (std::regex_search(text, m, setOption)) found.push_back("SET " + m[1].str() + " inside a procedure");

  // 'yyyy-mm-dd' is read as yyyy-dd-mm by a datetime under DATEFORMAT dmy;
  // 'yyyymmdd' means one day everywhere.
  static const std::regex dashedDate(R"(^\d{4}-\d{2}-\d{2}( .*)?$)");
  for (const auto& literal : literals)
    if (std::regex_match(literal, dashedDate))
      found.push_back("date literal '" + literal + "' read by DATEFORMAT");
  return found;
}

struct Case {
  const char* name;
  const char* sql;
  std::vector<std::string> found;
};

class SessionDependence : public ::testing::TestWithParam<Case> {};

TEST_P(SessionDependence, IsFound) { EXPECT_EQ(sessionDependence(GetParam().sql), GetParam().found); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionDependence,
    ::testing::Values(
        Case{"temp_columns_said", "CREATE TABLE #t (a INT NULL, b VARCHAR(5) NOT NULL, PRIMARY KEY (b))", {}},
        Case{"temp_column_unsaid",
             "create table #t (a int NULL, b numeric(18, 2), c int not null)",
             {"#T.B says neither NULL nor NOT NULL"}},
        Case{"real_table_left_to_its_script", "CREATE TABLE t (a INT)", {}},
        Case{"null_in_a_comment_or_string_does_not_count",
             "CREATE TABLE #t (a INT /* NULL */, b CHAR(4) DEFAULT 'NULL')",
             {"#T.A says neither NULL nor NOT NULL", "#T.B says neither NULL nor NOT NULL"}},
        Case{"equals_null", "SELECT * FROM t WHERE x = NULL", {"a comparison with NULL by = or <>"}},
        Case{"default_parameter_and_assignment_are_not_comparisons",
             "CREATE PROCEDURE p @c INT = NULL AS SET @c = NULL SELECT 1 WHERE @c IS NULL",
             {}},
        Case{"weekday", "SELECT (DATEPART(dw, @d) + 5) % 7 + 1",
             {"DATEPART of the week day without @@DATEFIRST"}},
        Case{"weekday_corrected", "SELECT (DATEPART(weekday, @d) + @@DATEFIRST - 2) % 7 + 1", {}},
        Case{"datename", "SELECT DATENAME(month, @d)", {"DATENAME answers in the session's language"}},
        Case{"set_option", "SET ANSI_NULLS OFF", {"SET ANSI_NULLS inside a procedure"}},
        Case{"set_nocount_is_fine", "SET NOCOUNT ON", {}},
        Case{"dashed_date", "SELECT CAST('2026-01-02' AS DATETIME), '20260102'",
             {"date literal '2026-01-02' read by DATEFORMAT"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Procedures, MeanTheSameUnderAnySession) {
  fs::path folder = fs::path(HR_SOURCE_DIR) / "database" / "procedures";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".sql") continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream sql;
    sql << in.rdbuf();
    for (const auto& finding : sessionDependence(sql.str()))
      ADD_FAILURE() << fs::relative(entry.path(), folder).string() << ": " << finding;
  }
  EXPECT_GT(files, 20);
}

}  // namespace
