/*
 * Keeps a tree of game objects, owned through unique_ptr from the roots down, beside flat lists of
 * raw component pointers that spare callers a tree walk. Attaching a component files it in one of
 * those lists or in the physics system. Awakening is held back while the build count is above zero
 * and caught up by runAwakes when it returns to zero. Destruction has two phases: destroy only
 * marks and queues, and flushDestroyed later clears the lists and frees the objects.
 */
#include "platform/scene.h"

#include <algorithm>
#include <functional>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/physics_system.h"
#include "platform/registries.h"
#include "platform/ui.h"

namespace platform {

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() {
  // Objects go before the physics world their bodies live in.
  behaviours_.clear();
  roots_.clear();
  physics_.reset();
}

PhysicsSystem& Scene::physics() {
  // Made on first request, so hasPhysics() stays false until something asks for physics.
  if (!physics_) physics_ = std::make_unique<PhysicsSystem>(*this);
  return *physics_;
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = go.get();
  // A parent from another scene is ignored and the object becomes a root here, so no tree spans
  // two scenes.
  if (parent && &parent->scene() == this) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(go));
  } else {
    roots_.push_back(std::move(go));
  }
  return raw;
}

GameObject* Scene::instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation) {
  const TemplateRegistry::Builder* b = engine_.templates().find(templateName);
  if (!b) {
    engine_.log("no template named \"" + templateName + "\"");
    return nullptr;
  }
  // Holds awake() back until the name, position and rotation below are set.
  beginBuild();
  GameObject* root = (*b)(*this);
  if (root) {
    if (root->parent()) root->setParent(nullptr);
    root->setName(templateName + "(Clone)");
    root->transform().setLocalPosition(position);
    root->transform().setLocalRotation(rotation);
  } else {
    engine_.log("template \"" + templateName + "\" built nothing");
  }
  // Reached for an empty result too, since the build count must balance or later objects would
  // never awaken.
  endBuild();
  return root;
}

namespace {
GameObject* findIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name,
                   bool activeOnly) {
  for (auto& go : list) {
    // Skipping an inactive object skips its whole subtree, so an active child under it is not
    // found.
    if (activeOnly && !go->activeSelf()) continue;
    if (go->name() == name) return go.get();
    if (GameObject* g = findIn(go->children(), name, activeOnly)) return g;
  }
  return nullptr;
}
}  // namespace

GameObject* Scene::find(std::string_view name) const { return findIn(roots_, name, true); }

GameObject* Scene::findAny(std::string_view name) const {
  if (GameObject* g = find(name)) return g;
  return findIn(roots_, name, false);
}

GameObject* Scene::findPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  auto slash = path.find('/');
  // For "/A/B/C" the root is "A" and findChild gets "B/C". Without a slash, substr(0, npos) takes
  // the whole path.
  std::string_view root = path.substr(0, slash);
  for (auto& go : roots_) {
    if (go->name() != root) continue;
    if (slash == std::string_view::npos) return go.get();
    // Roots may share a name, so a miss under one goes on to the next.
    if (GameObject* g = go->findChild(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

void Scene::destroy(GameObject* go) {
  if (!go || &go->scene() != this || go->destroyed_) return;
  // The whole subtree is marked at once, so isDestroyed() holds for children before anything is
  // freed; only the top object is queued.
  std::function<void(GameObject&)> mark = [&](GameObject& g) {
    g.destroyed_ = true;
    for (auto& ch : g.children_) mark(*ch);
  };
  mark(*go);
  doomed_.push_back(go);
}

void Scene::forEachObject(const std::function<void(GameObject&)>& fn) const {
  std::function<void(GameObject&)> walk = [&](GameObject& g) {
    fn(g);
    for (auto& ch : g.children()) walk(*ch);
  };
  for (auto& r : roots_) walk(*r);
}

std::size_t Scene::objectCount() const {
  std::size_t n = 0;
  // Counts inactive objects, and destroyed ones until they are flushed.
  forEachObject([&](GameObject&) { ++n; });
  return n;
}

void Scene::componentAttached(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    behaviours_.push_back(b);
    if (!building() && c->gameObject().activeInHierarchy()) {
      // Set before the call, so a runAwakes triggered from inside awake() does not awaken it a
      // second time.
      b->awoken_ = true;
      b->awake();
    }
    return;
  }
  if (auto* rb = dynamic_cast<RigidBody*>(c))
    physics().add(rb);
  else if (auto* col = dynamic_cast<Collider*>(c))
    physics().add(col);
  else if (auto* j = dynamic_cast<Joint*>(c))
    physics().add(j);
  else if (auto* a = dynamic_cast<Animator*>(c))
    animators_.push_back(a);
  else if (auto* p = dynamic_cast<ParticleEffect*>(c))
    particles_.push_back(p);
  else if (auto* s = dynamic_cast<AudioSource*>(c))
    audioSources_.push_back(s);
  else if (auto* cam = dynamic_cast<Camera*>(c))
    cameras_.push_back(cam);
  else if (auto* cv = dynamic_cast<Canvas*>(c))
    canvases_.push_back(cv);
}

void Scene::objectActivated(GameObject*) {
  if (!building()) runAwakes();
}

void Scene::endBuild() {
  if (building_ > 0) --building_;
  // Builds nest: with two open, the first endBuild leaves the count at 1 and only the second
  // awakens anything.
  if (building_ == 0) runAwakes();
}

void Scene::runAwakes() {
  // Index walk: creation steps may create objects and so add behaviours.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->awoken_ || b->gameObject().isDestroyed() || !b->gameObject().activeInHierarchy()) continue;
    b->awoken_ = true;
    b->awake();
  }
  // Sounds start after the behaviours' loop, so an awake() can still change playOnAwake or
  // deactivate the object.
  for (std::size_t i = 0; i < audioSources_.size(); ++i) {
    AudioSource* s = audioSources_[i];
    if (s->playOnAwake && s->gameObject().activeInHierarchy() && !s->gameObject().isDestroyed()) {
      s->playOnAwake = false;  // once, like a creation step
      s->play();
    }
  }
}

void Scene::reparented(GameObject*, GameObject*) {}

std::unique_ptr<GameObject> Scene::take(GameObject* go) {
  auto& list = go->parent_ ? go->parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == go; });
  if (it == list.end()) return nullptr;
  // Ownership moves out before the erase, which then removes an empty pointer instead of deleting
  // the object.
  std::unique_ptr<GameObject> out = std::move(*it);
  list.erase(it);
  return out;
}

void Scene::flushDestroyed() {
  if (doomed_.empty()) return;
  // Emptying the queue first lets a destroy() made during the freeing below wait for the next
  // flush.
  auto doomed = std::exchange(doomed_, {});
  auto gone = [](Component* c) { return c->gameObject().isDestroyed(); };
  // The lists are purged while the components still exist, because the test reads each one's game
  // object.
  std::erase_if(behaviours_, gone);
  std::erase_if(animators_, gone);
  std::erase_if(particles_, gone);
  std::erase_if(audioSources_, gone);
  std::erase_if(cameras_, gone);
  std::erase_if(canvases_, gone);
  for (GameObject* go : doomed) {
    // A doomed child of a doomed parent goes with its parent.
    bool ancestorDoomed = false;
    for (GameObject* p = go->parent(); p; p = p->parent())
      if (std::find(doomed.begin(), doomed.end(), p) != doomed.end()) ancestorDoomed = true;
    // Destroying a child and then its parent queues both; the child is skipped here and freed when
    // the parent's turn comes.
    if (ancestorDoomed) continue;
    auto owned = take(go);
    owned.reset();
  }
}

}  // namespace platform
