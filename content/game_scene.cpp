#include "content/game_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "content/backgrounds.h"
#include "content/game_sounds.h"
#include "content/judged_tap_view.h"
#include "content/language_copies.h"
#include "content/music.h"
#include "content/sprites.h"
#include "content/text_rim.h"
#include "content/timing_views.h"
#include "game/best_score_script.h"
#include "game/event_ctr.h"
#include "game/game_script.h"
#include "game/key_play.h"
#include "game/records_timing_page.h"
#include "game/review_page.h"
#include "game/save_warning.h"
#include "game/scene_loading.h"
#include "game/scene_references.h"
#include "game/timing_strip.h"
#include "platform/animation.h"
#include "platform/app_settings.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/mesh_renderer.h"
#include "platform/physics.h"
#include "platform/physics_system.h"
#include "platform/registries.h"
#include "platform/scene.h"
#include "platform/scene_build_plan.h"
#include "platform/ui.h"
#include "progress/saved_keys.h"
#include "progress/star_rule.h"
#include "progress/timing_history.h"
#include "scenes/google_ads.h"
#include "scenes/language_scripts.h"
#include "stages/stage_previews.h"

namespace content {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Quat;
using platform::Scene;
using platform::SpriteRef;
using platform::Text;
using platform::Vec2;
using platform::Vec3;

namespace {

// Characters, not bytes, of a UTF-8 text: what a line of Japanese is measured by.
std::size_t utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
  return std::max<std::size_t>(n, 1);
}

constexpr Color kClear{1, 1, 1, 0}, kWhite{1, 1, 1, 1}, kGold{1, 0.82f, 0.2f, 1}, kShade{0, 0, 0, 0.45f};
constexpr float kScreenW = platform::Canvas::kReferenceWidth, kScreenH = platform::Canvas::kReferenceHeight;
// Sheets that must cover the whole window, also the bars beside the letterboxed reference area.
constexpr Vec2 kCover{kScreenW * 4, kScreenH * 4};

// Widgets on the canvas. Positions are reference units from the parent's centre, y up.
// Decorations never take the pointer, so a tap falls through them to the panel beneath.
struct Ui {
  Scene& s;

