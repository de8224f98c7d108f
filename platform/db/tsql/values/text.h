// Text rules of the database's collation (Modern_Spanish_CI_AS): case
// ignored, accents counted, trailing blanks ignored, characters counted in
// UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace hr::db::tsql {

std::string_view trimRight(std::string_view s);  // blanks only, as T-SQL RTRIM
std::string_view trimLeft(std::string_view s);
// <0, 0, >0: the comparison every text =, <>, <, IN, ORDER BY and GROUP BY
// uses (collation.cpp).
int collate(std::string_view a, std::string_view b);
// T-SQL LIKE: % _ [abc] [a-z] [^x], case ignored, trailing blanks ignored.
bool likeMatch(std::string_view value, std::string_view pattern, int escape = -1);

size_t charCount(std::string_view s);
// Characters [start, start+count) counted from 1, as SUBSTRING takes them;
// a start below 1 eats into the count.
std::string substring(std::string_view s, long long start, long long count);
// Case-insensitive REPLACE and CHARINDEX (1-based, 0 when absent).
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
long long findText(std::string_view hay, std::string_view needle, long long start = 1);
std::string lowerCase(std::string_view s);

}  // namespace hr::db::tsql
