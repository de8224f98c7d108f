// The function pages the main window can open, found by class name
// ("TFld" followed by the page key), letter case ignored. Pages register
// here at start-up (registerPortalPages), never from static initialisers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "employer_portal/shell/tformfolder.h"

namespace brisendal {

using PageFactory = std::function<TFormFolder*(hr::kit::TFolder* parent)>;

// Registers a page class by its name ("TFldKardex"); a second registration
// of the same name replaces the first.
void RegisterFolderPage(const std::string& className, PageFactory factory);
// Registers Page under its class name with TFormFolder::New.
template <class Page>
void RegisterFolderPage(const std::string& className) {
  RegisterFolderPage(className,
                     [](hr::kit::TFolder* parent) { return TFormFolder::New<Page>(parent); });
}
// Forgets a class name, any case (pages a test registered for itself).
void UnregisterFolderPage(const std::string& className);
// The factory of a class name, any case; empty when none is registered.
PageFactory FindFolderPage(const std::string& className);
// The class names registered, as registered.
std::vector<std::string> RegisteredFolderPages();

// Registers every page of the portal (the pages' groups add their lines).
void registerPortalPages();

}  // namespace brisendal
