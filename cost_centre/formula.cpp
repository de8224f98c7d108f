/*
 * Evaluates catalogue formulas. The mask and exempt substitutions first replace letters or words
 * with amounts. Evalua then hands the text to a recursive-descent Parser, which reads it once with
 * a cursor, using one method per grammar level. Any level can return false, which abandons the
 * whole text, and Evalua turns that failure into 0.
 */
#include "cost_centre/formula.h"

#include <cctype>

#include "platform/core/format.h"

namespace kolvane {

namespace {

// expression := term { (+|-) term }
// term       := factor { (*|/) factor }
// factor     := (+|-) factor | number | "(" expression ")"
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  // Succeeds only when nothing but whitespace follows the expression, so a text such as "2 3"
  // fails and Evalua returns 0.
  bool parse(double& out) {
    if (!expression(out)) return false;
    skip();
    return at_ == s_.size();
  }

 private:
  // Caps how deeply factor may recurse through parentheses and leading signs, so a long run of "("
  // or "-" fails instead of exhausting the stack.
  static constexpr int kMaxDepth = 200;

  void skip() {
    while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
  }
  // Whitespace is skipped before every token, so spaces are allowed anywhere between tokens.
  bool accept(char c) {
    skip();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // Operators are applied left to right as they are met, so "8-3-2" gives 3, not 7.
  bool expression(double& out) {
    if (!term(out)) return false;
    for (;;) {
      if (accept('+')) {
        double r;
        if (!term(r)) return false;
        out += r;
      } else if (accept('-')) {
        double r;
        if (!term(r)) return false;
        out -= r;
      } else {
        return true;
      }
    }
  }

  bool term(double& out) {
    if (!factor(out)) return false;
    for (;;) {
      if (accept('*')) {
        double r;
        if (!factor(r)) return false;
        out *= r;
      } else if (accept('/')) {
        double r;
        if (!factor(r)) return false;
        // A zero divisor makes only this quotient 0, and evaluation goes on: "1/0+2" gives 2.
        out = r == 0 ? 0 : out / r;
      } else {
        return true;
      }
    }
  }

  bool factor(double& out) {
    if (++depth_ > kMaxDepth) return false;
    bool ok = factorInner(out);
    --depth_;
    return ok;
  }

  bool factorInner(double& out) {
    if (accept('-')) {
      if (!factor(out)) return false;
      out = -out;
      return true;
    }
    if (accept('+')) return factor(out);
    if (accept('(')) return expression(out) && accept(')');
    skip();
    // A number is a run of digits with at most one point anywhere in it, so ".5" and "5." are read
    // and a lone "." fails. A second point ends the number, so "1.2.3" leaves ".3" unread and
    // parse fails.
    size_t start = at_;
    bool digits = false, point = false;
    while (at_ < s_.size()) {
      char c = s_[at_];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        digits = true;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        break;
      }
      ++at_;
    }
    if (!digits) return false;
    out = hr::Val(s_.substr(start, at_ - start));
    return true;
  }

  std::string_view s_;
  size_t at_ = 0;
  int depth_ = 0;
};

void replaceAll(std::string& text, std::string_view what, const std::string& with) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not scanned again and the loop ends.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string amount(double v) { return hr::Transform(hr::Value(v), "999999999.99"); }

}  // namespace

double Evalua(std::string_view expression) {
  double out = 0;
  if (!Parser(expression).parse(out)) return 0;
  return out;
}

std::string SustituyeMascara(std::string_view mascara, const ValoresMascara& v) {
  std::string text(mascara);
  const std::pair<char, double> letters[] = {{'A', v.A}, {'B', v.B}, {'C', v.C},
                                             {'F', v.F}, {'G', v.G}, {'I', v.I},
                                             {'J', v.J}, {'K', v.K}, {'L', v.L}};
  // Each letter is replaced wherever it occurs, even inside a word. The amounts put in are digits
  // and a point, so the letters replaced later never touch them.
  for (const auto& [letter, value] : letters) replaceAll(text, std::string(1, letter), amount(value));
  return text;
}

double EvaluaMascara(std::string_view mascara, const ValoresMascara& v) {
  return Evalua(SustituyeMascara(mascara, v));
}

bool UsaLetra(std::string_view mascara, char letra) {
  return mascara.find(letra) != std::string_view::npos;
}

// Each word is replaced everywhere it occurs, even inside a longer word. nfactus alone goes
// through the shorter "9999.99" picture.
std::string SustituyeExento(std::string_view formula, const ValoresExento& v) {
  std::string text(formula);
  replaceAll(text, "impor_base", amount(v.impor_base));
  replaceAll(text, "saldiaint", amount(v.saldiaint));
  replaceAll(text, "dias", amount(v.dias));
  replaceAll(text, "inc", amount(v.inc));
  replaceAll(text, "aus", amount(v.aus));
  replaceAll(text, "saldf", amount(v.saldf));
  replaceAll(text, "salmin", amount(v.salmin));
  replaceAll(text, "nfactus", hr::Transform(hr::Value(v.nfactus), "9999.99"));
  return text;
}

double EvaluaExento(std::string_view formula, const ValoresExento& v) {
  return Evalua(SustituyeExento(formula, v));
}

}  // namespace kolvane
