// xBase number formatting: Str, StrZero, Val, Round and Transform with
// pictures. Always '.' as the decimal point and ',' as the thousands mark,
// whatever the machine's locale says.
//
// Numbers are read at 15 significant digits before rounding, so a value
// such as 2.675 (held as 2.67499999...) rounds to 2.68 as the user expects.
// Rounding is half away from zero: 2.5 -> 3, -2.5 -> -3.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace hr {

// Rounds to dec decimals, half away from zero (dec may be negative:
// Round(1250, -2) = 1300).
double Round(double n, int dec);

// Str(n): an integral n in 10 places; a fractional n with 2 decimals after
// 10 integer places (xBase's default of SET DECIMALS 2).
// Str(n, len): rounded to an integer, right-aligned in len places.
// Str(n, len, dec): dec decimals, right-aligned in len places.
// A result that does not fit is len asterisks. len < 1 reads as 10.
std::string Str(double n);
std::string Str(double n, int len);
std::string Str(double n, int len, int dec);

// As Str, with leading zeros; a negative number keeps its sign in front
// ("-005").
std::string StrZero(double n, int len = 10, int dec = 0);

// Text to number: leading blanks, an optional sign, digits and one '.';
// reading stops at the first character that does not fit. "" -> 0.
double Val(std::string_view text);

// A picture: "@" functions, a blank, then the template ("@! XXX"), or a
// bare template ("999,999.99").
struct Picture {
  std::string functions;  // function letters after '@', upper-cased
  std::string mask;       // the template

  static Picture parse(std::string_view picture);
  bool has(char function) const;
  // The template holds digit positions and nothing that only text takes.
  bool numeric() const;
  // Digit positions after the decimal point of a numeric template.
  int decimals() const;
  // Whether a typed character may stand at 0-based template position pos.
  bool accepts(size_t pos, char32_t c) const;
};

// Formats a value by a picture.
// Numbers: the template's digit positions are '9', '#', '0', '$' and '*'
// ('$' and '*' fill the leading blanks with themselves); the first '.'
// places the decimal point; a ',' shows only between digits; any other
// character stands as it is. The number is rounded to the template's
// decimals and right-aligned; the sign takes the place left of the first
// digit; a number that does not fit shows as asterisks, as many as the
// template is wide. Functions: Z (blank when zero), B (left-aligned), E
// (',' as decimal point and '.' between thousands). Without a template a
// number reads as Str(n).
// Text: the template takes characters by position; '!' upper-cases its
// character, A N X 9 # L Y pass it (template letters in either case);
// other characters of the template stand in place of the text's character
// at that position. The result stops where the text ends; with function R
// the literals are inserted instead and the template is shown whole, blank
// where the text has run out. Functions: ! (upper-case everything), B
// (left-aligned), Z (all blank). Without a template the text comes back
// whole.
// Dates show as DtoC, date-times as DtoC and "hh:mm:ss", logicals as T/F
// (Y/N under a template beginning with Y), nil as "".
// Unknown picture functions, arrays and objects throw std::invalid_argument.
std::string Transform(const Value& value, std::string_view picture);

// Reads back a number shown under a numeric picture: drops the thousands
// marks and literals, honours function E. "1,234.50" -> 1234.5.
double UnTransform(std::string_view shown, std::string_view picture);

}  // namespace hr
