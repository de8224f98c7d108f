// Controls a user cannot see or reach.
//
// FindControlsOutOfSight walks a window or control over its shown controls
// (a hidden control, and all it holds, is skipped; a folder's other pages
// are walked when they come to the front). A finding is:
// - a control that lies, wholly or in part, outside its parent's visible
//   area: the parent's rectangle as cut by every container around it up to
//   the window (a scrolled area's content counts whole: it can be scrolled
//   to). The controls inside a control already found are not listed again;
// - a control under a sibling: two shown controls of the same parent whose
//   drawn parts meet, the one made later (drawn above) covering the other;
//   a disabled control may lie under a mark that says why (a padlock).
//   What a control draws is its rectangle, except a label's, check box's or
//   radio button's, which is its text (with the box or dot), a group box's,
//   which is its frame and caption (the controls laid inside it lie on its
//   face, not under it), and a picture's or plain panel's, which is a
//   backdrop and nothing to cover.
//
// The watch of textfit.h (on in test runs) walks windows for these at the
// same moments it walks them for texts that do not fit.
#pragma once

#include <string>
#include <vector>

namespace hr::kit {

class TControl;

struct OutOfSight {
  std::string window;   // as TextOverflow::window
  std::string control;  // the control's name
  // "past the right edge by 218 px", "under btnGuardar"...
  std::string where;
  bool operator==(const OutOfSight&) const = default;
};

std::vector<OutOfSight> FindControlsOutOfSight(const TControl& root);

// Walks root and keeps what it finds (only while the watch is on).
void NoteControlsOutOfSight(const TControl& root);
// Walks every open window, then hands over everything kept and forgets it.
std::vector<OutOfSight> TakeControlsOutOfSight();

}  // namespace hr::kit
