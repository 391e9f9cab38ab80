// The engine fixture shared by the tests: an engine on a temporary data folder that keeps its
// log to itself, and a behaviour whose steps each test fills in.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/event_log.h"
#include "platform/game_object.h"
#include "platform/json.h"
#include "platform/registries.h"
#include "platform/scene.h"
#include "support/temp_folder.h"

namespace enginetest {

inline constexpr double kFrame = 1.0 / 60.0;

using support::TempFolder;

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool hasPngSignature(const std::filesystem::path& p) {
  return readFile(p).rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

// A behaviour whose steps are whatever the test assigns; it counts every step it gets.
class Probe : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(Probe)
  ~Probe() override {
    if (onDestroy) onDestroy(*this);
  }

  std::function<void(Probe&)> onAwake, onStart, onUpdate, onDestroy;
  std::function<void(Probe&, const platform::Collision&)> onCollision;
  int awakes = 0, starts = 0, updates = 0, collisions = 0;
  int value = 0;  // a public field, as scene builders set them
  int valueSeenInAwake = -1;
  platform::GameObject* lastOther = nullptr;

  void awake() override {
    ++awakes;
    valueSeenInAwake = value;
    if (onAwake) onAwake(*this);
  }
  void start() override {
    ++starts;
    if (onStart) onStart(*this);
  }
  void update() override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  void onCollisionEnter(const platform::Collision& c) override {
    ++collisions;
    lastOther = c.other;
    if (onCollision) onCollision(*this, c);
  }

  using Behaviour::registerRoutine;
};

inline platform::EngineConfig quietConfig(const std::filesystem::path& folder) {
  platform::EngineConfig cfg;
  cfg.dataFolder = folder;
  cfg.echoLog = false;
  return cfg;
}

inline bool near(const platform::Vec3& a, const platform::Vec3& b, float tol = 1e-4f) {
  return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
}

inline std::string text(const platform::Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

#define EXPECT_VEC_NEAR(actual, expected)               \
  EXPECT_TRUE(::enginetest::near((actual), (expected))) \
      << "actual " << ::enginetest::text(actual) << ", expected " << ::enginetest::text(expected)

// A fresh engine on a temporary data folder, silent on stderr.
class EngineTest : public ::testing::Test {
 protected:
  TempFolder folder;
  platform::Engine engine{quietConfig(folder.path())};

  // Registers a scene and loads it; before the first frame the load happens at once.
  platform::Scene& loadNew(const std::string& name, platform::SceneRegistry::Builder builder) {
    engine.scenes().add(name, std::move(builder));
    if (!engine.loadScene(name) || !engine.scene()) throw std::runtime_error("scene did not load");
    return *engine.scene();
  }
  platform::Scene& scene() { return *engine.scene(); }

  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }

  // The debug log lines recorded since the last drain.
  std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (const platform::Json& e : engine.events().pending())
      if (e.find("type") && e.find("type")->scalarText() == "log")
        out.push_back(e.find("text")->scalarText());
    return out;
  }
  bool logged(const std::string& fragment) {
    for (const std::string& line : logLines())
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }
  // Events of one type recorded since the last drain.
  std::vector<platform::Json> eventsOf(const std::string& type) {
    std::vector<platform::Json> out;
    for (const platform::Json& e : engine.events().pending())
      if (e.find("type") && e.find("type")->scalarText() == type) out.push_back(e);
    return out;
  }
};

}  // namespace enginetest
