/*
 * Builds enemy figures from boxes, balls and capsules and hands the engine one builder per set
 * name. A name is first turned into an EnemyLook; buildSet then passes that look to buildEnemy for
 * five ragdoll fighters and one demo figure without physics. buildEnemy walks the kParts table
 * from the hips outwards, scales each row by a Build, and afterwards adds the face, clothing,
 * nosebleed and idle motion, which need the finished parts. Lengths are in layout units because
 * the set's root carries the world scale; the particle values are the exception. Figures face -z,
 * so things on the front have a negative z.
 */
#include "content/enemy_sets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "content/backgrounds.h"
#include "content/game_sounds.h"
#include "game/enemy_script.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/mesh_renderer.h"
#include "platform/physics.h"
#include "platform/registries.h"
#include "platform/scene.h"

namespace content {

using platform::Color;
using platform::GameObject;
using platform::Quat;
using platform::Scene;
using platform::Vec3;
using Primitive = platform::MeshRenderer::Primitive;

namespace {

// What dressHead puts on the head. Hair takes the look's hair colour, while the hats, the bandana
// and the mohawk take accent.
enum class Gear { Hair, Cap, Beanie, Balaclava, Fedora, StrawHat, Bandana, Mohawk, Antennae, Bald };
// What dressChest fixes to the chest box. Bib takes the trousers' colour so that it reads as
// overalls, and Torn lays a patch of skin colour on the shirt as if through a hole.
enum class Chest { Plain, Tie, Stripes, Bib, Chain, Torn };

// The appearance and voice shared by a whole set. The small differences between its five fighters
// come from the index given to buildEnemy, not from here.
struct EnemyLook {
  Color skin, hair, shirt, pants, shoes, accent;
  // scale enlarges the whole figure, bulk its width and depth, head the head alone, and they
  // multiply: a boss with scale 1.16 and bulk 1.3 is 1.16 times as tall but 1.508 times as wide.
  float scale = 1, bulk = 1, head = 1;
  Gear gear = Gear::Hair;
  Chest chest = Chest::Plain;
  // shades takes the place of the eyes, so glowingEyes and bigEyes have no effect beside it.
  bool longSleeves = false, shades = false, glowingEyes = false, bigEyes = false;
  sounds::VoiceStyle voice;
};

// ---- the 26 looks ----

constexpr Color kLight{0.96f, 0.8f, 0.66f, 1}, kTan{0.85f, 0.64f, 0.48f, 1}, kBrown{0.58f, 0.4f, 0.28f, 1},
    kDark{0.36f, 0.24f, 0.17f, 1};
constexpr Color kBlack{0.1f, 0.1f, 0.12f, 1}, kWhite{0.92f, 0.92f, 0.9f, 1}, kRed{0.8f, 0.15f, 0.13f, 1},
    kDenim{0.22f, 0.3f, 0.52f, 1}, kGold{0.9f, 0.72f, 0.2f, 1};

// Fills the style by position, so the order of the values must stay that of VoiceStyle's fields.
sounds::VoiceStyle voiceOf(float pitch, float formants, float rough, float breath, float ring = 0,
                           float length = 1) {
  return {pitch, formants, rough, breath, ring, length};
}

// Sets the six colours and leaves the rest at the defaults for the caller to fill in. The
// arguments share one type, so two swapped colours still compile.
EnemyLook dress(Color skin, Color hair, Color shirt, Color pants, Color shoes, Color accent) {
  EnemyLook l;
  l.skin = skin, l.hair = hair, l.shirt = shirt, l.pants = pants, l.shoes = shoes, l.accent = accent;
  return l;
}

EnemyLook boss(EnemyLook l) {
  l.scale = 1.16f;
  l.bulk = 1.3f;
  l.voice.pitch *= 0.75f;
  l.voice.rough = std::min(1.f, l.voice.rough + 0.25f);
  l.voice.length = 1.2f;
  return l;
}

// The three tables run in parallel, one entry per zombie, so another zombie needs an entry in each
// of them and a wider clamp.
EnemyLook zombieLook(int n) {
  const Color skins[] = {{0.55f, 0.68f, 0.45f, 1}, {0.48f, 0.6f, 0.4f, 1},   {0.62f, 0.7f, 0.5f, 1},
                         {0.42f, 0.55f, 0.38f, 1}, {0.58f, 0.64f, 0.42f, 1}, {0.5f, 0.62f, 0.5f, 1},
                         {0.45f, 0.52f, 0.35f, 1}, {0.4f, 0.5f, 0.42f, 1},   {0.52f, 0.58f, 0.36f, 1}};
  const Color shirts[] = {{0.55f, 0.3f, 0.25f, 1}, {0.3f, 0.35f, 0.5f, 1}, {0.6f, 0.6f, 0.55f, 1},
                          {0.35f, 0.3f, 0.2f, 1},  {0.5f, 0.15f, 0.2f, 1}, {0.25f, 0.4f, 0.3f, 1},
                          {0.7f, 0.6f, 0.3f, 1},   {0.2f, 0.2f, 0.25f, 1}, {0.45f, 0.35f, 0.55f, 1}};
  const Gear gears[] = {Gear::Bald, Gear::Hair,     Gear::Cap,  Gear::Bald,  Gear::Beanie,
                        Gear::Hair, Gear::StrawHat, Gear::Bald, Gear::Mohawk};
  // Keeps the table index within 0 to 8 whatever number the name held. A name without digits
  // arrives as 0 and gets the first zombie's look.
  const int i = std::clamp(n, 1, 9) - 1;
  EnemyLook l = dress(skins[i], {0.2f, 0.18f, 0.15f, 1}, shirts[i], {0.28f, 0.26f, 0.22f, 1},
                      {0.2f, 0.18f, 0.16f, 1}, {0.45f, 0.05f, 0.05f, 1});
  l.gear = gears[i];
  l.chest = Chest::Torn;
  l.glowingEyes = true;
  // Pitch climbs by 4 per zombie, from 72 to 104. The fourth starts at 72 + 4 * 3 = 84, which
  // boss() then lowers to 63 while its roughness of 0.8 rises to the cap of 1.
  l.voice = voiceOf(72 + 4.f * static_cast<float>(i), 0.85f, 0.8f, 0.45f);
  // The closing stages' zombies are the big ones.
  if (n == 4 || n == 8 || n == 9) l = boss(l);
  return l;
}

// The looks of the sets that are not zombies, one row a set: the six colours, what the enemy
// wears, and its voice; a boss is the row's look made bigger and rougher (see boss()).
struct LookRow {
  // Compared as a whole by lookOf, so it must be spelt exactly as enemySetNames() builds it.
  const char* set;
  Color skin, hair, shirt, pants, shoes, accent;
  Gear gear = Gear::Hair;
  Chest chest = Chest::Plain;
  bool longSleeves = false, shades = false, bigEyes = false, isBoss = false;
  // boss() replaces bulk, so a value given here counts only in a row that is not a boss.
  float bulk = 1, head = 1;
  sounds::VoiceStyle voice;
};

// Designated initialisers must follow LookRow's field order, and a field left out keeps its
// default. A set name without a row here raises no error: it quietly gets the plain default look.
const LookRow kLooks[] = {
    {.set = "EnemyCity1",
     .skin = kLight,
     .hair = {0.4f, 0.25f, 0.12f, 1},
     .shirt = {0.2f, 0.45f, 0.85f, 1},
     .pants = kDenim,
     .shoes = kWhite,
     .accent = kWhite,
     .voice = voiceOf(128, 1, 0.05f, 0.15f)},
    {.set = "EnemyCity2",
     .skin = kTan,
     .hair = kBlack,
     .shirt = {0.85f, 0.22f, 0.2f, 1},
     .pants = {0.62f, 0.56f, 0.4f, 1},
     .shoes = kBlack,
     .accent = {0.15f, 0.3f, 0.75f, 1},
     .gear = Gear::Cap,
     .voice = voiceOf(138, 1.05f, 0.05f, 0.12f)},
    {.set = "EnemyCity3",
     .skin = kBrown,
     .hair = kBlack,
     .shirt = {0.25f, 0.55f, 0.3f, 1},
     .pants = {0.4f, 0.4f, 0.42f, 1},
     .shoes = kWhite,
     .accent = {0.95f, 0.8f, 0.2f, 1},
     .gear = Gear::Beanie,
     .longSleeves = true,
     .voice = voiceOf(118, 0.97f, 0.1f, 0.18f)},
    {.set = "EnemyCityBoss",
     .skin = kLight,
     .hair = {0.15f, 0.12f, 0.1f, 1},
     .shirt = {0.14f, 0.14f, 0.16f, 1},
     .pants = {0.12f, 0.12f, 0.14f, 1},
     .shoes = kBlack,
     .accent = kRed,
     .chest = Chest::Tie,
     .longSleeves = true,
     .shades = true,
     .isBoss = true,
     .voice = voiceOf(125, 0.95f, 0.1f, 0.12f)},
    {.set = "EnemyHeist1",
     .skin = kTan,
     .hair = kBlack,
     .shirt = {0.16f, 0.16f, 0.2f, 1},
     .pants = {0.2f, 0.2f, 0.25f, 1},
     .shoes = kBlack,
     .accent = kBlack,
     .gear = Gear::Balaclava,
     .longSleeves = true,
     .voice = voiceOf(112, 0.9f, 0.1f, 0.25f)},
    {.set = "EnemyHeist2",
     .skin = kLight,
     .hair = kBlack,
     .shirt = kWhite,
     .pants = {0.15f, 0.15f, 0.18f, 1},
     .shoes = kBlack,
     .accent = {0.6f, 0.1f, 0.1f, 1},
     .gear = Gear::Balaclava,
     .chest = Chest::Stripes,
     .voice = voiceOf(122, 0.88f, 0.1f, 0.25f)},
    {.set = "EnemyHeist3",
     .skin = kBrown,
     .hair = kBlack,
     .shirt = {0.45f, 0.3f, 0.18f, 1},
     .pants = {0.18f, 0.2f, 0.28f, 1},
     .shoes = kBlack,
     .accent = {0.45f, 0.45f, 0.48f, 1},
     .gear = Gear::Balaclava,
     .longSleeves = true,
     .voice = voiceOf(104, 0.9f, 0.15f, 0.28f)},
    {.set = "EnemyHeistBoss",
     .skin = kLight,
     .hair = {0.3f, 0.3f, 0.3f, 1},
     .shirt = {0.42f, 0.32f, 0.2f, 1},
     .pants = {0.2f, 0.18f, 0.16f, 1},
     .shoes = kBlack,
     .accent = {0.2f, 0.18f, 0.16f, 1},
     .gear = Gear::Fedora,
     .longSleeves = true,
     .shades = true,
     .isBoss = true,
     .voice = voiceOf(110, 0.9f, 0.1f, 0.2f)},
    {.set = "EnemyFarm1",
     .skin = kLight,
     .hair = {0.75f, 0.5f, 0.2f, 1},
     .shirt = {0.78f, 0.22f, 0.16f, 1},
     .pants = kDenim,
     .shoes = {0.35f, 0.25f, 0.15f, 1},
     .accent = {0.88f, 0.78f, 0.45f, 1},
     .gear = Gear::StrawHat,
     .chest = Chest::Bib,
     .voice = voiceOf(136, 1.05f, 0.05f, 0.12f)},
    {.set = "EnemyFarm2",
     .skin = kTan,
     .hair = {0.35f, 0.22f, 0.12f, 1},
     .shirt = {0.3f, 0.5f, 0.22f, 1},
     .pants = {0.45f, 0.32f, 0.2f, 1},
     .shoes = {0.3f, 0.2f, 0.12f, 1},
     .accent = {0.85f, 0.55f, 0.15f, 1},
     .gear = Gear::Cap,
     .voice = voiceOf(128, 1.08f, 0.05f, 0.15f)},
    {.set = "EnemyFarm3",
     .skin = kBrown,
     .hair = kBlack,
     .shirt = {0.92f, 0.78f, 0.22f, 1},
     .pants = {0.3f, 0.25f, 0.2f, 1},
     .shoes = {0.25f, 0.2f, 0.15f, 1},
     .accent = {0.85f, 0.75f, 0.45f, 1},
     .gear = Gear::StrawHat,
     .longSleeves = true,
     .voice = voiceOf(142, 1.1f, 0.08f, 0.12f)},
    {.set = "EnemyFarmBoss",
     .skin = kLight,
     .hair = {0.7f, 0.3f, 0.1f, 1},
     .shirt = {0.7f, 0.18f, 0.12f, 1},
     .pants = kDenim,
     .shoes = {0.35f, 0.25f, 0.15f, 1},
     .accent = {0.88f, 0.78f, 0.45f, 1},
     .gear = Gear::StrawHat,
     .chest = Chest::Bib,
     .isBoss = true,
     .voice = voiceOf(120, 1, 0.1f, 0.15f)},
    {.set = "EnemyGang1",
     .skin = kTan,
     .hair = kBlack,
     .shirt = {0.12f, 0.12f, 0.13f, 1},
     .pants = kDenim,
     .shoes = kBlack,
     .accent = {0.85f, 0.1f, 0.1f, 1},
     .gear = Gear::Bandana,
     .longSleeves = true,
     .voice = voiceOf(96, 0.95f, 0.35f, 0.18f)},
    {.set = "EnemyGang2",
     .skin = kBrown,
     .hair = kBlack,
     .shirt = kWhite,
     .pants = {0.12f, 0.12f, 0.14f, 1},
     .shoes = kWhite,
     .accent = {0.15f, 0.35f, 0.85f, 1},
     .gear = Gear::Bandana,
     .voice = voiceOf(100, 0.95f, 0.3f, 0.2f)},
    {.set = "EnemyGang3",
     .skin = kDark,
     .hair = kBlack,
     .shirt = {0.45f, 0.2f, 0.6f, 1},
     .pants = {0.45f, 0.2f, 0.6f, 1},
     .shoes = kWhite,
     .accent = kGold,
     .gear = Gear::Cap,
     .chest = Chest::Chain,
     .longSleeves = true,
     .voice = voiceOf(92, 0.92f, 0.35f, 0.2f)},
    {.set = "EnemyGangBoss",
     .skin = kTan,
     .hair = kBlack,
     .shirt = kGold,
     .pants = {0.1f, 0.1f, 0.12f, 1},
     .shoes = kBlack,
     .accent = {0.85f, 0.1f, 0.5f, 1},
     .gear = Gear::Mohawk,
     .chest = Chest::Chain,
     .shades = true,
     .isBoss = true,
     .voice = voiceOf(92, 0.9f, 0.4f, 0.2f)},
    {.set = "EnemyAlien",
     .skin = {0.62f, 0.56f, 0.78f, 1},
     .hair = {0.3f, 1, 0.5f, 1},
     .shirt = {0.75f, 0.78f, 0.84f, 1},
     .pants = {0.55f, 0.58f, 0.66f, 1},
     .shoes = {0.4f, 0.4f, 0.45f, 1},
     .accent = {0.3f, 1, 0.6f, 1},
     .gear = Gear::Antennae,
     .longSleeves = true,
     .bigEyes = true,
     .bulk = 0.85f,
     .head = 1.45f,
     .voice = voiceOf(230, 1.4f, 0.1f, 0.05f, 90)},
};

// The look of a set: its row, the numbered zombie rule, or a plain default for any other name.
EnemyLook lookOf(const std::string& set) {
  // The prefix is 11 characters long, so the pointer lands on the digits: "EnemyZonbie4" gives 4.
  // Without digits atoi returns 0, which zombieLook clamps to 1.
  if (set.rfind("EnemyZonbie", 0) == 0) return zombieLook(std::atoi(set.c_str() + 11));
  for (const LookRow& row : kLooks) {
    if (set != row.set) continue;
    EnemyLook l = dress(row.skin, row.hair, row.shirt, row.pants, row.shoes, row.accent);
    l.gear = row.gear;
    l.chest = row.chest;
    l.longSleeves = row.longSleeves;
    l.shades = row.shades;
    l.bigEyes = row.bigEyes;
    l.bulk = row.bulk;
    l.head = row.head;
    l.voice = row.voice;
    // The boss change waits until the row is fully copied, because it works on the row's voice and
    // must win over the row's bulk.
    return row.isBoss ? boss(l) : l;
  }
  return EnemyLook{};
}

// ---- the skeleton: every part's joint, shape and colour in a unit body ----

enum class Role { Skin, Shirt, Pants, Shoes, Sleeve, None };

// One row of the skeleton table, in the proportions of a figure whose scales are all 1.
struct PartSpec {
  const char* name;
  // A parent must come earlier in the table than its children, because buildEnemy creates the
  // parts in one pass and looks the parent up among those already made.
  int parent;  // index into the table; -1: the enemy itself
  // Measuring from the pelvis means that moving one joint leaves those below it in place.
  // buildEnemy subtracts the parent's joint: LeftLowerArm at y 0.2 under LeftUpperArm at 0.5 gets
  // the local y -0.3.
  Vec3 joint;  // where the part meets its parent, from the pelvis, in a unit body
  Primitive shape;
  // Full lengths for a box. A ball uses x as its diameter; a capsule uses x as its diameter and y
  // as its height. The components not used stay 0.
  Vec3 size;    // mesh size (see MeshRenderer)
  // Kept apart from the joint so that the object's origin stays at the pivot: a thigh's middle
  // lies 0.2 below its joint, so the thigh swings from its top end.
  Vec3 centre;  // the shape's middle, from the joint
  Role role;
  // Used for ragdolls alone. The spine's swing of 0.3 keeps the trunk fairly stiff, while elbows
  // and knees get 1, about 57 degrees.
  float swing, twist;  // the joint's limits, radians
};

// The hips stand at the enemy's origin; the soles are kSoleDepth below it.
constexpr float kSoleDepth = 0.95f;

using enum Role;
// Short names that keep a table row on one line. kCap is the capsule, not the headgear.
constexpr Primitive kBox = Primitive::Box, kBall = Primitive::Sphere, kCap = Primitive::Capsule;

// The feet fix kSoleDepth: joint at -0.87, middle 0.04 lower, then half the height of 0.08, which
// makes -0.95. Change the legs or feet and that constant must follow, or the figures float above
// the stage or sink into it.
constexpr PartSpec kParts[] = {
    {"Root", -1, {0, 0, 0}, kBox, {0, 0, 0}, {0, 0, 0}, None, 0, 0},
    {"Hips", 0, {0, 0, 0}, kBox, {0.34f, 0.2f, 0.22f}, {0, 0, 0}, Pants, 0.3f, 0.2f},
    {"Spine_01", 1, {0, 0.09f, 0}, kBox, {0.32f, 0.12f, 0.2f}, {0, 0.06f, 0}, Shirt, 0.3f, 0.2f},
    {"Spine_02", 2, {0, 0.2f, 0}, kBox, {0.34f, 0.14f, 0.21f}, {0, 0.07f, 0}, Shirt, 0.3f, 0.2f},
    {"Spine_03", 3, {0, 0.34f, 0}, kBox, {0.4f, 0.2f, 0.23f}, {0, 0.1f, 0}, Shirt, 0.3f, 0.2f},
    {"Neck", 4, {0, 0.55f, 0}, kCap, {0.1f, 0.12f, 0}, {0, 0.05f, 0}, Skin, 0.4f, 0.3f},
    {"Head", 5, {0, 0.64f, 0}, kBall, {0.25f, 0, 0}, {0, 0.12f, 0}, Skin, 0.4f, 0.4f},
    {"LeftUpperArm", 4, {0.25f, 0.5f, 0}, kCap, {0.11f, 0.32f, 0}, {0, -0.15f, 0}, Shirt, 1.2f, 0.6f},
    {"LeftLowerArm", 7, {0.25f, 0.2f, 0}, kCap, {0.095f, 0.28f, 0}, {0, -0.13f, 0}, Sleeve, 1, 0.4f},
    {"LeftHand", 8, {0.25f, -0.06f, 0}, kBall, {0.1f, 0, 0}, {0, -0.05f, 0}, Skin, 0.6f, 0.4f},
    {"RightUpperArm", 4, {-0.25f, 0.5f, 0}, kCap, {0.11f, 0.32f, 0}, {0, -0.15f, 0}, Shirt, 1.2f, 0.6f},
    {"RightLowerArm", 10, {-0.25f, 0.2f, 0}, kCap, {0.095f, 0.28f, 0}, {0, -0.13f, 0}, Sleeve, 1, 0.4f},
    {"RightHand", 11, {-0.25f, -0.06f, 0}, kBall, {0.1f, 0, 0}, {0, -0.05f, 0}, Skin, 0.6f, 0.4f},
    {"LeftUpLeg", 1, {0.1f, -0.08f, 0}, kCap, {0.14f, 0.42f, 0}, {0, -0.2f, 0}, Pants, 0.9f, 0.4f},
    {"LeftLeg", 13, {0.1f, -0.48f, 0}, kCap, {0.12f, 0.4f, 0}, {0, -0.19f, 0}, Pants, 1, 0.3f},
    {"LeftFoot", 14, {0.1f, -0.87f, 0}, kBox, {0.11f, 0.08f, 0.26f}, {0, -0.04f, -0.1f}, Shoes, 0.4f, 0.3f},
    {"RightUpLeg", 1, {-0.1f, -0.08f, 0}, kCap, {0.14f, 0.42f, 0}, {0, -0.2f, 0}, Pants, 0.9f, 0.4f},
    {"RightLeg", 16, {-0.1f, -0.48f, 0}, kCap, {0.12f, 0.4f, 0}, {0, -0.19f, 0}, Pants, 1, 0.3f},
    {"RightFoot", 17, {-0.1f, -0.87f, 0}, kBox, {0.11f, 0.08f, 0.26f}, {0, -0.04f, -0.1f}, Shoes, 0.4f, 0.3f},
};
constexpr int kPartCount = static_cast<int>(std::size(kParts));
// Row numbers in kParts, kept by hand: inserting or moving a row means correcting these and the
// parent column. kChest is the row Spine_03 and kSpine2 the row Spine_02.
constexpr int kHead = 6, kChest = 4, kHips = 1, kSpine2 = 3, kNeck = 5, kLeftArm = 7, kRightArm = 10;

// How one enemy is scaled: sideways and upwards, and the head on its own.
struct Build {
  // side scales x and z, up scales y. head is applied evenly in all directions, so the head stays
  // a ball on a broad or tall body.
  float side, up, head;
  Vec3 at(const Vec3& v) const { return {v.x * side, v.y * up, v.z * side}; }
};

// Brightens or darkens a colour and leaves its alpha alone. The cap matters for tones above 1: a
// white shirt's 0.92 times 1.15 would be 1.058.
Color tone(const Color& c, float k) {
  return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a};
}

// Long sleeves get the same tone as the shirt, so the lower arms match the chest; with short
// sleeves they show skin.
Color colourOf(const EnemyLook& l, Role r, float shirtTone) {
  switch (r) {
    case Role::Skin:
      return l.skin;
    case Role::Shirt:
      return tone(l.shirt, shirtTone);
    case Role::Pants:
      return l.pants;
    case Role::Shoes:
      return l.shoes;
    case Role::Sleeve:
      return l.longSleeves ? tone(l.shirt, shirtTone) : l.skin;
    // Marks the row Root, which buildEnemy skips before it asks for a colour; the final return
    // covers it.
    case Role::None:
      break;
  }
  return l.skin;
}

// Hangs a visual piece on a part. It gets no collider or body, so it follows the part without
// adding anything to the ragdoll.
GameObject* mesh(Scene& s, GameObject* parent, const char* name, Primitive p, Vec3 size, Vec3 at, Color c,
                 bool glow = false) {
  GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition(at);
  auto* m = go->addComponent<platform::MeshRenderer>();
  m->primitive = p;
  m->size = size;
  m->color = c;
  m->emissive = glow;
  return go;
}

// The ragdoll's collision shape of a part: a little smaller than what is drawn, so that parts
// that are not joined do not start out touching.
void addCollider(GameObject* go, Primitive p, Vec3 size, Vec3 centre) {
  switch (p) {
    case Primitive::Box: {
      auto* c = go->addComponent<platform::BoxCollider>();
      c->size = size * 0.8f;
      c->center = centre;
      break;
    }
    case Primitive::Sphere: {
      auto* c = go->addComponent<platform::SphereCollider>();
      // size.x is a diameter, hence the half. A unit head of 0.25 is drawn with radius 0.125 and
      // collides with about 0.106.
      c->radius = size.x * 0.5f * 0.85f;
      c->center = centre;
      break;
    }
    default: {
      auto* c = go->addComponent<platform::CapsuleCollider>();
      c->radius = size.x * 0.5f * 0.75f;
      // A capsule cannot be shorter than its two round ends. That decides for a boss's neck: 0.12
      // * 1.16 * 0.8 is 0.111, less than twice its radius, 0.113, so the latter is used.
      c->height = std::max(size.y * 0.8f, 2 * c->radius);
      c->center = centre;
      break;
    }
  }
}

// ---- the face and what is worn on the head and chest ----

void dressHead(Scene& s, GameObject* head, const EnemyLook& l, float r, Vec3 c) {
  const Color eye = l.glowingEyes ? Color{1, 0.15f, 0.1f, 1} : Color{0.08f, 0.08f, 0.1f, 1};
  // Face and headgear are placed in head radii from the head's middle, so they keep their fit at
  // different head sizes. With r at 0.125, the nose's z of -0.98 is 0.1225 in front of the middle,
  // just under the surface, so about half of it sticks out.
  auto at = [&](float x, float y, float z) { return Vec3{c.x + x * r, c.y + y * r, c.z + z * r}; };
  if (l.shades) {
    mesh(s, head, "Shades", Primitive::Box, {1.5f * r, 0.3f * r, 0.1f * r}, at(0, 0.15f, -0.9f),
         {0.05f, 0.05f, 0.06f, 1});
  } else {
    // The eye's diameter in head radii. An ordinary head with r 0.125 gets eyes 0.03 across; the
    // alien's, with r about 0.181, are about 0.076.
    float e = l.bigEyes ? 0.42f : 0.24f;
    // The figure's right is negative x, as for the arms and legs in kParts.
    for (float side : {-1.f, 1.f})
      mesh(s, head, side < 0 ? "RightEye" : "LeftEye", Primitive::Sphere, {e * r, 0, 0},
           at(side * 0.38f, 0.15f, -0.86f), eye, l.glowingEyes);
  }
  mesh(s, head, "Nose", Primitive::Sphere, {0.3f * r, 0, 0}, at(0, -0.05f, -0.98f), tone(l.skin, 0.95f));
  mesh(s, head, "Mouth", Primitive::Box, {0.45f * r, 0.1f * r, 0.08f * r}, at(0, -0.42f, -0.9f),
       {0.45f, 0.12f, 0.12f, 1});
  switch (l.gear) {
    case Gear::Hair:
      mesh(s, head, "Hair", Primitive::Box, {2.05f * r, 0.55f * r, 2.05f * r}, at(0, 0.72f, 0.08f), l.hair);
      break;
    case Gear::Cap:
      mesh(s, head, "CapCrown", Primitive::Box, {2.1f * r, 0.6f * r, 2.1f * r}, at(0, 0.75f, 0), l.accent);
      // The brim reaches from -0.9 to -1.8 radii. Its back end lies inside the crown, whose front
      // is at -1.05, so no gap opens between them.
      mesh(s, head, "CapBrim", Primitive::Box, {1.5f * r, 0.1f * r, 0.9f * r}, at(0, 0.5f, -1.35f), l.accent);
      break;
    case Gear::Beanie:
      mesh(s, head, "Beanie", Primitive::Sphere, {2.12f * r, 0, 0}, at(0, 0.35f, 0.04f), l.accent);
      break;
    case Gear::Balaclava:
      // There is no mask mesh: buildEnemy paints the head ball itself in the hair colour, and this
      // strip of skin makes the opening.
      mesh(s, head, "EyeSlit", Primitive::Box, {1.4f * r, 0.35f * r, 0.1f * r}, at(0, 0.15f, -0.93f), l.skin);
      break;
    case Gear::Fedora:
      mesh(s, head, "HatBrim", Primitive::Box, {3.2f * r, 0.1f * r, 3.2f * r}, at(0, 0.6f, 0), l.accent);
      mesh(s, head, "HatCrown", Primitive::Box, {1.9f * r, 0.8f * r, 1.9f * r}, at(0, 1.0f, 0), l.accent);
      break;
    case Gear::StrawHat:
      mesh(s, head, "HatBrim", Primitive::Box, {3.8f * r, 0.1f * r, 3.8f * r}, at(0, 0.62f, 0), l.accent);
      mesh(s, head, "HatCrown", Primitive::Box, {1.8f * r, 0.7f * r, 1.8f * r}, at(0, 0.95f, 0), l.accent);
      break;
    case Gear::Bandana:
      mesh(s, head, "Bandana", Primitive::Box, {2.1f * r, 0.4f * r, 2.1f * r}, at(0, 0.5f, 0), l.accent);
      break;
    case Gear::Mohawk:
      mesh(s, head, "Mohawk", Primitive::Box, {0.35f * r, 0.8f * r, 1.8f * r}, at(0, 1.1f, 0.1f), l.accent);
      break;
    case Gear::Antennae:
      for (float side : {-1.f, 1.f}) {
        // The stalk spans 0.75 to 1.85 radii in height, so its foot is buried in the head and its
        // top ends inside the glowing tip, which reaches from 1.74 to 2.06.
        mesh(s, head, "Antenna", Primitive::Capsule, {0.12f * r, 1.1f * r, 0}, at(side * 0.45f, 1.3f, 0),
             tone(l.skin, 0.8f));
        mesh(s, head, "AntennaTip", Primitive::Sphere, {0.32f * r, 0, 0}, at(side * 0.45f, 1.9f, 0), l.accent,
             true);
      }
      break;
    case Gear::Bald:
      break;
  }
}

// Sizes and offsets both go through the Build, so the pieces keep fitting when the body is broad
// or tall. The parts must already exist, as the pieces become their children.
void dressChest(Scene& s, GameObject* chest, GameObject* hips, const EnemyLook& l, const Build& b) {
  auto at = [&](float x, float y, float z) { return b.at({x, y, z}); };
  // Slightly larger than the hips' 0.34 by 0.22, so the belt shows all round instead of sharing a
  // surface with them, which would flicker.
  mesh(s, hips, "Belt", Primitive::Box, b.at({0.35f, 0.04f, 0.23f}), at(0, 0.07f, 0),
       {0.15f, 0.12f, 0.1f, 1});
  switch (l.chest) {
    case Chest::Tie:
      // The chest box is 0.23 deep, so its front is at -0.115. A piece 0.01 thick centred at -0.12
      // rests exactly on it; the bib, chain, tear and stain use the same depth.
      mesh(s, chest, "Tie", Primitive::Box, b.at({0.05f, 0.2f, 0.01f}), at(0, 0.08f, -0.12f), l.accent);
      break;
    case Chest::Stripes:
      // The bands sit at 0.03, 0.09 and 0.15 above the chest joint, within the chest's span of 0
      // to 0.2, and are a little wider and deeper than the box so that they ring it.
      for (int i = 0; i < 3; ++i)
        mesh(s, chest, "Stripe", Primitive::Box, b.at({0.41f, 0.035f, 0.235f}),
             at(0, 0.03f + 0.06f * static_cast<float>(i), 0), {0.1f, 0.1f, 0.12f, 1});
      break;
    case Chest::Bib:
      mesh(s, chest, "Bib", Primitive::Box, b.at({0.24f, 0.16f, 0.01f}), at(0, 0.06f, -0.12f), l.pants);
      for (float side : {-1.f, 1.f})
        mesh(s, chest, "Strap", Primitive::Box, b.at({0.04f, 0.2f, 0.235f}), at(side * 0.1f, 0.1f, 0),
             l.pants);
      break;
    case Chest::Chain:
      mesh(s, chest, "Chain", Primitive::Box, b.at({0.22f, 0.03f, 0.01f}), at(0, 0.16f, -0.12f), l.accent,
           true);
      break;
    case Chest::Torn:
      mesh(s, chest, "Tear", Primitive::Box, b.at({0.12f, 0.08f, 0.01f}), at(0.07f, 0.04f, -0.12f), l.skin);
      mesh(s, chest, "Stain", Primitive::Box, b.at({0.09f, 0.1f, 0.01f}), at(-0.09f, 0.1f, -0.12f), l.accent);
      break;
    case Chest::Plain:
      break;
  }
}

// A red spray from the nose: played by the game on a good or better hit.
void addNosebleed(Scene& s, GameObject* head, Vec3 at) {
  // A child of the head, so the spray follows the head as it moves. It is set up here but not
  // started.
  GameObject* go = s.createObject("Hanaji", head);
  go->transform().setLocalPosition(at);
  go->transform().setLocalRotation(Quat::euler(20, 180, 0));  // forward: towards the camera, a little down
  auto* fx = go->addComponent<platform::ParticleEffect>();
  fx->startColor = {0.75f, 0.02f, 0.02f, 1};
  // With a lifetime of 0.7 seconds, 90 particles a second means about 63 in the air at once.
  fx->rate = 90;
  fx->lifetime = 0.7f;
  // The renderer draws particles in world units; the enemy is built kWorldScale times larger.
  fx->speedMin = 0.4f * kWorldScale;
  fx->speedMax = 1.6f * kWorldScale;
  fx->size = 0.03f * kWorldScale;
  fx->loop = true;
}

// ---- idle: breathing and a slow sway of the spine, head and arms ----

struct PoseJoint {
  // The part is not owned. Position and rotation are its rest pose, to which the idle motion is
  // added.
  GameObject* part;
  Vec3 position;
  Quat rotation;
};

struct Idle {
  // The order must match which[] in addIdle, because operator() addresses the joints by number.
  std::array<PoseJoint, 6> joints;  // spine 2, chest, neck, head, left arm, right arm
  // Seconds added to the clock, so that enemies do not breathe in step.
  float phase;

