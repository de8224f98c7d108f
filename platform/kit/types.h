// Small value types shared by the kit's controls: colours, fonts,
// alignment and the click handler that may veto a modal close.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace hr::kit {

struct Color {
  uint8_t r = 0, g = 0, b = 0;
  bool none = true;  // default: the style's own colour
  static constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) { return Color{r, g, b, false}; }
  bool operator==(const Color&) const = default;
};

inline constexpr Color clNone{};
inline constexpr Color clWhite = Color::Rgb(255, 255, 255);
inline constexpr Color clBlack = Color::Rgb(0, 0, 0);
inline constexpr Color clRed = Color::Rgb(255, 0, 0);
inline constexpr Color clGreen = Color::Rgb(0, 128, 0);
inline constexpr Color clBlue = Color::Rgb(0, 0, 255);
inline constexpr Color clNavy = Color::Rgb(0, 0, 128);
inline constexpr Color clMaroon = Color::Rgb(128, 0, 0);
inline constexpr Color clGray = Color::Rgb(128, 128, 128);
inline constexpr Color clSilver = Color::Rgb(192, 192, 192);
inline constexpr Color clYellow = Color::Rgb(255, 255, 0);
inline constexpr Color clBtnFace = Color::Rgb(240, 240, 240);

struct Font {
  std::string name;  // empty: the default face
  int size = 0;      // points; 0: the default size
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

enum class Align { Left, Center, Right };

// A click handler: either returns nothing, or returns false to keep a
// window open that the button's modal result would otherwise close.
class ClickHandler {
 public:
  ClickHandler() = default;
  ClickHandler(std::nullptr_t) {}
  template <class F>
  requires std::invocable<F&> &&
      (!std::same_as<std::remove_cvref_t<F>, ClickHandler>)ClickHandler(F f) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      fn_ = [f = std::move(f)]() mutable {
        f();
        return true;
      };
    } else {
      fn_ = [f = std::move(f)]() mutable { return static_cast<bool>(f()); };
    }
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  // True unless the handler asked to keep the window open.
  bool operator()() const { return fn_ ? fn_() : true; }

 private:
  std::function<bool()> fn_;
};

}  // namespace hr::kit
