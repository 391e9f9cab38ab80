/*
 * Plain RGBA value, opaque white by default, compared exactly by channel.
 */
#pragma once

namespace platform {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

}  // namespace platform
