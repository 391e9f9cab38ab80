// A picture for images: RGBA pixels made by content code, shared by every image that shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Sprite {
  std::string name;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, first row at the top
  // A picture that is clear round its centre (a ring) says how far: the share of its half size
  // inside which every pixel is fully transparent. The renderer leaves that part undrawn, which
  // matters for a ring scaled far beyond the screen.
  float hollow = 0;
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace platform
