// Inspection of a component's fields by name, for the automation console and debugging.
// A component lists its fields in `inspect`; references to scene objects and components are
// shown as the path of the object they point at.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/math.h"

namespace platform {

class GameObject;
class Component;
struct AudioClip;

class Fields {
 public:
  void add(const std::string& name, bool v) { obj_.set(name, v); }
  void add(const std::string& name, int v) { obj_.set(name, v); }
  void add(const std::string& name, std::int64_t v) { obj_.set(name, v); }
  void add(const std::string& name, float v) { obj_.set(name, v); }
  void add(const std::string& name, double v) { obj_.set(name, v); }
  void add(const std::string& name, const std::string& v) { obj_.set(name, v); }
  void add(const std::string& name, const char* v) { obj_.set(name, std::string(v)); }
  void add(const std::string& name, const Vec3& v);
  void add(const std::string& name, const GameObject* v);
  void add(const std::string& name, const Component* v);
  void add(const std::string& name, const std::shared_ptr<const AudioClip>& v);

  template <class T>
  void add(const std::string& name, const std::vector<T>& v) {
    addArray(name, std::span<const T>(v.data(), v.size()));
  }
  template <class T, std::size_t N>
  void add(const std::string& name, const std::array<T, N>& v) {
    addArray(name, std::span<const T>(v.data(), N));
  }

  const Json& json() const { return obj_; }

 private:
  Json obj_ = Json::object();

  template <class T>
  void addArray(const std::string& name, std::span<const T> items) {
    Fields inner;
    Json arr = Json::array();
    for (const T& item : items) {
      inner.obj_ = Json::object();
      inner.add("v", item);
      arr.push(inner.obj_.asObject().front().second);
    }
    obj_.set(name, std::move(arr));
  }
};

// Path of an object from its root ("Canvas/Ring"), or "null".
std::string objectPath(const GameObject* go);

}  // namespace platform
