// xBase text helpers on UTF-8 text.
//
// Text inside the programs is UTF-8. The helpers that a user sees the
// effect of count characters (code points), not bytes: PadL/PadR/PadC,
// Left, Right, SubStr, At, CharCount. "Año" is three characters wide in a
// padded column, as it was on the single-byte original. Trimming and
// Replicate work on bytes, which gives the same result on UTF-8.
// Upper and Lower change ASCII letters and the Latin-1 letters
// (á é í ó ú ñ ü and their kin); other characters pass unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hr {

// Number of characters (UTF-8 code points) in s.
size_t CharCount(std::string_view s);

std::string Upper(std::string_view s);
std::string Lower(std::string_view s);

// Pad to width characters with fill (a single character, default blank).
// Text longer than width is cut to its first width characters.
std::string PadL(std::string_view s, size_t width, std::string_view fill = " ");
std::string PadR(std::string_view s, size_t width, std::string_view fill = " ");
std::string PadC(std::string_view s, size_t width, std::string_view fill = " ");

// LTrim drops leading blanks, tabs, carriage returns and line feeds; RTrim
// drops trailing blanks only, as xBase does (fixed-width columns come back
// padded with blanks); AllTrim does both.
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string AllTrim(std::string_view s);

std::string Replicate(std::string_view s, long long times);
std::string Space(long long count);

std::string Left(std::string_view s, long long count);
std::string Right(std::string_view s, long long count);
// 1-based start; 0 reads as 1 and a negative start counts from the end
// (-1 is the last character). A count of 0 or less gives "", so that
// SubStr(s, 1, At("-", s) - 1) is empty when there is no dash.
std::string SubStr(std::string_view s, long long start);
std::string SubStr(std::string_view s, long long start, long long count);
// 1-based character position of needle in haystack, 0 when absent or when
// needle is empty.
size_t At(std::string_view needle, std::string_view haystack);

// Windows-1252 bytes to UTF-8 and back. Characters that Windows-1252 cannot
// hold, and broken UTF-8 sequences, become '?'. The five unassigned bytes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same number
// so that any byte string survives a round trip.
std::string fromCp1252(std::string_view bytes);
std::string toCp1252(std::string_view utf8);

// Decodes the code point starting at s[pos] and advances pos; a broken
// sequence yields U+FFFD and advances one byte.
char32_t decodeUtf8(std::string_view s, size_t& pos);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace hr
