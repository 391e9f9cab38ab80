/*
 * Turns a place number into a stage background in two steps: a plain list of props, then the game
 * objects built from it. placeLook seeds one Dice with the place, picks the family and lets that
 * family's function append props through Layout. buildBackground reads the finished look and
 * creates the ground, stage, sky wall and props under one scaled root, then adds the loose props
 * that bodies can knock over. All the random choices of a place come from the same dice in
 * sequence, so an added, removed or reordered draw changes everything drawn after it. For that
 * reason draws that must keep their order are made in separate statements or inside one braced
 * list, since C++ leaves the order of function arguments open.
 */
#include "content/backgrounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/mesh_renderer.h"
#include "platform/physics.h"
#include "platform/registries.h"
#include "platform/scene.h"
#include "props/scene_props.h"
#include "stages/stage_range.h"

namespace content {

using platform::Color;
using platform::Vec3;

namespace {

// A small deterministic dice, so that a place always gets the same layout.
class Dice {
 public:
  explicit Dice(int seed) : s_(0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(seed + 1)) {}
  // Keeps the top 24 bits of the mixed value and divides by 2^24. A float holds 24 bits exactly,
  // so the result is at least 0 and always below 1.
  float unit() {
    s_ += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = s_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<float>((z ^ (z >> 31)) >> 40) / static_cast<float>(1ull << 24);
  }
  float range(float a, float b) { return a + (b - a) * unit(); }
  // Gives 0 to n - 1 for a positive n: below(3) with a draw of 0.7 is 2.1, cut to 2. The min keeps
  // the result a valid index for pick however the product rounds.
  int below(int n) { return std::min(n - 1, static_cast<int>(unit() * static_cast<float>(n))); }
  // Uses up one draw whatever p is. As unit() stays below 1, p = 1 always succeeds and p = 0 never
  // does.
  bool chance(float p) { return unit() < p; }
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(static_cast<int>(N))];
  }

 private:
  std::uint64_t s_;
};

// The result is always opaque; the alphas of a and b are ignored.
Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
// Keeps the alpha and caps each channel at 1. The factors used here are all below 1 and darken, so
// the cap matters only for a brightening factor.
Color scaled(const Color& c, float k) {
  return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a};
}

// Adds props to a look; the helpers below are the vocabulary every family is written in.
struct Layout {
  // Both are references, so the look and the dice must outlive the layout; every helper adds to
  // the same list and draws from the same sequence.
  PlaceLook& look;
  Dice& dice;

  // The flags come in the order solid, emissive, the reverse of Prop's fields, so a call ending in
  // "false, true" makes a glowing box without a collider.
  void box(const char* name, Vec3 centre, Vec3 size, Color c, bool solid = false, bool emissive = false) {
    look.props.push_back({name, Prop::Shape::Box, centre, size, c, emissive, solid});
  }
  void ball(const char* name, Vec3 centre, Vec3 size, Color c, bool emissive = false) {
    look.props.push_back({name, Prop::Shape::Sphere, centre, size, c, emissive, false});
  }
  // Two haze bands in front of the sky wall blend the sky into the horizon.
  void haze(const Color& horizon) {
    // The sky must be set before this call, because the high band mixes it with the horizon. The
    // high band fills z 29.5 to 29.7, just in front of the sky wall's face at 30, and the low one
    // 29.3 to 29.5, so the low band covers the high one where they overlap.
    float z = kBackdropDistance - 0.4f;
    box("HazeHigh", {0, 7, z}, {260, 14, 0.2f}, mix(look.sky, horizon, 0.5f), false, true);
    box("HazeLow", {0, 2.5f, z - 0.2f}, {260, 5, 0.2f}, horizon, false, true);
  }
  // A building standing on the ground, its front towards the camera, with rows of windows.
  void building(Vec3 base, Vec3 size, Color wall, Color window, bool lit, float litShare) {
    // Only x and z of the base count: the height is halved so that the box stands on the ground.
    // The z is the middle of the building, so its front lies half a depth nearer.
    box("Building", {base.x, size.y / 2, base.z}, size, wall, true);
    // A building 5 wide and 10 high gets 5 / 1.6 = 3 columns and 10 / 2.4 = 4, less 1, so 3 rows.
    // The row left out keeps windows clear of the roof, and the caps below limit a tower to 12
    // windows.
    int cols = std::max(1, static_cast<int>(size.x / 1.6f)),
        rows = std::max(1, static_cast<int>(size.y / 2.4f) - 1);
    rows = std::min(rows, 4);
    cols = std::min(cols, 3);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        // Centres each window in an equal share of the front: a width of 6 with 3 columns puts
        // them at -2, 0 and 2 from the middle.
        float x = base.x - size.x / 2 + size.x * (static_cast<float>(c) + 0.5f) / static_cast<float>(cols);
        float y = 1.6f + 2.4f * static_cast<float>(r);
        // An unlit building makes no draw here, so changing whether a building is lit also changes
        // the rest of the place's layout.
        bool on = lit && dice.chance(litShare);
        box("Window", {x, y, base.z - size.z / 2 - 0.05f}, {0.8f, 1.1f, 0.1f},
            on ? window : scaled(wall, 0.45f), false, on);
      }
  }
  void lamp(Vec3 base, Color pole, Color light, bool lit) {
    box("LampPole", {base.x, 2, base.z}, {0.15f, 4, 0.15f}, pole);
    box("Lamp", {base.x, 4.1f, base.z}, {0.5f, 0.25f, 0.5f}, light, false, lit);
  }
  void tree(Vec3 base, float height, Color trunk, Color leaves) {
    // The trunk ends at 0.6 of the height and the crown begins at 0.47, so they overlap at any
    // height and leave no gap.
    box("Trunk", {base.x, height * 0.3f, base.z}, {0.3f, height * 0.6f, 0.3f}, trunk);
    ball("Crown", {base.x, height * 0.72f, base.z}, {height * 0.55f, height * 0.5f, height * 0.55f}, leaves);
  }
  void deadTree(Vec3 base, float height, Color bark) {
    box("DeadTrunk", {base.x, height / 2, base.z}, {0.25f, height, 0.25f}, bark);
    float side = dice.chance(0.5f) ? 1.f : -1.f;
    // Each branch is shifted by half its own length, so its inner end is at the trunk's centre and
    // the two point to opposite sides.
    box("Branch", {base.x + side * 0.6f, height * 0.7f, base.z}, {1.2f, 0.15f, 0.15f}, bark);
    box("Branch", {base.x - side * 0.4f, height * 0.5f, base.z}, {0.8f, 0.12f, 0.12f}, bark);
  }
  void car(Vec3 base, Color paint) {
    // Only the body gets a collider; the cabin above it is drawn but can't be hit.
    box("CarBody", {base.x, 0.55f, base.z}, {1.8f, 0.8f, 4}, paint, true);
    box("CarCabin", {base.x, 1.2f, base.z + 0.2f}, {1.6f, 0.6f, 2.2f}, scaled(paint, 0.6f));
  }
  // Side props stay out of the corridor between the camera and the enemies.
  float side() { return dice.chance(0.5f) ? 1.f : -1.f; }
  // A distance from the middle to one side or the other: the side is drawn first.
  float toSide(float nearest, float farthest) {
    // Drawn in its own statement because the two operands of a product may be evaluated in either
    // order, which could give another layout with another compiler.
    const float s = side();
    return s * dice.range(nearest, farthest);
  }
};

