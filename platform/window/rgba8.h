// A colour as the vertex buffers carry it: four bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/color.h"

namespace platform {

struct Rgba8 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

inline Rgba8 toRgba8(const Color& c) {
  auto byte = [](float v) {
    if (!(v > 0)) return std::uint8_t{0};
    return static_cast<std::uint8_t>(std::lround(std::min(v, 1.f) * 255.f));
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace platform
