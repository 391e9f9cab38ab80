// Templates (object trees built by name, instantiated at run time) and scenes (built by name,
// listed in an order whose position 0 is the first scene). Content registers builders once per
// process.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene_build_plan.h"

namespace platform {

class Scene;
class GameObject;

class TemplateRegistry {
 public:
  // Builds the template's object tree as a root of the scene and answers its root.
  using Builder = std::function<GameObject*(Scene&)>;
  void add(const std::string& name, Builder b) { builders_[name] = std::move(b); }
  const Builder* find(const std::string& name) const {
    auto it = builders_.find(name);
    return it == builders_.end() ? nullptr : &it->second;
  }
  std::size_t size() const { return builders_.size(); }

 private:
  std::map<std::string, Builder> builders_;
};

class SceneRegistry {
 public:
  using Builder = std::function<void(Scene&)>;
  // Writes down the pieces that build the scene; it may read the engine (stored settings) to
  // decide which assets the scene will want, and creates nothing itself.
  using Planner = std::function<void(Scene&, SceneBuildPlan&)>;
  // Adds a scene at the end of the scene list, built in one step.
  void add(const std::string& name, Builder b) {
    addPlanned(name, [b = std::move(b)](Scene&, SceneBuildPlan& plan) { plan.step("build", b); });
  }
  // Adds a scene built in pieces, which an asynchronous load spreads over frames.
  void addPlanned(const std::string& name, Planner p) {
    if (!builders_.count(name)) order_.push_back(name);
    builders_[name] = std::move(p);
  }
  const Planner* find(const std::string& name) const {
    auto it = builders_.find(name);
    return it == builders_.end() ? nullptr : &it->second;
  }
  const std::vector<std::string>& order() const { return order_; }
  // Puts a scene at position 0 (the first scene); the others keep their order. An unknown name
  // changes nothing.
  void makeFirst(const std::string& name) {
    auto it = std::find(order_.begin(), order_.end(), name);
    if (it != order_.end()) std::rotate(order_.begin(), it, it + 1);
  }

 private:
  std::map<std::string, Planner> builders_;
  std::vector<std::string> order_;
};

}  // namespace platform
