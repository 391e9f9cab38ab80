/*
 * Builds pairs of widgets that differ in words or sprite but share place, size and look, and gives
 * each half the behaviour for its language. The make functions start from nothing and put both
 * halves under a plain holder, while the add functions read an existing English widget and hang a
 * matching Japanese one beneath it. Both routes go through the same small helpers, so a change to
 * a helper reaches every pair of that kind.
 */
#include "content/language_copies.h"

#include "content/text_rim.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "scenes/language_scripts.h"

namespace content {

using platform::GameObject;
using platform::Vec2;

namespace {

GameObject* rectObject(platform::Scene& s, GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
  GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition({at.x, at.y, 0});
  go->addComponent<platform::UIRect>()->size = size;
  return go;
}

platform::Text* addText(GameObject* go, const std::string& words, const TextLook& look) {
  auto* t = go->addComponent<platform::Text>();
  t->text = words;
  t->fontSize = look.fontSize;
  t->color = look.color;
  t->bold = look.bold;
  t->align = look.align;
  giveRim(*t);
  return t;
}

platform::Image* addImage(GameObject* go, platform::SpriteRef sprite, platform::Color color,
                          bool takesPointer) {
  auto* img = go->addComponent<platform::Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  img->raycastTarget = takesPointer;
  return img;
}

// An object without a UIRect counts as 100 by 100, so its copy still gets a definite size.
Vec2 sizeOf(const GameObject* go) {
  const auto* r = go->getComponent<platform::UIRect>();
  return r ? r->size : Vec2{100, 100};
}

}  // namespace

// The widget comes first, its behaviour second: a behaviour added to a live scene wakes at once
// and must find the widget it switches.
LanguageCopies makeTextCopies(platform::Scene& s, GameObject* parent, const std::string& name, Vec2 at,
                              Vec2 size, const std::string& japanese, const std::string& english,
                              const TextLook& look) {
  LanguageCopies c;
  // The holder carries the position and both copies sit at its origin, so moving the holder moves
  // the two together. It has no widget of its own.
  c.holder = rectObject(s, parent, name, at, size);
  c.japanese = rectObject(s, c.holder, "Japanese", {0, 0}, size);
  addText(c.japanese, japanese, look);
  c.japanese->addComponent<scenes::JapaneseObjScript>();
  c.english = rectObject(s, c.holder, "English", {0, 0}, size);
  addText(c.english, english, look);
  c.english->addComponent<scenes::EnglishObjScript>();
  return c;
}

LanguageCopies makeImageCopies(platform::Scene& s, GameObject* parent, const std::string& name, Vec2 at,
                               Vec2 size, platform::SpriteRef japanese, platform::SpriteRef english,
                               platform::Color color, bool takesPointer) {
  LanguageCopies c;
  c.holder = rectObject(s, parent, name, at, size);
  c.japanese = rectObject(s, c.holder, "Japanese", {0, 0}, size);
  addImage(c.japanese, std::move(japanese), color, takesPointer);
  c.japanese->addComponent<scenes::JapaneseImageObjScript>();
  c.english = rectObject(s, c.holder, "English", {0, 0}, size);
  addImage(c.english, std::move(english), color, takesPointer);
  c.english->addComponent<scenes::EnglishImageObjScript>();
  return c;
}

// Needs the Text to be on `english` already, and returns nullptr without changing anything if it
// is not. Call it once per object: nothing looks for an earlier copy, so a second call would add
// another child and another pair of behaviours.
GameObject* addJapaneseCopy(GameObject* english, const std::string& japanese, float fontSize) {
  if (!english) return nullptr;
  const auto* t = english->getComponent<platform::Text>();
  if (!t) return nullptr;
  // A size of 0 or less keeps the English one: 44 stays 44, while passing 38 gives the Japanese
  // words 38.
  TextLook look{fontSize > 0 ? fontSize : t->fontSize, t->color, t->bold, t->align};
  GameObject* copy =
      rectObject(english->scene(), english, english->name() + "Japanese", {0, 0}, sizeOf(english));
  addText(copy, japanese, look);
  copy->addComponent<scenes::JapaneseObjScript>();
  // The child hangs under this object, so the English behaviour must switch the Text alone;
  // deactivating the whole object would hide the Japanese words too.
  english->addComponent<scenes::EnglishObjScript>();
  return copy;
}

GameObject* addJapaneseImageCopy(GameObject* english, platform::SpriteRef japanese) {
  if (!english) return nullptr;
  const auto* img = english->getComponent<platform::Image>();
  if (!img) return nullptr;
  GameObject* copy =
      rectObject(english->scene(), english, english->name() + "Japanese", {0, 0}, sizeOf(english));
  // Tint and pointer handling are read from the English image before its behaviour is added.
  addImage(copy, std::move(japanese), img->color, img->raycastTarget);
  copy->addComponent<scenes::JapaneseImageObjScript>();
  english->addComponent<scenes::EnglishImageObjScript>();
  return copy;
}

}  // namespace content
