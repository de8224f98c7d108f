// The concept formulas: our own arithmetic reader, and the letters and
// words of the catalogue's masks and exempt formulas.
#include "cost_centre/formula.h"

#include <gtest/gtest.h>

namespace {

using kolvane::Evalua;

TEST(Formula, ArithmeticWithPrecedenceParenthesesAndSign) {
  const std::pair<const char*, double> cases[] = {
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"  10 - 4 - 3 ", 3},
      {"8/4/2", 1},
      {"-2*3", -6},
      {"-(2+3)*2", -10},
      {"2*-3", -6},
      {"+5", 5},
      {"   100.00*   3.00", 300},
      {"0.5+.25", 0.75},
      // A division by zero is 0 where it stands; the rest still counts.
      {"10/0", 0},
      {"1/0+5", 5},
      {"7/(2-2)*3", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(Evalua(text), value) << text;
}

// Whatever is not arithmetic is worth 0 as a whole: no function, variable
// or statement of any language is run.
TEST(Formula, TextOutsideTheGrammarIsZero) {
  const char* cases[] = {"", "   ", "2*(3", "2*3)", "A*2", "1 2", "2**3", "1..2",
                         "exec xp_cmdshell 'x'", "1;2", "abs(3)", "3%2", "1e3"};
  for (const char* text : cases) EXPECT_EQ(Evalua(text), 0) << text;
  std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_EQ(Evalua(deep), 0);
}

TEST(Formula, MaskLettersReplacedByTheirValues) {
  kolvane::ValoresMascara v;
  v.A = 100;
  v.B = 104.93;
  v.F = 278.8;
  v.G = 419.88;
  v.I = 3;
  v.J = 2.5;
  EXPECT_EQ(kolvane::SustituyeMascara("A*I", v), "      100.00*        3.00");
  const std::pair<const char*, double> cases[] = {
      {"A*I", 300},
      {"A*I/100*C", 45},
      {"B+F", 104.93 + 278.8},
      {"G*J", 1049.7},
      {"(A-K)*L", 0},
      {"A*D", 0},  // a letter that stands for nothing makes the mask invalid
  };
  for (const auto& [mask, value] : cases)
    EXPECT_NEAR(kolvane::EvaluaMascara(mask, v), value, 1e-9) << mask;
  EXPECT_TRUE(kolvane::UsaLetra("A*I/100*C", 'I'));
  EXPECT_FALSE(kolvane::UsaLetra("A*I/100*C", 'J'));
}

TEST(Formula, ExemptWordsReplacedInOrder) {
  kolvane::ValoresExento v;
  v.impor_base = 80;
  v.saldiaint = 83.94;
  v.saldf = 278.8;
  v.salmin = 419.88;
  v.nfactus = 116.67;
  EXPECT_EQ(kolvane::SustituyeExento("nfactus", v), " 116.67");
  const std::pair<const char*, double> cases[] = {
      {"impor_base*dias*0.10", 120},
      {"saldiaint-impor_base", 83.94 - 80},
      {"salmin*dias+inc+aus", 419.88 * 15},
      {"saldf*nfactus/100", 278.8 * 1.1667},
      {"impor_base*sueldo", 0},
  };
  for (const auto& [formula, value] : cases)
    EXPECT_NEAR(kolvane::EvaluaExento(formula, v), value, 1e-6) << formula;
}

}  // namespace
