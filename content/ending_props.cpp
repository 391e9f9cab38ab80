#include "content/ending_props.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/backgrounds.h"
#include "content/enemy_sets.h"
#include "game/enemy_script.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "props/scene_props.h"
#include "stages/stage_catalogue.h"

namespace content {

using platform::GameObject;
using platform::Quat;
using platform::Scene;
using platform::Vec3;

namespace {

// Where the row stands across the stage, in layout units from the game's own spot, the middle
// first; the outer ones a step back, so that every face is seen from the front.
constexpr float kRowX[] = {0, -1.15f, 1.15f, -2.3f, 2.3f};
constexpr float kRowBack[] = {0, 0.25f, 0.25f, 0.5f, 0.5f};
// How hard a knock-out throws a body, in world units per second: up and away from the view.
constexpr float kKnockSpeed = 140;

// The stage's enemy set, made as the game makes it; its demonstration figure is not used.
GameObject* enemySet(Scene& s, GameObject* set, int stage) {
  GameObject* enemies = s.instantiate(stages::enemySetName(stage));
  if (!enemies) return nullptr;
  enemies->setParent(set);
  if (GameObject* demo = enemies->findChild("Enemy_demo")) demo->setActive(false);
  return enemies;
}

}  // namespace

void addStageEnemies(Scene& s, GameObject* set, int stage, int knocks, float firstKnock, float knockGap,
                     bool clickable) {
  GameObject* enemies = enemySet(s, set, stage);
  if (!enemies) return;
  std::vector<game::enemyScript*> row;
  for (int i = 0; i < 5; ++i) {
    GameObject* enemy = enemies->findChild("Enemy_" + std::to_string(i + 1));
    if (!enemy) continue;
    const Vec3 at = enemy->transform().localPosition();
    enemy->transform().setLocalPosition({kRowX[i], at.y, at.z + kRowBack[i]});
    // The outer ones turn a little towards the middle, as a crowd does.
    enemy->transform().setLocalRotation(Quat::axisAngle({0, 1, 0}, -0.18f * kRowX[i]));
    // The middle one falls to a click where the row is clickable, and the clock takes the rest.
    if (clickable && i == 0)
      enemy->addComponent<props::testEnemy>();
    else if (auto* script = enemy->getComponent<game::enemyScript>())
      row.push_back(script);
  }
  if (knocks <= 0 || row.empty()) return;
  // A clock of the set's own: it runs only while the set is shown.
  auto done = std::make_shared<int>(0);
  const int count = std::min<int>(knocks, static_cast<int>(row.size()));
  set->addComponent<platform::Animator>()->pose = [row, done, count, firstKnock, knockGap](GameObject&,
                                                                                           double t) {
    while (*done < count && t > firstKnock + knockGap * static_cast<float>(*done)) {
      game::enemyScript* e = row[static_cast<std::size_t>(*done)];
      ++*done;
      if (e->knockedOut) continue;
      e->ChangeRagdoll();
      e->knockedOut = true;
      if (auto* body = e->gameObject().getComponent<platform::RigidBody>()) {
        const float side = e->gameObject().transform().localPosition().x >= 0 ? 1.f : -1.f;
        body->addVelocityChange(Vec3{0.25f * side, 0.45f, 1}.normalized() * kKnockSpeed);
      }
    }
  };
}

}  // namespace content
