// Language copies for scene builders: a text or a picture with words is made twice, once in
// Japanese and once in English, each copy with the behaviour that draws it only for its
// language (scenes/language_scripts.h).
//
// Two shapes:
// - makeTextCopies / makeImageCopies: a holder object `name` with the two copies as children,
//   "Japanese" and "English" (paths "name/Japanese", "name/English"). Show or hide the holder to
//   show or hide the words in whichever language is drawn.
// - addJapaneseCopy / addJapaneseImageCopy: an existing English text or image becomes the English
//   copy and gets its Japanese copy as a child "<name>Japanese". For objects a behaviour already
//   refers to and shows or hides: the child goes with it.
#pragma once

#include <string>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace content {

struct TextLook {
  float fontSize = 64;
  platform::Color color{1, 1, 1, 1};
  bool bold = true;
  platform::TextAlign align = platform::TextAlign::Center;
};

struct LanguageCopies {
  platform::GameObject* holder = nullptr;
  platform::GameObject* japanese = nullptr;
  platform::GameObject* english = nullptr;
};

// A holder at `at` (reference units from the parent's centre) with the two texts in it.
LanguageCopies makeTextCopies(platform::Scene& s, platform::GameObject* parent, const std::string& name,
                              platform::Vec2 at, platform::Vec2 size, const std::string& japanese,
                              const std::string& english, const TextLook& look);

// A holder with two pictures with words in them; `color` tints both. Pictures do not take the
// pointer unless `takesPointer`.
LanguageCopies makeImageCopies(platform::Scene& s, platform::GameObject* parent, const std::string& name,
                               platform::Vec2 at, platform::Vec2 size, platform::SpriteRef japanese,
                               platform::SpriteRef english, platform::Color color, bool takesPointer = false);

// Makes the text on `english` its English copy and adds the Japanese copy as a child of the same
// size, look and place; `fontSize` above 0 gives the Japanese words their own size (their
// characters are wider). Answers the child (nullptr when `english` has no text).
platform::GameObject* addJapaneseCopy(platform::GameObject* english, const std::string& japanese,
                                      float fontSize = 0);

// The same for a picture with words: the child shows `japanese` with the English image's colour.
platform::GameObject* addJapaneseImageCopy(platform::GameObject* english, platform::SpriteRef japanese);

}  // namespace content
