#include "content/ending_props.h"

#include <cmath>
#include <string>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/mesh_renderer.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "props/scene_props.h"

namespace content {

using platform::Color;
using platform::GameObject;
using platform::Quat;
using platform::Scene;
using platform::Vec3;

namespace {

// The walkers cross the street just beyond the stage's front edge, where the tour looks.
constexpr float kWalkerZ = 6;

GameObject* block(Scene& s, GameObject* parent, const std::string& name, Vec3 at, Vec3 size, Color c) {
  GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition(at);
  auto* m = go->addComponent<platform::MeshRenderer>();
  m->size = size;
  m->color = c;
  return go;
}

// A body part that falls with the rest once the figure lets go.
GameObject* limb(Scene& s, GameObject* parent, const std::string& name, Vec3 at, Vec3 size, Color c) {
  GameObject* go = block(s, parent, name, at, size, c);
  go->addComponent<platform::BoxCollider>()->size = size;
  go->addComponent<platform::RigidBody>()->setMass(0.5f);
  return go;
}

}  // namespace

GameObject* addTestFigure(Scene& s, GameObject* set) {
  // On the street, a little right of the middle of the opening view, its feet on the ground.
  GameObject* figure = s.createObject("TestEnemy", set);
  figure->transform().setLocalPosition({0.8f, 1, 5.5f});
  const Vec3 torso{0.6f, 0.8f, 0.35f};
  auto* m = figure->addComponent<platform::MeshRenderer>();
  m->size = torso;
  m->color = {0.85f, 0.25f, 0.2f, 1};
  figure->addComponent<platform::BoxCollider>()->size = torso;
  figure->addComponent<platform::RigidBody>()->setMass(1);
  GameObject* head =
      limb(s, figure, "TestEnemyHead", {0, 0.62f, 0}, {0.38f, 0.38f, 0.38f}, {0.95f, 0.8f, 0.65f, 1});
  limb(s, figure, "TestEnemyLegs", {0, -0.7f, 0}, {0.45f, 0.6f, 0.3f}, {0.2f, 0.2f, 0.3f, 1});
  // A taunting sway of the head while it stands; the ragdoll stops it.
  figure->addComponent<platform::Animator>()->pose = [head](GameObject&, double t) {
    head->transform().setLocalRotation(
        Quat::axisAngle({0, 0, 1}, 0.2f * static_cast<float>(std::sin(t * 2.5))));
  };
  figure->addComponent<props::testEnemy>();
  return figure;
}

GameObject* addFollowShot(Scene& s, GameObject* set, GameObject* cam, bool zombie) {
  GameObject* walker = s.createObject(zombie ? "Zombie" : "Dancer", set);
  const Color body = zombie ? Color{0.45f, 0.6f, 0.4f, 1} : Color{0.95f, 0.45f, 0.75f, 1};
  block(s, walker, walker->name() + "Body", {0, 0, 0}, {0.5f, 0.8f, 0.3f}, body);
  GameObject* head =
      block(s, walker, walker->name() + "Head", {0, 0.6f, 0}, {0.34f, 0.34f, 0.34f}, {0.95f, 0.8f, 0.65f, 1});
  block(s, walker, walker->name() + "Legs", {0, -0.7f, 0}, {0.4f, 0.6f, 0.28f}, {0.2f, 0.2f, 0.3f, 1});
  GameObject* arms =
      block(s, walker, walker->name() + "Arms", {0, 0.2f, zombie ? 0.3f : 0}, {1.2f, 0.14f, 0.14f}, body);
  // It crosses the stage in the ten seconds its view is shown: the dancer spinning and
  // bobbing, the zombie shambling with its arms out ahead.
  constexpr float baseY = 1, z = kWalkerZ;
  walker->addComponent<platform::Animator>()->pose = [zombie, head, arms](GameObject& go, double t) {
    const auto ft = static_cast<float>(t);
    const float x = -3.5f + 0.7f * ft;
    if (zombie) {
      go.transform().setLocalPosition({x, baseY + 0.05f * std::abs(std::sin(ft * 3)), z});
      go.transform().setLocalRotation(Quat::axisAngle({0, 1, 0}, 1.5708f));
      head->transform().setLocalRotation(Quat::axisAngle({0, 0, 1}, 0.3f * std::sin(ft * 1.5f)));
    } else {
      go.transform().setLocalPosition({x, baseY + 0.2f * std::abs(std::sin(ft * 4)), z});
      go.transform().setLocalRotation(Quat::axisAngle({0, 1, 0}, ft * 3));
      arms->transform().setLocalRotation(Quat::axisAngle({0, 0, 1}, 0.5f * std::sin(ft * 4)));
    }
  };
  // Above and to the walker's right, looking back along the stage at it.
  props::FollowCamera* follow = nullptr;
  if (zombie)
    follow = cam->addComponent<props::zombie_mocap_01_follow_player>();
  else
    follow = cam->addComponent<props::dance_mocap_01_follow_player>();
  follow->Player = walker;
  follow->cameraDistance = 3.5f;
  follow->cameraHeight = 3.5f;
  cam->transform().setLocalPosition({-3.5f + follow->cameraDistance, follow->cameraHeight, kWalkerZ});
  cam->transform().setLocalRotation(Quat::euler(38, -90, 0));
  return walker;
}

}  // namespace content
