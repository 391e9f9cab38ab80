// What changed between two frames' drawing lists, as a few boxes on screen. Each drawn thing
// (a world shape, a particle, a run of interface triangles) is a hash of everything that decides
// its pixels and the box of pixels it can touch. Things found in both lists, in the same order
// relative to each other, draw the same pixels in the same order; every pixel outside the boxes
// of the rest is therefore the same in both pictures, and only those boxes need drawing again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/letterbox.h"

namespace platform {

struct DrawnThing {
  std::uint64_t hash = 0;
  PixelRect box;  // empty when it touches no pixel
};

// Whether two boxes share a pixel.
bool overlaps(const PixelRect& a, const PixelRect& b);

// The boxes (at most `maxBoxes`, none overlapping another) that cover every thing of `before`
// and of `after` left out of a common subsequence of the two lists (the things that went, came,
// changed or changed places), clipped to `within`. Empty when the pictures are the same.
std::vector<PixelRect> changedBoxes(const std::vector<DrawnThing>& before,
                                    const std::vector<DrawnThing>& after, const PixelRect& within,
                                    int maxBoxes = 4);

// The part of `r` inside `to` (empty when they do not meet).
PixelRect clipped(const PixelRect& r, const PixelRect& to);

// The pixels the boxes cover (they do not overlap).
std::int64_t areaOf(const std::vector<PixelRect>& boxes);

}  // namespace platform
