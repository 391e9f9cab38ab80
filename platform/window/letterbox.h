// Where the portrait game picture sits inside a window of any shape: the largest 9:16 rectangle
// centred in the drawable area, with black bars around it, and the mapping from window points
// (window units, origin top-left, as the windowing system reports them) to game screen pixels
// (drawable pixels inside that rectangle, origin bottom-left).
#pragma once

#include "platform/math.h"

namespace platform {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;  // x, y: lower-left corner
  bool operator==(const PixelRect&) const = default;
};

// The 9:16 rectangle centred in a drawable area of this many pixels (never smaller than 1x1).
PixelRect letterbox(int drawableW, int drawableH);

// Window units and drawable pixels differ on high-density screens; the mapping scales between them.
struct ViewportMapping {
  int windowW = 1, windowH = 1;
  int drawableW = 1, drawableH = 1;
  PixelRect viewport;

  // A point outside the picture still maps, to negative or too-large coordinates.
  Vec2 toViewport(float windowX, float windowY) const;
};

}  // namespace platform