// Streets: a road into the distance, sidewalks, buildings on both sides and behind.
struct StreetPalette {
  // The families fill this by position, so a field added or moved here must be changed in city,
  // heist and sunset too.
  Color sky, horizon, road, walk, window;
  Color walls[4];
  bool night;
  // The chance for each window of a lit building to glow; it has no effect on unlit ones.
  float litShare;
};

// Lays out one street for the three street families, which differ in their palettes and in what
// they add afterwards. Those additions draw from the dice after the street, so changing them
// leaves the street itself as it was.
void street(Layout& l, const StreetPalette& p) {
  l.look.sky = p.sky;
  l.look.ground = p.walk;
  l.haze(p.horizon);
  l.box("Road", {0, 0.01f, 14}, {7, 0.02f, 34}, p.road);
  // The lines reach up to 0.035 while the road's top is at 0.02, so they show above it instead of
  // sharing its surface.
  for (float z = 1; z < 28; z += 4)
    l.box("RoadLine", {0, 0.025f, z}, {0.15f, 0.02f, 1.6f}, {0.95f, 0.85f, 0.3f, 1});
  for (float s : {-1.f, 1.f}) {
    // z is where the next building's front stands. Each round moves it past the building's depth
    // and a gap, so neighbours on one side never overlap.
    float z = l.dice.range(6, 9);
    while (z < 26) {
      float depth = l.dice.range(3.5f, 6), width = l.dice.range(4, 6.5f), height = l.dice.range(5, 15);
      // Half the width is added so that the inner wall, not the centre, keeps its distance: a
      // width of 5 with no extra offset gives a centre at 7.7 and a wall at 5.2, outside the lamps
      // at 4.2 and the road's edge at 3.5.
      Vec3 base{s * (5.2f + width / 2 + l.dice.range(0, 1.5f)), 0, z + depth / 2};
      // At night the draw is skipped; by day about three buildings in ten are lit.
      const bool lit = p.night || l.dice.chance(0.3f);
      const Color wall = l.dice.pick(p.walls);
      l.building(base, {width, height, depth}, wall, p.window, lit, p.litShare);
      z += depth + l.dice.range(0.3f, 2);
    }
    for (float lz = l.dice.range(2, 4); lz < 20; lz += l.dice.range(5, 8))
      l.lamp({s * 4.2f, 0, lz}, {0.25f, 0.25f, 0.28f, 1}, {1, 0.9f, 0.6f, 1}, p.night);
  }
  int back = 4 + l.dice.below(3);
  for (int i = 0; i < back; ++i) {
    float width = l.dice.range(5, 9), height = l.dice.range(8, 22);
    // Splits the 28 metres into equal slots and keeps each centre within the middle of its slot.
    // With 4 buildings, a first draw of 0.5 gives -14 + 28 * 0.5 / 4 = -10.5. Widths of 5 to 9 let
    // neighbours overlap into a skyline.
    float x = -14 + 28 * (static_cast<float>(i) + l.dice.range(0.2f, 0.8f)) / static_cast<float>(back);
    const Color wall = scaled(l.dice.pick(p.walls), 0.85f);
    const float z = l.dice.range(25, 28);
    l.building({x, 0, z}, {width, height, 3}, wall, p.window, p.night, p.litShare);
  }
  if (l.dice.chance(0.6f)) {
    Color paints[] = {
        {0.8f, 0.1f, 0.1f, 1}, {0.1f, 0.3f, 0.8f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.95f, 0.75f, 0.1f, 1}};
    const Color paint = l.dice.pick(paints);
    // With a body 1.8 wide, the car covers 1.7 to 3.5 from the middle, so it stands exactly up to
    // the road's edge.
    const float x = l.side() * 2.6f;
    l.car({x, 0, l.dice.range(9, 15)}, paint);
  }
}

