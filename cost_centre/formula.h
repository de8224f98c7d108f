// The concept formulas of the catalogue: a mask over capital letters
// (`Mascara`) and the IMSS-exempt formula over lower-case words
// (`Imss_ni`). Both are data typed by whoever keeps the catalogue, so they
// are read by a small parser of our own, never run as code: numbers, the
// four operators, parentheses and a leading minus. Anything else makes the
// whole formula worth 0, and so does a division by zero in its place.
#pragma once

#include <string>
#include <string_view>

namespace kolvane {

// The value of an arithmetic text; 0 when it is not one.
double Evalua(std::string_view expression);

// What the letters of a mask stand for.
struct ValoresMascara {
  double A = 0;  // daily salary
  double B = 0;  // integrated daily salary
  double C = 15; // days per period
  double F = 0;  // minimum wage of zone A
  double G = 0;  // minimum wage of the company's zone
  double I = 0, J = 0, K = 0, L = 0;  // the window's inputs
};

// The mask with each letter, in the order A B C F G I J K L, replaced by
// its value under "999999999.99".
std::string SustituyeMascara(std::string_view mascara, const ValoresMascara& v);
double EvaluaMascara(std::string_view mascara, const ValoresMascara& v);

// Whether the input of a letter (I, J, K or L) takes part in the mask.
bool UsaLetra(std::string_view mascara, char letra);

// What the words of an exempt formula stand for.
struct ValoresExento {
  double impor_base = 0;  // daily salary
  double saldiaint = 0;   // integrated daily salary
  double dias = 15;
  double inc = 0;
  double aus = 0;
  double saldf = 0;       // minimum wage of zone A
  double salmin = 0;      // minimum wage of the company's zone
  double nfactus = 0;     // day factor of the date, written "9999.99"
};

std::string SustituyeExento(std::string_view formula, const ValoresExento& v);
double EvaluaExento(std::string_view formula, const ValoresExento& v);

}  // namespace kolvane
