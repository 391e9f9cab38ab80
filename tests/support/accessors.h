// Small accessors for checks on scene objects: what a test reads of an object in one call.
// A missing object or component fails the test with its name instead of crashing it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/game_object.h"
#include "platform/ui.h"

namespace support {

// The display text of an object.
inline std::string textOf(const platform::GameObject* go) {
  const platform::Text* t = go ? go->getComponent<platform::Text>() : nullptr;
  EXPECT_NE(t, nullptr) << (go ? go->name() + " has no text" : "no such object");
  return t ? t->text : "<no text>";
}

// The object's own active flag.
inline bool shownOf(const platform::GameObject* go) {
  EXPECT_NE(go, nullptr) << "no such object";
  return go && go->activeSelf();
}

// Whether the object's image is drawn.
inline bool imageOn(const platform::GameObject* go) {
  const platform::Image* img = go ? go->getComponent<platform::Image>() : nullptr;
  EXPECT_NE(img, nullptr) << (go ? go->name() + " has no image" : "no such object");
  return img && img->enabled();
}

}  // namespace support