void city(Layout& l) {
  street(
      l,
      {{0.5f, 0.74f, 0.97f, 1},
       {0.82f, 0.9f, 0.98f, 1},
       {0.3f, 0.3f, 0.33f, 1},
       {0.58f, 0.57f, 0.55f, 1},
       {0.65f, 0.82f, 0.95f, 1},
       {{0.85f, 0.78f, 0.65f, 1}, {0.62f, 0.7f, 0.78f, 1}, {0.9f, 0.88f, 0.85f, 1}, {0.7f, 0.45f, 0.38f, 1}},
       false,
       0.9f});
  for (int i = 0; i < 2; ++i) {
    const float height = l.dice.range(3, 4.5f);
    // The trunks stand between the road's edge at 3.5 and the nearest possible house wall at 5.2;
    // both trees may land on the same side.
    const float x = l.side() * 4.6f;
    l.tree({x, 0, l.dice.range(3, 12)}, height, {0.4f, 0.28f, 0.18f, 1}, {0.3f, 0.6f, 0.25f, 1});
  }
}

void heist(Layout& l) {
  street(
      l,
      {{0.03f, 0.04f, 0.12f, 1},
       {0.12f, 0.1f, 0.25f, 1},
       {0.12f, 0.12f, 0.14f, 1},
       {0.22f, 0.22f, 0.25f, 1},
       {1, 0.85f, 0.45f, 1},
       {{0.18f, 0.2f, 0.28f, 1}, {0.25f, 0.22f, 0.3f, 1}, {0.14f, 0.16f, 0.2f, 1}, {0.3f, 0.28f, 0.26f, 1}},
       true,
       0.45f});
  // The bank: a pale front with columns, lit from below.
  float x = l.dice.range(-6, 6);
  // The front face is at z 21. The columns reach 0.1 into it, and the sign hangs just before it,
  // above the column tops at 6.
  l.box("Bank", {x, 4, 23}, {10, 8, 4}, {0.7f, 0.68f, 0.62f, 1}, true);
  for (int c = 0; c < 4; ++c)
    l.box("Column", {x - 3.6f + 2.4f * static_cast<float>(c), 3, 20.8f}, {0.6f, 6, 0.6f},
          {0.85f, 0.83f, 0.78f, 1});
  l.box("BankSign", {x, 7, 20.9f}, {4, 0.8f, 0.1f}, {0.95f, 0.8f, 0.2f, 1}, false, true);
  // At its lowest the moon's edge is at 14.5, just above the top of the high haze band at 14.
  l.ball("Moon", {l.dice.range(-12, 12), l.dice.range(16, 22), kBackdropDistance - 1}, {3, 3, 1},
         {0.95f, 0.95f, 0.85f, 1}, true);
}

void sunset(Layout& l) {
  street(
      l,
      {{0.95f, 0.55f, 0.42f, 1},
       {1, 0.82f, 0.5f, 1},
       {0.32f, 0.27f, 0.27f, 1},
       {0.6f, 0.5f, 0.45f, 1},
       {1, 0.7f, 0.35f, 1},
       {{0.75f, 0.5f, 0.4f, 1}, {0.55f, 0.42f, 0.45f, 1}, {0.85f, 0.7f, 0.55f, 1}, {0.45f, 0.35f, 0.35f, 1}},
       false,
       0.5f});
  // The flattened sphere ends at z 29.3, where the low haze band begins, so the haze can't cut
  // into a low sun.
  l.ball("Sun", {l.dice.range(-10, 10), l.dice.range(6, 10), kBackdropDistance - 1.2f}, {5, 5, 1},
         {1, 0.85f, 0.45f, 1}, true);
}

