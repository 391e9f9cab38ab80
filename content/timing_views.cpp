#include "content/timing_views.h"

#include <string>

#include "content/language_copies.h"
#include "content/sprites.h"
#include "content/text_rim.h"
#include "game/game_script.h"
#include "game/timing_strip.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace content {

using platform::Color;
using platform::GameObject;
using platform::Vec2;

namespace {

constexpr Color kWords{0.92f, 0.92f, 0.97f, 1};

GameObject* rect(platform::Scene& s, GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
  GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition({at.x, at.y, 0});
  go->addComponent<platform::UIRect>()->size = size;
  return go;
}

platform::Image* fill(GameObject* go, Color c, platform::SpriteRef sprite = nullptr) {
  auto* img = go->addComponent<platform::Image>();
  img->sprite = std::move(sprite);
  img->color = c;
  img->raycastTarget = false;
  return img;
}

platform::Text* words(GameObject* go, const std::string& text, float size, Color c) {
  auto* t = go->addComponent<platform::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->bold = true;
  giveRim(*t);
  return t;
}

Color dimmed(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

}  // namespace

void buildTimingStrip(platform::Scene& s, GameObject* canvas, game::GameScript& g) {
  auto* strip = s.createObject("TimingStrip")->addComponent<game::TimingStrip>();
  const float half = strip->halfWidth;
  GameObject* root = rect(s, canvas, "timingStripObject", {0, -190}, {half * 2 + 40, 150});
  fill(root, {0, 0, 0, 0.65f}, sprites::panel(230, 38));
  // The bands widest first, so that each narrower one lies on the wider: good ±0.5, great ±0.1,
  // amazing ±0.05, fantastic ±0.01, as the judgement has them.
  const struct {
    const char* name;
    game::Grade grade;
    float reach;
  } bands[] = {{"timingBandGood", game::Grade::Good, 0.5f},
               {"timingBandGreat", game::Grade::Great, 0.1f},
               {"timingBandAmazing", game::Grade::Amazing, 0.05f},
               {"timingBandFantastic", game::Grade::Fantastic, 0.01f}};
  for (const auto& b : bands)
    fill(rect(s, root, b.name, {0, 0}, {half * 2 * b.reach / 0.5f, 84}),
         dimmed(game::gradeColor(b.grade), 0.7f));
  fill(rect(s, root, "timingStripZero", {0, 0}, {3, 110}), {1, 1, 1, 0.9f});
  GameObject* early = rect(s, root, "timingStripEarly", {-half + 70, -84}, {220, 44});
  words(early, "EARLY", 34, kWords);
  addJapaneseCopy(early, "はやい");
  GameObject* late = rect(s, root, "timingStripLate", {half - 70, -84}, {220, 44});
  words(late, "LATE", 34, kWords);
  addJapaneseCopy(late, "おそい");
  for (int k = 0; k < 5; ++k) {
    const std::string name = "timingMark" + std::to_string(k + 1);
    GameObject* mark = rect(s, root, name, {0, 0}, {10, 104});
    fill(mark, {1, 1, 1, 1});
    GameObject* number = rect(s, mark, name + "Number", {0, 80}, {44, 50});
    fill(number, {0.08f, 0.08f, 0.12f, 0.85f}, sprites::disc());
    words(rect(s, number, name + "Digit", {0, 2}, {44, 50}), std::to_string(k + 1), 38, {1, 1, 1, 1});
    strip->marks[static_cast<std::size_t>(k)] = mark;
  }
  const TextLook meanLook{44, kWords, true};
  LanguageCopies mean = makeTextCopies(s, canvas, "timingMeanText", {0, -330}, {900, 60}, "", "", meanLook);
  strip->meanObject = mean.holder;
  strip->meanEnglish = mean.english;
  strip->meanJapanese = mean.japanese;
  const TextLook offsetLook{30, {0.8f, 0.8f, 0.88f, 1}, false};
  LanguageCopies offset =
      makeTextCopies(s, canvas, "timingOffsetText", {0, -390}, {600, 44}, "", "", offsetLook);
  strip->offsetObject = offset.holder;
  strip->offsetEnglish = offset.english;
  strip->offsetJapanese = offset.japanese;
  strip->stripObject = root;
  for (GameObject* hidden : {root, mean.holder, offset.holder}) hidden->setActive(false);
  g.timingStrip = strip;
}

}  // namespace content
