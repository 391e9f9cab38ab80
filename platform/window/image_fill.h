// The part of an image that its fill amount shows: cut from the left (horizontal), from the
// bottom (vertical), or swept round from the top (radial, clockwise unless told otherwise).
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/ui.h"
#include "platform/window/texture_atlas.h"

namespace platform {

struct FillPoint {
  float x, y, u, v;
};

// Triangles (three points each) covering the filled part of `rect`, with texture coordinates
// following the picture across the whole rectangle. Empty when nothing is filled.
std::vector<FillPoint> fillTriangles(FillMethod method, float amount, bool clockwise, const Rect& rect,
                                     const UvRect& uv);

// Triangles covering `rect` except a polygon round its centre that stays inside the circle of
// `hollow` times the rectangle's smaller half size, for pictures clear in the middle.
std::vector<FillPoint> hollowTriangles(const Rect& rect, const UvRect& uv, float hollow);

}  // namespace platform