void farm(Layout& l) {
  l.look.sky = {0.48f, 0.74f, 0.98f, 1};
  l.look.ground = {0.36f, 0.6f, 0.27f, 1};
  l.haze({0.85f, 0.92f, 0.97f, 1});
  l.box("Path", {0, 0.01f, 14}, {3, 0.02f, 34}, {0.62f, 0.5f, 0.32f, 1});
  for (int h = 0; h < 3; ++h) {
    const Vec3 size{l.dice.range(18, 30), l.dice.range(6, 12), 6};
    // The centres lie at ground level, so only the upper half shows: a size of 6 to 12 makes a
    // hill 3 to 6 high.
    l.ball("Hill", {-24 + 24 * static_cast<float>(h) + l.dice.range(-5, 5), 0, 27}, size,
           {0.3f, 0.52f, 0.25f, 1});
  }
  // One side is chosen for the barn and silo; the trees below use -s and fill the opposite side.
  float s = l.side();
  Vec3 barn{s * l.dice.range(7, 9), 0, l.dice.range(13, 18)};
  l.box("Barn", {barn.x, 2.5f, barn.z}, {6, 5, 6}, {0.72f, 0.15f, 0.12f, 1}, true);
  l.box("BarnRoof", {barn.x, 5.4f, barn.z}, {6.6f, 0.8f, 6.6f}, {0.35f, 0.2f, 0.15f, 1});
  l.box("BarnDoor", {barn.x, 1.5f, barn.z - 3.05f}, {2.4f, 3, 0.1f}, {0.95f, 0.92f, 0.85f, 1});
  // The silo stands on the barn's inner side. Half the barn and half the silo take 3 + 1.1 = 4.1,
  // so the offset of 4.2 leaves a gap of 0.1.
  l.box("Silo", {barn.x - s * 4.2f, 4, barn.z + 1}, {2.2f, 8, 2.2f}, {0.78f, 0.78f, 0.8f, 1}, true);
  // Centred on the silo's top, so only the upper half shows, as a dome.
  l.ball("SiloTop", {barn.x - s * 4.2f, 8, barn.z + 1}, {2.2f, 1.4f, 2.2f}, {0.6f, 0.62f, 0.66f, 1});
  for (float side : {-1.f, 1.f})
    for (float z = 2; z < 16; z += 2.5f) {
      l.box("FencePost", {side * 2.6f, 0.5f, z}, {0.12f, 1, 0.12f}, {0.55f, 0.4f, 0.25f, 1});
      // The rail is as long as the step between posts and centred half a step on, so it runs from
      // one post to the next. The two numbers must change together.
      l.box("FenceRail", {side * 2.6f, 0.75f, z + 1.25f}, {0.06f, 0.1f, 2.5f}, {0.6f, 0.45f, 0.28f, 1});
    }
  int trees = 3 + l.dice.below(4);
  for (int i = 0; i < trees; ++i) {
    const Color leaves = mix({0.22f, 0.5f, 0.2f, 1}, {0.45f, 0.65f, 0.25f, 1}, l.dice.unit());
    const float height = l.dice.range(4, 7);
    l.tree({-s * l.dice.range(4, 12), 0, l.dice.range(8, 24)}, height, {0.42f, 0.3f, 0.2f, 1}, leaves);
  }
  int bales = 2 + l.dice.below(4);
  for (int i = 0; i < bales; ++i)
    l.box("HayBale", {l.toSide(3.5f, 6), 0.5f, l.dice.range(4, 12)}, {1.2f, 1, 1.2f}, {0.9f, 0.78f, 0.35f, 1},
          true);
}

void gang(Layout& l) {
  l.look.sky = {0.33f, 0.2f, 0.42f, 1};
  l.look.ground = {0.3f, 0.3f, 0.32f, 1};
  l.haze({0.9f, 0.45f, 0.35f, 1});
  Color paint[] = {
      {0.7f, 0.15f, 0.12f, 1}, {0.12f, 0.3f, 0.6f, 1}, {0.2f, 0.5f, 0.25f, 1}, {0.85f, 0.45f, 0.1f, 1}};
  Color neon[] = {{1, 0.2f, 0.8f, 1}, {0.2f, 1, 0.9f, 1}, {0.7f, 1, 0.2f, 1}, {1, 0.85f, 0.2f, 1}};
  l.box("BrickWall", {0, 3, 24}, {60, 6, 1}, {0.5f, 0.24f, 0.19f, 1}, true);
  int tags = 3 + l.dice.below(3);
  for (int i = 0; i < tags; ++i) {
    const Color c = l.dice.pick(neon);
    const Vec3 size{l.dice.range(1.5f, 4), l.dice.range(0.8f, 1.8f), 0.1f};
    // The tags are 0.1 thick and end exactly at the wall's front face, z 23.5, so they lie on the
    // bricks.
    l.box("Graffiti", {l.dice.range(-10, 10), l.dice.range(1.5f, 4.5f), 23.45f}, size, c, false, true);
  }
  for (float s : {-1.f, 1.f}) {
    float z = l.dice.range(5, 8);
    while (z < 22) {
      Color c = l.dice.pick(paint);
      l.box("Container", {s * l.dice.range(4.8f, 6), 1.3f, z + 3}, {2.4f, 2.6f, 6}, c, true);
      // The upper container rests on the lower one's top at 2.6. Its x is fixed while the lower
      // one's is drawn, so it may overhang by up to 0.6.
      if (l.dice.chance(0.5f))
        l.box("Container", {s * 5.4f, 3.9f, z + 3}, {2.4f, 2.6f, 6}, l.dice.pick(paint), true);
      // At least 6.5 for a container 6 long, so there is always a gap of half a metre or more.
      z += 6.5f + l.dice.range(0, 2);
    }
  }
  int barrels = 2 + l.dice.below(3);
  for (int i = 0; i < barrels; ++i) {
    // The position is kept because the fire has to use the same one; its box starts at 0.9, right
    // on the barrel's rim.
    Vec3 at{l.toSide(2.5f, 3.8f), 0.45f, l.dice.range(3, 14)};
    l.box("Barrel", at, {0.6f, 0.9f, 0.6f}, {0.25f, 0.3f, 0.35f, 1}, true);
    if (l.dice.chance(0.5f))
      l.box("Fire", {at.x, 1.1f, at.z}, {0.45f, 0.4f, 0.45f}, {1, 0.55f, 0.1f, 1}, false, true);
  }
  for (int i = 0; i < 3; ++i)
    l.building({-16 + 16 * static_cast<float>(i), 0, 28}, {l.dice.range(8, 12), l.dice.range(10, 18), 2},
               {0.2f, 0.18f, 0.24f, 1}, {1, 0.7f, 0.4f, 1}, true, 0.35f);
}

