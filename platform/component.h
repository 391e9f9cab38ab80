// The base of everything attached to a scene object.
#pragma once

#include <string>

namespace platform {

class GameObject;
class Engine;
class Fields;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Engine& engine() const;

  // The class name as the game's code spells it; the console finds behaviours by it.
  virtual const char* typeName() const = 0;
  // Lists the fields the console may read; the default lists none.
  virtual void inspect(Fields&) const {}

  // A disabled widget is not drawn and takes no pointer; a disabled behaviour gets no steps.
  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
};

// Declares the type name of a component class.
#define BRAKKON_COMPONENT(Name) \
  const char* typeName() const override { return #Name; }

}  // namespace platform
