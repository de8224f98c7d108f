// The desktop around the program: the viewer that opens a document and the
// user's name.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace hr::os {

// Opens the file with the desktop's viewer and returns at once, as the
// Windows "start" command did. The viewer is the program named by the
// environment variable HR_OPEN_COMMAND, else xdg-open; it gets the file's
// absolute path as its one argument (never through a shell). False when
// the file does not exist or the viewer cannot be started.
bool openWithViewer(std::string_view path);

// As openWithViewer, but hands back the viewer's process for the caller to
// wait on (waitpid); nothing when it could not be started.
std::optional<pid_t> startViewer(std::string_view path);

// Opens a compiled help file (".chm") at a context number, or at its
// contents when context is 0. The viewer is the program named by
// HR_HELP_COMMAND, else xchm when it is installed; it gets "--contextid=N"
// (only for a context) and the file's absolute path. With neither, the
// desktop's viewer opens the file at its contents. Nothing when the file
// does not exist or no viewer could be started.
std::optional<pid_t> startHelpViewer(std::string_view path, long context);

// The user the program runs as: the account name, else $USER, else "".
std::string userName();

}  // namespace hr::os