struct ZombiePalette {
  Color sky, horizon, ground, wall;
};

// The variant picks the palette and, from 1 to 4, an extra: gravestones, burning barrels, a green
// moon or toxic pools. The extras come last, so they don't disturb the draws for the houses, trees
// and car.
void zombie(Layout& l, int variant) {
  const ZombiePalette palettes[] = {
      {{0.45f, 0.54f, 0.45f, 1}, {0.66f, 0.7f, 0.6f, 1}, {0.3f, 0.3f, 0.24f, 1}, {0.45f, 0.42f, 0.36f, 1}},
      {{0.33f, 0.28f, 0.4f, 1}, {0.6f, 0.5f, 0.52f, 1}, {0.24f, 0.29f, 0.21f, 1}, {0.4f, 0.38f, 0.4f, 1}},
      {{0.45f, 0.18f, 0.16f, 1}, {0.72f, 0.4f, 0.28f, 1}, {0.28f, 0.22f, 0.19f, 1}, {0.42f, 0.33f, 0.28f, 1}},
      {{0.04f, 0.08f, 0.06f, 1},
       {0.14f, 0.24f, 0.15f, 1},
       {0.15f, 0.17f, 0.13f, 1},
       {0.25f, 0.26f, 0.24f, 1}},
      {{0.3f, 0.44f, 0.14f, 1}, {0.62f, 0.7f, 0.3f, 1}, {0.25f, 0.28f, 0.18f, 1}, {0.38f, 0.4f, 0.3f, 1}},
  };
  // The clamp keeps the index inside the five palettes; a new palette needs a higher limit here.
  const ZombiePalette& p = palettes[std::clamp(variant, 0, 4)];
  l.look.sky = p.sky;
  l.look.ground = p.ground;
  l.haze(p.horizon);
  l.box("CrackedRoad", {0, 0.01f, 14}, {6, 0.02f, 34}, scaled(p.ground, 0.7f));
  // Ruined houses: uneven heights, dark holes for windows, some boarded up.
  for (float s : {-1.f, 1.f}) {
    float z = l.dice.range(6, 10);
    while (z < 26) {
      float width = l.dice.range(4, 6), height = l.dice.range(3, 8), depth = l.dice.range(4, 6);
      const Color wall = mix(p.wall, {0.3f, 0.25f, 0.2f, 1}, l.dice.unit());
      // Only variant 3 has lit windows, so only there do the houses draw once per window.
      l.building({s * (5 + width / 2 + l.dice.range(0, 1)), 0, z + depth / 2}, {width, height, depth}, wall,
                 {0.9f, 0.5f, 0.2f, 1}, variant == 3, 0.2f);
      if (l.dice.chance(0.5f))
        l.box("Boards", {s * (5 + width / 2), 1.6f, z - 0.1f}, {1.4f, 0.3f, 0.1f}, {0.5f, 0.38f, 0.25f, 1});
      z += depth + l.dice.range(1, 3);
    }
  }
  int trees = 2 + l.dice.below(3);
  for (int i = 0; i < trees; ++i) {
    const float height = l.dice.range(3, 6);
    l.deadTree({l.toSide(3.5f, 9), 0, l.dice.range(6, 22)}, height, {0.18f, 0.15f, 0.12f, 1});
  }
  if (l.dice.chance(0.7f)) l.car({l.side() * 2.8f, 0, l.dice.range(8, 14)}, {0.45f, 0.28f, 0.18f, 1});
  if (variant == 1)
    for (int i = 0; i < 8; ++i)
      l.box("Gravestone", {l.toSide(2.4f, 5), 0.45f, l.dice.range(3, 16)}, {0.6f, 0.9f, 0.2f},
            {0.55f, 0.55f, 0.58f, 1}, true);
  if (variant == 2)
    for (int i = 0; i < 3; ++i) {
      // Shared by the barrel and its fire, as in gang, but here every barrel burns.
      Vec3 at{l.toSide(2.6f, 4), 0.45f, l.dice.range(4, 14)};
      l.box("Barrel", at, {0.6f, 0.9f, 0.6f}, {0.3f, 0.25f, 0.2f, 1}, true);
      l.box("Fire", {at.x, 1.1f, at.z}, {0.5f, 0.5f, 0.5f}, {1, 0.45f, 0.1f, 1}, false, true);
    }
  if (variant == 3)
    l.ball("GreenMoon", {l.dice.range(-10, 10), l.dice.range(14, 20), kBackdropDistance - 1}, {4, 4, 1},
           {0.6f, 1, 0.6f, 1}, true);
  if (variant == 4)
    for (int i = 0; i < 3; ++i)
      l.ball("ToxicPool", {l.toSide(2.5f, 4.5f), 0.02f, l.dice.range(3, 12)}, {2.2f, 0.05f, 1.6f},
             {0.4f, 1, 0.2f, 1}, true);
}

