// Scene objects: a name, an active flag, a transform, components and owned children.
// Everything outside the owning scene holds plain pointers, which stay valid until the end of
// the frame in which the object is destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/transform.h"

namespace platform {

class Scene;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // Showing or hiding an object shows or hides its children with it.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  // Layer 0..31; rays skip the layer reserved for objects that rays ignore.
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l < 0 ? 0 : (l > 31 ? 31 : l); }
  static constexpr int kIgnoreRaycastLayer = 2;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Scene& scene() const { return *scene_; }
  Engine& engine() const;
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

  // Creates a child object; a child of an inactive parent is inactive in the hierarchy.
  GameObject* createChild(std::string name);
  // Moves this object under another parent (nullptr: a root of its scene), keeping its local
  // transform.
  void setParent(GameObject* parent);

  // A descendant by slash path ("Root/Hips/Head"), inactive ones included; nullptr if absent.
  GameObject* findChild(std::string_view path) const;
  // Path from the root, names joined by '/'.
  std::string path() const;

  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collect<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    auto all = getComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* findComponentByType(std::string_view typeName) const;

  bool isDestroyed() const { return destroyed_; }

 private:
  friend class Scene;
  Scene* scene_;
  std::string name_;
  bool active_ = true;
  bool destroyed_ = false;
  int layer_ = 0;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;

  void attach(std::unique_ptr<Component> c);
  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->collect<T>(out, includeInactive);
  }
};

}  // namespace platform