  GameObject* node(GameObject* parent, const std::string& name, Vec2 at, Vec2 size) const {
    GameObject* go = s.createObject(name, parent);
    go->transform().setLocalPosition({at.x, at.y, 0});
    go->addComponent<platform::UIRect>()->size = size;
    return go;
  }
  Image* picture(GameObject* go, SpriteRef sprite, Color c, bool takesPointer = false) const {
    auto* img = go->addComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = c;
    img->raycastTarget = takesPointer;
    return img;
  }
  Image* image(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, SpriteRef sprite, Color c,
               bool takesPointer = false) const {
    return picture(node(parent, name, at, size), std::move(sprite), c, takesPointer);
  }
  Text* label(GameObject* go, const std::string& text, float fontSize, Color c, bool bold = true) const {
    auto* t = go->addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = c;
    t->bold = bold;
    giveRim(*t);
    return t;
  }
  GameObject* text(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, const std::string& text,
                   float fontSize, Color c, bool bold = true) const {
    GameObject* go = node(parent, name, at, size);
    label(go, text, fontSize, c, bold);
    return go;
  }
  // A rounded panel sized in reference units; its picture is made at a quarter of that.
  Image* panel(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, Color c,
               bool takesPointer = false) const {
    return image(parent, name, at, size, sprites::panel(quarter(size.x), quarter(size.y)), c, takesPointer);
  }
  // The caption is made in both languages: `caption` in English, `japanese` as its copy.
  GameObject* button(GameObject* parent, const std::string& name, Vec2 at, Vec2 size,
                     const std::string& caption, const std::string& japanese, Color c) const {
    GameObject* go = node(parent, name, at, size);
    picture(go, sprites::button(quarter(size.x), quarter(size.y)), c, true);
    go->addComponent<platform::Button>();
    // Sized so the label keeps about a tenth of the face clear on each side, past the rim: a
    // bold Latin capital is about 0.82 of the font size wide (a space half that), a Japanese
    // character a little over the size itself.
    float latin = 0;
    for (char ch : caption) latin += ch == ' ' ? 0.5f : 1.f;
    addJapaneseCopy(
        text(go, name + "Label", {0, 4}, size, caption,
             std::min(size.y * 0.4f, size.x * 0.95f / std::max(1.f, latin)), {0.1f, 0.1f, 0.14f, 1}),
        japanese,
        std::min(size.y * 0.4f,
                 size.x * 0.7f / static_cast<float>(std::max<std::size_t>(1, utf8Length(japanese)))));
    return go;
  }
  // A text in English with its Japanese copy.
  // `japaneseSize` above 0 sizes the Japanese words apart, where they would not fit.
  GameObject* words(GameObject* parent, const std::string& name, Vec2 at, Vec2 size,
                    const std::string& english, const std::string& japanese, float fontSize, Color c,
                    bool bold = true, float japaneseSize = 0) const {
    GameObject* go = text(parent, name, at, size, english, fontSize, c, bold);
    addJapaneseCopy(go, japanese, japaneseSize);
    return go;
  }
  // A row of three dim star slots with the three star images on top.
  void stars(GameObject* row, const std::string& prefix, const std::string& suffix, float spacing, float size,
             std::array<Image*, 3>& out) const {
    for (int k = 0; k < 3; ++k) {
      Vec2 at{spacing * static_cast<float>(k - 1), 0};
      image(row, prefix + "Slot" + std::to_string(k) + suffix, at, {size, size}, sprites::starSlot(), kWhite);
      out[static_cast<std::size_t>(k)] = image(row, prefix + "Object" + std::to_string(k) + suffix, at,
                                               {size, size}, sprites::star(), kGold);
    }
  }
  static int quarter(float v) { return std::max(8, static_cast<int>(v / 4)); }
};

// ---- the 3D parts ----

void buildCamera(Scene& s) {
  GameObject* go = s.createObject("Main Camera");
  go->transform().setLocalPosition(kEyePosition * kWorldScale);
  auto* cam = go->addComponent<platform::Camera>();
  cam->fieldOfView = kEyeFieldOfView;
  cam->isMain = true;
  cam->background = {0.55f, 0.75f, 0.95f, 1};
}

// Only tall phones keep it (the controller hides it elsewhere): an invisible catcher behind the
// enemies. It only catches rays: far back, on the layer bodies pass through.
GameObject* buildPhoneCollider(Scene& s) {
  GameObject* go = s.createObject("phoneCollider");
  go->transform().setLocalPosition(Vec3{0, kEyePosition.y, kBackdropDistance - 2} * kWorldScale);
  go->addComponent<platform::BoxCollider>()->size = Vec3{120, 90, 0.5f} * kWorldScale;
  go->setLayer(kRayCatcherLayer);
  return go;
}

platform::ParticleEffect* spray(GameObject* go, Color c, float rate, float lifetime, float speedMin,
                                float speedMax, float size) {
  auto* fx = go->addComponent<platform::ParticleEffect>();
  fx->startColor = c;
  fx->rate = rate;
  fx->lifetime = lifetime;
  fx->speedMin = speedMin;
  fx->speedMax = speedMax;
  fx->size = size;
  fx->loop = true;
  // Playing from the start: the controller only shows and hides these objects.
  fx->play();
  return fx;
}

// The hit effects, in the camera's view plane: a flash with spikes, more and longer for
// better grades, and a spray of sparks. The controller moves their parent to the target.
void buildPunchEffects(Scene& s, game::GameScript& g, std::array<GameObject*, 5>& bursts) {
  const Color looks[] = {{0.75f, 0.75f, 0.8f, 1},
                         {0.45f, 1, 0.5f, 1},
                         {0.35f, 0.75f, 1, 1},
                         {1, 0.6f, 0.15f, 1},
                         {1, 0.35f, 0.9f, 1}};
  GameObject* all = s.createObject("punchEffectObjectAll");
  all->transform().setLocalPosition(kEyePosition * kWorldScale + Vec3{0, 0, 3});
  for (int k = 0; k < 5; ++k) {
    GameObject* fx = s.createObject("punchEffectObject" + std::to_string(k), all);
    const float kf = static_cast<float>(k);
    // The flash and spikes last a moment (the judged-tap view hides them), the sparks fly on.
    GameObject* burst = s.createObject("Burst", fx);
    bursts[static_cast<std::size_t>(k)] = burst;
    auto* flash = burst->addComponent<platform::MeshRenderer>();
    flash->primitive = platform::MeshRenderer::Primitive::Sphere;
    flash->size = {0.06f + 0.025f * kf, 0, 0};
    flash->color = looks[k];
    flash->emissive = true;
    const int spikes = 4 + 2 * k;
    const float length = 0.12f + 0.07f * kf;
    for (int i = 0; i < spikes; ++i) {
      float a = 6.2831853f * (static_cast<float>(i) + 0.5f * static_cast<float>(k % 2)) /
                static_cast<float>(spikes);
      GameObject* spike = s.createObject("Spike", burst);
      spike->transform().setLocalPosition({std::cos(a) * length * 0.6f, std::sin(a) * length * 0.6f, 0});
      spike->transform().setLocalRotation(Quat::axisAngle({0, 0, 1}, a));
      auto* m = spike->addComponent<platform::MeshRenderer>();
      m->size = {length, 0.02f, 0.005f};
      m->color = looks[k];
      m->emissive = true;
    }
    spray(fx, looks[k], 30 + 25 * kf, 0.35f, 1 + 0.5f * kf, 2.5f + kf, 0.025f);
    fx->setActive(false);
    g.punchEffectObject[static_cast<std::size_t>(k)] = fx;
  }
  g.punchEffectObjectAll = all;
}

GameObject* confetti(Scene& s, const std::string& name, Vec3 at) {
  const Color colours[] = {{1, 0.25f, 0.3f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.6f, 1, 1}, {0.4f, 1, 0.45f, 1}};
  const char* names[] = {"Red", "Yellow", "Blue", "Green"};
  GameObject* root = s.createObject(name);
  root->transform().setLocalPosition(at);
  for (int i = 0; i < 4; ++i)
    spray(s.createObject(name + names[i], root), colours[i], 22, 1.6f, 1.5f, 3.5f, 0.035f);
  root->setActive(false);
  return root;
}

platform::AudioSource* source(Scene& s, const std::string& name, platform::ClipRef clip, bool loop) {
  auto* src = s.createObject(name)->addComponent<platform::AudioSource>();
  src->clip = std::move(clip);
  src->loop = loop;
  return src;
}

// Every sound source is a root object named as its field, so that logs name the track. A track
// is composed the first time its source plays, so a start-up pays for one track, not twelve.
void buildAudio(Scene& s, game::GameScript& g) {
  for (int k = 1; k <= 12; ++k) {
    auto* src = source(s, std::string(k < 10 ? "bgm0" : "bgm") + std::to_string(k), nullptr, true);
    src->load = [k] { return musicTrack(k); };
    g.bgm[static_cast<std::size_t>(k)] = src;
  }
  g.seStageSelect = source(s, "seStageSelect", sounds::stageSelect(), false);
  g.seStageRefused = sounds::stageRefused();
  g.seWindowOpen = source(s, "seWindowOpen", sounds::windowOpen(), false);
  g.seWindowClose = source(s, "seWindowClose", sounds::windowClose(), false);
  g.se_gong = sounds::gong();
  g.se_gameclear = sounds::gameClear();
  g.se_highscore1 = sounds::highScore1();
  g.se_highscore2 = sounds::highScore2();
}

// ---- the canvas, bottom layer first ----

GameObject* tapPanel(const Ui& ui, GameObject* canvas, const std::string& name, game::GameScript& g) {
  GameObject* go = ui.node(canvas, name, {0, 0}, kCover);
  ui.picture(go, nullptr, kClear, true);
  go->addComponent<platform::PointerHooks>()->add(platform::PointerEventType::Down,
                                                  [&g] { g.gameStartEffects(); });
  return go;
}

// The target with its dials, numerals and ring: all children, so they move with it.
// The disc covers the bullseye's middle and leaves its outer red ring; the numerals fit on it.
constexpr float kNumeralBacking = 112;
// Windows: the dim sheet behind them and their panels, opaque so nothing behind shows through.
constexpr Color kWindowSheet{0, 0, 0, 0.6f}, kWindowPanel{0.1f, 0.1f, 0.2f, 1};
constexpr Vec2 kNumeralSize{78, 101};
constexpr Color kNumeralBackingColor{0.06f, 0.06f, 0.09f, 1};

void buildTarget(const Ui& ui, GameObject* canvas, game::GameScript& g) {
  GameObject* target = ui.node(canvas, "targetObject", {0, -150}, {kTargetSize, kTargetSize});
  g.targetObject = target;
  // The pictures hang from a face of their own, which the judged-tap view hides once the tap
  // is judged (the target itself stays where the game keeps it).
  GameObject* face = ui.node(target, "targetFace", {0, 0}, {kTargetSize, kTargetSize});
  ui.picture(face, sprites::target(), kWhite);
  target = face;
  g.UIobj = ui.image(target, "UIobj", {0, 0}, {250, 250}, sprites::dial(), {1, 0.92f, 0.35f, 0.95f});
  g.UIobj->fillMethod = platform::FillMethod::Radial360;
  g.UIobj->fillClockwise = false;
  g.UIobjClockwise =
      ui.image(target, "UIobjClockwise", {0, 0}, {250, 250}, sprites::dial(), {1, 0.25f, 0.2f, 1});
  g.UIobjClockwise->fillMethod = platform::FillMethod::Radial360;
  g.UIobjClockwise->fillClockwise = true;
  g.UIobjClockwise->setFillAmount(0);
  // A dark disc behind the numerals and the miss mark, so that a white or yellow numeral and the
  // red cross never sit on the bullseye's own red and white.
  ui.image(target, "UIobjCountBacking", {0, 0}, {kNumeralBacking, kNumeralBacking}, sprites::disc(),
           kNumeralBackingColor);
  const Color tints[] = {{1, 0.9f, 0.2f, 1}, kWhite, kWhite, kWhite};
  for (int k = 3; k >= 0; --k)
    g.UIobjCount[static_cast<std::size_t>(k)] = ui.image(target, "UIobjCount" + std::to_string(k), {0, 0},
                                                         kNumeralSize, sprites::numeral(k), tints[k]);
  g.UIobjCountMiss =
      ui.image(target, "UIobjCountMiss", {0, 0}, {150, 190}, sprites::missMark(), {1, 0.35f, 0.3f, 1});
  g.UIobjCountRing =
      ui.image(target, "UIobjCountRing", {0, 0}, {kRingSize, kRingSize}, sprites::ring(), {1, 1, 1, 0.9f});
}

void buildJudgement(const Ui& ui, GameObject* canvas, game::GameScript& g) {
  g.scoreTextObject = ui.text(canvas, "scoreTextObject", {0, 630}, {1000, 170}, "+0.00000", 130, kWhite);
  struct Grade {
    GameObject* game::GameScript::*field;
    const char* name;
    const char* text;
    const char* japanese;
    Color color;
  };
  const Grade grades[] = {
      {&game::GameScript::ui_tooArly, "ui_tooArly", "TOO EARLY", "はやすぎ！",
       game::gradeColor(game::Grade::TooEarly)},
      {&game::GameScript::ui_tooLate, "ui_tooLate", "TOO LATE", "おそすぎ…",
       game::gradeColor(game::Grade::TooLate)},
      {&game::GameScript::ui_good, "ui_good", "GOOD", "グッド", game::gradeColor(game::Grade::Good)},
      {&game::GameScript::ui_great, "ui_great", "GREAT!", "グレート！", game::gradeColor(game::Grade::Great)},
      {&game::GameScript::ui_amageing, "ui_amageing", "AMAZING!!", "アメージング！！",
       game::gradeColor(game::Grade::Amazing)},
      {&game::GameScript::ui_fantastic, "ui_fantastic", "FANTASTIC!!!", "ファンタスティック！！！",
       game::gradeColor(game::Grade::Fantastic)}};
  for (const Grade& gr : grades)
    (g.*gr.field) = ui.words(canvas, gr.name, {0, 460}, {1040, 160}, gr.text, gr.japanese, 120, gr.color,
                             true, std::min(120.f, 800.f / static_cast<float>(utf8Length(gr.japanese))));
  g.newRecordObjectIngame =
      ui.words(canvas, "newRecordObjectIngame", {0, 780}, {900, 110}, "NEW RECORD!", "新記録！", 84, kGold);
  for (GameObject* shownLater : {g.scoreTextObject, g.ui_tooArly, g.ui_tooLate, g.ui_good, g.ui_great,
                                 g.ui_amageing, g.ui_fantastic, g.newRecordObjectIngame})
    shownLater->setActive(false);
}

GameObject* caption(const Ui& ui, GameObject* parent, const std::string& name, Vec2 at, Vec2 size,
                    const std::string& text, const std::string& japanese, float fontSize, Color c,
                    float japaneseSize = 0) {
  GameObject* go = ui.node(parent, name, at, size);
  ui.picture(go, sprites::panel(Ui::quarter(size.x), Ui::quarter(size.y)), kShade);
  ui.label(go, text, fontSize, c);
  addJapaneseCopy(go, japanese, japaneseSize);
  return go;
}

void buildCaptions(const Ui& ui, GameObject* canvas, game::GameScript& g) {
  g.readyTextObject = caption(ui, canvas, "readyTextObject", {0, -540}, {760, 140}, "TAP TO START",
                              "タップでスタート", 92, kWhite, 80);
  g.readyTextObject2 = caption(ui, canvas, "readyTextObject2", {0, -660}, {900, 90},
                               "Punch when the count hits 0!", "カウントが0になったらパンチ！", 46, kWhite);
  g.startTextObject = ui.words(canvas, "startTextObject", {0, 430}, {1000, 170}, "GET READY!", "かまえて！",
                               124, {1, 0.9f, 0.25f, 1});
  g.startTextObject->setActive(false);
}

// An arrow: a dark picture with the usable white one on top. Its object carries the pointer
// hooks (its name tells the arrow's handler which way to step) and is the one that grows while
// pressed; it rests at the scale a release gives it (the right one's negative: images are drawn
// by their rectangle's size, whatever the sign, so each arrow has its own picture).
GameObject* arrow(const Ui& ui, GameObject* parent, const std::string& name, float x, Image*& white) {
  const bool right = x > 0;
  GameObject* go = ui.node(parent, name, {x, -150}, {50, 40});
  go->transform().setLocalScale({right ? -2.f : 2.f, 4.5f, 1});
  ui.image(go, name + "Dark", {0, 0}, {50, 40}, sprites::arrow(false, right), kWhite, true);
  white = ui.image(go, name + "White", {0, 0}, {50, 40}, sprites::arrow(true, right), kWhite, true);
  auto* ctr = ui.s.createObject(right ? "EventCtrRight" : "EventCtrLeft")->addComponent<game::EventCtr>();
  ctr->_PointerHooks = go->addComponent<platform::PointerHooks>();
  ctr->yajirushiObject = go;
  return go;
}

void buildRecords(const Ui& ui, GameObject* all, game::GameScript& g) {
  ui.panel(all, "recordPanel", {0, 535}, {960, 260}, kShade);
  const Color soft{0.85f, 0.85f, 0.9f, 1};
  ui.words(all, "bestAverageLabel", {-240, 625}, {440, 60}, "BEST AVERAGE", "平均のベスト", 40, soft);
  g.bestAverageScoreObject =
      ui.text(all, "bestAverageScoreObject", {-240, 555}, {440, 90}, "9.99999", 76, kWhite);
  GameObject* avg = ui.node(all, "averageStarObjectAll_title", {-240, 470}, {300, 90});
  ui.stars(avg, "averageStar", "_title", 90, 78, g.averageStarObject_title);
  ui.words(all, "bestHighLabel", {240, 625}, {440, 60}, "BEST SINGLE", "一発のベスト", 40, soft);
  g.bestHighScoreObject = ui.text(all, "bestHighScoreObject", {240, 555}, {440, 90}, "9.99999", 76, kWhite);
  GameObject* best = ui.node(all, "bestStarObjectAll_title", {240, 470}, {300, 90});
  ui.stars(best, "bestStar", "_title", 90, 78, g.bestStarObject_title);
}

void buildStageSelect(const Ui& ui, GameObject* canvas, game::GameScript& g) {
  GameObject* all = ui.node(canvas, "startUIObjectAll", {0, 0}, {kScreenW, kScreenH});
  g.startUIObjectAll = all;
  ui.panel(all, "stageTitlePanel", {0, 810}, {720, 130}, kShade);
  // The stage title's Japanese copy is written with the title (SetStageNumTitle).
  g.stageNumObject =
      ui.words(all, "stageNumObject", {0, 810}, {900, 130}, "STAGE 1", "ステージ 1", 96, kWhite);
  // The tier, on a dark pill of its own in the gap between the title panel and the records.
  g.ui_hard = ui.words(all, "ui_hard", {0, 708}, {260, 56}, "HARD", "ハード", 44, {1, 0.6f, 0.1f, 1});
  g.ui_crazy = ui.words(all, "ui_crazy", {0, 708}, {260, 56}, "CRAZY", "クレイジー", 44, {1, 0.2f, 0.25f, 1},
                        true, 38);
  for (GameObject* tier : {g.ui_hard, g.ui_crazy})
    ui.picture(tier, sprites::panel(Ui::quarter(260), Ui::quarter(56)), {0.05f, 0.05f, 0.08f, 0.92f});
  g.ui_hard->setActive(false);
  g.ui_crazy->setActive(false);
  ui.image(all, "totalStarIcon", {-470, 905}, {70, 70}, sprites::star(), kGold);
  g.totalStarNumObject = ui.text(all, "totalStarNumObject", {-320, 905}, {220, 90}, "0", 64, kWhite);
  g.totalStarNumObject->getComponent<Text>()->align = platform::TextAlign::Left;
  buildRecords(ui, all, g);
  GameObject* lock =
      &ui.panel(all, "unlockStageNumObjectAll", {0, 340}, {720, 110}, {0.15f, 0.05f, 0.12f, 0.6f})
           ->gameObject();
  g.unlockStageNumObjectAll = lock;
  ui.words(lock, "unlockLabel", {-110, 0}, {480, 80}, "NEXT STAGE NEEDS", "次のステージまで", 40, kWhite);
  ui.image(lock, "unlockStarIcon", {165, 0}, {60, 60}, sprites::star(), kGold);
  g.unlockStarNumObject = ui.text(lock, "unlockStarNumObject", {265, 0}, {150, 80}, "3", 56, kWhite);
  arrow(ui, all, "yajirushiLeft", -430, g.yajirushiLeftWhite);
  arrow(ui, all, "yajirushiRight", 430, g.yajirushiRightWhite);
  g.bestScoreButton = ui.button(all, "bestScoreButton", {-335, -780}, {290, 120}, "RECORDS", "きろく",
                                {0.98f, 0.78f, 0.25f, 1});
  // The calibration of the player's own delay, beside the stage title.
  ui.button(all, "timingButton", {455, 800}, {170, 120}, "TIMING", "タイミング", {0.55f, 0.8f, 1, 1});
  const Color ending{0.7f, 0.6f, 1, 1};
  g.endrollButton = ui.button(all, "endrollButton", {-40, -780}, {200, 120}, "END 1", "エンド1", ending);
  g.endrollButton2 = ui.button(all, "endrollButton2", {190, -780}, {200, 120}, "END 2", "エンド2", ending);
  g.endrollButton3 = ui.button(all, "endrollButton3", {420, -780}, {200, 120}, "END 3", "エンド3", ending);
  // Each replays its ending behind the loading panel.
  g.endrollButton->getComponent<platform::Button>()->onClick = [&g] { g.LoadEnding(); };
  g.endrollButton2->getComponent<platform::Button>()->onClick = [&g] { g.LoadEnding2(); };
  g.endrollButton3->getComponent<platform::Button>()->onClick = [&g] { g.LoadEnding3(); };
}

void buildPreviews(const Ui& ui, GameObject* canvas, game::GameScript& g) {
  GameObject* all = ui.node(canvas, "gpreviewAll", {0, -60}, {390, 670});
  ui.picture(all, sprites::panel(98, 168), {0.95f, 0.95f, 0.98f, 1});
  // The previews start hidden: each step shows the selected stage's picture and hides the one
  // shown before it, so only the stages passed in a hold are ever shown.
  for (int k = 1; k <= stages::kPreviewCount; ++k) {
    GameObject* pv =
        &ui.image(all, "preview" + std::to_string(k), {0, 0}, {360, 640}, sprites::preview(k), kWhite)
             ->gameObject();
    pv->setActive(false);
    g.preview[static_cast<std::size_t>(k)] = pv;
  }
  all->setActive(false);
  g.gpreviewAll = all;
}

// The tap on the target: a transparent sheet over the whole screen that still takes the
// pointer; a punch lands on the press.
void buildTapArea(const Ui& ui, GameObject* canvas, game::GameScript& g) {
  GameObject* go = ui.node(canvas, "targetClickHanteiObject", {0, 0}, kCover);
  ui.picture(go, nullptr, kClear, true);
  go->addComponent<platform::PointerHooks>()->add(platform::PointerEventType::Down, [&g] { g.atackEnemy(); });
  g.targetClickHanteiObject = go;
}

GameObject* resultBlock(const Ui& ui, GameObject* canvas, const std::string& title,
                        const std::string& titleText, const std::string& titleJapanese, float y,
                        GameObject*& score, const std::string& scoreName, GameObject*& starsAll,
                        const std::string& starsName, std::array<Image*, 3>& stars,
                        const std::string& starPrefix) {
  GameObject* head = &ui.panel(canvas, title, {0, y}, {900, 330}, {0.05f, 0.05f, 0.15f, 0.72f})->gameObject();
  // The caption sits left so that the new-record sign fits on the same row to its right.
  ui.words(head, title + "Text", {-200, 120}, {600, 70}, titleText, titleJapanese, 52,
           {0.85f, 0.85f, 0.95f, 1});
  score = ui.text(canvas, scoreName, {0, y}, {860, 150}, "0.00000", 120, kWhite);
  starsAll = ui.node(canvas, starsName, {0, y - 110}, {400, 110});
  ui.stars(starsAll, starPrefix, "", 120, 100, stars);
  return head;
}

void buildResults(const Ui& ui, GameObject* canvas, game::GameScript& g) {
  g.averageTitleBordObject =
      &ui.panel(canvas, "averageTitleBordObject", {0, 240}, {960, 1100}, {0, 0, 0, 0.55f})->gameObject();
  g.defeatTextObject = ui.words(canvas, "defeatTextObject", {0, 420}, {1000, 180}, "YOU LOSE...", "まけ…",
                                130, {1, 0.25f, 0.25f, 1});
  // Shown with it: why the game was lost. The Japanese words are sized to keep to one line: a
  // wrap would leave the last kana on a line of its own.
  ui.words(g.defeatTextObject, "defeatHint", {0, -150}, {900, 140}, "NO PUNCH CAME! TAP THE TARGET AT 0",
           "パンチがでなかった！ 0でまとをタップ", 54, {1, 0.92f, 0.85f, 1}, true, 44);
  g.averageTitleObject =
      resultBlock(ui, canvas, "averageTitleObject", "AVERAGE", "平均", 570, g.averageKirokuScoreObject,
                  "averageKirokuScoreObject", g.averageStarObjectAll, "averageStarObjectAll",
                  g.averageStarObject, "averageStar");
  g.newRecordObjectResulAverage = ui.words(canvas, "newRecordObjectResulAverage", {230, 700}, {460, 70},
                                           "NEW RECORD!", "新記録！", 44, kGold);
  g.bestTitleObject = resultBlock(ui, canvas, "bestTitleObject", "BEST", "ベスト", 200,
                                  g.bestKirokuScoreObject, "bestKirokuScoreObject", g.bestStarObjectAll,
                                  "bestStarObjectAll", g.bestStarObject, "bestStar");
  g.newRecordObjectResultBest = ui.words(canvas, "newRecordObjectResultBest", {230, 330}, {460, 70},
                                         "NEW RECORD!", "新記録！", 44, kGold);
  for (int k = 0; k < 5; ++k)
    g.kirokuScoreObject[static_cast<std::size_t>(k)] =
        ui.text(canvas, "kirokuScoreObject" + std::to_string(k), {0, -20 - 56 * static_cast<float>(k)},
                {500, 56}, "", 44, kWhite);
  g.restartHanteiObject[1] = ui.button(canvas, "restartHanteiObject1", {-220, -560}, {380, 140}, "RETRY",
                                       "リトライ", {0.45f, 0.9f, 0.45f, 1});
  g.restartHanteiObject[2] = ui.button(canvas, "restartHanteiObject2", {220, -560}, {380, 140}, "STAGES",
                                       "ステージ", {0.45f, 0.7f, 1, 1});
  g.restartHanteiObject[3] = ui.button(canvas, "restartHanteiObject3", {0, -560}, {460, 150}, "TRY AGAIN",
                                       "もう一回", {1, 0.6f, 0.3f, 1});
  // Retry and the lost screen's control go on through the ending or advert that is due; the
  // stage button goes straight back to the start screen.
  g.restartHanteiObject[1]->getComponent<platform::Button>()->onClick = [&g] { g.onClickgameRestart(); };
  g.restartHanteiObject[2]->getComponent<platform::Button>()->onClick = [&g] { g.gameReset(); };
  g.restartHanteiObject[3]->getComponent<platform::Button>()->onClick = [&g] { g.onClickgameRestart(); };
  for (GameObject* hidden :
       {g.averageTitleBordObject, g.defeatTextObject, g.averageTitleObject, g.averageKirokuScoreObject,
        g.averageStarObjectAll, g.newRecordObjectResulAverage, g.bestTitleObject, g.bestKirokuScoreObject,
        g.bestStarObjectAll, g.newRecordObjectResultBest, g.restartHanteiObject[1], g.restartHanteiObject[2],
        g.restartHanteiObject[3]})
    hidden->setActive(false);
  for (GameObject* line : g.kirokuScoreObject) line->setActive(false);
  GameObject* share = ui.node(canvas, "shareButtonObject", {0, -760}, {240, 144});
  g.shareButtonObject = ui.picture(share, sprites::shareButton(), kWhite, true);
  share->addComponent<platform::Button>()->onClick = [&g] { g.onClickShare(); };
}

// One line of the records window: a caption, a value and three stars that the window switches.
GameObject* recordLine(const Ui& ui, GameObject* window, const std::string& name, const std::string& caption,
                       const std::string& japanese, float y, game::bestScoreScript::Stars& stars) {
  ui.words(window, name + "Label", {-300, y}, {280, 80}, caption, japanese, 40, {0.85f, 0.85f, 0.95f, 1});
  GameObject* value = ui.text(window, name + "Text", {10, y}, {320, 90}, "10.00000", 64, kWhite);
  GameObject* row = ui.node(window, name + "Stars", {320, y}, {220, 70});
  std::array<Image*, 3> images{};
  ui.stars(row, name + "Star", "", 70, 62, images);
  for (std::size_t k = 0; k < 3; ++k) stars[k] = &images[k]->gameObject();
  return value;
}

// The best-score window of the start screen: the mean average record of each tier and the
// best attempt of all, recomputed by its behaviour whenever it opens; it also carries the star
// total of the score board.
void buildScoreBoard(const Ui& ui, GameObject* canvas, game::GameScript& g) {
  // A dim sheet over the whole screen takes every tap, so nothing beneath is reached while the
  // window is open; on it an opaque panel, low enough to leave the tier label under the stage
  // title in view.
  GameObject* sheet = ui.node(canvas, "bestScoreWindowObject", {0, 0}, kCover);
  ui.picture(sheet, nullptr, kWindowSheet, true);
  GameObject* window =
      &ui.panel(sheet, "bestScoreWindowPanel", {0, -62}, {960, 1304}, kWindowPanel, true)->gameObject();
  auto* bs = ui.s.createObject("bestScore")->addComponent<game::bestScoreScript>();
  bs->windowObject = sheet;
  ui.words(window, "bestScoreWindowTitle", {0, 520}, {800, 110}, "RECORDS", "きろく", 90, kWhite);
  ui.image(window, "scoreBordStarIcon", {-90, 440}, {80, 80}, sprites::star(), kGold);
  g.totalStarNumObjectScoreBord =
      ui.text(window, "totalStarNumObjectScoreBord", {60, 440}, {240, 90}, "0", 72, kWhite);
  bs->averageNormalText =
      recordLine(ui, window, "averageNormal", "NORMAL", "ノーマル", 290, bs->averageStarObjectNormal);
  bs->averageHardText =
      recordLine(ui, window, "averageHard", "HARD", "ハード", 140, bs->averageStarObjectHard);
  bs->averageCrazyText =
      recordLine(ui, window, "averageCrazy", "CRAZY", "クレイジー", -10, bs->averageStarObjectCrazy);
  bs->bestScoreText = recordLine(ui, window, "bestScore", "BEST", "ベスト", -190, bs->averageStarObjectBest);
  ui.words(window, "bestScoreStageLabel", {-300, -300}, {280, 70}, "ON STAGE", "ステージ", 40,
           {0.85f, 0.85f, 0.95f, 1});
  // The stage in the values' column, its tier where the stars stand in the rows above.
  bs->bestScoreStageText = ui.text(window, "bestScoreStageText", {10, -300}, {320, 80}, "0", 60, kWhite);
  bs->hardObject =
      ui.words(window, "bestScoreHard", {320, -300}, {240, 80}, "HARD", "ハード", 50, {1, 0.6f, 0.1f, 1});
  bs->crazyObject = ui.words(window, "bestScoreCrazy", {320, -300}, {240, 80}, "CRAZY", "クレイジー", 50,
                             {1, 0.2f, 0.25f, 1}, true, 42);
  bs->hardObject->setActive(false);
  bs->crazyObject->setActive(false);
  // One set of thresholds for the three tier means and one for the best attempt: the normal
  // tier's, so that every tier's progress reads on the same scale.
  bs->setThresholds(progress::starThresholds(progress::StarKind::Average, stages::Tier::Normal),
                    progress::starThresholds(progress::StarKind::Best, stages::Tier::Normal));
  bs->seWindowOpen = g.seWindowOpen;
  bs->seWindowClose = g.seWindowClose;
  // The panel ends between the start screen's lower caption and RECORDS, so its edge cuts
  // through nothing behind it.
  GameObject* close = ui.button(window, "bestScoreCloseButton", {0, -560}, {320, 120}, "CLOSE", "とじる",
                                {0.8f, 0.8f, 0.85f, 1});
  close->getComponent<platform::Button>()->onClick = [bs] { bs->thisCloseWindow(); };
  GameObject* pageButton = ui.button(window, "bestScorePageButton", {330, -520}, {250, 110}, "TIMING",
                                     "タイミング", {0.55f, 0.8f, 1, 1});
  game::RecordsTimingPage* timing = buildRecordsTimingPage(ui.s, window, g, pageButton);
  // The window always opens on its first page.
  g.bestScoreButton->getComponent<platform::Button>()->onClick = [bs, timing] {
    timing->showPage(1);
    bs->thisOpenWindow();
  };
  sheet->setActive(false);
}

struct Words {
  std::string english, japanese;
};

// A window of the start screen: a dim sheet over the whole screen that takes every tap, so
// nothing beneath can be pressed while it is open, and on it a panel with a title, the window's
// own content and a yes and a no button, bound to the controller's answers.
GameObject* dialog(const Ui& ui, GameObject* canvas, game::GameScript& g, const std::string& name,
                   const Words& title, const Words& yes, const Words& no, const std::string& buttonPrefix,
                   float height, GameObject*& panel) {
  GameObject* window = ui.node(canvas, name, {0, 0}, kCover);
  ui.picture(window, nullptr, kWindowSheet, true);
  panel = &ui.panel(window, name + "Panel", {0, 80}, {900, height}, kWindowPanel, true)->gameObject();
  ui.words(panel, name + "Title", {0, height / 2 - 80}, {820, 100}, title.english, title.japanese, 64,
           kWhite);
  GameObject* yesButton = ui.button(panel, buttonPrefix + "YesButton", {-200, -height / 2 + 110}, {320, 130},
                                    yes.english, yes.japanese, {0.45f, 0.9f, 0.45f, 1});
  GameObject* noButton = ui.button(panel, buttonPrefix + "NoButton", {200, -height / 2 + 110}, {320, 130},
                                   no.english, no.japanese, {0.8f, 0.8f, 0.85f, 1});
  yesButton->getComponent<platform::Button>()->onClick = [&g] { g.pushYesButton(); };
  noButton->getComponent<platform::Button>()->onClick = [&g] { g.pushNoButton(); };
  window->setActive(false);
  return window;
}

void buildWindows(const Ui& ui, GameObject* canvas, game::GameScript& g) {
  const Color message{0.9f, 0.9f, 0.95f, 1};
  GameObject* panel = nullptr;
  GameObject* review = dialog(ui, canvas, g, "reviewWindowObject", {"ENJOYING BRAKKON?", "Brakkonは楽しい？"},
                              {"RATE", "レビューする"}, {"LATER", "あとで"}, "review", 640, panel);
  // The store is named once per phone platform: the iOS line is hidden, the Android line stays.
  // Both wake when the window first opens, so they find their lines active.
  // The line that stays names where RATE opens the game's page: the desktop's software centre,
  // or on the web the site where the game is published, on a line of its own (broken by hand, so
  // that no short end is left alone).
  const game::ReviewPage page =
      game::reviewPage(ui.s.engine().settings(), ui.s.engine().device().webAddressesOnly);
  if (page.webHost.empty())
    ui.words(panel, "AndroidTextObject", {0, 40}, {820, 120}, "Would you rate it in your software centre?",
             "ソフトウェアセンターでレビューしてくれる？", 42, message, false, 38);
  else
    ui.words(panel, "AndroidTextObject", {0, 40}, {820, 120},
             "Would you rate it on its page at\n" + page.webHost + "?",
             page.webHost + " の\nページでレビューしてくれる？", 42, message, false, 38);
  ui.words(panel, "iOSTextObject", {0, 40}, {820, 120}, "Would you rate it on the App Store?",
           "App Storeでレビューしてくれる？", 42, message, false, 38);
  review->addComponent<scenes::iOSTextScript>();
  review->addComponent<scenes::AndroidTextScript>();
  g.reviewWindowObject = review;

  g.tutorialWindowObject = dialog(ui, canvas, g, "tutorialWindowObject", {"TIP", "ヒント"}, {"OK", "OK"},
                                  {"CLOSE", "とじる"}, "tutorial", 900, panel);
  ui.image(panel, "tutorialPicture", {0, 150}, {480, 300}, sprites::longTapPicture(), kWhite);
  // The word under the picture, in the same lettering as every other word of the game.
  ui.words(panel, "tutorialHold", {0, -45}, {500, 100}, "HOLD", "ホールド", 76, kWhite);
  // Broken by hand into two even lines, so no word is left alone on the second.
  ui.words(panel, "tutorialMessage", {0, -170}, {820, 120}, "Hold an arrow to flip\nthrough the stages fast!",
           "矢印を長押しで、ステージを\nどんどん進められるよ！", 44, message, false, 40);
}

void buildLoading(const Ui& ui, GameObject* canvas, game::GameScript& g) {
  GameObject* panel = ui.node(canvas, "LoadingPanel", {0, 0}, kCover);
  ui.picture(panel, nullptr, {0.02f, 0.02f, 0.05f, 0.92f}, true);
  ui.words(panel, "loadingText", {0, 80}, {800, 110}, "LOADING...", "読み込み中…", 80, kWhite);
  GameObject* bar = ui.node(panel, "slider", {0, -40}, {720, 44});
  g.slider = bar->addComponent<platform::Slider>();
  g.slider->fillColor = {0.3f, 0.8f, 1, 1};
  // Shown at once over the game (it takes the taps), seen only if the load is slow.
  panel->addComponent<game::LoadingReveal>();
  panel->setActive(false);
  g.LoadingPanel = panel;
}

// Top right, beside the star count and above everything else, on every screen: the player must
// know when a cleared game will not be kept.
// One line in one place: a second copy of the game on the same progress says why it saves nothing,
// and saved progress found damaged or cut short is told there when nothing else is.
void buildSaveWarning(const Ui& ui, GameObject* canvas) {
  const Color warm{1, 0.5f, 0.4f, 1};
  auto strip = [&](const char* name, Vec2 at, const char* english, const char* japanese, float size) {
    GameObject* go = &ui.panel(canvas, name, at, {620, 68}, {0, 0, 0, 0.6f})->gameObject();
    ui.words(go, std::string(name) + "Text", {0, 0}, {600, 60}, english, japanese, size, warm);
    go->setActive(false);
    return go;
  };
  auto* warning = ui.s.createObject("SaveWarning")->addComponent<game::SaveWarning>();
  warning->warningObject =
      strip("saveWarningPanel", {200, 912}, "PROGRESS CANNOT BE SAVED", "進行状況を保存できません", 34);
  warning->otherCopyObject = strip("otherCopyPanel", {200, 912}, "ANOTHER COPY IS OPEN: NOT SAVED",
                                   "別のゲームが起動中：保存されません", 26);
  warning->progressLostObject =
      strip("progressLostPanel", {200, 912}, "RECENT PROGRESS WAS LOST", "最近の進行状況が失われました", 34);
}

// The keyboard and the pad: which button each window's tap and close keys press (the tip's OK
// and CLOSE, the review's LATER for both: a key never sends the player to the store), highest
// window first; the arrows for the arrow keys.
void buildKeyPlay(Scene& s, game::GameScript& g) {
  auto* keys = s.createObject("KeyPlay")->addComponent<game::KeyPlay>();
  keys->game = &g;
  keys->windows = {
      {s.findAny("timingOfferObject"), s.findAny("timingKeepButton"), s.findAny("timingDiscardButton")},
      {s.findAny("timingRefusalObject"), s.findAny("timingRefusalCloseButton"),
       s.findAny("timingRefusalCloseButton")},
      {s.findAny("timingCalibrationObject"), s.findAny("timingCalibrationObject"),
       s.findAny("timingLeaveButton")},
      {g.tutorialWindowObject, s.findAny("tutorialYesButton"), s.findAny("tutorialNoButton")},
      {g.reviewWindowObject, s.findAny("reviewNoButton"), s.findAny("reviewNoButton")},
      {s.findAny("bestScoreWindowObject"), s.findAny("bestScoreCloseButton"),
       s.findAny("bestScoreCloseButton"), s.findAny("bestScorePageButton")},
  };
  keys->leftArrow = s.findAny("yajirushiLeft");
  keys->rightArrow = s.findAny("yajirushiRight");
}

// Everything the build steps hand on to later ones.
struct GameParts {
  game::GameScript* g = nullptr;
  GameObject* canvas = nullptr;
  std::function<platform::ClipRef()> music;  // makes the selected stage's track
  std::array<GameObject*, 5> bursts{};       // the hit effects' flashes and spikes
};

// The bottom banner is asked for on every load of the game scene.
void buildBanner(Scene& s) { s.createObject("GoogleAds")->addComponent<scenes::GoogleAds>(); }

// The scene in pieces, so that a load behind the loading screen spreads it over frames: the
// selected stage's music is composed and the stage previews drawn on worker threads meanwhile.
void planGameScene(Scene&, platform::SceneBuildPlan& plan) {
  auto p = std::make_shared<GameParts>();
  // The pictures of fixed shape cost tens of milliseconds together on a first launch: drawn
  // off the frame thread before the canvas steps use them (later launches find them made).
  const auto pictures = plan.job(
      "interface pictures",
      [] {
        for (auto make :
             {sprites::disc, sprites::ring, sprites::dial, sprites::target, sprites::star, sprites::starSlot,
              sprites::burst, sprites::missMark, sprites::longTapPicture, sprites::shareButton})
          make();
        for (bool usable : {false, true})
          for (bool right : {false, true}) sprites::arrow(usable, right);
        for (int d = 0; d <= 9; ++d) sprites::numeral(d);
      },
      90);
  const auto effects = plan.job(
      "sound effects",
      [] {
        for (auto make : {sounds::gong, sounds::gameClear, sounds::highScore1, sounds::highScore2,
                          sounds::stageSelect, sounds::windowOpen, sounds::windowClose})
          make();
      },
      10);
  plan.step(
      "world, camera and controller",
      [p](Scene& s) {
        platform::PhysicsWorld& world = s.physics().world();
        world.setGravity({0, -kGravity * kWorldScale, 0});
        world.setCollisionMask(kRayCatcherLayer, 0);
        world.setSimulationBounds(kSimulatedMin, kSimulatedMax);
        buildCamera(s);
        GameObject* manager = s.createObject("GameManeger");
        manager->addComponent<platform::AudioSource>();
        auto& g = *manager->addComponent<game::GameScript>();
        g.phoneCollider = buildPhoneCollider(s);
        p->g = &g;
      },
      1);
  plan.step(
      "hit effects and confetti",
      [p](Scene& s) {
        game::GameScript& g = *p->g;
        buildPunchEffects(s, g, p->bursts);
        g.ConfettiLeftObject =
            confetti(s, "ConfettiLeftObject", kEyePosition * kWorldScale + Vec3{-0.75f, 1.3f, 3});
        g.ConfettiRightObject =
            confetti(s, "ConfettiRightObject", kEyePosition * kWorldScale + Vec3{0.75f, 1.3f, 3});
        p->g = &g;
      },
      2);
  plan.step("sounds",
            [p](Scene& s) {
              game::GameScript& g = *p->g;
              buildAudio(s, g);
              // The track the start-up will play: the one of the stored stage.
              const int stage =
                  progress::SavedProgress(s.engine().store()).readInt(progress::keys::kSelectedStage, 1);
              const std::string track = g.BGMNameSarch(stage);
              for (platform::AudioSource* src : g.bgm)
                if (src && src->gameObject().name() == track) p->music = src->load;
            },
            1, {effects});
  plan.job(
      "music of the selected stage",
      [p] {
        if (p->music) p->music();
      },
      20);
  const auto previews = plan.job(
      "stage previews",
      [] {
        for (int k = 1; k <= 100; ++k) sprites::preview(k);
      },
      30);
  plan.step("tap panels and target",
            [p](Scene& s) {
              GameObject* canvas = s.createObject("Canvas");
              canvas->addComponent<platform::Canvas>();
              p->canvas = canvas;
              const Ui ui{s};
              game::GameScript& g = *p->g;
              g.gameStartHanteiPanel = tapPanel(ui, canvas, "gameStartHanteiPanel", g);
              g.gameStartHanteiPanelsyokai = tapPanel(ui, canvas, "gameStartHanteiPanelsyokai", g);
              buildTarget(ui, canvas, g);
            },
            2, {pictures});
  plan.step("grades and captions",
            [p](Scene& s) {
              const Ui ui{s};
              buildJudgement(ui, p->canvas, *p->g);
              buildCaptions(ui, p->canvas, *p->g);
            },
            2, {pictures});
  plan.step("stage selection", [p](Scene& s) { buildStageSelect(Ui{s}, p->canvas, *p->g); }, 2, {pictures});
  plan.step("stage previews", [p](Scene& s) { buildPreviews(Ui{s}, p->canvas, *p->g); }, 2,
            {pictures, previews});
  plan.step("tap area and results",
            [p](Scene& s) {
              const Ui ui{s};
              buildTapArea(ui, p->canvas, *p->g);
              buildResults(ui, p->canvas, *p->g);
              buildTimingStrip(s, p->canvas, *p->g);
            },
            2, {pictures});
  plan.step("records window", [p](Scene& s) { buildScoreBoard(Ui{s}, p->canvas, *p->g); }, 1, {pictures});
  plan.step("windows and loading panel",
            [p](Scene& s) {
              const Ui ui{s};
              buildWindows(ui, p->canvas, *p->g);
              buildLoading(ui, p->canvas, *p->g);
              buildTimingCalibration(s, p->canvas, *p->g, s.findAny("timingButton"));
              buildSaveWarning(ui, p->canvas);
              auto* view = s.createObject("JudgedTapView")->addComponent<JudgedTapView>();
              view->game = p->g;
              view->face = p->g->targetObject ? p->g->targetObject->findChild("targetFace") : nullptr;
              view->bursts = p->bursts;
              if (view->face) view->backing = view->face->findChild("UIobjCountBacking");
              for (int k = 0; k < 4; ++k)
                view->marks[static_cast<std::size_t>(k)] = p->g->UIobjCount[static_cast<std::size_t>(k)];
              view->marks[4] = p->g->UIobjCountMiss;
              view->audio = view->gameObject().addComponent<platform::AudioSource>();
              for (int k = 0; k < 5; ++k) view->impacts[static_cast<std::size_t>(k)] = sounds::impact(k);
              view->lost = sounds::gameLost();
              buildKeyPlay(s, *p->g);
              for (const std::string& field : game::unwiredReferences(*p->g))
                s.engine().log("game scene: the controller's " + field + " points at nothing");
            },
            1, {pictures});
  // The history of taps is read from the file once per launch, a few milliseconds for a full one:
  // here, behind the loading screen, rather than in the frame that first shows it.
  plan.step(
      "timing history", [](Scene& s) { progress::timingHistory(s.engine().store()); }, 1);
  plan.step(
      "banner", [](Scene& s) { buildBanner(s); }, 1);
}

}  // namespace

void registerGameScene(platform::Engine& engine) { engine.scenes().addPlanned("GameScene", planGameScene); }

}  // namespace content
