// A scene owns its objects and the per-scene systems (physics world, registries of the
// components the engine steps). Structural changes during a walk are safe: walks go over
// snapshots, and destruction waits for the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"

namespace platform {

class Behaviour;
class PhysicsSystem;
class Animator;
class ParticleEffect;
class AudioSource;
class Camera;
class Canvas;

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return engine_; }

  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  // Creates an instance of the template `templateName` as a root, named with "(Clone)" appended,
  // at a position and rotation. A missing template is logged and answers nullptr.
  GameObject* instantiate(const std::string& templateName, const Vec3& position = {},
                          const Quat& rotation = {});

  // The first active object of that name, in hierarchy order.
  GameObject* find(std::string_view name) const;
  // The first active object of that name, else the first inactive one (for inspection tools).
  GameObject* findAny(std::string_view name) const;
  // An object by slash path from a root, inactive ones included.
  GameObject* findPath(std::string_view path) const;
  // Destroys the object and its children at the end of the frame.
  void destroy(GameObject* go);

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // Depth-first in drawing order: a parent before its children, earlier siblings first.
  void forEachObject(const std::function<void(GameObject&)>& fn) const;
  std::size_t objectCount() const;

  // While a scene is being built, creation steps wait until the build ends, so that builders
  // can wire fields first.
  void beginBuild() { ++building_; }
  void endBuild();
  bool building() const { return building_ > 0; }

  PhysicsSystem& physics();
  bool hasPhysics() const { return physics_ != nullptr; }

  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
  const std::vector<Animator*>& animators() const { return animators_; }
  const std::vector<ParticleEffect*>& particles() const { return particles_; }
  const std::vector<AudioSource*>& audioSources() const { return audioSources_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Canvas*>& canvases() const { return canvases_; }

  // Engine hooks.
  void componentAttached(Component* c);
  void objectActivated(GameObject* go);
  void runAwakes();
  void flushDestroyed();
  void reparented(GameObject* go, GameObject* oldParent);

 private:
  friend class GameObject;
  Engine& engine_;
  std::string name_;
  std::unique_ptr<PhysicsSystem> physics_;  // declared before the objects: outlives them
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Animator*> animators_;
  std::vector<ParticleEffect*> particles_;
  std::vector<AudioSource*> audioSources_;
  std::vector<Camera*> cameras_;
  std::vector<Canvas*> canvases_;
  std::vector<GameObject*> doomed_;
  int building_ = 0;

  std::unique_ptr<GameObject> take(GameObject* go);
};

}  // namespace platform
