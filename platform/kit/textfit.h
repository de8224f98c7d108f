// Texts that do not fit their controls.
//
// FindTextOverflows walks a window or control: a label's, button's, check
// box's or radio button's text, in the font it is drawn in, that is wider or
// taller than the control's rectangle is one finding. Hidden controls count
// too: a program may show them later.
//
// The overflow watch is for test runs (a test program's main turns it on;
// programs never do). While it is on, the kit walks every window when it is
// shown and when it closes, and a folder page when it becomes the current
// page of an open window, and keeps each finding once until it is taken.
#pragma once

#include <string>
#include <vector>

namespace hr::kit {

class TControl;

struct TextOverflow {
  // The window's class, then the class of each program page the control
  // sits in: "TPrincipal/TFldReportes".
  std::string window;
  std::string control;  // the control's name
  std::string text;
  int textWidth = 0;  // room the text needs, in screen pixels
  int textHeight = 0;
  int width = 0;  // room the control gives it
  int height = 0;
  bool operator==(const TextOverflow&) const = default;
};

std::vector<TextOverflow> FindTextOverflows(const TControl& root);

void WatchTextOverflows(bool on);
bool WatchingTextOverflows();
// Walks root and keeps what it finds (only while the watch is on).
void NoteTextOverflows(const TControl& root);
// Walks every open window, then hands over everything kept and forgets it.
std::vector<TextOverflow> TakeTextOverflows();

}  // namespace hr::kit
