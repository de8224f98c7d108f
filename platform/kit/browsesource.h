// A set of rows too large to hold at once, which a TArrayBrowse reads a
// page at a time as its grid needs them (TArrayBrowse::SetSource).
#pragma once

#include "platform/core/value.h"

namespace hr::kit {

struct TBrowsePage {
  hr::Array rows;     // each row an array, as TArrayBrowse::SetArray takes them
  bool last = false;  // no page follows this one
};

class TBrowseSource {
 public:
  virtual ~TBrowseSource() = default;
  // Page n (from 0) of the set in its own order. Pages are asked first in
  // order, then again in any order: the same n must give the same rows while
  // the set is shown. A page past the last is empty.
  virtual TBrowsePage Page(int n) = 0;
};

}  // namespace hr::kit
