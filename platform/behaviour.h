// Behaviours: components with steps the engine calls. `awake` runs when the object is created
// (or first activated, if created inactive), `start` on the first frame it is active, `update`
// every frame while it is active, `onCollisionEnter` when one of its bodies begins a contact.
// Public fields are plain members that scene builders may overwrite after construction.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace platform {

class RigidBody;
class Collider;

struct Collision {
  GameObject* other = nullptr;     // the object whose collider was touched
  RigidBody* otherBody = nullptr;  // its rigid body, if it has one
  Vec3 point;
};

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onCollisionEnter(const Collision&) {}

  // Starts a routine object: its body runs at once up to its first wait.
  RoutineHandle startRoutine(Routine r);
  // Starts a routine registered under `name`; an unknown name is logged and starts nothing.
  RoutineHandle startRoutine(const std::string& name);
  void stopRoutine(RoutineHandle h);
  void stopAllRoutines();
  bool isRunning(RoutineHandle h) const;
  std::size_t runningRoutines() const;

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 protected:
  // Makes a routine startable by name.
  void registerRoutine(const std::string& name, std::function<Routine()> factory);

 private:
  friend class Scene;
  friend class Engine;
  struct Slot {
    RoutineHandle handle;
    Routine routine;
    bool stopped = false;
    bool running = false;           // inside resume right now
    std::int64_t startedFrame = 0;  // its first advance comes on a later frame
  };
  std::map<std::string, std::function<Routine()>> named_;
  std::vector<std::unique_ptr<Slot>> routines_;
  bool awoken_ = false, started_ = false;

  void advanceRoutines(double scaledDt, std::int64_t frame);
};

}  // namespace platform
