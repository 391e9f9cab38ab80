/*
 * Builds the loading screen in code: a camera, a canvas with the title, texts and a progress
 * slider, and the loading behaviour that is given the slider. Only the builder is registered here,
 * under the scene's name, and it creates its objects in whichever scene it is passed. The canvas
 * children are made through node and their words through label, with Japanese copies added on top.
 */
#include "content/load_scene.h"

#include <string>

#include "content/language_copies.h"
#include "content/sprites.h"
#include "game/scene_loading.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/registries.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/loading_script.h"

namespace content {

using platform::GameObject;
using platform::Scene;

namespace {

// Gives the object the place and size its picture, text or slider is laid out in; `at` is relative
// to the parent.
GameObject* node(Scene& s, GameObject* parent, const std::string& name, platform::Vec2 at,
                 platform::Vec2 size) {
  GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition({at.x, at.y, 0});
  go->addComponent<platform::UIRect>()->size = size;
  return go;
}

// Needs an object without a text yet, since it adds a new component.
void label(GameObject* go, const std::string& text, float fontSize, platform::Color c, bool bold) {
  auto* t = go->addComponent<platform::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = c;
  t->bold = bold;
}

void buildLoadScene(Scene& s) {
  GameObject* cam = s.createObject("Main Camera");
  auto* camera = cam->addComponent<platform::Camera>();
  camera->isMain = true;
  camera->background = {0.05f, 0.06f, 0.14f, 1};

  GameObject* canvas = s.createObject("Canvas");
  canvas->addComponent<platform::Canvas>();
  const platform::Color gold{1, 0.82f, 0.2f, 1}, soft{0.8f, 0.85f, 0.95f, 1};
  auto* badge = node(s, canvas, "titleBadge", {0, 330}, {300, 300})->addComponent<platform::Image>();
  badge->sprite = sprites::target();
  badge->color = {1, 1, 1, 1};
  badge->raycastTarget = false;
  label(node(s, canvas, "titleText", {0, 80}, {1000, 200}), "BRAKKON", 170, gold, true);
  GameObject* subtitle = node(s, canvas, "subtitleText", {0, -50}, {1000, 80});
  label(subtitle, "PUNCH WHEN THE COUNT HITS ZERO", 44, soft, false);
  // Must follow label: addJapaneseCopy turns the text already on the object into the English copy
  // and answers nullptr when there is none.
  addJapaneseCopy(subtitle, "カウントが0になったらパンチ！");
  GameObject* loadingText = node(s, canvas, "loadingText", {0, -330}, {800, 90});
  label(loadingText, "LOADING...", 64, {1, 1, 1, 1}, true);
  addJapaneseCopy(loadingText, "読み込み中…");
  GameObject* bar = node(s, canvas, "slider", {0, -440}, {760, 48});
  auto* slider = bar->addComponent<platform::Slider>();
  slider->fillColor = {0.3f, 0.8f, 1, 1};
  slider->backColor = {0.16f, 0.18f, 0.3f, 1};

  auto* loading = s.createObject("Loading")->addComponent<scenes::LoadingScript>();
  // The slider has to exist by now, as the script is handed a plain pointer to it.
  loading->slider = slider;
  // A quick load keeps the scene before it on screen; this scene shows only for a slow one.
  canvas->addComponent<game::LoadingReveal>()->holdPicture = true;
}

}  // namespace

void registerLoadScene(platform::Engine& engine) { engine.scenes().add("LoadScene", buildLoadScene); }

}  // namespace content
