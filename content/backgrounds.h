// The stage backgrounds "TestStage1" .. "TestStage100": ground, a sky backdrop that catches
// every knock-out ray, and props laid out by the place number. The layout is a plain
// description first (`placeLook`), so that the stage-select previews draw exactly what the
// templates build.
#pragma once

#include <vector>

#include "platform/color.h"
#include "platform/math.h"

namespace platform {
class Engine;
}

namespace content {

// Where the game camera stands and how wide it sees; every stage is laid out for this view.
inline constexpr platform::Vec3 kEyePosition{0, 1.6f, -4};
inline constexpr float kEyeFieldOfView = 60;

enum class PlaceFamily { City, Heist, Sunset, Farm, Gang, Zombie, Alien };

struct Prop {
  enum class Shape { Box, Sphere };
  const char* name = "Prop";
  Shape shape = Shape::Box;
  platform::Vec3 centre, size;  // axis-aligned; a sphere may be squashed by its size
  platform::Color color;
  bool emissive = false;  // lit windows, lamps, signs
  bool solid = false;     // gets a static collider
};

struct PlaceLook {
  PlaceFamily family = PlaceFamily::City;
  platform::Color sky, ground;
  // Everything standing on the ground or hanging in the sky, the horizon's haze bands included.
  std::vector<Prop> props;
};

// 1..100; other numbers are taken as the nearest place.
PlaceLook placeLook(int place);

// Backdrop: a sky wall far behind the enemies, big enough for rays through any screen point
// of portrait and landscape windows.
inline constexpr float kBackdropDistance = 30;

void registerBackgrounds(platform::Engine& engine);

}  // namespace content