void alien(Layout& l) {
  l.look.sky = {0.2f, 0.07f, 0.3f, 1};
  l.look.ground = {0.38f, 0.3f, 0.45f, 1};
  l.haze({0.7f, 0.35f, 0.7f, 1});
  l.ball("Planet", {-9, 17, kBackdropDistance - 1.5f}, {9, 9, 1}, {0.95f, 0.55f, 0.3f, 1}, true);
  l.ball("SmallMoon", {10, 21, kBackdropDistance - 1.5f}, {2.5f, 2.5f, 1}, {0.7f, 0.9f, 1, 1}, true);
  for (int i = 0; i < 6; ++i) {
    const Vec3 size{l.dice.range(2, 4), 0.06f, l.dice.range(1.5f, 3)};
    l.ball("Crater", {l.toSide(2.5f, 8), 0.02f, l.dice.range(3, 22)}, size, {0.25f, 0.2f, 0.3f, 1});
  }
  Color glow[] = {{0.3f, 1, 0.95f, 1}, {1, 0.35f, 0.9f, 1}};
  for (int i = 0; i < 7; ++i) {
    float h = l.dice.range(1, 4);
    const Color c = l.dice.pick(glow);
    // Centred at half its height so that it stands on the ground whatever height was drawn.
    l.box("Crystal", {l.toSide(3, 9), h / 2, l.dice.range(5, 24)}, {0.5f, h, 0.5f}, c, true, true);
  }
  for (int i = 0; i < 4; ++i)
    l.ball("Rock", {l.toSide(4, 12), 0.5f, l.dice.range(8, 26)}, {2.5f, 1.6f, 2}, {0.45f, 0.4f, 0.5f, 1});
  l.ball("Saucer", {4, 9, 20}, {7, 1.4f, 7}, {0.65f, 0.68f, 0.72f, 1});
  l.ball("SaucerDome", {4, 9.7f, 20}, {2.6f, 1.4f, 2.6f}, {0.5f, 0.95f, 0.7f, 1}, true);
  // The beam ends at 8.4 and the saucer's underside is at 8.3, so the two join without a gap.
  l.box("TractorBeam", {4, 4.2f, 20}, {1.6f, 8.4f, 1.6f}, {0.7f, 1, 0.6f, 1}, false, true);
}

PlaceFamily familyOf(int place) {
  // Must come before the switch, where 99 / 10 = 9 would make place 100 a zombie one.
  if (place == 100) return PlaceFamily::Alien;
  // Taking off 1 puts each round number with the nine before it: place 10 gives 0, City, and place
  // 11 gives 1, Heist. Places 51 to 99 fall to the default.
  switch ((place - 1) / 10) {
    case 0:
      return PlaceFamily::City;
    case 1:
      return PlaceFamily::Heist;
    case 2:
      return PlaceFamily::Sunset;
    case 3:
      return PlaceFamily::Farm;
    case 4:
      return PlaceFamily::Gang;
    default:
      return PlaceFamily::Zombie;
  }
}

// ---- the template built from a look ----

// Whether a solid prop stands where knocked-out bodies fly: behind the stage, across the middle
// of the view. Such props catch rays but do not stop bodies, which fly on out of the picture.
bool inFlightPath(const Prop& p) {
  constexpr float kHalfWidth = 4;
  // Compares the near face and the inner edge, not the centre. A bank at x 6 and 10 wide has its
  // inner edge at 1 and counts; a container at 5.4 and 2.4 wide has it at 4.2 and doesn't.
  return p.centre.z - p.size.z / 2 > kStageBackEdge && std::abs(p.centre.x) - p.size.x / 2 < kHalfWidth;
}

// Makes one object for a prop, with positions and sizes still in layout metres because the
// parent's scale enlarges them. A sphere gets no collider even if it is marked solid.
platform::GameObject* addProp(platform::Scene& s, platform::GameObject* parent, const Prop& p) {
  platform::GameObject* go = s.createObject(p.name, parent);
  go->transform().setLocalPosition(p.centre);
  auto* mesh = go->addComponent<platform::MeshRenderer>();
  mesh->color = p.color;
  mesh->emissive = p.emissive;
  if (p.shape == Prop::Shape::Sphere) {
    // A unit sphere stretched by the object's scale, so it may be squashed.
    mesh->primitive = platform::MeshRenderer::Primitive::Sphere;
    go->transform().setLocalScale(p.size);
  } else {
    mesh->size = p.size;
  }
  if (p.solid && p.shape == Prop::Shape::Box) {
    go->addComponent<platform::BoxCollider>()->size = p.size;
    // Solid props outside the path keep the default layer.
    if (inFlightPath(p)) go->setLayer(kRayCatcherLayer);
  }
  return go;
}

