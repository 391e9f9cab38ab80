// The controller's scene references, each with the object it points at: the one declaration of
// how the game scene is wired. The game scene's builder wires each where it makes the object
// (and checks with unwiredReferences() that none was missed); the game tests' fixture makes a
// bare object for every one it does not build itself. A new reference goes into its field list
// and here, and the builder makes its object.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {
class GameObject;
}

namespace game {

class GameScript;

// What a reference holds of its object: the object itself or one of its components.
enum class ReferenceKind { Object, Image, Slider, Source };

struct SceneReference {
  std::string field;   // as the console names it: "UIobj", "UIobjCount[2]"
  std::string object;  // the name of the object it points at
  ReferenceKind kind;
  // Points the field at the object (at its component of the kind; null when it has none).
  std::function<void(GameScript&, platform::GameObject*)> wire;
  // The object the field points at now (its component's object), or null.
  std::function<const platform::GameObject*(const GameScript&)> target;
  bool wired(const GameScript& g) const { return target(g) != nullptr; }
};

// Every reference the scene builder wires. The enemies and their particles are not among them:
// start-up finds those in the enemy set it loads.
const std::vector<SceneReference>& sceneReferences();

// The fields of the references still left unwired, in the order declared.
std::vector<std::string> unwiredReferences(const GameScript& g);

}  // namespace game
