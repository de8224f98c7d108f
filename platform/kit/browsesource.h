// A set of rows too large to hold at once, which a TArrayBrowse reads a
// page at a time as its grid needs them (TArrayBrowse::SetSource).
#pragma once

#include <vector>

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
  // Pages first to first + count - 1 as Page gives them, ending early with
  // the last. The browse reads a whole set through here; a source that can
  // read several pages at once for less than one by one overrides it.
  virtual std::vector<TBrowsePage> Pages(int first, int count) {
    std::vector<TBrowsePage> pages;
    for (int n = first; n < first + count; ++n) {
      pages.push_back(Page(n));
      if (pages.back().last || pages.back().rows.empty()) break;
    }
    return pages;
  }
};

}  // namespace hr::kit
