// The xBase number and date helpers on any text: the first line is a
// picture, the rest a value.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/core/dates.h"
#include "platform/core/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t newline = input.find('\n');
  std::string picture = newline == std::string::npos ? input : input.substr(0, newline);
  std::string value = newline == std::string::npos ? std::string() : input.substr(newline + 1);
  try {
    double n = hr::Val(value);
    (void)hr::Transform(hr::Value(n), picture);
    (void)hr::Transform(hr::Value(value), picture);
    (void)hr::UnTransform(value, picture);
    (void)hr::CtoD(value);
    (void)hr::Str(n);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
