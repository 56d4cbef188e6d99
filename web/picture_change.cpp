/*
 * Finds the bounding box of the pixels whose visible colour differs between two pictures. The
 * palettes are compared first, giving a flag for each index; the row scan then uses those flags to
 * skip rows and to judge pixels that kept their index.
 */
#include "web/picture_change.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace web {

namespace {

// Which indices show another colour than before.
std::array<bool, 256> ChangedColours(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  std::array<bool, 256> changed{};
  for (size_t i = 0; i < changed.size(); ++i) {
    size_t at = i * 3;
    bool inBefore = at + 2 < before.size();
    bool inAfter = at + 2 < after.size();
    // An entry that only one palette has counts as changed. The size tests come first, so memcmp
    // reads only entries that both have.
    changed[i] = inBefore != inAfter || (inAfter && std::memcmp(&before[at], &after[at], 3) != 0);
  }
  return changed;
}

bool SameColour(const host::Picture& before, uint8_t was, const host::Picture& after, uint8_t is) {
  size_t from = size_t{was} * 3, to = size_t{is} * 3;
  // A colour missing from its palette counts as different, so the pixel is drawn again.
  if (from + 2 >= before.palette.size() || to + 2 >= after.palette.size()) return false;
  return std::memcmp(&before.palette[from], &after.palette[to], 3) == 0;
}

}  // namespace

Rect ChangedRect(const host::Picture& before, const host::Picture& after) {
  Rect all{0, 0, after.width, after.height};
  // Equal sizes also keep the row pointers below valid for both pictures.
  if (before.width != after.width || before.height != after.height ||
      before.pixels.size() != after.pixels.size()) {
    return all;
  }
  std::array<bool, 256> colourChanged = ChangedColours(before.palette, after.palette);
  bool anyColourChanged = std::find(colourChanged.begin(), colourChanged.end(), true) != colourChanged.end();
  int left = after.width, right = -1, top = after.height, bottom = -1;
  for (int y = 0; y < after.height; ++y) {
    const uint8_t* was = &before.pixels[static_cast<size_t>(y) * after.width];
    const uint8_t* is = &after.pixels[static_cast<size_t>(y) * after.width];
    // Most rows are the same indices again; only a changed colour needs a look at each pixel.
    if (!anyColourChanged && std::memcmp(was, is, after.width) == 0) continue;
    for (int x = 0; x < after.width; ++x) {
      // A kept index matters only if its colour changed; a new index is skipped when its colour
      // equals the old one.
      if (was[x] == is[x] ? !colourChanged[is[x]] : SameColour(before, was[x], after, is[x])) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  // No pixel differed, so the result is an empty rectangle.
  if (bottom < 0) return Rect{};
  // Both edges are inclusive: left 10 and right 12 make a width of 3.
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace web
