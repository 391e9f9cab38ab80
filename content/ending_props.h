// The figures of the endings' tours: each view's own stage with its five enemies standing in
// their idle sway, some of them knocked flying in turn as a perfect punch would; in the first
// ending's opening view the middle one falls to a click instead.
#pragma once

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace content {

// The stage's enemy set on `set`, its five enemies in a loose row across the stage where the
// game's view looks. `knocks` of them, from the middle out, are knocked flying in turn from
// `firstKnock` seconds after the set is first shown, `knockGap` seconds apart. `clickable`
// makes the middle one the scene's test figure instead, which a click's ray knocks down.
void addStageEnemies(platform::Scene& s, platform::GameObject* set, int stage, int knocks, float firstKnock,
                     float knockGap, bool clickable);

}  // namespace content