  // Works from the time alone and keeps no state between calls. Breathing repeats every 3.2
  // seconds, the sway every 4.3, and the head's own nod and turn about every 7 and 11.4, so the
  // whole movement does not visibly loop.
  void operator()(GameObject&, double time) const {
    const float t = static_cast<float>(time) + phase;
    // Both run from -1 to 1, and the angles below are in degrees: the left arm's tilt moves
    // between 3 and 7, the right arm's between -7 and -3.
    const float breathe = std::sin(t * 2 * 3.14159265f / 3.2f), sway = std::sin(t * 2 * 3.14159265f / 4.3f);
    set(0, {}, Quat::euler(0, 0, 1.5f * sway));
    set(1, {0, 0.006f * breathe, 0}, Quat::euler(1.2f * breathe, 0, 0));
    set(2, {}, Quat::euler(-1.5f * breathe, 0, 0));
    set(3, {}, Quat::euler(2 * std::sin(t * 0.9f), 5 * std::sin(t * 0.55f), -1.5f * sway));
    set(4, {}, Quat::euler(3 * breathe, 0, 5 + 2 * sway));
    set(5, {}, Quat::euler(3 * breathe, 0, -5 + 2 * sway));
  }
  // Starts from the rest pose on each call instead of adding to the current transform, so offsets
  // cannot pile up from frame to frame. The turn is multiplied on the right, which applies it in
  // the part's own frame.
  void set(int i, Vec3 move, Quat turn) const {
    const PoseJoint& j = joints[static_cast<std::size_t>(i)];
    j.part->transform().setLocalPosition(j.position + move);
    j.part->transform().setLocalRotation(j.rotation * turn);
  }
};

// Call this once the parts have been placed, because their transforms at this moment become the
// rest pose.
void addIdle(GameObject* enemy, const std::array<GameObject*, kPartCount>& parts, float phase) {
  Idle idle{};
  const int which[] = {kSpine2, kChest, kNeck, kHead, kLeftArm, kRightArm};
  for (std::size_t i = 0; i < 6; ++i) {
    GameObject* p = parts[static_cast<std::size_t>(which[i])];
    idle.joints[i] = {p, p->transform().localPosition(), p->transform().localRotation()};
  }
  idle.phase = phase;
  // The pose keeps plain pointers to the parts, so they must live as long as the Animator; as
  // descendants of the same enemy they belong to its hierarchy.
  enemy->addComponent<platform::Animator>()->pose = idle;
}

// ---- one enemy ----

// Ragdoll parts lose most of their spin each second, as ragdolls usually do: limbs swing freely
// but a fallen body comes to rest instead of twitching in its joint limits.
constexpr float kRagdollAngularDrag = 0.85f;

// Builds one figure. index varies the shirt tone, the height and the idle timing. ragdoll adds
// bodies, colliders, joints, sound and the script; without it the figure still has its face,
// clothes and idle motion.
GameObject* buildEnemy(Scene& s, GameObject* set, const std::string& name, const std::string& setName,
                       const EnemyLook& l, int index, bool ragdoll) {
  const float shirtTones[] = {1, 0.82f, 1.15f, 0.92f, 1.07f}, heights[] = {1, 1.03f, 0.97f, 1.02f, 0.99f};
  // Turns the index into 0 to 4 for the two tables above; a value outside 1 to 5 takes the nearest
  // end.
  const std::size_t v = static_cast<std::size_t>(std::clamp(index, 1, 5) - 1);
  // The second fighter of a boss set gets side 1.16 * 1.3 = 1.508, up 1.16 * 1.03 = 1.195 and head
  // 1.16.
  const Build b{l.scale * l.bulk, l.scale * heights[v], l.scale * l.head};
  GameObject* enemy = s.createObject(name, set);
  // The origin is at the hips, so it is raised by the scaled leg length. Tall and short fighters
  // thus both have their soles at kStageHeight.
  enemy->transform().setLocalPosition({0, kStageHeight + kSoleDepth * b.up, kEnemyDistance});
  platform::RigidBody* enemyBody = nullptr;
  if (ragdoll) {
    // The body the knock-out pushes; small, so that it only touches the parts it is joined to.
    enemyBody = enemy->addComponent<platform::RigidBody>();
    enemyBody->setMass(3);
    enemyBody->angularDrag = kRagdollAngularDrag;
    enemy->addComponent<platform::SphereCollider>()->radius = 0.04f * b.side;
  }
  std::array<GameObject*, kPartCount> parts{};
  std::array<platform::RigidBody*, kPartCount> bodies{};
  for (int i = 0; i < kPartCount; ++i) {
    const PartSpec& p = kParts[i];
    GameObject* parent = p.parent < 0 ? enemy : parts[static_cast<std::size_t>(p.parent)];
    Vec3 parentJoint = p.parent < 0 ? Vec3{} : b.at(kParts[p.parent].joint);
    GameObject* go = s.createObject(p.name, parent);
    // The difference of two pelvis-based joints is the right local offset because the parts are
    // built without any rotation or scale of their own.
    go->transform().setLocalPosition(b.at(p.joint) - parentJoint);
    parts[static_cast<std::size_t>(i)] = go;
    // Root is a bare node: it gets no mesh and no body, so its entry in bodies stays null, which
    // the search for a joint partner below relies on.
    if (p.role == Role::None) continue;
    const bool isHead = i == kHead;
    Vec3 size =
        isHead ? p.size * b.head
               : (p.shape == Primitive::Capsule ? Vec3{p.size.x * b.side, p.size.y * b.up, 0} : b.at(p.size));
    if (p.shape == Primitive::Sphere && !isHead) size = p.size * b.side;
    // The head's middle scales with the head and not with the body's height, so a large head grows
    // upwards from the neck. The alien's middle moves from 0.12 to 0.174; left at 0.12, its radius
    // of 0.181 would sink it into the neck.
    Vec3 centre = isHead ? p.centre * b.head : b.at(p.centre);
    auto* m = go->addComponent<platform::MeshRenderer>();
    m->primitive = p.shape;
    m->size = size;
    // Shifts the drawn shape and leaves the object at the joint, so that turning the object bends
    // the figure there.
    m->offset = centre;
    m->color = colourOf(l, p.role, shirtTones[v]);
    // Turns the head ball into the mask; dressHead adds the slit for the eyes.
    if (isHead && l.gear == Gear::Balaclava) m->color = l.hair;
    if (!ragdoll) continue;
    // Every part weighs the same: the knock-out sets all masses alike anyway.
    auto* rb = go->addComponent<platform::RigidBody>();
    rb->setMass(1);
    rb->angularDrag = kRagdollAngularDrag;
    addCollider(go, p.shape, size, centre);
    // Stored before the children are reached, since their joints look for it here.
    bodies[static_cast<std::size_t>(i)] = rb;
    auto* joint = go->addComponent<platform::Joint>();
    // Joined to the nearest part above that has a body; the hips hang from the enemy's own.
    int up = p.parent;
    while (up >= 0 && !bodies[static_cast<std::size_t>(up)]) up = kParts[up].parent;
    // For the hips the search starts at Root, finds no body, and ends at -1, which selects the
    // enemy's own body. Other parts find their direct parent at once.
    joint->connectedBody = up >= 0 ? bodies[static_cast<std::size_t>(up)] : enemyBody;
    joint->swingLimit = p.swing;
    joint->twistLimit = p.twist;
  }
  GameObject* head = parts[kHead];
  // The same radius and middle as the head mesh made in the loop; if they differed, the face would
  // float off the head or sink into it.
  const float r = kParts[kHead].size.x * 0.5f * b.head;
  const Vec3 headCentre = kParts[kHead].centre * b.head;
  dressHead(s, head, l, r, headCentre);
  dressChest(s, parts[kChest], parts[kHips], l, b);
  // Just below and in front of the nose, whose middle is at -0.05 and -0.98 radii.
  addNosebleed(s, head, {headCentre.x, headCentre.y - 0.1f * r, headCentre.z - 1.05f * r});
  // Shifts each fighter by 0.7 seconds, from 0.7 for the first to 3.5 for the fifth. The demo
  // passes 1 and moves like the first.
  addIdle(enemy, parts, 0.7f * static_cast<float>(index));
  if (ragdoll) {
    enemy->addComponent<platform::AudioSource>();
    auto* script = enemy->addComponent<game::enemyScript>();
    // Asked for by set name and style, both of which are the same for the five fighters of a set.
    const sounds::EnemyVoices& voices = sounds::enemyVoices(setName, l.voice);
    script->shout = voices.shout;
    script->scream = voices.scream;
    script->attack = voices.attack;
  }
  return enemy;
}

// Works out the look once and gives it to all six figures, so that they differ by index alone.
GameObject* buildSet(Scene& s, const std::string& setName) {
  const EnemyLook look = lookOf(setName);
  GameObject* root = s.createObject("EnemySet");
  // Enlarges everything beneath from layout units to world units. Code that builds children must
  // not multiply by kWorldScale again, except for values that ignore the transform, such as the
  // nosebleed's.
  root->transform().setLocalScale({kWorldScale, kWorldScale, kWorldScale});
  for (int i = 1; i <= 5; ++i) buildEnemy(s, root, "Enemy_" + std::to_string(i), setName, look, i, true);
  // Index 1 gives the demo the first fighter's height and shirt tone; false leaves out physics,
  // sound and script.
  buildEnemy(s, root, "Enemy_demo", setName, look, 1, false);
  return root;
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. Four families of four, nine zombies and the alien make 26.
const std::vector<std::string>& enemySetNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    // A new family also needs its four rows in kLooks, or its sets appear in the default look.
    for (const char* family : {"City", "Heist", "Farm", "Gang"}) {
      for (int i = 1; i <= 3; ++i) n.push_back("Enemy" + std::string(family) + std::to_string(i));
      n.push_back("Enemy" + std::string(family) + "Boss");
    }
    for (int i = 1; i <= 9; ++i) n.push_back("EnemyZonbie" + std::to_string(i));
    n.push_back("EnemyAlien");
    return n;
  }();
  return names;
}

// Each builder holds its own copy of the name, since it may run long after this loop has ended.
void registerEnemySets(platform::Engine& engine) {
  for (const std::string& name : enemySetNames())
    engine.templates().add(name, [name](Scene& s) { return buildSet(s, name); });
}

}  // namespace content
