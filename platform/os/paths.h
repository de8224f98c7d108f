// Paths as the programs write them (Windows style, "..\FReports\X.fr3",
// any letter case) turned into the paths of the files that really exist.
#pragma once

#include <string>
#include <string_view>

namespace hr::os {

// Backslashes to slashes; nothing else changes.
std::string toSlashes(std::string_view path);

// The existing file or folder that path names, found regardless of letter
// case one component at a time ("config.ini" for "Config.ini",
// "../FReports/X.fr3" for "..\Freports\X.fr3"). An exact match wins over
// one that differs in case; among several of the latter the first in name
// order. Components found keep their real names and the rest stay as
// given, so a caller can create what is missing: "FREPORTS\nuevo.fr3"
// gives "FReports/nuevo.fr3" when only the folder exists, and the path
// with slashes as given when nothing matches. A relative path stays
// relative to the current folder.
std::string resolvePath(std::string_view path);

// The drive table: a program maps the letters it uses to folders of its
// own, and resolvePath then reads "X:\\rest" as that folder's "rest"
// ("C:\\NI0012301.PAG" is "<folder of C>/NI0012301.PAG"). Letters are
// taken in any case; a letter not in the table leaves the path as given.
// Mapping a letter to "" removes it.
void setDrive(char letter, std::string_view folder);
void clearDrives();
// The folder of a mapped letter, "" when it is not mapped.
std::string driveFolder(char letter);
// A path the other way round: "X:\\a\\b" when path lies in the folder of
// drive X (the letter as mapped, upper case), else path unchanged.
std::string driveForm(std::string_view path);

// Whether name matches a mask with "*" (any run) and "?" (one character),
// regardless of case. "*.*" matches every name, with or without a dot.
bool matchesMask(std::string_view name, std::string_view mask);

// The current folder, and a way to change it (false when it fails).
std::string currentFolder();
bool setCurrentFolder(std::string_view path);

// The folder that holds the running program (from /proc/self/exe), or ""
// when it cannot be read.
std::string programFolder();

}  // namespace hr::os