platform::GameObject* groundBox(platform::Scene& s, platform::GameObject* parent, const char* name, float top,
                                float zNear, float zFar, platform::Color c) {
  constexpr float kDepth = kGroundDepth, kWidth = 260;
  platform::GameObject* go = s.createObject(name, parent);
  // The caller gives the height of the top, and the slab hangs below it: a top of 1.5 with a depth
  // of 4 puts the centre at -0.5.
  go->transform().setLocalPosition({0, top - kDepth / 2, (zNear + zFar) / 2});
  auto* m = go->addComponent<platform::MeshRenderer>();
  m->size = {kWidth, kDepth, zFar - zNear};
  m->color = c;
  go->addComponent<platform::BoxCollider>()->size = m->size;
  return go;
}

// ---- props that a knocked-out enemy knocks loose ----
//
// They stand on the ground just behind the stage, across the middle of the view where bodies
// fly, kinematic until the first hit. They collide with bodies (unlike the ray catchers), so a
// body that meets one is stopped or turned by it; they are few and slim.

void glassPane(platform::Scene& s, platform::GameObject* parent, const std::string& name, Vec3 centre,
               Vec3 size) {
  platform::GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition(centre);
  auto* m = go->addComponent<platform::MeshRenderer>();
  m->size = size;
  m->color = {0.72f, 0.9f, 1, 0.32f};
  // A thin frame along the top and the sides, so the pane reads as glass.
  for (float side : {-1.f, 1.f}) {
    // The frame pieces are children without colliders, so they move with the pane while the pane's
    // own box is all that can be hit. They are half as thick again as the glass, so they stand out
    // on both faces.
    platform::GameObject* edge = s.createObject(name + "Frame", go);
    edge->transform().setLocalPosition({side * size.x / 2, 0, 0});
    auto* em = edge->addComponent<platform::MeshRenderer>();
    em->size = {0.06f, size.y, size.z * 1.5f};
    em->color = {0.25f, 0.28f, 0.32f, 1};
  }
  platform::GameObject* top = s.createObject(name + "Frame", go);
  top->transform().setLocalPosition({0, size.y / 2, 0});
  auto* tm = top->addComponent<platform::MeshRenderer>();
  tm->size = {size.x, 0.06f, size.z * 1.5f};
  tm->color = {0.25f, 0.28f, 0.32f, 1};
  go->addComponent<platform::BoxCollider>()->size = size;
  auto* rb = go->addComponent<platform::RigidBody>();
  rb->setKinematic(true);
  rb->setMass(2);
  go->addComponent<props::glassScript>();
}

// The position is the middle of the body, and facing is 1 or -1 and mirrors the head and ears
// along x. The hooves end 0.87 below the middle, so a y of 0.87 stands the sheep on the ground.
void sheep(platform::Scene& s, platform::GameObject* parent, const std::string& name, Vec3 at, float facing) {
  platform::GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition(at);
  auto part = [&](const char* partName, Vec3 pos, Vec3 size, Color c) {
    platform::GameObject* p = s.createObject(partName, go);
    p->transform().setLocalPosition(pos);
    auto* m = p->addComponent<platform::MeshRenderer>();
    m->size = size;
    m->color = c;
    return p;
  };
  const Color wool{0.94f, 0.93f, 0.88f, 1}, dark{0.18f, 0.16f, 0.15f, 1};
  auto* body = go->addComponent<platform::MeshRenderer>();
  body->size = {1.3f, 0.85f, 0.75f};
  body->color = wool;
  platform::GameObject* head = part("Head", {facing * 0.78f, 0.4f, 0}, {0.4f, 0.4f, 0.34f}, dark);
  part("Ears", {facing * 0.7f, 0.55f, 0}, {0.12f, 0.1f, 0.56f}, dark);
  for (float x : {-0.42f, 0.42f})
    for (float z : {-0.24f, 0.24f}) part("Leg", {x, -0.62f, z}, {0.14f, 0.5f, 0.14f}, dark);
  // From the hooves to the top of the head.
  auto* box = go->addComponent<platform::BoxCollider>();
  // The hooves are at -0.87 and the top of the raised head at 0.6, so the height is 1.47 and the
  // centre (0.6 - 0.87) / 2 = -0.135. Changing the legs or head means working both out again.
  box->size = {1.3f, 1.47f, 0.75f};
  box->center = {0, -0.135f, 0};
  auto* rb = go->addComponent<platform::RigidBody>();
  rb->setKinematic(true);
  rb->setMass(3);
  // Grazing: the head dips to the grass and comes up again, until a hit stops it.
  auto* anim = go->addComponent<platform::Animator>();
  // Taken from the position so that two sheep at different x don't dip in step.
  const float phase = at.x;
  anim->pose = [head, phase](platform::GameObject&, double t) {
    // dip swings between 0 and 1, about once in 3.7 seconds, and takes the head from 0.4 down to
    // -0.05. The x is read back, which keeps the side the sheep faces.
    const float dip = 0.5f + 0.5f * std::sin(static_cast<float>(t) * 1.7f + phase);
    head->transform().setLocalPosition({head->transform().localPosition().x, 0.4f - 0.45f * dip, 0});
  };
  go->addComponent<props::animalScript>();
}

