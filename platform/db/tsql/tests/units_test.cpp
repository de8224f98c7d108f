// The date, text and lexer rules on their own.
#include <gtest/gtest.h>

#include "platform/db/tsql/values/datetime.h"
#include "platform/db/tsql/parse/lexer.h"
#include "platform/db/tsql/run/literal_shapes.h"
#include "platform/db/tsql/values/text.h"

namespace hr::db::tsql {
namespace {

std::string canon(const char* text) {
  auto s = parseDateTime(text);
  return s ? formatCanonical(*s) : "invalid";
}

TEST(DateTimeTest, AcceptsTheFormsSqlServerTakes) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"20201225", "2020-12-25 00:00:00.000"},
      {"20201225 13:45", "2020-12-25 13:45:00.000"},
      {"2020-12-25T13:45:10.5", "2020-12-25 13:45:10.500"},
      {"2020-12-25 13:45:10.123", "2020-12-25 13:45:10.123"},
      {"25/12/2020", "2020-12-25 00:00:00.000"},
      {"  20201225  ", "2020-12-25 00:00:00.000"},
      {"", "1900-01-01 00:00:00.000"},
      {"10:30:00", "1900-01-01 10:30:00.000"},
      {"201225", "2020-12-25 00:00:00.000"},
      {"20200230", "invalid"},
      {"hola", "invalid"},
      // The stored form, read by its own path: the same answers.
      {"2024-02-29", "2024-02-29 00:00:00.000"},
      {"2024-02-29 23:59:59", "2024-02-29 23:59:59.000"},
      {" 2024-02-29 23:59:59.997 ", "2024-02-29 23:59:59.997"},
      {"2023-02-29 00:00:00.000", "invalid"},
      {"2024-13-01 00:00:00.000", "invalid"},
      {"2024-01-31 24:00:00.000", "invalid"},
      {"2024-01-31 10:60:00.000", "invalid"},
      // Four digits are the year as written, however small.
      {"0049-03-01 10:00:00.000", "0049-03-01 10:00:00.000"},
      {"2024-01-31 10:00:00.5", "2024-01-31 10:00:00.500"},
      {"2024-01-3a 10:00:00.000", "invalid"},
  };
  for (const auto& c : cases) EXPECT_EQ(canon(c.in), c.out) << c.in;
}

TEST(DateTimeTest, StylesFormat) {
  Stamp s = *parseDateTime("20210305 14:07:09.120");
  EXPECT_EQ(*formatStyle(s, 103), "05/03/2021");
  EXPECT_EQ(*formatStyle(s, 112), "20210305");
  EXPECT_EQ(*formatStyle(s, 108), "14:07:09");
  EXPECT_EQ(*formatStyle(s, 120), "2021-03-05 14:07:09");
  EXPECT_EQ(*formatStyle(s, 121), "2021-03-05 14:07:09.120");
  EXPECT_EQ(*formatStyle(s, 3), "05/03/21");
  EXPECT_EQ(*formatStyle(s, 100), "Mar  5 2021  2:07PM");
  EXPECT_FALSE(formatStyle(s, 999));
}

TEST(DateTimeTest, DateDiffCountsBoundariesNotElapsedTime) {
  Stamp a = *parseDateTime("20201231 23:59:59"), b = *parseDateTime("20210101 00:00:01");
  EXPECT_EQ(dateDiff(DatePart::Year, a, b), 1);
  EXPECT_EQ(dateDiff(DatePart::Day, a, b), 1);
  EXPECT_EQ(dateDiff(DatePart::Second, a, b), 2);
  // 2021-01-02 is a Saturday, 2021-01-03 a Sunday: one week boundary.
  EXPECT_EQ(dateDiff(DatePart::Week, *parseDateTime("20210102"), *parseDateTime("20210103")), 1);
  EXPECT_EQ(dateDiff(DatePart::Week, *parseDateTime("20210103"), *parseDateTime("20210109")), 0);
}

