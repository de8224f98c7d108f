// binary and varbinary values as SQL Server cuts, searches and converts
// them: counted in bytes, whole numbers as their big-endian bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/db/tsql/values/sqlvalue.h"

namespace hr::db::tsql {

// SUBSTRING(b, start, length) over bytes; a start before 1 shortens the
// part as it does for text.
std::string bytesSubstring(std::string_view b, long long start, long long length);
// CHARINDEX(find, b[, start]) compared byte for byte; 0 when absent.
long long findBytes(std::string_view b, std::string_view find, long long start);
// The storage size of a whole-number type: tinyint and bit 1, smallint 2,
// int 4, bigint 8.
int integerSize(const std::string& name);
// Bytes as a whole number of `size` bytes: the rightmost ones, big-endian,
// fewer bytes padded with zeros on the left; tinyint has no sign.
long long bytesInteger(std::string_view b, int size);
// DATALENGTH of a value of type t whose size does not depend on the value
// (numbers, dates, bit); 0 for text, binary and unknown types.
int storageSize(const SqlType& t);
// A value converted to binary(n) or varbinary(n) (`t.name`, `t.length`; 0 or
// less: as long as it is): a whole number as the big-endian bytes of its
// type (`integerBytes`, 0 for as many as its value needs of 4 or 8), float as
// its 8 bytes, money as its 8-byte scaled count, text as its bytes. binary(n)
// pads with zeros on the right (on the left for a number); a longer value
// keeps its first n bytes (a number its last n).
SqlValue toBinary(const SqlValue& v, Kind from, int integerBytes, const SqlType& t);
// CONVERT(varchar, b, 1) "0x4142", style 2 "4142".
std::string hexText(std::string_view b, bool prefix);
// CONVERT(varbinary, 'text', 1 or 2): the bytes the hexadecimal digits spell
// (style 1 wants the 0x); error 8114 when they are not hexadecimal.
std::string bytesFromHex(std::string_view text, bool prefix);

}  // namespace hr::db::tsql
