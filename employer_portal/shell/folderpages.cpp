#include "employer_portal/shell/folderpages.h"

#include <map>

#include "platform/core/text.h"

namespace brisendal {

namespace {

struct Entry {
  std::string name;
  PageFactory factory;
};

std::map<std::string, Entry>& registry() {
  static std::map<std::string, Entry> pages;
  return pages;
}

}  // namespace

void RegisterFolderPage(const std::string& className, PageFactory factory) {
  registry()[hr::Upper(className)] = Entry{className, std::move(factory)};
}

void UnregisterFolderPage(const std::string& className) { registry().erase(hr::Upper(className)); }

PageFactory FindFolderPage(const std::string& className) {
  auto it = registry().find(hr::Upper(className));
  return it == registry().end() ? PageFactory{} : it->second.factory;
}

std::vector<std::string> RegisteredFolderPages() {
  std::vector<std::string> names;
  for (const auto& [key, entry] : registry()) names.push_back(entry.name);
  return names;
}

}  // namespace brisendal