TEST(TextTest, CollationIgnoresCaseAndTrailingBlanksOnly) {
  // Each pair both ways round: trailing blanks on either side are ignored.
  struct Case {
    const char* left;
    const char* right;
    int sign;
  } cases[] = {
      {"ABC", "abc  ", 0}, {"abc  ", "ABC", 0}, {"", "   ", 0},   {"   ", "", 0},
      {"Ñandú", "ñANDÚ", 0}, {"ñandú ", "ÑANDÚ", 0}, {"a", "B", -1}, {"a  ", "B", -1},
      {"b   ", "A", 1},      {"ab ", "a", 1},       {"a ", "ab", -1}, {" a", "a", -1},
      {"a", "á", -1},
      // Symbols sort before letters; an accent only breaks a tie of the
      // base letters (ZA before ZZ, accent or not).
      {"a", "_", 1},         {"EMPLEADO 12", "empleado 12", 0}, {"abcX", "ABCy", -1},
      {"zz", "ZÁ", 1},       {"Zá", "zÁ  ", 0},
  };
  auto sign = [](int n) { return (n > 0) - (n < 0); };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(collate(c.left, c.right)), c.sign) << "'" << c.left << "' '" << c.right << "'";
    EXPECT_EQ(sign(collate(c.right, c.left)), -c.sign) << "'" << c.right << "' '" << c.left << "'";
  }
}

TEST(TextTest, LikeFollowsTsqlPatterns) {
  EXPECT_TRUE(likeMatch("Pérez  ", "p%Z"));
  EXPECT_TRUE(likeMatch("abc", "a_c"));
  EXPECT_TRUE(likeMatch("b1", "[a-c][0-9]"));
  EXPECT_FALSE(likeMatch("d1", "[a-c]%"));
  EXPECT_TRUE(likeMatch("d1", "[^a-c]%"));
  EXPECT_TRUE(likeMatch("50%", "50!%", '!'));
  EXPECT_FALSE(likeMatch("500", "50!%", '!'));
}

TEST(LexerTest, SplitsNamesStringsAndVariables) {
  auto t =
      lex("SELECT [a b].x, N'it''s', @v, #t, 1.5 FROM dbo.Añs -- note\n/* c /* nested */ */ ;");
  std::vector<std::string> texts;
  for (const Token& k : t) texts.push_back(k.text);
  EXPECT_EQ(texts,
            (std::vector<std::string>{"SELECT", "a b", ".", "x", ",", "it's", ",", "@v", ",", "#t",
                                      ",", "1.5", "FROM", "dbo", ".", "Añs", ";", ""}));
  EXPECT_TRUE(t[5].national);
  EXPECT_EQ(t[15].pos.line, 1);
}

TEST(LexerTest, PlacesEachTokenByLineCharacterAndByte) {
  // A tab is one column, a letter of two bytes one column, a line break in
  // a text or a comment starts the next line.
  auto t = lex("SELECT\tAñs,\n  'x\ny', N'ñ' <> 1.5e3 /* a\nb */ @v");
  struct Place {
    std::string text;
    int line, column;
    size_t offset;
  } want[] = {{"SELECT", 1, 1, 0}, {"Añs", 1, 8, 7},  {",", 1, 11, 11},  {"x\ny", 2, 3, 15},
              {",", 3, 3, 20},     {"ñ", 3, 5, 22},   {"<>", 3, 10, 28}, {"1.5e3", 3, 13, 31},
              {"@v", 4, 6, 47},    {"", 4, 8, 49}};
  ASSERT_EQ(t.size(), std::size(want));
  for (size_t k = 0; k < t.size(); ++k) {
    EXPECT_EQ(t[k].text, want[k].text) << k;
    EXPECT_EQ(t[k].pos.line, want[k].line) << want[k].text;
    EXPECT_EQ(t[k].pos.column, want[k].column) << want[k].text;
    EXPECT_EQ(t[k].offset, want[k].offset) << want[k].text;
  }
}

