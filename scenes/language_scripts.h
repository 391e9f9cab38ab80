// The language copies: every visible text and every picture with words exists twice in a scene,
// once in Japanese and once in English, and each copy carries one of these behaviours. When the
// copy's object is created, its behaviour draws or hides the copy's own widget by the system
// language; the object, its children and its other behaviours stay as they are. The choice is
// made once: a language changed while the game runs shows at the next scene load.
//
// The two platform behaviours handle texts that exist once per phone platform: the iOS text is
// hidden, the Android text is left as the scene sets it.
#pragma once

#include "platform/behaviour.h"

namespace platform {
class Text;
class Image;
class GameObject;
}  // namespace platform

namespace scenes {

// Japanese copies show only on a Japanese system; English ones on every other, including a
// system whose language is not known.
bool systemIsJapanese(const platform::Engine& engine);

class JapaneseObjScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(JapaneseObjScript)
  void awake() override;

 private:
  platform::Text* myObject = nullptr;
};

class JapaneseImageObjScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(JapaneseImageObjScript)
  void awake() override;

 private:
  platform::Image* myObject = nullptr;
};

class EnglishObjScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(EnglishObjScript)
  void awake() override;

 private:
  platform::Text* myObject = nullptr;
};

class EnglishImageObjScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(EnglishImageObjScript)
  void awake() override;

 private:
  platform::Image* myObject = nullptr;
};

// Keeps the object named "AndroidTextObject" (none if the scene has no such active object) and
// changes nothing.
class AndroidTextScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(AndroidTextScript)
  void awake() override;
  platform::GameObject* target() const { return myObject; }

 private:
  platform::GameObject* myObject = nullptr;
};

// Hides the object named "iOSTextObject" with its children.
class iOSTextScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(iOSTextScript)
  void awake() override;

 private:
  platform::GameObject* myObject = nullptr;
};

}  // namespace scenes
