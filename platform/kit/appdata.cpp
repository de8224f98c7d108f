#include "platform/kit/appdata.h"

#include <stdexcept>

#include "platform/kit/detail.h"

namespace hr::kit {

TAppData& AppData() {
  static TAppData data;
  return data;
}

TAppData::Slot* TAppData::find(std::string_view name) {
  std::string key = detail::upperText(std::string(name));
  for (Slot& s : slots_)
    if (s.key == key) return &s;
  return nullptr;
}

const TAppData::Slot* TAppData::find(std::string_view name) const {
  return const_cast<TAppData*>(this)->find(name);
}

void TAppData::AddData(std::string_view name, hr::Value initial) {
  if (Slot* s = find(name)) {
    s->value = std::move(initial);
    return;
  }
  slots_.push_back({detail::upperText(std::string(name)), std::move(initial)});
}

bool TAppData::IsData(std::string_view name) const { return find(name) != nullptr; }

hr::Value& TAppData::operator[](std::string_view name) {
  Slot* s = find(name);
  if (!s) throw std::out_of_range("AppData: no slot named " + std::string(name));
  return s->value;
}

const hr::Value& TAppData::Get(std::string_view name) const {
  const Slot* s = find(name);
  if (!s) throw std::out_of_range("AppData: no slot named " + std::string(name));
  return s->value;
}

void TAppData::Set(std::string_view name, hr::Value value) { (*this)[name] = std::move(value); }

void TAppData::Clear() { slots_.clear(); }

}  // namespace hr::kit
