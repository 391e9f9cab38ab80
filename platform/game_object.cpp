/*
 * Implements the object tree: ownership runs down through the child lists, while parent_ is a
 * plain pointer back up that the activity, path and cycle walks follow. Activation, attachment and
 * reparenting are reported to the scene only after the object's own state has changed.
 */
#include "platform/game_object.h"

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/scene.h"

namespace platform {

Engine& Component::engine() const { return owner_->engine(); }

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Children first, then components, so that a component never outlives what it points into.
  children_.clear();
  components_.clear();
}

Engine& GameObject::engine() const { return scene_->engine(); }

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->active_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  // Below a hidden parent the object is still not active in the hierarchy, so the scene is not
  // told.
  if (active && activeInHierarchy()) scene_->objectActivated(this);
}

GameObject* GameObject::createChild(std::string name) { return scene_->createObject(std::move(name), this); }

void GameObject::setParent(GameObject* parent) {
  if (parent == parent_ || parent == this) return;
  // With A/B/C, moving A under C walks C, B, A and meets A itself.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  GameObject* old = parent_;
  // While take runs, parent_ must still name the old parent; self then owns the object until its
  // new list does.
  std::unique_ptr<GameObject> self = scene_->take(this);
  parent_ = parent;
  if (parent)
    parent->children_.push_back(std::move(self));
  else
    scene_->roots_.push_back(std::move(self));
  scene_->reparented(this, old);
}

GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "/Root//Hips/" finds the same object as "Root/Hips", and an
    // empty path answers this object.
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    // The first child of that name wins, and a later failure does not go back to try its
    // namesakes.
    for (auto& ch : cur->children_)
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* g = parent_; g; g = g->parent_) p = g->name_ + "/" + p;
  return p;
}

Component* GameObject::findComponentByType(std::string_view typeName) const {
  for (auto& c : components_)
    if (typeName == c->typeName()) return c.get();
  return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> c) {
  // Set before the scene hears of the component, because its engine() goes through owner_.
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  scene_->componentAttached(raw);
}

std::string objectPath(const GameObject* go) { return go ? go->path() : "null"; }

}  // namespace platform