TEST(LiteralShapeTest, NumbersKeepTheParsersValueAndShareByWhatTheirTypeDependsOn) {
  // Each group holds numbers of one shape; the next group's differ.
  std::vector<std::vector<const char*>> groups = {
      {"0", "7", "007"},
      {"10", "99"},
      {"123456789", "999999999"},
      {"1234567890", "2147483647"},
      {"2147483648", "9999999999"},
      {"1.5", "9.0", "2.5"},
      {"0.05", ".07", "00.01"},
      {"150.25", "999.99"},
      {"123456789.123456", "100000000.000001"},
      {"0.1234567890123456", "0.9999999999999999"},
      {"1e3", "2.5E-2", "7e+1"},
      {"5.", "9."},
  };
  std::vector<std::string> keys;
  for (const auto& group : groups) {
    std::string first;
    for (const char* n : group) {
      auto tokens = lex(std::string("SELECT ") + n + " AS v");
      LiteralShape shape;
      ASSERT_TRUE(literalShape(tokens, shape)) << n;
      ASSERT_EQ(shape.values.size(), 1u) << n;
      SqlValue parsed = literalTokenValue(tokens[1]);
      EXPECT_EQ(shape.values[0].k, parsed.k) << n;
      EXPECT_EQ(shape.values[0].i, parsed.i) << n;
      EXPECT_EQ(shape.values[0].r, parsed.r) << n;
      if (first.empty()) {
        first = shape.key;
        keys.push_back(shape.key);
      }
      EXPECT_EQ(shape.key, first) << n;
    }
  }
  for (size_t a = 0; a < keys.size(); ++a) {
    for (size_t b = a + 1; b < keys.size(); ++b) EXPECT_NE(keys[a], keys[b]) << a << " " << b;
  }
}

// The one-pass reading finds the literals the lexer finds, with the same
// values, and texts it reads alike are alike to literalShape(); what it
// cannot read as the lexer does it refuses.
TEST(LiteralShapeTest, TextShapeReadsLiteralsAsTheLexerDoes) {
  // Each group: texts that read alike; the groups differ from each other.
  std::vector<std::vector<const char*>> alike = {
      {"INSERT INTO t1 VALUES (2, 202402, 17, 5, 4999.25, '20240215', 'USUARIO3')",
       "INSERT INTO t1 VALUES (2, 202402, 99, 8, 1234.50, '20241231', 'x')"},
      {"select @v1 = c2 from #t9 where n = N'it''s' and m = 'a''''b'",
       "select @v1 = c2 from #t9 where n = N'' and m = 'ñ'"},
      {"UPDATE Añs SET x = -1.5, y = 'IN' WHERE z IN('a', 'b')",
       "UPDATE Añs SET x = -9.5, y = '' WHERE z IN('', 'ccc')"},
      {"exec p 1, 'x', 7.", "exec p 2, 'yy', 9."},
      {"SELECT 5y, a5, @b7 FROM t", "SELECT 8y, a5, @b7 FROM t"},
  };
  std::vector<std::string> keys;
  for (const auto& group : alike) {
    std::string first, firstLexed;
    for (const char* text : group) {
      SCOPED_TRACE(text);
      TextShape shape;
      ASSERT_TRUE(textShape(text, shape));
      auto tokens = lex(text);
      LiteralShape lexed;
      ASSERT_TRUE(literalShape(tokens, lexed));
      ASSERT_EQ(shape.values.size(), lexed.literals.size());
      for (size_t k = 0; k < shape.values.size(); ++k) {
        const Token& t = tokens[lexed.literals[k]];
        EXPECT_EQ(shape.spans[k].first, t.offset) << k;
        EXPECT_EQ(shape.values[k].k, lexed.values[k].k) << k;
        EXPECT_EQ(shape.values[k].i, lexed.values[k].i) << k;
        EXPECT_EQ(shape.values[k].r, lexed.values[k].r) << k;
        EXPECT_EQ(shape.values[k].s, lexed.values[k].s) << k;
      }
      if (first.empty()) {
        first = shape.key;
        firstLexed = lexed.key;
        keys.push_back(shape.key);
      }
      EXPECT_EQ(shape.key, first);
      EXPECT_EQ(lexed.key, firstLexed);
    }
  }
  for (size_t a = 0; a < keys.size(); ++a)
    for (size_t b = a + 1; b < keys.size(); ++b) EXPECT_NE(keys[a], keys[b]) << a << " " << b;
  // Literals in comments and quoted names, money, binary, exponents, a
  // number starting with its point, an unclosed text, no literal at all.
  for (const char* refused :
       {"SELECT 1 -- '2'", "SELECT 1 /* 2 */", "SELECT [a'1] FROM t", "SELECT \"b2\" FROM t",
        "SELECT $1.5", "SELECT 0x1F", "SELECT 1e3", "SELECT .5", "SELECT 1.2.3", "SELECT 'abc",
        "SELECT a FROM t", "SELECT 1 ? 2"}) {
    TextShape shape;
    EXPECT_FALSE(textShape(refused, shape)) << refused;
  }
}

}  // namespace
}  // namespace hr::db::tsql
