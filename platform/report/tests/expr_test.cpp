/*
 * Tests the report expression language from parsing through evaluation. parseExpression turns text
 * into an Expr tree, and evaluate walks that tree against an EvalContext, which answers field
 * reads, named values and aggregates. MapContext answers these from two maps and a fixed number.
 * parseText splits template text into literal pieces and bracketed expressions, and collects the
 * bad ones in an error list rather than throwing. Syntax errors throw ParseError, which carries a
 * position, and results past the 64-bit six-decimal range throw OverflowError.
 */
#include "platform/report/expr.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/core/text.h"

namespace hr::report {
namespace {

// Fields and names looked up by text, without any binding.
class MapContext : public EvalContext {
 public:
  // Field keys are "dataset.field" and name keys are upper-cased, so names must be stored
  // upper-case, as in NOMBRE.EMPRESA for Nombre.Empresa. operator[] returns a default RValue for
  // any key not set.
  std::map<std::string, RValue> fields, names;
  RValue field(const Expr& e) override { return fields[e.dataset + "." + e.field]; }
  RValue name(const Expr& e) override { return names[hr::Upper(e.name)]; }
  // Every aggregate gives 99 whatever its band or argument, so the SUM case only shows that the
  // call reaches this method.
  RValue aggregate(const Expr& e) override { return RValue(Decimal::fromInt(99)); }
};

// Parses, evaluates and renders as text in one step, so a parse failure leaves as an exception
// before any evaluation.
std::string eval(const char* text, MapContext& ctx) {
  return evaluate(*parseExpression(text), ctx).toText();
}

TEST(Expr, EvaluatesTheFormsTemplatesUse) {
  MapContext ctx;
  ctx.fields["Datos.importe.003"] = RValue(Decimal::fromDouble(1234.5));
  ctx.fields["Datos.nombre.002"] = RValue("ANA");
  ctx.fields["SQL Mestre.NOME"] = RValue("X");
  ctx.names["NOMBRE.EMPRESA"] = RValue("ACME");
  ctx.names["PAGE#"] = RValue(Decimal::fromInt(3));
  // Whole results print without decimals (1234.5 * 2 gives "2469"). Precedence gives 1 + 6 - 2 =
  // 5. 7 div 2 is 3 and 7 mod 2 is 1, giving 4. Division by zero yields 0, comparisons print True,
  // and a doubled quote inside a string is one quote.
  const std::pair<const char*, const char*> cases[] = {
      {"Datos.\"importe.003\"", "1234.5"},
      {"<Datos.\"importe.003\"> * 2", "2469"},
      {"<SQL Mestre.\"NOME\">", "X"},
      {"Nombre.Empresa", "ACME"},
      {"<Nombre.Empresa> + ' S.A.'", "ACME S.A."},
      {"'Hoja ' + <Page#>", "Hoja 3"},
      {"1 + 2 * 3 - 4 / 2", "5"},
      {"(1 + 2) * 3", "9"},
      {"7 div 2 + 7 mod 2", "4"},
      {"-<Datos.\"importe.003\">", "-1234.5"},
      {"IIF(<Datos.\"importe.003\"> > 1000, 'alto', 'bajo')", "alto"},
      {"IIF(Datos.\"nombre.002\" = 'ANA' and not False, 1, 0)", "1"},
      {"FormatFloat('#,##0.00', <Datos.\"importe.003\">)", "1,234.50"},
      {"'It''s'", "It's"},
      {"Copy(UpperCase('hola mundo'), 1, 4)", "HOLA"},
      {"SUM(<Datos.\"importe.003\">, MasterData1)", "99"},
      {"10 / 0", "0"},
      {"1 <> 2", "True"},
      {"2 >= 2", "True"},
  };
  for (auto& [text, expected] : cases) EXPECT_EQ(eval(text, ctx), expected) << text;
}

// Six decimals in 64 bits hold up to 9,223,372,036,854.775807: a result
// past that stops the report with the operation, never a wrapped figure
// (10000000 * 1000000 used to print -8446744073709.551616).
TEST(Expr, ArithmeticPastTheRangeStopsInsteadOfWrapping) {
  MapContext ctx;
  struct Case {
    const char* text;
    const char* result;  // nullptr: it stops
  };
  const Case cases[] = {
      {"1000000 * 1000000", "1000000000000"},  // 10^12 fits
      {"9000000000000 + 223372036854.775807", "9223372036854.775807"},  // the largest
      {"10000000 * 1000000", nullptr},         // 10^13
      {"9000000000000 + 223372036854.775807 + 0.000001", nullptr},
      {"-9000000000000 - 223372036854.775807 - 1", nullptr},
      {"9000000000000 / 0.5", nullptr},                   // 1.8 x 10^13
      {"5000000000000 * 2 - 9000000000000", nullptr},     // past the range on the way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.result) {
      EXPECT_EQ(eval(c.text, ctx), c.result);
      continue;
    }
    // A case meant to stop passes only if evaluation throws OverflowError with "no cabe" in its
    // message. Any printed text is recorded as a failure.
    try {
      std::string shown = eval(c.text, ctx);
      ADD_FAILURE() << "printed " << shown;
    } catch (const OverflowError& e) {
      EXPECT_NE(std::string(e.what()).find("no cabe"), std::string::npos) << e.what();
    }
  }
}

TEST(Expr, AggregatesKeepTheirBandApart) {
  // The trailing band argument goes to e->band rather than args, so SUM keeps one argument and
  // COUNT with only a band keeps none.
  auto e = parseExpression("SUM(<Datos.\"x.001\">, GroupData)");
  ASSERT_EQ(e->kind, Expr::Kind::Aggregate);
  EXPECT_EQ(e->band, "GroupData");
  ASSERT_EQ(e->args.size(), 1u);
  auto c = parseExpression("COUNT(MasterData1)");
  EXPECT_EQ(c->band, "MasterData1");
  EXPECT_TRUE(c->args.empty());
}

TEST(Expr, BadExpressionsReportWhereTheyFail) {
  // In order: missing operand, unclosed string, unknown function, IIF with two arguments, unclosed
  // parenthesis, unclosed angle bracket, and two values with no operator.
  const char* bad[] = {"1 +", "'abc", "Foo(1)", "IIF(1, 2)", "(1 + 2", "<Datos.\"x\"", "1 2"};
  for (auto* text : bad) EXPECT_THROW(parseExpression(text), ParseError) << text;
  try {
    parseExpression("1 + 2 )");
    ADD_FAILURE() << "a stray parenthesis parsed";
  } catch (const ParseError& e) {
    // The position is zero-based: in "1 + 2 )" the stray ")" is character 6.
    EXPECT_EQ(e.position(), 6u);
  }
}

TEST(Expr, TextSplitsIntoLiteralsAndExpressions) {
  std::vector<std::string> errors;
  // The bad [Foo(] goes to errors and stays as text, joining the space before it and " fin" into
  // one literal. That leaves five pieces: "Página ", Page#, " de ", TotalPages#, " [Foo(] fin".
  // needsTotalPages is true because TotalPages# appears.
  auto t = parseText("Página [Page#] de [TotalPages#] [Foo(] fin", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Foo("), std::string::npos);
  ASSERT_EQ(t.pieces.size(), 5u);
  EXPECT_EQ(t.pieces[0].literal, "Página ");
  EXPECT_EQ(t.pieces[1].source, "Page#");
  EXPECT_EQ(t.pieces[4].literal, " [Foo(] fin");  // kept as written
  EXPECT_TRUE(t.needsTotalPages());
  // A "[" that never closes is no expression, so the whole text stays a single literal.
  auto plain = parseText("sin [corchete", errors);
  ASSERT_EQ(plain.pieces.size(), 1u);
  EXPECT_EQ(plain.pieces[0].literal, "sin [corchete");
}

}  // namespace
}  // namespace hr::report