void addLooseProps(platform::Scene& s, platform::GameObject* parent, PlaceFamily family, int place) {
  switch (family) {
    case PlaceFamily::City:
      // A bus shelter's glass, off centre.
      glassPane(s, parent, "GlassPane", {place % 2 ? 1.4f : -1.4f, 1.6f, 2.0f}, {2.2f, 3.2f, 0.06f});
      break;
    case PlaceFamily::Heist:
      // The jeweller's display glass to both sides behind the robbers, the middle left open: a
      // kinematic pane stops what hits it, and a body stopped straight behind the stage would
      // stay in view.
      glassPane(s, parent, "GlassPane", {-2.1f, 1.6f, 2.2f}, {1.8f, 3.2f, 0.06f});
      glassPane(s, parent, "GlassPane2", {2.1f, 1.6f, 2.2f}, {1.8f, 3.2f, 0.06f});
      break;
    case PlaceFamily::Farm:
      // The two face each other from different depths, so their heads don't meet.
      sheep(s, parent, "Sheep", {-0.9f, 0.87f, 2.6f}, 1);
      sheep(s, parent, "Sheep2", {1.1f, 0.87f, 3.4f}, -1);
      break;
    default:
      break;
  }
}

platform::GameObject* buildBackground(platform::Scene& s, int place) {
  // The same description the previews use; the loose props added at the end are not part of it.
  const PlaceLook look = placeLook(place);
  platform::GameObject* root = s.createObject("Background");
  // Everything below is a child of this root and is given in layout metres, so this one scale
  // enlarges the whole background.
  root->transform().setLocalScale({kWorldScale, kWorldScale, kWorldScale});
  // The ground, and in front of it the stage the enemies stand on, the same colour; from the
  // eye the stage's back edge hides the strip of ground just behind it.
  groundBox(s, root, "Ground", 0, kStageBackEdge, 180, look.ground);
  groundBox(s, root, "Stage", kStageHeight, -80, kStageBackEdge, look.ground);
  // The sky wall: drawn unlit in the sky's colour, so that a ray through any point of the
  // screen above the ground meets it; it catches rays only, and a body flies on behind it.
  platform::GameObject* sky = s.createObject("Backdrop", root);
  // The wall is 1 thick, so the extra half metre puts its front face exactly at kBackdropDistance,
  // the limit that kSimulatedMax is worked out from.
  sky->transform().setLocalPosition({0, 50, kBackdropDistance + 0.5f});
  auto* sm = sky->addComponent<platform::MeshRenderer>();
  sm->size = {300, 160, 1};
  sm->color = look.sky;
  sm->emissive = true;
  sky->addComponent<platform::BoxCollider>()->size = sm->size;
  sky->setLayer(kRayCatcherLayer);
  platform::GameObject* props = s.createObject("Props", root);
  for (const Prop& p : look.props) addProp(s, props, p);
  addLooseProps(s, props, look.family, place);
  return root;
}

}  // namespace

// Builds the description without touching a scene. The dice are made anew from the clamped place
// on each call, so repeated calls return the same look.
PlaceLook placeLook(int place) {
  place = std::clamp(place, 1, 100);
  PlaceLook look;
  look.family = familyOf(place);
  Dice dice(place);
  Layout l{look, dice};
  switch (look.family) {
    case PlaceFamily::City:
      city(l);
      break;
    case PlaceFamily::Heist:
      heist(l);
      break;
    case PlaceFamily::Sunset:
      sunset(l);
      break;
    case PlaceFamily::Farm:
      farm(l);
      break;
    case PlaceFamily::Gang:
      gang(l);
      break;
    case PlaceFamily::Zombie:
      // Turns 51 to 60 into 0, 61 to 70 into 1 and so on; 91 to 99 give 4.
      zombie(l, (place - 51) / 10);
      break;
    case PlaceFamily::Alien:
      alien(l);
      break;
  }
  // What stands wholly in front of the stage's back edge stands on the stage.
  for (Prop& p : look.props)
    if (p.centre.z + p.size.z / 2 < kStageBackEdge) p.centre.y += kStageHeight;
  return look;
}

void registerBackgrounds(platform::Engine& engine) {
  // The place is captured by value because the builder runs after this loop has ended. The look is
  // worked out when a template is built, not at registration.
  for (int place = 1; place <= stages::kStagesPerTier; ++place)
    engine.templates().add("TestStage" + std::to_string(place),
                           [place](platform::Scene& s) { return buildBackground(s, place); });
}

}  // namespace content
