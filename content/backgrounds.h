// The stage backgrounds "TestStage1" .. "TestStage100": ground, a sky backdrop that catches
// every knock-out ray, and props laid out by the place number. The layout is a plain
// description first (`placeLook`), so that the stage-select previews draw exactly what the
// templates build.
#pragma once

#include <limits>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"

namespace platform {
class Engine;
}

namespace content {

// Layout numbers are in metres of a world of people-sized enemies; the game builds that world
// kWorldScale times larger (ground, props, enemies and eye alike, so every view is unchanged)
// with gravity as many times stronger, so falls look as they would at life size. The pushes of
// a knock-out are speeds in world units: in the larger world the strongest one carries the
// body away over seconds of slow motion instead of out of sight in a frame.
inline constexpr float kWorldScale = 5;
inline constexpr float kGravity = 9.81f;

// The enemies stand on a raised stage whose back edge is just behind their heels: a body
// knocked down drops off behind the edge, where the stage hides it from the eye, and leaves the
// spot clear for the next enemy.
inline constexpr float kStageHeight = 1.5f;
inline constexpr float kStageBackEdge = 0.6f;

// Where the game camera stands (layout units, at the enemies' chest height above the stage) and
// how wide it sees; every stage is laid out for this view.
inline constexpr platform::Vec3 kEyePosition{0, 1.6f + kStageHeight, -4};
inline constexpr float kEyeFieldOfView = 60;

// Scenery in the knock-out's path catches the knock-out ray but lets bodies through: this layer
// collides with nothing.
inline constexpr int kRayCatcherLayer = 8;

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
// How deep the ground's slab reaches under its top.
inline constexpr float kGroundDepth = 4;

// Where a body can still be seen or sent back into view: in front of the backdrop's face and
// above the ground's underside (world units). Past them nothing stands that could turn a body
// round, so the game's world stops simulating bodies that have left this box.
inline constexpr platform::Vec3 kSimulatedMin{-std::numeric_limits<float>::infinity(),
                                              -kGroundDepth* kWorldScale,
                                              -std::numeric_limits<float>::infinity()};
inline constexpr platform::Vec3 kSimulatedMax{std::numeric_limits<float>::infinity(),
                                              std::numeric_limits<float>::infinity(),
                                              kBackdropDistance* kWorldScale};

void registerBackgrounds(platform::Engine& engine);

}  // namespace content
